/*
 * Checks the Lua interface a script sees through luabind. Each test runs on the state
 * script_test::RoutedState gives it and runs snippets with RunLua, whose answer is the error text,
 * empty when the snippet ran. Values are read back with Eval as text or with Global as C++ values.
 * The tests cover which names exist and of what kind, how numbers and text convert or are refused,
 * how messages reach receivers, and how ReadRecords reports bad files. They also check that
 * ScriptServices hooks get their arguments or report when unset, and that Sound drives the
 * program's sound system; tests that change shared services or volumes put them back before they
 * end.
 */
#include <gtest/gtest.h>

#include <luabind/luabind.hpp>

#include "core/Color.h"
#include "core/Message.h"
#include "core/PlayerNotice.h"
#include "core/Point.h"
#include "shell/ScriptServices.h"
#include "shell/ScriptStandIns.h"
#include "shell/SoundSystem.h"
#include "tests/shell/ScriptTestSupport.h"
#include "tests/support/TestSupport.h"

using script_test::Eval;
using script_test::RunLua;
using testing_support::LogCapture;

namespace {

class ScriptApiTest : public testing::Test {
protected:
    void SetUp() override { L = script_test::RoutedState(); }

    template <class T>
    T Global(const char* name) {
        // Converts the named global to a C++ value with luabind; the tests use it to read back
        // what a script built.
        return luabind::object_cast<T>(luabind::globals(L)[name]);
    }

    // "class", "object", "function", "table" or Lua's own type name.
    std::string KindOf(const std::string& expression) {
        // The expression runs as a chunk that returns one value. A load or run failure comes back
        // as "error: " and the message, so a failing expectation shows why.
        const std::string code = "return " + expression;
        if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
            return "error: " + LuaSupport::PopErrorText(L);
        }
        std::string kind = luaL_typename(L, -1);
        // A luabind userdata that carries an instance is an object; one without an instance, such
        // as a registered class, is reported as a class.
        if (lua_type(L, -1) == LUA_TUSERDATA) {
            kind = luabind::detail::get_instance(L, -1) != nullptr ? "object" : "class";
        }
        // Popping the result keeps the stack at the same level from one call to the next.
        lua_pop(L, 1);
        return kind;
    }

    lua_State* L = nullptr;
};

// Twenty-two functions expected as globals; the size check below guards the length of the list
// itself.
const char* const GLOBAL_FUNCTIONS[] = {
    "RunExecutable", "ShellExecuteOpen", "WriteToLogColor", "WriteToLog", "IsReceiver",
    "SendMessageReply", "SendMessage", "Pause", "ReleaseResourceGroup", "UploadResourceGroup",
    "IsScreensaverEnabled", "UninstallScreensaver", "InstallScreensaver", "getPeriod", "ease",
    "lerp", "LoadEffects", "LoadParticles", "CloseApplication", "LoadTemplate", "LoadResource",
    "LoadControlTree",
};

// Thirty-six functions expected in PermanentStorage. The test also counts every key of that table,
// so it must hold these and nothing else.
const char* const STORAGE_FUNCTIONS[] = {
    "DeleteInactivePlayers", "RenamePlayer", "CreatePlayer", "Commit", "BackupActivePlayer",
    "SetActivePlayer", "DoesPlayerExist", "GetActivePlayerName", "UndefLocalName",
    "IsLocalNameDefined", "GetLocalStringOrDef", "GetLocalFloatOrDef", "GetLocalBoolOrDef",
    "GetLocalIntOrDef", "GetLocalString", "GetLocalFloat", "GetLocalBool", "GetLocalInt",
    "SetLocalString", "SetLocalFloat", "SetLocalBool", "SetLocalInt", "UndefGlobalName",
    "IsGlobalNameDefined", "GetGlobalStringOrDef", "GetGlobalFloatOrDef", "GetGlobalBoolOrDef",
    "GetGlobalIntOrDef", "GetGlobalString", "GetGlobalFloat", "GetGlobalBool", "GetGlobalInt",
    "SetGlobalString", "SetGlobalFloat", "SetGlobalBool", "SetGlobalInt",
};

