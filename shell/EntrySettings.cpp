#include "shell/EntrySettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/Assert.h"
#include "core/PlayerNotice.h"
#include "core/String.h"
#include "core/XmlDocument.h"
#include "platform/FilePort.h"
#include "platform/shell/Desktop.h"

namespace utils {

namespace {
bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9');
}
}  // namespace

// The name is the first run of name characters (everything before it is skipped) and must be
// followed by some other character; the value starts after the first "=" behind the name, past
// any spaces and further "=", and runs to the end of the line.
bool ReadNvp(const std::string& str, std::string& name, std::string& value) {
    size_t begin = 0;
    while (begin < str.size() && !IsNameChar(str[begin])) ++begin;
    if (begin == str.size()) return false;
    size_t end = begin;
    while (end < str.size() && IsNameChar(str[end])) ++end;
    name = str.substr(begin, end - begin);
    if (end == str.size()) return false;
    const size_t equals = str.find('=', end);
    if (equals == std::string::npos) return false;
    size_t valueBegin = equals + 1;
    while (valueBegin < str.size() && (str[valueBegin] == ' ' || str[valueBegin] == '=')) ++valueBegin;
    if (valueBegin == str.size()) return false;
    value = str.substr(valueBegin);
    return !value.empty();
}

}  // namespace utils

namespace {

// A line's text as a report quotes it: printable ASCII only (any other byte is "?"), cut short.
std::string Quoted(const std::string& text) {
    std::string shown = text.size() > 60 ? text.substr(0, 60) : text;
    for (char& c : shown) {
        if (c < 0x20 || c > 0x7E) c = '?';
    }
    return "\"" + shown + (text.size() > 60 ? "...\"" : "\"");
}

// Reads the settings file's lines in order; a line that cannot be read is noted as a fault and
// gives nothing, so that its setting keeps its default.
class SettingsReader {
public:
    SettingsReader(std::FILE* file, EntrySettings& settings) : _file(file), _settings(settings) {}

    // One line's value: false (with a fault noted) when the line is missing, is no "key=value"
    // line or carries another key. keeps: what the setting keeps then ("useAppData stays true").
    bool Read(const char* expected, const std::string& keeps, std::string& value) {
        ++_line;
        if (_isAtEnd) return false;
        if (std::feof(_file) || (std::ungetc(std::fgetc(_file), _file) == EOF)) {
            // One fault for all the lines the file lacks.
            _isAtEnd = true;
            Fault("utils::ReadNvp(str, name, value)",
                  "the file ends before this line (" + std::string(expected) + "); " + Lacking(expected));
            return false;
        }
        // Nothing may be reported before the log is open, or it lands in the game folder.
        const std::string str = String::ReadLine(_file, true);
        std::string name;
        if (!utils::ReadNvp(str, name, value)) {
            Fault("utils::ReadNvp(str, name, value)", Quoted(str) + " is no \"" + expected +
                                                          "=...\" line; it is ignored and " + keeps);
            return false;
        }
        if (name != expected) {
            Fault("name == \"" + std::string(expected) + "\"", "the key is " + Quoted(name) + " where \"" + expected +
                                                                 "\" belongs; the line is ignored and " + keeps);
            return false;
        }
        return true;
    }

    // The line's flag: "true" or "false"; anything else is a fault and leaves the flag as it is.
    void Flag(const char* expected, bool& flag) {
        const std::string keeps = std::string(expected) + " stays " + (flag ? "true" : "false");
        std::string value;
        if (!Read(expected, keeps, value)) return;
        if (value == "true" || value == "false") {
            flag = value == "true";
            return;
        }
        Fault("value == \"true\" || value == \"false\"",
              "the value " + Quoted(value) + " of " + expected + " is neither true nor false; " + keeps);
    }

    // The words cut once, here: a line (a path) can be megabytes, which the log, the box and the
    // standard error stream then show alike.
    void Fault(const std::string& check, const std::string& words) {
        _settings.faults.push_back(SettingsFault{_line, check, PlayerNotice::ShownText(words, true)});
    }

private:
    // The settings from the key on, which the file does not reach.
    static std::string Lacking(const char* from) {
        static const char* const KEYS[] = {"path", "useAppData", "recreateLog", "dev", "advertisement", "adVisible"};  // not a stored value
        std::string keys;
        bool reached = false;
        int count = 0;
        for (const char* key : KEYS) {
            reached = reached || std::strcmp(key, from) == 0;
            if (!reached) continue;
            keys += std::string(count == 0 ? "" : std::strcmp(key, "adVisible") == 0 ? " and " : ", ") + key;
            ++count;
        }
        return keys + (count == 1 ? " keeps its default" : " keep their defaults");
    }

    std::FILE* _file;
    EntrySettings& _settings;
    int _line = 0;
    bool _isAtEnd = false;
};

std::string CurrentFolder() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) == nullptr ? std::string(".") : std::string(buffer);
}

}  // namespace

