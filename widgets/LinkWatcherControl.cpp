/*
 * Opens documents and web pages by link name. The constructor loads the map from names to targets.
 * OnMessage turns a target into the opener's arguments through ShownPlace, starts the opener, and
 * keeps each start that is still running in _openings, which Update polls until it ends. A refused
 * or failed opening goes to Failed, which logs it and, when there is a notice receiver, builds a
 * notice showing where the target is.
 */
#include "widgets/LinkWatcherControl.h"

#include <climits>
#include <cstdlib>

#include "core/Assert.h"
#include "core/CodePage.h"
#include "core/HtmlLog.h"
#include "core/MessageServer.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "platform/FilePort.h"

namespace {

const char* const FAILURE = "ShellExecuteEx failed!";

// This is a function-local static, so a replacement set by SetOpener holds for every instance; an
// empty one makes OnMessage start the real process.
LinkWatcherControl::Opener& CurrentOpener() {
    static LinkWatcherControl::Opener opener;
    return opener;
}

// An empty result stands for a path that cannot be resolved, such as a missing file.
std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX] = {};
    if (realpath(path.c_str(), buffer) == nullptr) return std::string();
    return buffer;
}

}  // namespace

void LinkWatcherControl::SetOpener(Opener opener) { CurrentOpener() = std::move(opener); }

LinkWatcherControl::LinkWatcherControl(const ObjectWeakPointer<Control>& parent,
                                       const ObjectWeakPointer<XmlElement>& xml)
    : MessageReceiver(xml), MouseTransparentControl(parent, xml) {
    const std::string fileName = xml->GetStringAttribute("links");
    // If there is no links file, or it cannot be loaded or has no root, the map stays empty and
    // the "notice" child is never read.
    if (fileName.empty()) return;
    const ObjectSmartPointer<XmlDocument> document = LoadXmlDocument(fileName);
    const ObjectWeakPointer<XmlElement> root = document == NULL ? ObjectWeakPointer<XmlElement>() : document->GetRoot();
    if (root == NULL) return;
    for (ObjectWeakPointer<XmlElement> link = root->GetFirstChildElement("link"); link != NULL;
         link = link->GetNextElement("link")) {
        // A name given twice keeps its last value.
        _links[link->GetStringAttribute("name")] = link->GetStringAttribute("value");
    }
    const ObjectWeakPointer<XmlElement> notice = xml->GetFirstChildElement("notice");
    if (notice != NULL) {
        _noticeReceiver = notice->GetStringAttribute("receiver");
        _noticeTemplate = notice->GetStringAttribute("template");
    }
}

LinkWatcherControl::~LinkWatcherControl() = default;

std::string LinkWatcherControl::ShownPlace(const std::string& target) {
    if (ProcessPort::IsWebAddress(target)) return target;
    if (target.empty()) return std::string();
    const std::string folder = RealPath(".");
    const std::string file = RealPath(FilePort::NormalizePath(target));
    // Comparing against the folder plus "/" keeps out a sibling such as "/game2/a" when the folder
    // is "/game", and it also refuses the folder itself.
    if (folder.empty() || file.empty() || file.compare(0, folder.size() + 1, folder + "/") != 0) return std::string();
    return file;
}

std::vector<std::string> LinkWatcherControl::OpenerArguments(const std::string& target) {
    const std::string place = ShownPlace(target);
    if (place.empty()) return {};
    return {"xdg-open", place};
}

void LinkWatcherControl::Failed(const std::string& target) {
    HtmlLog::WriteError(FAILURE);
    const std::string place = ShownPlace(target);
    // Only the log is written for a refused target, when there is no notice receiver, or when the
    // receiver is not registered.
    if (place.empty() || _noticeReceiver.empty() || !IsReceiver(_noticeReceiver)) return;
    // The path's characters as the game's fonts draw them.
    const std::string shown = Windows1251FromUtf8(place);
    SendMessage(_noticeReceiver, "clear children list");
    SendMessage(_noticeReceiver, "template " + _noticeTemplate);
    SendMessage(_noticeReceiver, "defineText [where] " + shown);
    SendMessage(_noticeReceiver, "create top instance");
}

void LinkWatcherControl::OnMessage(std::string message) {
    const auto link = _links.find(message);
    if (link == _links.end()) {
        MessageReceiver::OnMessage(message);
        return;
    }
    const std::vector<std::string> argv = OpenerArguments(link->second);
    std::shared_ptr<ProcessPort::SpawnWatch> watch;
    if (!argv.empty()) watch = CurrentOpener() ? CurrentOpener()(argv) : ProcessPort::SpawnWatched(argv);
    if (watch == nullptr || watch->Get() == ProcessPort::SpawnWatch::FAILED) {
        Failed(link->second);
        return;
    }
    if (watch->Get() == ProcessPort::SpawnWatch::RUNNING) _openings.emplace_back(watch, link->second);
}

void LinkWatcherControl::Update(float) {
    for (auto i = _openings.begin(); i != _openings.end();) {
        const ProcessPort::SpawnWatch::State state = i->first->Get();
        if (state == ProcessPort::SpawnWatch::RUNNING) {
            ++i;
            continue;
        }
        // The target is copied before erase, because erasing destroys the pair. An opening that
        // finished without failing is simply dropped.
        const std::string target = i->second;
        i = _openings.erase(i);
        if (state == ProcessPort::SpawnWatch::FAILED) Failed(target);
    }
}