TEST_F(ScriptApiTest, EveryNameExistsAsTheRightKind) {
    for (const char* name : GLOBAL_FUNCTIONS) {
        EXPECT_EQ(KindOf(name), "function") << name;
    }
    EXPECT_EQ(std::size(GLOBAL_FUNCTIONS), 22u);

    EXPECT_EQ(KindOf("PermanentStorage"), "table");
    for (const char* name : STORAGE_FUNCTIONS) {
        EXPECT_EQ(KindOf(std::string("PermanentStorage.") + name), "function") << name;
    }
    EXPECT_EQ(Eval("(function() local n = 0 for _ in pairs(PermanentStorage) do n = n + 1 end return n end)()"),
              "36");

    // Bound classes are userdata without an instance. Sound and kernel are instances, and their
    // methods can be read as functions.
    for (const char* name : {"Spline", "Point", "Color", "Message", "Effect", "IController",
                             "ControllerManager", "SoundSystem"}) {
        EXPECT_EQ(KindOf(name), "class") << name;
    }
    EXPECT_EQ(KindOf("Sound"), "object");
    EXPECT_EQ(KindOf("kernel"), "object");
    EXPECT_EQ(Eval("type(kernel.addController)"), "function");
    EXPECT_EQ(Eval("type(Sound.PlaySample)"), "function");
}

// Our own addition: a file's records as a list of tables of their attributes, each with the
// attributes asked for; a file that cannot be read, begins with another element than the one asked
// for, lists nothing or a record without one of those (or with one empty) stops the script with
// the fault's words. A
// text comes whole, however long (a path longer than a shown word is opened as it stands);
// ShownText cuts what a script shows.
TEST_F(ScriptApiTest, ReadRecordsGivesEachChildOfTheRootAsATableOfItsAttributes) {
    const std::string dir = testing_support::MakeTempDir("records");
    testing_support::WriteFile(dir + "tanks.xml",
                               "<Tanks><tank name=\"Home\" picture=\"home_bg\"/><tank name=\"Reef\"/></Tanks>");
    EXPECT_EQ(RunLua("records = ReadRecords('" + dir + "tanks.xml', 'Tanks', {'name'})"), "");
    EXPECT_EQ(Eval("#records"), "2");
    EXPECT_EQ(Eval("records[1].name .. ' ' .. records[1].picture .. ' ' .. records[2].name"), "Home home_bg Reef");
    EXPECT_EQ(Eval("records[2].picture"), "nil");
    // 1 << 20 is 1,048,576 characters, far beyond any shown word, to show that ReadRecords passes
    // text on uncut.
    const std::string name(1 << 20, 'n');
    // One folder name is exactly MAX_SHOWN_WORD long, inside a path that is longer still.
    const std::string path = "screens\\" + std::string(PlayerNotice::MAX_SHOWN_WORD, 'p') + "\\tank.xml";
    testing_support::WriteFile(dir + "long.xml",
                               "<Tanks><tank name=\"" + name + "\" catalogue=\"" + path + "\"/></Tanks>");
    EXPECT_EQ(RunLua("records = ReadRecords('" + dir + "long.xml', 'Tanks', {'name', 'catalogue'})"), "");
    EXPECT_EQ(Eval("records[1].catalogue"), path);
    EXPECT_EQ(Eval("#records[1].name"), std::to_string(name.size()));
    // ShownText keeps the first MAX_SHOWN_WORD characters and adds "..."; text within that length,
    // as on the next line, comes back as it is.
    EXPECT_EQ(Eval("ShownText(records[1].name)"), name.substr(0, PlayerNotice::MAX_SHOWN_WORD) + "...");
    EXPECT_EQ(Eval("ShownText('The reef')"), "The reef");
    testing_support::WriteFile(dir + "empty.xml", "<Tanks/>");
    testing_support::WriteFile(dir + "levels.xml", "<Levels><tank name=\"Home\"/></Levels>");
    testing_support::WriteFile(dir + "unnamed.xml", "<Tanks><tank name=\"\" picture=\"home_bg\"/></Tanks>");
    LogCapture log;
    // Entries are counted from 1. The second tank has no picture attribute, so the whole call
    // fails with that entry's number and element name.
    EXPECT_EQ(RunLua("ReadRecords('" + dir + "tanks.xml', 'Tanks', {'name', 'picture'})"),
              dir + "tanks.xml: entry 2 (tank) has no \"picture\"");
    EXPECT_EQ(RunLua("ReadRecords('" + dir + "unnamed.xml', 'Tanks', {'name', 'picture'})"),
              dir + "unnamed.xml: entry 1 (tank) has an empty \"name\"");
    // Even with an empty attribute list, the call fails when the root has no children or when the
    // root element has another name.
    EXPECT_EQ(RunLua("ReadRecords('" + dir + "empty.xml', 'Tanks', {})"),
              dir + "empty.xml: the file lists nothing (its Tanks is empty)");
    EXPECT_EQ(RunLua("ReadRecords('" + dir + "levels.xml', 'Tanks', {})"),
              dir + "levels.xml: the file begins with the element \"Levels\" where Tanks belongs");
    EXPECT_EQ(RunLua("ReadRecords('" + dir + "missing.xml', 'Tanks', {})"),
              dir + "missing.xml: the file does not exist");
}

