#include "shell/ScriptApi.h"

#include <luabind/luabind.hpp>

#include "core/Assert.h"
#include "core/Color.h"
#include "core/DeclaredValue.h"
#include "core/Message.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/Point.h"
#include "core/XmlAttribute.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "shell/LuaSupport.h"
#include "shell/ScriptMap.h"
#include "shell/ScriptServices.h"
#include "shell/ScriptStandIns.h"
#include "shell/SoundSystem.h"

namespace {

// What the scripts call by these names, kept apart from the program's own functions of the same
// names (Application.h, ShellCommands.h, ScreensaverInstall.h).
namespace for_scripts {

// Global functions that reach other parts of the program through the connected services.
void RunExecutable(const std::string& fileName) {
    const auto& run = GetScriptServices().runExecutable;
    if (!run) return ReportNotLoaded("RunExecutable", "shell commands are");
    run(fileName);
}

void ShellExecuteOpen(const std::string& fileName) {
    const auto& open = GetScriptServices().shellExecuteOpen;
    if (!open) return ReportNotLoaded("ShellExecuteOpen", "shell commands are");
    open(fileName);
}

void Pause() {}

// The one-argument "...OrDef" forms: the default is the one the program declares for the name.
template <class Scope, class T>
T GetDeclaredOrDef(const std::string& name) {
    const bool global = std::is_same<Scope, Global>::value;
    const ValueDeclaration* declaration = DeclaredValues::Find(name);
    const T* defaultValue = declaration == nullptr ? nullptr : std::get_if<T>(&declaration->defaultValue);
    if (defaultValue == nullptr || !(global ? declaration->isGlobal : declaration->isLocal)) {
        ReportError(std::string("Script reads '") + name + "' with no default: no " + (global ? "global" : "local") +
                    " value of that type is declared under the name");
        return T();
    }
    return PermanentStorage::GetOrDef<Scope, T>(name, *defaultValue);
}

// Our own addition: the text as the game shows it (PlayerNotice::ShownText), for a text read from a
// file that a script puts on the screen: a name of a megabyte costs nothing where it is drawn.
std::string ShownText(const std::string& text) { return PlayerNotice::ShownText(text, true); }

// Our own addition: a list of records, one a child element of the file's root (named rootName),
// each a table of its attributes' texts ("tanks.xml": the tanks), every one with the attributes that
// fields names, none of them empty. A file that cannot be read, begins with another element, lists
// no record or one without such an attribute (or with it empty) stops the script with the fault's
// words: what the scripts build on the list cannot be built without it. The texts come whole (a path is opened as it stands); what a
// script shows of them it cuts with ShownText.
luabind::object ReadRecords(lua_State* L, const std::string& fileName, const std::string& rootName,
                            const luabind::object& fields) {
    ObjectSmartPointer<XmlDocumentRead> document(new XmlDocumentRead(fileName, XmlDocumentRead::Telling::CALLER));
    const ObjectWeakPointer<XmlElement> root = document->GetRoot();
    if (root == NULL) throw ScriptError(document->GetFaultText(fileName));
    root->MarkVisitedTree();
    if (root->NameRef() != rootName) {
        throw ScriptError(fileName + ": the file begins with the element \"" + ShownText(root->NameRef()) + "\" where " +
                          rootName + " belongs");
    }
    luabind::object records = luabind::newtable(L);
    int n = 0;
    for (ObjectWeakPointer<XmlElement> child = root->GetFirstChildElement(); child != NULL;
         child = child->GetNextElement()) {
        luabind::object record = luabind::newtable(L);
        for (XmlAttribute* a = child->FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) {
            record[a->NameRef()] = a->ValueRef();
        }
        records[++n] = record;
        for (luabind::iterator field(fields), end; field != end; ++field) {
            const std::string name = luabind::object_cast<std::string>(*field);
            if (luabind::type(record[name]) == LUA_TNIL) {
                throw ScriptError(fileName + ": entry " + std::to_string(n) + " (" + ShownText(child->GetName()) +
                                  ") has no \"" + name + "\"");
            }
            if (luabind::object_cast<std::string>(record[name]).empty()) {
                throw ScriptError(fileName + ": entry " + std::to_string(n) + " (" + ShownText(child->GetName()) +
                                  ") has an empty \"" + name + "\"");
            }
        }
    }
    if (n == 0) throw ScriptError(fileName + ": the file lists nothing (its " + rootName + " is empty)");
    return records;
}

void ReleaseResourceGroup(const std::string& group) {
    const auto& release = GetScriptServices().releaseResourceGroup;
    if (!release) return ReportNotLoaded("ReleaseResourceGroup", "resources are");
    release(group);
}

void UploadResourceGroup(const std::string& group) {
    const auto& upload = GetScriptServices().uploadResourceGroup;
    if (!upload) return ReportNotLoaded("UploadResourceGroup", "resources are");
    upload(group);
}

// Our own addition: the group's pictures go on the device a few at a time after the frames.
void UploadResourceGroupInSteps(const std::string& group) {
    const auto& upload = GetScriptServices().uploadResourceGroupInSteps;
    if (!upload) return ReportNotLoaded("UploadResourceGroupInSteps", "resources are");
    upload(group);
}

// Our own addition: what the driver makes before the first draw of each kind is made from now
// on, a little after each frame.
void PrepareDrawing() {
    const auto& prepare = GetScriptServices().prepareDrawing;
    if (!prepare) return ReportNotLoaded("PrepareDrawing", "the application is");
    prepare();
}

bool IsScreensaverEnabled() {
    const auto& enabled = GetScriptServices().isScreensaverEnabled;
    if (!enabled) {
        ReportNotLoaded("IsScreensaverEnabled", "screensaver commands are");
        return false;
    }
    return enabled();
}

void UninstallScreensaver() {
    const auto& uninstall = GetScriptServices().uninstallScreensaver;
    if (!uninstall) return ReportNotLoaded("UninstallScreensaver", "screensaver commands are");
    uninstall();
}

void InstallScreensaver() {
    const auto& install = GetScriptServices().installScreensaver;
    if (!install) return ReportNotLoaded("InstallScreensaver", "screensaver commands are");
    install();
}

float Ease(float t, float a, float b) {
    const auto& ease = GetScriptServices().ease;
    if (!ease) {
        ReportNotLoaded("ease", "splines are");
        return 0.0f;
    }
    return ease(t, a, b);
}

void CloseApplication() {
    const auto& close = GetScriptServices().closeApplication;
    if (!close) return ReportNotLoaded("CloseApplication", "the application is");
    close();
}

void CommitStorage() { PermanentStorage::Commit(); }

// "Commit", with the game timer paused for its duration.
void Commit() {
    const auto& runPaused = GetScriptServices().runPaused;
    if (runPaused) {
        runPaused(&CommitStorage);
    } else {
        CommitStorage();
    }
}

}  // namespace for_scripts

void RegisterSplineStandIn(lua_State* L) {
    using ScriptStandIn::Spline;
    luabind::module(L)[luabind::class_<Spline>("Spline")
                           .def(luabind::constructor<>())
                           .def("addKey", &Spline::addKey)
                           .def("getFrame", &Spline::getFrame)
                           .def("getGlobalFrame", &Spline::getGlobalFrame)
                           .def("getGradient", &Spline::getGradient)
                           .def("getSectors", &Spline::getSectors)
                           .def("Clear", &Spline::Clear)
                           .def("CalculateGradient", &Spline::CalculateGradient)];
}

void RegisterEffectStandIn(lua_State* L) {
    luabind::module(L)[luabind::class_<ScriptStandIn::Effect>("Effect")];
}

void RegisterControllersStandIn(lua_State* L) {
    using ScriptStandIn::ControllerManager;
    luabind::module(L)[luabind::class_<ScriptStandIn::IController>("IController"),
                       luabind::class_<ControllerManager>("ControllerManager")
                           .def("addController", &ControllerManager::addController)];
}

void SetKernelStandIn(lua_State* L) {
    luabind::globals(L)["kernel"] = &ScriptStandIn::GetControllerManager();
}

// Calls the connected registration, or the stand-in while none is connected.
void RegisterWith(const std::function<void(lua_State*)>& connected, void (*standIn)(lua_State*),
                  lua_State* L) {
    if (connected) {
        connected(L);
    } else {
        standIn(L);
    }
}

}  // namespace

