// content-check [--game-folder DIR] FILE...: loads resource lists (root "Resources"), template
// files (root "Templates") and the templates of control trees (root "ControlContainer", or a
// control with its "position": a screen, or a part of one such as a tank's catalogue or scenery)
// headless, the way the game does, and prints every error as "file:line: text"; a file of another
// root is told as one it does not check. Paths in the files are resolved from the game folder, as the game resolves
// them from the folder it starts in: DIR, else the nearest folder at or above the file's own that
// holds "start.lua" or "settings.ini", else the file's own folder. A part of the file that nothing
// read (a misspelt attribute) is reported at its own line. Every texture and animation is also put
// in use once, so that missing pictures show. Exit status 1 when anything was reported or the log
// could not be written; SIGTERM and SIGINT end it at once. With --wiring DIR it first checks the
// message wiring of the game folder DIR and the program's own sends to it (MessageWiring.h);
// --content-only leaves the program's sends out (a folder of content alone), --verbs TABLE reads
// the table of message-verbs.py from a file in place of the one built in.
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "content/ResourceManager.h"
#include "content/ResourceManagerServices.h"
#include "content/Template.h"
#include "content/TemplateLib.h"
#include "content/tools/MessageWiring.h"
#include "core/DataFolder.h"
#include "core/HtmlLog.h"
#include "core/PlayerNotice.h"
#include "core/ReportLine.h"
#include "core/XmlMessages.h"
#include "core/XmlRead.h"
#include "platform/FilePort.h"
#include "platform/render/RecordingBackend.h"
#include "shell/RenderDevice.h"
#include "shell/EntrySettings.h"
#include "shell/RenderDeviceFonts.h"
#include "shell/SoundSystem.h"

namespace {

const char* const ERROR_START = "ERROR : </B></Font><Font Size = 2 Color = Black Face = Verdana>";
const char* const ERROR_END = "</Font><BR>";

// The file's bytes from the offset on.
std::string ReadAll(const std::string& path, long offset = 0) {
    std::string text;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        if (offset > 0 && std::fseek(f, offset, SEEK_SET) != 0) {
            std::fclose(f);
            return text;
        }
        char buffer[65536];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 5, "&amp;") == 0) {
            out += '&';
            i += 4;
        } else if (text.compare(i, 4, "&lt;") == 0) {
            out += '<';
            i += 3;
        } else if (text.compare(i, 4, "&gt;") == 0) {
            out += '>';
            i += 3;
        } else if (text[i] == '\r') {
        } else {
            out += text[i];
        }
    }
    return out;
}

// Where a start tag and each of its attributes begin.
struct TagLines {
    int line = 0;
    std::map<std::string, int> attributes;
};

// The lines of every start tag and its attributes, in document order.
std::vector<TagLines> StartTagLines(const std::string& text) {
    std::vector<TagLines> tags;
    int line = 1;
    auto skipTo = [&](std::size_t& i, const char* end) {
        const std::size_t found = text.find(end, i);
        const std::size_t stop = found == std::string::npos ? text.size() : found;
        for (; i < stop; ++i) {
            if (text[i] == '\n') ++line;
        }
    };
    auto isNameStart = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':'; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
        } else if (text[i] == '<') {
            if (text.compare(i, 4, "<!--") == 0) {
                skipTo(i, "-->");
            } else if (text.compare(i, 9, "<![CDATA[") == 0) {
                skipTo(i, "]]>");
            } else if (i + 1 < text.size() && isNameStart(text[i + 1])) {
                TagLines tag;
                tag.line = line;
                // Past the element's name, then each attribute name up to the end of the tag.
                ++i;
                while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '>' &&
                       text[i] != '/') {
                    ++i;
                }
                while (i < text.size() && text[i] != '>') {
                    if (text[i] == '\n') {
                        ++line;
                        ++i;
                    } else if (text[i] == '"' || text[i] == '\'') {
                        const char quote = text[i];
                        for (++i; i < text.size() && text[i] != quote; ++i) {
                            if (text[i] == '\n') ++line;
                        }
                        ++i;
                    } else if (isNameStart(text[i])) {
                        const std::size_t begin = i;
                        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) && text[i] != '=' &&
                               text[i] != '>' && text[i] != '/') {
                            ++i;
                        }
                        tag.attributes.emplace(text.substr(begin, i - begin), line);
                    } else {
                        ++i;
                    }
                }
                tags.push_back(tag);
            }
        }
    }
    return tags;
}