TEST_F(ScriptApiTest, PauseReturnsNothing) {
    LogCapture log;
    // select('#', ...) counts returned values, so 0 means Pause leaves not even a nil.
    EXPECT_EQ(Eval("select('#', Pause())"), "0");
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(ScriptApiTest, ColorAndPointConversions) {
    struct Case {
        const char* constructor;
        int red, green, blue, alpha;
    };
    // Components are cut toward zero and then wrapped into 0 to 255: 300 becomes 44 (300 - 256),
    // 1.9 becomes 1, -1 becomes 255, 256 becomes 0, 511.99 becomes 511 and then 255, -0.5 becomes
    // 0, and 1000 becomes 232 (1000 - 3 × 256). Alpha is 255 when it is not given.
    const Case cases[] = {
        {"Color(300, 0, 0)", 44, 0, 0, 255},     {"Color(1.9, 2, 3, 4)", 1, 2, 3, 4},
        {"Color(255, 128, 1)", 255, 128, 1, 255}, {"Color(-1, 256, 511.99, -0.5)", 255, 0, 255, 0},
        {"Color(10, 20, 30, 1000)", 10, 20, 30, 232},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(RunLua(std::string("value = ") + c.constructor), "") << c.constructor;
        const Color color = Global<Color>("value");
        EXPECT_EQ(color.red, c.red) << c.constructor;
        EXPECT_EQ(color.green, c.green) << c.constructor;
        EXPECT_EQ(color.blue, c.blue) << c.constructor;
        EXPECT_EQ(color.alpha, c.alpha) << c.constructor;
    }
    ASSERT_EQ(RunLua("value = Point(2.7, -3.9)"), "");
    // Point also cuts toward zero: -3.9 becomes -3, not -4.
    EXPECT_EQ(Global<Point>("value"), Point(2, -3));
    // Wrong argument counts and kinds are the binding's script errors.
    for (const char* bad : {"Color(1, 2)", "Point(1)", "Color('1', 2, 3)", "Point(1, '2')"}) {
        EXPECT_NE(RunLua(std::string("value = ") + bad), "") << bad;
    }
}

TEST_F(ScriptApiTest, MessageConstructorsAndIs) {
    // A number argument sets the number and leaves the text parameter empty. The text '27' stays
    // text, and its number stays 0.
    ASSERT_EQ(RunLua("number = Message('KeyPress', 27) text = Message('KeyPress', '27') bare = Message('Go')"),
              "");
    const Message number = Global<Message>("number");
    EXPECT_EQ(number.GetNumber(), 27);
    EXPECT_EQ(number.GetParameter(), "");
    const Message text = Global<Message>("text");
    EXPECT_EQ(text.GetNumber(), 0);
    EXPECT_EQ(text.GetParameter(), "27");
    EXPECT_EQ(Global<Message>("bare").GetName(), "Go");

    struct Case {
        const char* expression;
        const char* expected;
    };
    // is with only a name compares the name alone, and case counts. With a second argument it also
    // compares the text parameter, so the message built with the number 27 does not match '27'. An
    // empty text matches a message built with no parameter.
    const Case cases[] = {
        {"number:is('KeyPress')", "true"},       {"number:is('KeyPress', '27')", "false"},
        {"text:is('KeyPress', '27')", "true"},   {"text:is('KeyPress', '28')", "false"},
        {"text:is('keypress')", "false"},        {"bare:is('Go', '')", "true"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
    }
}

TEST_F(ScriptApiTest, TextAndNumberParametersTakeOnlyTheirOwnKind) {
    LogCapture log;
    // Each call gives a wrong kind or count of arguments, so luabind finds no overload and the
    // script stops before the host runs, with nothing logged. getPeriod refuses a number, and
    // Pause takes no arguments at all.
    for (const char* bad : {"WriteToLog(5)", "lerp('1', 2, 3)", "getPeriod(1)", "IsReceiver(nil)",
                            "WriteToLogColor('a')", "Pause(1)"}) {
        const std::string error = RunLua(bad);
        EXPECT_NE(error.find("No matching overload"), std::string::npos) << bad << ": " << error;
    }
    EXPECT_EQ(log.ErrorCount(), 0);
    // A number with a fraction and whole numbers are all accepted where numbers are asked for.
    EXPECT_EQ(Eval("lerp(1.5, 2, 0)"), "1.5");
}

TEST_F(ScriptApiTest, MessagesReachReceiversAndScriptFunctions) {
    LogCapture log;
    EXPECT_EQ(Eval("IsReceiver('nobody')"), "false");
    // The "lua:" prefix routes a message to the global script function of that name, called with
    // the message text.
    ASSERT_EQ(RunLua("got = nil function Receive(text) got = text end SendMessage('lua:Receive', 'hello')"), "");
    EXPECT_EQ(Eval("got"), "hello");
    EXPECT_EQ(log.ErrorCount(), 0);

    // An unknown receiver is not a script error for either call, and the reply is an empty string.
    EXPECT_EQ(RunLua("SendMessage('nobody', 'x')"), "");
    EXPECT_EQ(Eval("SendMessageReply('nobody', 'x')"), "");
    EXPECT_EQ(log.ErrorCount(), 1);  // one fault at one place, written once
    EXPECT_TRUE(log.Contains("Message receiver 'nobody' not found"));

    // A failing script function behind "lua:" is reported by the host; the sender goes on.
    ASSERT_EQ(RunLua("function Broken(text) error('broken ' .. text) end SendMessage('lua:Broken', 'm') afterBroken = 1"),
              "");
    // The failing script function adds one logged error, and the statement after SendMessage still
    // runs.
    EXPECT_EQ(log.ErrorCount(), 2);
    EXPECT_TRUE(log.Contains("broken m"));
    EXPECT_EQ(Eval("afterBroken"), "1");
}

TEST_F(ScriptApiTest, ServicesReceiveTheirArgumentsUnchanged) {
    // The services are one shared object, so hooks set here stay set until the default-constructed
    // value is assigned at the end. The unconnected-service cases depend on that reset.
    ScriptServices& services = GetScriptServices();
    std::vector<std::string> calls;
    services.loadParticles = [&](const std::string& f) { calls.push_back("particles " + f); };
    services.loadEffects = [&](const std::string& f) { calls.push_back("effects " + f); };
    services.uploadResourceGroup = [&](const std::string& g) { calls.push_back("upload " + g); };
    services.releaseResourceGroup = [&](const std::string& g) { calls.push_back("release " + g); };
    services.ease = [&](float t, float a, float b) { return t + a + b; };
    services.isScreensaverEnabled = [] { return true; };
    LogCapture log;
    // In the C++ text, four backslashes become two in the Lua source and one in the Lua string,
    // which is what the hook receives.
    EXPECT_EQ(RunLua("LoadParticles('fx\\\\Particles.xml') LoadEffects('e.xml') "
                     "UploadResourceGroup('Menu') ReleaseResourceGroup('Game')"),
              "");
    EXPECT_EQ(Eval("ease(0.25, 0.5, 0.125)"), "0.875");
    EXPECT_EQ(Eval("IsScreensaverEnabled()"), "true");
    const std::vector<std::string> expected = {"particles fx\\Particles.xml", "effects e.xml",
                                               "upload Menu", "release Game"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(log.ErrorCount(), 0);
    services = ScriptServices();
}

TEST_F(ScriptApiTest, UnconnectedServicesReportTheirKindNotLoaded) {
    struct Case {
        const char* call;
        const char* report;
    };
    const Case cases[] = {
        {"LoadControlTree('a.xml')", "'LoadControlTree': control trees are not loaded"},
        {"LoadTemplate('a.xml')", "'LoadTemplate': templates are not loaded"},
        {"LoadResource('a.xml')", "'LoadResource': resources are not loaded"},
        {"LoadParticles('a.xml')", "'LoadParticles': particles are not loaded"},
        {"LoadEffects('a.xml')", "'LoadEffects': effects are not loaded"},
        {"UploadResourceGroup('g')", "'UploadResourceGroup': resources are not loaded"},
        {"ReleaseResourceGroup('g')", "'ReleaseResourceGroup': resources are not loaded"},
        {"value = ease(0.5, 0.25, 0.25)", "'ease': splines are not loaded"},
        {"CloseApplication()", "'CloseApplication': the application is not loaded"},
        {"RunExecutable('a')", "'RunExecutable': shell commands are not loaded"},
        {"ShellExecuteOpen('a')", "'ShellExecuteOpen': shell commands are not loaded"},
        {"value = IsScreensaverEnabled()", "'IsScreensaverEnabled': screensaver commands are not loaded"},
        {"InstallScreensaver()", "'InstallScreensaver': screensaver commands are not loaded"},
        {"UninstallScreensaver()", "'UninstallScreensaver': screensaver commands are not loaded"},
        {"Spline():addKey(1)", "'addKey': splines are not loaded"},
        {"kernel:addController(controller)", "'addController': controllers are not loaded"},
    };
    // Scripts only pass on controllers they are given.
    luabind::globals(L)["controller"] = ScriptStandIn::IController();
    // A new LogCapture per case makes each count belong to one call. The call does not stop the
    // script; it logs exactly one error naming the function and what is not loaded.
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(RunLua(c.call), "") << c.call;
        EXPECT_EQ(log.ErrorCount(), 1) << c.call;
        EXPECT_TRUE(log.Contains(c.report)) << c.call << "\n" << log.Text();
    }
}

TEST_F(ScriptApiTest, CalculateGradientGivesTheScriptNoValue) {
    // Like Pause, CalculateGradient leaves no value for the script.
    EXPECT_EQ(Eval("select('#', Spline():CalculateGradient(true))"), "0");
}

TEST_F(ScriptApiTest, SoundIsTheProgramsSoundSystem) {
    // Sound acts on Sound::soundSystem itself, so both volumes are saved here and put back at the
    // end.
    const int music = Sound::soundSystem.GetMusicVolume();
    const int sound = Sound::soundSystem.GetSoundVolume();
    LogCapture log;
    // 30.9 is cut to 30.
    EXPECT_EQ(RunLua("Sound:SetMusicVolume(30.9) Sound:SetSoundVolume(12)"), "");
    EXPECT_EQ(Sound::soundSystem.GetMusicVolume(), 30);
    EXPECT_EQ(Sound::soundSystem.GetSoundVolume(), 12);
    // A number where PlaySample wants text, or a call through a dot without the object, is a
    // script error that logs nothing.
    EXPECT_NE(RunLua("Sound:PlaySample(5)"), "");
    EXPECT_NE(RunLua("Sound.PlaySample('x')"), "");  // a method needs the object
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    Sound::soundSystem.SetMusicVolume(music);
    Sound::soundSystem.SetSoundVolume(sound);
}

}  // namespace