EntrySettings ReadSettingsFile(const std::string& fileName,
                               const std::function<bool(const std::string&)>& setCurrentDirectory) {
    EntrySettings settings;
    std::FILE* f = FilePort::Open(fileName, "rb");
    if (!f) return settings;
    settings.fileFound = true;
    SettingsReader reader(f, settings);
    std::string path;
    if (reader.Read("path", "the game stays in " + CurrentFolder(), path)) {
        if (setCurrentDirectory(path)) {
            settings.path = path;
        } else {
            reader.Fault("SetCurrentDirectory(value.c_str())", "the folder \"" + path +
                                                                   "\" of the key \"path\" cannot be entered; the game stays in " +
                                                                   CurrentFolder());
        }
    }
    reader.Flag("useAppData", settings.useAppData);
    reader.Flag("recreateLog", settings.recreateLog);
    reader.Flag("dev", settings.dev);  // not a stored value: the ini setting
    reader.Flag("advertisement", settings.advertisement);
    reader.Flag("adVisible", settings.adVisible);
    Assert(std::fclose(f) == 0);
    return settings;
}

void TellSettingsFaults(const EntrySettings& settings, const std::string& filePath) {
    for (const SettingsFault& fault : settings.faults) {
        const std::string place = filePath + ", line " + std::to_string(fault.line);
        ReportFailure("Assertion failed", fault.check + "\n" + place + ": " + fault.words, __FILE__, __LINE__);
        PlayerNotice::TellFileFault(place, fault.words);
    }
}

bool SetCurrentDirectory(const std::string& folder) {
    if (folder.empty()) return false;
    return chdir(FilePort::NormalizePath(folder).c_str()) == 0;
}

bool IsGameFolder(const std::string& folder) {
    return FilePort::Exists(folder + "/settings.ini") || FilePort::Exists(folder + "/start.lua");
}

std::string FindGameFolder(const std::string& programFolder) {
    if (programFolder.empty()) return std::string();
    const std::string installed = programFolder + "/" + MARIVEL_DATA_FROM_PROGRAM;
    if (IsGameFolder(installed)) return installed;
    if (FilePort::Exists(programFolder + "/settings.ini")) return programFolder;
    return std::string();
}

bool EnterGameFolder(const std::string& dataOption, const std::string& programFolder, std::string& error) {
    if (!dataOption.empty()) {
        if (chdir(dataOption.c_str()) == 0) return true;
        error = "cannot enter the game folder " + dataOption + ": " + std::strerror(errno);
        return false;
    }
    if (IsGameFolder(".")) return true;
    const std::string found = FindGameFolder(programFolder);
    if (!found.empty() && chdir(found.c_str()) != 0) {
        // Not entered: the start goes on where it is, as when nothing is found.
    }
    return true;
}

std::string GetApplicationDataFolder() {
    const std::string base = Desktop::UserDataFolder();
    if (base.empty()) {
        // No home folder known: the files stay in the current folder.
        ReportFailure("Assertion failed", "result", __FILE__, __LINE__);
        return std::string();
    }
    return base + "/Tornvik Entertainment/Marivel/";
}

void CreateDirectories(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
    }
}

bool CopyFileNoReplace(const std::string& from, const std::string& to) {
    std::FILE* in = FilePort::Open(from, "rb");
    if (!in) return false;
    // The copy is written whole under a passing name and only then given its own, so that a start
    // cut short leaves no half file under the target's name.
    const std::string part = to + ".part";
    unlink(part.c_str());
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::fclose(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    size_t n = 0;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        size_t done = 0;
        while (done < n) {
            const ssize_t w = write(fd, buffer + done, n - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += static_cast<size_t>(w);
        }
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    ok = ok && FilePort::Move(part, to);
    if (!ok) unlink(part.c_str());
    return ok;
}

std::string PrepareDataFolder(const EntrySettings& settings) {
    if (settings.fileFound && !settings.useAppData) return std::string();
    const std::string folder = GetApplicationDataFolder();
    if (folder.empty()) return folder;
    CreateDirectories(folder);
    return folder;
}

void SeedDataFolder(const std::string& folder) {
    if (folder.empty()) return;
    const std::string storage = folder + "Storage.xml";
    // A save cut short comes back before anything else looks at the folder: the first-start copy
    // goes only into a folder without any profile.
    RestoreInterruptedSave(storage);
    CopyFileNoReplace("GameInfo.xml", folder + "GameInfo.xml");
    if (!FilePort::Exists(storage) && !FilePort::Exists(storage + ".bak") && !FilePort::Exists(storage + ".new")) {
        CopyFileNoReplace("Storage.xml", storage);
    }
}

bool IsScreensaverCommandLine(int argc, const char* const* argv) {
    if (argc < 2 || argv[1] == nullptr) return false;
    return std::strcmp(argv[1], "-screensaver") == 0 || std::strcmp(argv[1], "/screensaver") == 0;
}