// The file's path from the root: symbolic links and "." or ".." resolved where it exists.
std::string AbsolutePath(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) != nullptr) return buffer;
    if (!path.empty() && path[0] == '/') return path;
    if (getcwd(buffer, sizeof buffer) == nullptr) return path;
    return std::string(buffer) + "/" + path;
}

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder the game starts in for a file of its content: the nearest one at or above the file's
// own folder with the start script or the settings file; else the file's own folder.
std::string GameFolderOf(const std::string& file) {
    const std::string own = ParentFolder(file);
    for (std::string folder = own;; folder = ParentFolder(folder)) {
        const std::string prefix = folder == "/" ? folder : folder + "/";
        if (access((prefix + "start.lua").c_str(), F_OK) == 0 || access((prefix + "settings.ini").c_str(), F_OK) == 0) {
            return folder;
        }
        if (folder == "/" || folder == ".") break;
    }
    return own;
}

class Checker {
public:
    Checker(const std::string& logFile, const std::string& gameFolder) : _logFile(logFile), _gameFolder(gameFolder) {}

    void Check(const std::string& file) {
        _file = file;
        _line = 0;
        const std::string path = AbsolutePath(file);
        const std::string folder = _gameFolder.empty() ? GameFolderOf(path) : _gameFolder;
        // The game names its files from its folder ("screens\\game.xml"); so does the check.
        const std::string name =
            path.compare(0, folder.size() + 1, folder + "/") == 0 ? path.substr(folder.size() + 1) : path;
        char previous[4096];
        if (getcwd(previous, sizeof previous) == nullptr || chdir(folder.c_str()) != 0) {
            Print(0, "cannot enter the folder " + folder);
            return;
        }
        _lines.clear();
        _attributeLines.clear();
        _ids.clear();
        _unread.clear();
        Flush(0);
        if (IsSettingsFile(name)) {
            CheckSettings(name);
        } else {
            ObjectSmartPointer<XmlDocumentRead> document(new XmlDocumentRead(name, XmlDocumentRead::Telling::CALLER));
            ObjectWeakPointer<XmlElement> root = document->GetRoot();
            if (root == NULL) {
                // The reader's reports of its attempts come to one fault at the line it stopped.
                Skip();
                Print(document->GetFailedLine(), "the file cannot be read as XML: " + document->GetFailure());
            } else {
                std::vector<TagLines> lines = StartTagLines(ReadAll(name));
                std::size_t index = 0;
                MapLines(root.Get(), lines, index, "");
                XmlElement* rootElement = root.Get();
                GetResourceManagerServices().entryStarted = [this, rootElement](const ObjectWeakPointer<XmlElement>& element) {
                    auto found = _lines.find(element.Get());
                    Flush(_line);
                    if (found != _lines.end()) _line = found->second;
                    // The loader announces the root once more right before it checks what was read.
                    if (element.Get() == rootElement) {
                        _unread.clear();
                        CollectUnread(rootElement);
                    }
                };
                if (root->NameRef() == "Resources") {
                    ResourceManager::LoadResources(root);
                    Flush(_line);
                    UseAll();
                } else if (root->NameRef() == "Templates") {
                    TemplateLib::LoadTemplates(root);
                } else if (root->NameRef() == "ControlContainer" || root->GetFirstChildElement("position") != NULL) {
                    LoadTreeTemplates(root.Get());
                    // The controls and definitions read the rest when the game builds them.
                    root->MarkVisitedTree();
                } else {
                    root->MarkVisitedTree();
                    Print(lines.empty() ? 0 : lines[0].line,
                          "the root <" + root->NameRef() +
                              "> makes no resource list (Resources), template file (Templates) or control tree "
                              "(ControlContainer, or a control with its position): nothing here checks it");
                }
                GetResourceManagerServices().entryStarted = nullptr;
            }
        }
        Flush(_line);
        if (chdir(previous) != 0) Print(0, "cannot return to the folder " + std::string(previous));
    }

    int ErrorCount() const { return _errors; }

private:
    // A control tree registers the templates of its lists ("children"), as the game's Template
    // definitions do when it is built; they stay registered for the files after it.
    void LoadTreeTemplates(XmlElement* element) {
        for (XmlNode* n = element->FirstChildRaw(); !n->IsBarrier(); n = n->NextRaw()) {
            auto* child = dynamic_cast<XmlElement*>(n);
            if (child == nullptr) continue;
            if (element->NameRef() == "children" && child->NameRef() == "Template") {
                Flush(_line);
                _line = _lines.count(child) ? _lines[child] : 0;
                _treeTemplates.push_back(ObjectSmartPointer<Template>(new Template(ObjectWeakPointer<XmlElement>(child))));
                Flush(_line);
            } else if (child->NameRef() != "Template") {
                LoadTreeTemplates(child);
            }
        }
    }

