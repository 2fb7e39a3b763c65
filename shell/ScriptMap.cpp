/*
 * Hosts the process's single Lua state. Open creates it with the standard libraries and luabind,
 * and registers how C++ exceptions from script functions become Lua errors. RunScript runs a text
 * file, and the Call* functions call a global script function by name through LuaSupport; both
 * report failures through ReportScriptError. The Load* script functions read content and hand it
 * to the services connected in ScriptServices, or report that the service is empty. Open must come
 * first, since every other call asserts a non-null state.
 */
#include "shell/ScriptMap.h"

#include <cmath>

#include <luabind/luabind.hpp>

#include "core/Assert.h"
#include "core/HtmlLog.h"
#include "core/MessageServer.h"
#include "core/PlayerNotice.h"
#include "core/XmlRead.h"
#include "platform/FilePort.h"
#include "shell/LuaSupport.h"
#include "shell/ScriptServices.h"

// Null until Open; the functions that use it assert it is set and return early while it is not.
lua_State* ScriptMap::state = nullptr;

namespace {

// Turns a ScriptError caught by luabind into the Lua error value. A ScriptStop derives from
// ScriptError and so arrives here too; it becomes LuaSupport's stop marker, which RunScript
// recognizes and drops without a report. Any other error becomes the exception's text.
void PushScriptError(lua_State* L, const ScriptError& error) {
    if (dynamic_cast<const ScriptStop*>(&error) != nullptr) {
        LuaSupport::PushStop(L);
        return;
    }
    lua_pushstring(L, error.what());
}

// A failed check that throws inside a script function (under a caller's guard, or a refused
// pointer access) ends the script with the check's text.
void PushFailedCheck(lua_State* L, const AssertionFailedException& failure) {
    lua_pushstring(L, failure.GetText().c_str());
}

// A script's error, in the log and told to the player: at its script and line when the message
// begins with them ("main.lua:12: ..."), as the interpreter writes it.
void ReportScriptError(const std::string& error) {
    ReportError(error);
    const std::size_t colon = error.find(':');
    const std::size_t lineEnd = colon == std::string::npos ? colon : error.find(": ", colon + 1);
    const std::string number = lineEnd == std::string::npos ? std::string() : error.substr(colon + 1, lineEnd - colon - 1);
    if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
        PlayerNotice::TellFileFault(error.substr(0, colon) + ", line " + number,
                                    "the script stopped here: " + error.substr(lineEnd + 2));
    } else {
        PlayerNotice::TellFileFault("A script", "it stopped: " + error);
    }
}

}  // namespace

void ScriptMap::Open() {
    // The explicit return keeps a second Open from replacing the live state even when the Assert
    // does not end the call.
    Assert(state == NULL);
    if (state != nullptr) {
        return;
    }
    state = LuaSupport::NewState();
    LuaSupport::OpenLibraries(state);
    luabind::open(state);
    luabind::register_exception_handler<ScriptError>(&PushScriptError);
    luabind::register_exception_handler<AssertionFailedException>(&PushFailedCheck);
    // Messages to "lua:" + name reach the script function of that name.
    MessageServer::SetScriptCall(&ScriptMap::CallFunctionWithString);
}

bool ScriptMap::RunScript(const std::string& fileName, std::string* failure) {
    lua_State* L = state;
    Assert(L != NULL);
    if (L == nullptr) {
        return false;
    }
    // A caller that asks for the failure tells the player itself.
    const auto report = [&] {
        // Always pops the error value on top of the stack. A stop marker ends quietly; any other
        // text is logged, and then either told to the player or stored in failure.
        if (LuaSupport::IsStop(L, -1)) {
            lua_pop(L, 1);
            return;
        }
        const std::string text = LuaSupport::PopErrorText(L);
        if (failure == nullptr) {
            ReportScriptError(text);
            return;
        }
        ReportError(text);
        *failure = text;
    };
    const std::string path = FilePort::NormalizePath(fileName);
    // Scripts are text; precompiled chunks are refused.
    if (luaL_loadfilex(L, path.c_str(), "t") != LUA_OK) {
        report();
        return false;
    }
    if (LuaSupport::ProtectedCall(L, 0, 0) != LUA_OK) report();
    return true;
}

namespace {

// Calls by name share one path: a failed call is one Error with the interpreter's message.
bool CallAndReport(const std::string& name, const LuaSupport::CallArgument& argument, int results) {
    Assert(ScriptMap::state != NULL);
    if (ScriptMap::state == nullptr) {
        return false;
    }
    std::string error;
    // A failure that leaves error empty is not reported here; the call only returns false.
    if (!LuaSupport::CallGlobal(ScriptMap::state, name, argument, results, &error)) {
        if (!error.empty()) ReportScriptError(error);
        return false;
    }
    return true;
}

}  // namespace

void ScriptMap::CallFunction(const std::string& name) {
    CallAndReport(name, LuaSupport::NoArgument(), 0);
}