void RegisterScriptApi() {
    using namespace luabind;
    lua_State* L = ScriptMap::state;
    Assert(L != NULL);
    if (L == nullptr) {
        return;
    }
    const ScriptServices& services = GetScriptServices();

    // Values.
    RegisterWith(services.registerSpline, &RegisterSplineStandIn, L);
    {
        // The script numbers are truncated to int; Color keeps the low 8 bits of each.
        module(L)[class_<Color>("Color")
                      .def(constructor<int, int, int, int>())
                      .def(constructor<int, int, int>()),
                  class_<Point>("Point").def(constructor<int, int>())];
    }

    // Messages.
    {
        module(L)[class_<Message>("Message")
                      .def(constructor<std::string>())
                      .def(constructor<std::string, std::string>())
                      .def(constructor<std::string, std::int32_t>())
                      .def("is", static_cast<bool (Message::*)(const std::string&) const>(&Message::is))
                      .def("is", static_cast<bool (Message::*)(const std::string&, const std::string&) const>(
                                     &Message::is))];
    }

    // Effects and controllers.
    RegisterWith(services.registerEffect, &RegisterEffectStandIn, L);
    RegisterWith(services.registerControllers, &RegisterControllersStandIn, L);

    // Global functions.
    module(L)[def("RunExecutable", &for_scripts::RunExecutable),
              def("ShellExecuteOpen", &for_scripts::ShellExecuteOpen),
              def("WriteToLogColor", &ScriptMap::WriteToLogColor),
              def("WriteToLog", &ScriptMap::WriteToLog),
              def("IsReceiver", &IsReceiver),
              def("SendMessageReply", &SendMessageReply),
              def("SendMessage", &SendMessage),
              def("Pause", &for_scripts::Pause),
              def("ReleaseResourceGroup", &for_scripts::ReleaseResourceGroup),
              def("UploadResourceGroup", &for_scripts::UploadResourceGroup),
              def("UploadResourceGroupInSteps", &for_scripts::UploadResourceGroupInSteps),
              def("PrepareDrawing", &for_scripts::PrepareDrawing),
              def("IsScreensaverEnabled", &for_scripts::IsScreensaverEnabled),
              def("UninstallScreensaver", &for_scripts::UninstallScreensaver),
              def("InstallScreensaver", &for_scripts::InstallScreensaver),
              def("getPeriod", &ScriptMap::getPeriod),
              def("ease", &for_scripts::Ease),
              def("lerp", &ScriptMap::lerp),
              def("LoadEffects", &ScriptMap::LoadEffects),
              def("LoadParticles", &ScriptMap::LoadParticles),
              def("CloseApplication", &for_scripts::CloseApplication),
              def("LoadTemplate", &ScriptMap::LoadTemplate),
              def("LoadResource", &ScriptMap::LoadResource),
              def("LoadControlTree", &ScriptMap::LoadControlTree),
              def("ReadRecords", &for_scripts::ReadRecords),
              def("ShownText", &for_scripts::ShownText)];

    // The table "PermanentStorage".
    {
        using Storage = PermanentStorage;
        module(L)[namespace_("PermanentStorage")[
            def("DeleteInactivePlayers", &Storage::DeleteInactivePlayers),
            def("RenamePlayer", &Storage::RenamePlayer),
            def("CreatePlayer", &Storage::CreatePlayer),
            def("Commit", &for_scripts::Commit),
            def("BackupActivePlayer", &Storage::BackupActivePlayer),
            def("SetActivePlayer", &Storage::SetActivePlayer),
            def("DoesPlayerExist", &Storage::DoesPlayerExist),
            def("GetActivePlayerName", &Storage::GetActivePlayerName),
            def("UndefLocalName", &Storage::UndefLocalName),
            def("IsLocalNameDefined", &Storage::IsLocalNameDefined),
            def("GetLocalStringOrDef", &Storage::GetLocalStringOrDef),
            def("GetLocalStringOrDef", &for_scripts::GetDeclaredOrDef<Local, std::string>),
            def("GetLocalFloatOrDef", &Storage::GetLocalFloatOrDef),
            def("GetLocalFloatOrDef", &for_scripts::GetDeclaredOrDef<Local, float>),
            def("GetLocalBoolOrDef", &Storage::GetLocalBoolOrDef),
            def("GetLocalBoolOrDef", &for_scripts::GetDeclaredOrDef<Local, bool>),
            def("GetLocalIntOrDef", &Storage::GetLocalIntOrDef),
            def("GetLocalIntOrDef", &for_scripts::GetDeclaredOrDef<Local, int>),
            def("GetLocalString", &Storage::GetLocalString),
            def("GetLocalFloat", &Storage::GetLocalFloat),
            def("GetLocalBool", &Storage::GetLocalBool),
            def("GetLocalInt", &Storage::GetLocalInt),
            def("SetLocalString", &Storage::SetLocalString),
            def("SetLocalFloat", &Storage::SetLocalFloat),
            def("SetLocalBool", &Storage::SetLocalBool),
            def("SetLocalInt", &Storage::SetLocalInt),
            def("UndefGlobalName", &Storage::UndefGlobalName),
            def("IsGlobalNameDefined", &Storage::IsGlobalNameDefined),
            def("GetGlobalStringOrDef", &Storage::GetGlobalStringOrDef),
            def("GetGlobalStringOrDef", &for_scripts::GetDeclaredOrDef<Global, std::string>),
            def("GetGlobalFloatOrDef", &Storage::GetGlobalFloatOrDef),
            def("GetGlobalFloatOrDef", &for_scripts::GetDeclaredOrDef<Global, float>),
            def("GetGlobalBoolOrDef", &Storage::GetGlobalBoolOrDef),
            def("GetGlobalBoolOrDef", &for_scripts::GetDeclaredOrDef<Global, bool>),
            def("GetGlobalIntOrDef", &Storage::GetGlobalIntOrDef),
            def("GetGlobalIntOrDef", &for_scripts::GetDeclaredOrDef<Global, int>),
            def("GetGlobalString", &Storage::GetGlobalString),
            def("GetGlobalFloat", &Storage::GetGlobalFloat),
            def("GetGlobalBool", &Storage::GetGlobalBool),
            def("GetGlobalInt", &Storage::GetGlobalInt),
            def("SetGlobalString", &Storage::SetGlobalString),
            def("SetGlobalFloat", &Storage::SetGlobalFloat),
            def("SetGlobalBool", &Storage::SetGlobalBool),
            def("SetGlobalInt", &Storage::SetGlobalInt)]];
    }

    // The sound system.
    {
        using Sound::SoundSystemImpl;
        module(L)[class_<SoundSystemImpl>("SoundSystem")
                      .def("PlaySample", &SoundSystemImpl::PlaySample)
                      .def("PlaySampleEx", &SoundSystemImpl::PlaySampleEx)
                      .def("FadeInTrack", &SoundSystemImpl::FadeInTrack)
                      .def("FadeOutTrack", &SoundSystemImpl::FadeOutTrack)
                      .def("FadeOutAllTracks", &SoundSystemImpl::FadeOutAllTracks)
                      .def("DelayPlayTrack", &SoundSystemImpl::DelayPlayTrack)
                      .def("PlayTrack", &SoundSystemImpl::PlayTrack)
                      .def("SetSoundVolume", &SoundSystemImpl::SetSoundVolume)
                      .def("SetMusicVolume", &SoundSystemImpl::SetMusicVolume)
                      .def("SetLowVolumeTime", &SoundSystemImpl::SetLowVolumeTime)];
    }

    // The layered animations of the content subsystem.
    if (services.registerLayeredAnimations) {
        services.registerLayeredAnimations(L);
    }

    // The two global objects.
    globals(L)["Sound"] = &Sound::soundSystem;
    RegisterWith(services.setKernel, &SetKernelStandIn, L);
}