    void MapLines(XmlElement* element, const std::vector<TagLines>& lines, std::size_t& index,
                  const std::string& section) {
        const int line = index < lines.size() ? lines[index].line : 0;
        if (index < lines.size()) _attributeLines[element] = lines[index].attributes;
        ++index;
        _lines[element] = line;
        for (XmlAttribute* a = element->FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) {
            if (a->NameRef() == "id" && !section.empty()) _ids[section + ":" + a->ValueRef()] = line;
        }
        for (XmlNode* n = element->FirstChildRaw(); !n->IsBarrier(); n = n->NextRaw()) {
            if (auto* child = dynamic_cast<XmlElement*>(n)) MapLines(child, lines, index, element->NameRef());
        }
    }

    // The places of the tree that nothing read, each at its own line, in document order.
    void CollectUnread(XmlElement* element) {
        const int line = _lines.count(element) ? _lines[element] : 0;
        const std::string name = "<" + element->NameRef() + ">";
        if (!element->IsDetached() && !element->IsVisited()) {
            _unread.push_back({line, "element " + name});
            return;
        }
        for (XmlAttribute* a = element->FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) {
            if (a->IsVisited()) continue;
            const auto& attributes = _attributeLines[element];
            const auto at = attributes.find(a->NameRef());
            _unread.push_back({at != attributes.end() ? at->second : line,
                               "attribute \"" + a->NameRef() + "\" of " + name});
        }
        for (XmlNode* n = element->FirstChildRaw(); !n->IsBarrier(); n = n->NextRaw()) {
            if (auto* child = dynamic_cast<XmlElement*>(n)) {
                CollectUnread(child);
            } else if (!n->IsVisitedTree()) {
                _unread.push_back({line, "text in " + name});
            }
        }
    }

    // Puts every texture and animation in use once, so that their pictures are read.
    void UseAll() {
        for (const std::string& id : ResourceManager::GetTextureIds()) {
            _line = _ids.count("Textures:" + id) ? _ids["Textures:" + id] : 0;
            { UsingPointer<Texture> use(ResourceManager::GetTexture(id)); }
            Flush(_line);
        }
        for (const std::string& id : ResourceManager::GetAnimationIds()) {
            _line = _ids.count("Animations:" + id) ? _ids["Animations:" + id] : 0;
            { UsingPointer<Animation> use(ResourceManager::GetAnimation(id)); }
            Flush(_line);
        }
    }

    // Prints the errors logged since the last call at the line. Only the new part of the log is
    // read, so that many errors cost linear time.
    void Flush(int line) {
        const std::string log = ReadAll(_logFile, _logRead);
        std::size_t pos = 0;
        _logRead += static_cast<long>(log.size());
        while ((pos = log.find(ERROR_START, pos)) != std::string::npos) {
            pos += std::string(ERROR_START).size();
            const std::size_t end = log.find(ERROR_END, pos);
            if (end == std::string::npos) break;
            const std::string text = Unescape(log.substr(pos, end - pos));
            Print(line, text);
            pos = end;
        }
    }

    // Passes over what was logged since the last call.
    void Skip() { _logRead += static_cast<long>(ReadAll(_logFile, _logRead).size()); }

    // One line a fault: "file:line: text" in English.
    void Print(int line, const std::string& report) {
        if (PrintUnread(report)) return;
        ++_errors;
        const std::string text = ReportWords(report);
        if (line > 0) {
            std::printf("%s:%d: %s\n", _file.c_str(), line, text.c_str());
        } else {
            std::printf("%s: %s\n", _file.c_str(), text.c_str());
        }
    }

    // "settings.ini" is read as the game reads it when it starts in the file's folder; each fault
    // is printed at the line its report names.
    static bool IsSettingsFile(const std::string& name) {
        const std::size_t slash = name.find_last_of('/');
        std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
        for (char& c : base) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return base == "settings.ini";
    }