void ScriptMap::CallFunctionWithString(const std::string& name, const std::string& text) {
    CallAndReport(name, LuaSupport::StringArgument(text), 0);
}

void ScriptMap::CallFunctionWithFloat(const std::string& name, float value) {
    CallAndReport(name, LuaSupport::NumberArgument(value), 0);
}

float ScriptMap::CallFloatFunction(const std::string& name, float value) {
    // With results 1, a successful call leaves the function's single result on top of the stack;
    // both branches below pop it so the stack stays balanced.
    if (!CallAndReport(name, LuaSupport::NumberArgument(value), 1)) {
        return 0.0f;
    }
    lua_State* L = state;
    // A result of another type is logged but not told to the player, e.g. "returned nil, not a
    // number", and counts as 0.0.
    if (lua_type(L, -1) != LUA_TNUMBER) {
        const std::string kind = luaL_typename(L, -1);
        lua_pop(L, 1);
        ReportError("Script function '" + name + "' returned " + kind + ", not a number");
        return 0.0f;
    }
    const float result = LuaSupport::ToFloat(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return result;
}

namespace {
// Counts every call of LoadControlTree, including calls that then stop because no service is
// connected or the file has no root.
long treesLoaded = 0;
std::string& LastTree() {
    static std::string name;
    return name;
}
}  // namespace

long ScriptMap::TreesLoaded() { return treesLoaded; }

const std::string& ScriptMap::ShownTree() { return LastTree(); }

// The content loaders read their file and hand it to the connected subsystems.
void ScriptMap::LoadControlTree(const std::string& fileName) {
    ++treesLoaded;
    LastTree() = fileName;
    const auto& setRoot = GetScriptServices().setRootContainer;
    // The counter and the shown name are updated before this check, so the tree counts as loaded
    // even when the service is empty.
    if (!setRoot) return ReportNotLoaded("LoadControlTree", "control trees are");
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(fileName));
    ObjectWeakPointer<XmlElement> root = document->GetRoot();
    if (root == NULL) {
        return;  // the reader has reported it
    }
    Assert(root->GetName() == "ControlContainer", "root-get-name-is-controlcontainer");
    setRoot(root);
    root->CheckVisited();
}

void ScriptMap::LoadTemplate(const std::string& fileName) {
    const auto& addTemplate = GetScriptServices().addTemplate;
    if (!addTemplate) return ReportNotLoaded("LoadTemplate", "templates are");
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(fileName));
    ObjectWeakPointer<XmlElement> root = document->GetRoot();
    if (root == NULL) {
        return;
    }
    // Each child of the root must be a Template element. Its first child element is the body,
    // registered under the templateName attribute; later siblings of the body are not read.
    for (ObjectWeakPointer<XmlElement> child = root->GetFirstChildElement(); child != NULL;
         child = child->GetNextElement()) {
        Assert(child->GetName() == "Template", "child-get-name-is-template");
        const std::string templateName = child->GetStringAttribute("templateName");
        ObjectWeakPointer<XmlElement> body = child->GetFirstChildElement();
        // A template without an element has nothing to register.
        Assert(body != NULL, "body-not-null");
        if (body == NULL) {
            continue;
        }
        addTemplate(templateName, ObjectSmartPointer<XmlElement>(new XmlElement(body)));
    }
    root->CheckVisited();
}

void ScriptMap::LoadResource(const std::string& fileName) {
    const auto& loadResources = GetScriptServices().loadResources;
    if (!loadResources) return ReportNotLoaded("LoadResource", "resources are");
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(fileName));
    // Handed over even when GetRoot is null, so loadResources receives an empty root for an
    // unreadable file.
    loadResources(fileName, document->GetRoot());
}

void ScriptMap::LoadParticles(const std::string& fileName) {
    const auto& load = GetScriptServices().loadParticles;
    if (!load) return ReportNotLoaded("LoadParticles", "particles are");
    // The service reads particles and effects from the file name itself; no XML is opened here.
    load(fileName);
}

void ScriptMap::LoadEffects(const std::string& fileName) {
    const auto& load = GetScriptServices().loadEffects;
    if (!load) return ReportNotLoaded("LoadEffects", "effects are");
    load(fileName);
}

// No clamping: a t outside 0..1 extrapolates, e.g. lerp(0, 10, 1.5) is 15.
float ScriptMap::lerp(float a, float b, float t) { return a + (b - a) * t; }

float ScriptMap::getPeriod(float value, float period) {
    // A zero period has no remainder; the value comes back unchanged.
    Assert(period != 0.0f, "period-not-0-0");
    if (period == 0.0f) {
        return value;
    }
    // Truncation gives the remainder the sign of value: getPeriod(7, 3) is 1, and getPeriod(-7, 3)
    // is -1 because q is -2.
    const float q = std::trunc(value / period);
    return value - period * q;
}

void ScriptMap::WriteToLog(const std::string& text) { HtmlLog::WriteLine(text); }

void ScriptMap::WriteToLogColor(const std::string& text, const std::string& color) {
    HtmlLog::WriteLineColor(text, color);
}