    void CheckSettings(const std::string& name) {
        const EntrySettings settings = ReadSettingsFile(name, [](const std::string& folder) {
            struct stat info {};
            return !folder.empty() && stat(FilePort::NormalizePath(folder).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        });
        for (const SettingsFault& fault : settings.faults) {
            ++_errors;
            std::printf("%s:%d: %s\n", _file.c_str(), fault.line, fault.words.c_str());
        }
    }

    // The report of unread parts, given once for each place that nothing read; false for any other.
    bool PrintUnread(const std::string& text) {
        if (_unread.empty() || text.find(XmlMessages::NOT_VISITED) == std::string::npos) return false;
        const std::vector<Unread> places = std::move(_unread);
        _unread.clear();
        for (const Unread& place : places) Print(place.line, "nothing reads the " + place.what);
        return true;
    }

    struct Unread {
        int line = 0;
        std::string what;
    };

    std::string _logFile;
    std::string _gameFolder;
    long _logRead = 0;
    std::string _file;
    int _line = 0;
    int _errors = 0;
    std::map<const XmlElement*, int> _lines;
    std::map<const XmlElement*, std::map<std::string, int>> _attributeLines;
    std::map<std::string, int> _ids;
    std::vector<Unread> _unread;
    std::vector<ObjectSmartPointer<Template>> _treeTemplates;
};

// The temporary log, the list of places no one read, and their folder, removed when a signal ends
// the check.
char logDirPath[4096];
char logFilePath[4200];
char notVisitedPath[4200];

void OnStopSignal(int signal) {
    unlink(logFilePath);
    unlink(notVisitedPath);
    rmdir(logDirPath);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Installed before the sound system starts, so that SDL keeps them instead of turning the
// signals into quit events that nobody reads.
void EndOnStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    std::string gameFolder;
    std::string wiringFolder;
    bool programSends = true;
    std::string verbs = MESSAGE_VERBS;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--game-folder" && i + 1 < argc) {
            gameFolder = AbsolutePath(argv[++i]);
        } else if (arg == "--wiring" && i + 1 < argc) {
            wiringFolder = argv[++i];
        } else if (arg == "--content-only") {
            programSends = false;
        } else if (arg == "--verbs" && i + 1 < argc) {
            std::ifstream in(argv[++i], std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "content-check: cannot read %s\n", argv[i]);
                return 2;
            }
            verbs.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else if (arg.rfind("--", 0) == 0) {
            files.clear();
            wiringFolder.clear();
            break;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty() && wiringFolder.empty()) {
        std::fprintf(stderr,
                     "usage: content-check [--game-folder DIR] [--wiring DIR [--content-only] [--verbs TABLE]] "
                     "FILE...\n");
        return 2;
    }
    // Every fault is printed as a line of its own: what the game would tell its player is not said twice.
    PlayerNotice::SetEchoed(false);
    // The message wiring of a whole game folder (see MessageWiring.h).
    const int wiringFaults = wiringFolder.empty() ? 0 : CheckMessageWiring(wiringFolder, verbs, programSends, std::cout);
    std::cout.flush();
    if (files.empty()) return wiringFaults == 0 ? 0 : 1;
    const char* const tmp = std::getenv("TMPDIR");
    char logDir[sizeof logDirPath];
    std::snprintf(logDir, sizeof logDir, "%s/content-check-XXXXXX", tmp != nullptr && *tmp != 0 ? tmp : "/tmp");
    if (mkdtemp(logDir) == nullptr) {
        std::fprintf(stderr, "content-check: cannot make a temporary folder\n");
        return 2;
    }
    dataFolder = std::string(logDir) + "/";
    std::snprintf(logDirPath, sizeof logDirPath, "%s", logDir);
    std::snprintf(logFilePath, sizeof logFilePath, "%s", HtmlLog::FileName().c_str());
    std::snprintf(notVisitedPath, sizeof notVisitedPath, "%s/not-visited-marked.xml", logDir);
    EndOnStopSignals();
    // Every report is read back from the log and printed at its line.
    HtmlLog::SetBounded(false);
    HtmlLog::Open(true);
    render_layer::RecordingSetup setup;
    setup.modes.push_back(setup.desktop);
    auto* d3d = new render_layer::RecordingDirect3D(setup);
    Render::device.UseDirect3D(d3d);
    // Sound files are opened for real, on a device that plays nothing.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Sound::soundSystem.Init(nullptr);
    Render::device.CreateDevice(nullptr, false, 800, 600);

    Checker checker(HtmlLog::FileName(), gameFolder);
    for (const std::string& file : files) checker.Check(file);

    ResourceManager::ReleaseAll();
    Render::fonts.ReleaseAll();
    Render::device.Release();
    Sound::soundSystem.Shutdown();
    std::remove(HtmlLog::FileName().c_str());
    std::remove(notVisitedPath);
    rmdir(logDir);
    // Errors that could not reach the log were not seen: the check has not passed.
    if (HtmlLog::FailedWrites() > 0) {
        std::fprintf(stderr, "content-check: the log could not be written; the check is incomplete\n");
        return 1;
    }
    return checker.ErrorCount() == 0 && wiringFaults == 0 ? 0 : 1;
}
