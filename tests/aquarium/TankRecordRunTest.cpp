// Hostile tank records in a player's profile, through the game program headless: the main menu's
// Aquarium, then the aquarium's Shop. Whatever the records hold, the game ends well, both screens
// open (the shop's panel looks as it does over a sound tank), each broken record is named once in
// the log and kept aside (a few in the profile, more beside it), the sound records stay in the
// tank, and the other player's values are written back byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "aquarium/StoredValues.h"
#include "aquarium/TankRecords.h"
#include "tests/support/GameFolder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::CountOf;
using testing_support::ReadFile;
using testing_support::Replaced;
using testing_support::WriteFile;

// Window pixels: the menu's Aquarium button, then the aquarium's Shop button.
const char* const EVENTS =
    "40 move 400 335\n41 move 401 335\n43 down\n44 up\n"
    "80 move 400 572\n81 move 401 572\n83 down\n84 up\n";
const int FRAMES = 110;
// The shop's bar above the tank and its panel below it.
const testing_support::PixelRegion SHOP_PARTS[] = {{0, 0, 800, 48}, {0, 400, 800, 200}};

// The text of the player's element in a stored profile.
std::string PlayerText(const std::string& stored, const std::string& name) {
    const std::size_t at = stored.find("<Player name=\"" + name + "\" ");
    if (at == std::string::npos) return std::string();
    return stored.substr(at, stored.find("</Player>", at) - at);
}

// The text of one variable of a player, empty when missing.
std::string VariableText(const std::string& player, const std::string& name) {
    const std::size_t at = player.find("<Variable name=\"" + name + "\"");
    if (at == std::string::npos) return std::string();
    const std::size_t lineEnd = player.find('\n', at);
    if (player.compare(lineEnd - 2, 2, "/>") == 0 || player.compare(lineEnd - 3, 3, "/>\r") == 0) {
        return player.substr(at, player.find("/>", at) + 2 - at);
    }
    const std::string closing = "</Variable>";
    return player.substr(at, player.find(closing, at) + closing.size() - at);
}

// The text with the value of the first attribute of that name after the mark replaced.
std::string WithValue(std::string text, const std::string& mark, const std::string& attribute,
                      const std::string& value) {
    const std::size_t at = text.find(" " + attribute + "=\"", text.find(mark)) + attribute.size() + 3;
    text.replace(at, text.find('"', at) - at, value);
    return text;
}

class TankRecordRunTest : public testing_support::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped()) return;
        game.WriteSettings(false);
        events = game.Events("events", EVENTS);
        // The sound profile, written once by the game itself, is where every hostile one starts.
        ASSERT_EQ(0, Run("sound", ReadFile(testing_support::FixturePath("aquarium/fixtures/two-players.xml"))));
        sound = Stored("sound");
        ASSERT_NE(std::string(), PlayerText(sound, "Bo"));
        plant = Between(sound, "<ExtendedWaterPlantControl", "</ExtendedWaterPlantControl>");
        fish = Between(sound, "<FishControl>", "</FishControl>");
        ASSERT_FALSE(plant.empty() || fish.empty()) << sound;
    }

    static std::string Between(const std::string& text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        if (at == std::string::npos) return std::string();
        return text.substr(at, text.find(to, at) + to.size() - at);
    }
    // Each run has a data home of its own.
    std::string Home(const std::string& name) { return game.root + name + "/"; }
    std::string Stored(const std::string& name) { return game.Stored(Home(name)); }
    std::string Log(const std::string& name) { return game.Log(Home(name)); }
    int Run(const std::string& name, const std::string& storage) {
        const std::string profile = game.Profile(Home(name));
        std::filesystem::create_directories(profile);
        WriteFile(profile + "Storage.xml", storage);
        const std::string shot = game.root + name + ".png";
        // Its standard error stream in root + name + "-errors.txt".
        const auto options = testing_support::RunOptions().Step(20).Seed(5).Frames(FRAMES).Events(events).Screenshot(shot);
        testing_support::ProgramRun run(game.data, Home(name), options.Arguments(), game.root + name + "-errors.txt");
        return run.Wait();
    }
    // The sound profile with Ann's tank record replaced by these records.
    std::string WithAnnsTank(const std::vector<std::string>& records) {
        const std::string ann = PlayerText(sound, "Ann");
        const std::string state = Between(ann, "<ZOrderControlState>", "</ZOrderControlState>");
        std::string hostile = "<ZOrderControlState>";
        for (const std::string& r : records) hostile += r;
        hostile += "</ZOrderControlState>";
        std::string changed = ann;
        changed.replace(changed.find(state), state.size(), hostile);
        std::string stored = sound;
        stored.replace(stored.find(ann), ann.size(), changed);
        return stored;
    }
    // The run ended well, the shop opened as over the sound tank and Bo is written back unchanged.
    void ExpectSoundRun(const std::string& name) {
        for (const testing_support::PixelRegion& part : SHOP_PARTS) {
            const testing_support::ScreenComparison shop =
                testing_support::ComparePictures(game.root + name + ".png", game.root + "sound.png", 40, 400, part);
            EXPECT_TRUE(shop.matches) << name << ": the shop did not open as it does over a sound tank: " << shop.report;
        }
        EXPECT_EQ(PlayerText(sound, "Bo"), PlayerText(Stored(name), "Bo")) << name;
        const std::string log = Log(name);
        EXPECT_EQ(std::string::npos, log.find("script")) << log;
        EXPECT_EQ(std::string::npos, log.find("Refused access")) << log;
        // The player is told in words: no check's expression.
        const std::string told = ReadFile(game.root + name + "-errors.txt");
        EXPECT_EQ(std::string::npos, told.find("Assertion failed")) << told;
    }

    const testing_support::GameFolder game{"records"};
    std::string events;
    std::string sound;
    std::string plant;
    std::string fish;
};

TEST_F(TankRecordRunTest, EveryBrokenRecordIsNamedOnceAndKeptAsideWhileTheRestOfTheTankShows) {
    const std::string nested = "<a><b><c><d><e/></d></c></b></a>";
    // What each record is, what makes it broken, and a piece of the report that names it.
    const struct {
        const char* name;
        std::string record;
        const char* told;
    } cases[] = {
        {"a tank in the tank",
         "<ZOrderControl minZ=\"0.3\" minY=\"20\" maxY=\"330\" minX=\"20\" maxX=\"780\"><position x=\"0\" y=\"0\"/>"
         "<messageReceiver name=\"1 Aquarium bottom\"/></ZOrderControl>",
         "<ZOrderControl> is no tank item"},
        {"unknown kind", "<Shark x=\"1\"/>", "<Shark> is no tank item"},
        {"a screen control", "<MoneyControl><position x=\"0\" y=\"0\"/></MoneyControl>", "<MoneyControl> is no tank item"},
        {"plant without shopItem", Replaced(plant, "<shopItem tankItemId=\"Weed\"/>", ""), "<shopItem> is missing"},
        {"plant without icon", Replaced(plant, "<icon textureId=\"home_icon_weed\"/>", ""), "<icon> is missing"},
        {"plant made under the mouse", Replaced(plant, "<disallowed", "<createInDragging x=\"1\" y=\"1\" replyTo=\"x\"/><disallowed"),
         "holds <createInDragging>"},
        {"a 2000 x 2000 mesh", Replaced(plant, "meshWidth=\"2\" meshHeight=\"6\"", "meshWidth=\"2000\" meshHeight=\"2000\""),
         "'meshWidth' of <mesh> is out of range"},
        {"plant far off the floor", WithValue(plant, "<position", "x", "900000"), "'x' of <position> is 900000, out of range"},
        {"fish entering", Replaced(fish, "stateId=\"1\"", "stateId=\"17\""), "'stateId' 17 holds a state"},
        {"fish sold", Replaced(fish, "stateId=\"1\"", "stateId=\"65\""), "'stateId' 65 holds a state"},
        {"NaN position", WithValue(fish, "<state", "x", "nan/0x7FC00000"), "is nan/0x7FC00000, no finite number"},
        {"1e30 position", WithValue(fish, "<state", "x", "1.000000e+030/0x7149F2CA"),
         "is 1.000000e+030/0x7149F2CA, out of range"},
        {"negative frame", WithValue(fish, "<state", "nFrame", "-3"), "'nFrame' of <state> is below 0"},
        {"huge count", Replaced(fish, "minAction=\"12\"", "minAction=\"2000000000\""), "'minAction' of <fishInfo> is 2000000000"},
        {"depth out of range", WithValue(fish, "<state", "z", "9000"), "'z' of <position> is out of range"},
        {"5 MB string", Replaced(fish, "templateId=\"Neon\"", "templateId=\"" + std::string(5 << 20, 'N') + "\""),
         "'templateId' of <fishInfo> is 5242880 bytes long"},
        {"wrong type", Replaced(fish, "stateId=\"1\"", "stateId=\"one\""), "cannot be built"},
        {"unknown pictures", Replaced(fish, "side=\"fish_neon_side\"", "side=\"no_such_fish\""), "cannot be built"},
        {"nested without end", Replaced(fish, "</FishControl>", nested + "</FishControl>"), "nested deeper than"},
    };
    // The sound plant and fish first, a copy of the fish (two records alike are two fish), every
    // broken one, then more neons than the tank's limit of swimming fish allows (each is a school
    // of four).
    std::vector<std::string> records = {plant, fish, fish};
    for (const auto& c : cases) records.push_back(c.record);
    const int kept = TankLimits::MAX_FISH / 4;
    const int past = 30;
    for (int i = 2; i < kept + past; ++i) records.push_back(fish);
    ASSERT_EQ(0, Run("broken", WithAnnsTank(records)));
    ExpectSoundRun("broken");

    const std::string log = Log("broken");
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const std::string index = "record " + std::to_string(i + 4) + " ";
        EXPECT_EQ(1, CountOf(log, "Tank '1 Aquarium bottom': " + index)) << cases[i].name << "\n" << log.substr(0, 20000);
        const std::size_t at = log.find("Tank '1 Aquarium bottom': " + index);
        const std::size_t end = log.find('\n', at);
        const std::string line = at == std::string::npos ? std::string() : log.substr(at, end - at);
        std::string told = cases[i].told;
        for (std::size_t p = told.find('<'); p != std::string::npos; p = told.find('<', p)) told.replace(p, 1, "&lt;");
        for (std::size_t p = told.find('>'); p != std::string::npos; p = told.find('>', p)) told.replace(p, 1, "&gt;");
        EXPECT_TRUE(line.find(cases[i].told) != std::string::npos || line.find(told) != std::string::npos)
            << cases[i].name << ": " << line;
    }
    // The neons past the limit are set aside as the profile is read, where the two broken records
    // that pass the records' check (only building them fails) count as fish too: two sound neons
    // more go there. The broken records go when the tank loads.
    const std::string profile = game.Profile(Home("broken"));
    const int pastAtReading = past + 2;
    EXPECT_EQ(1, CountOf(log, "element Player \"Ann\" / Variable \"1 Aquarium bottom\": " + std::to_string(pastAtReading) +
                                  " items past the tank's limit of " + std::to_string(TankLimits::MAX_FISH) +
                                  " fish are set aside; " + std::to_string(pastAtReading) + " of them are kept in " + profile +
                                  "Storage.xml.set-aside-1"))
        << log.substr(0, 20000);
    EXPECT_EQ(0, CountOf(log, "records past its limits")) << log.substr(0, 20000);
    EXPECT_LT(log.size(), 200000u) << "a 5 MB value went into the log";
    // The player is told of each once, in the game and on the standard error stream.
    const std::string told = ReadFile(game.root + "broken-errors.txt");
    EXPECT_EQ(1, CountOf(told, "of your tank could not be shown")) << told;
    EXPECT_EQ(1, CountOf(told, "Your profile holds more than the game can show: " + std::to_string(pastAtReading) +
                                   " items past the tank's limit of 60 fish were taken out of it."))
        << told;

    // The two broken records leave room for two of those neons, which come back into the tank;
    // the rest stand in a file of their own once the profile holding those two is saved.
    const std::string ann = PlayerText(Stored("broken"), "Ann");
    const std::string tank = Between(ann, "<ZOrderControlState>", "</ZOrderControlState>");
    EXPECT_EQ(1, CountOf(tank, "<ExtendedWaterPlantControl"));
    EXPECT_EQ(kept, CountOf(tank, "<FishControl>"));
    EXPECT_EQ(1, CountOf(told, "2 Neon that had been taken out of your tank are back in it.")) << told;
    EXPECT_FALSE(testing_support::FileExists(profile + "Storage.xml.set-aside-1"));
    EXPECT_EQ(pastAtReading - 2, CountOf(ReadFile(profile + "Storage.xml.set-aside-3"), "<Part "));
    // More than a few broken records: they are kept beside the profile, not in it, each but the
    // 5 MB one, which is more than the file holds and is named as dropped.
    EXPECT_EQ(std::string::npos, ann.find("<BrokenTankRecords>"));
    const std::string aside = ReadFile(profile + "Storage.xml.set-aside-2");
    const int broken = static_cast<int>(sizeof cases / sizeof cases[0]);
    EXPECT_EQ(broken - 1, CountOf(aside, "<Part "));
    EXPECT_EQ(0, CountOf(aside, std::string(5 << 20, 'N')));
    EXPECT_EQ(1, CountOf(aside, "<ZOrderControl "));
    EXPECT_EQ(1, CountOf(log, std::to_string(broken - 1) + " records set aside are kept in " + profile +
                                  "Storage.xml.set-aside-2; 1 part(s) of about 5122 KB are dropped"))
        << log.substr(0, 20000);
}

// A tank value of another type, its aside key of another type, and counts of goods below 0 and
// far above any real one: each is kept under its name (Values::SET_ASIDE), named once in the words
// of a value the load keeps aside, and the usual value applies.
TEST_F(TankRecordRunTest, ValuesOfTheWrongTypeAndCountsOutOfRangeAreKeptAsideAndMended) {
    std::string stored = sound;
    const std::string ann = PlayerText(sound, "Ann");
    std::string changed = ann;
    const std::string tank = VariableText(ann, "1 Aquarium bottom");
    ASSERT_FALSE(tank.empty()) << ann;
    changed.replace(changed.find(tank), tank.size(), "<Variable name=\"1 Aquarium bottom\" type=\"int\" value=\"5\"/>");
    changed = Replaced(changed, "<Variable name=\"1 Neon amount\" type=\"int\" value=\"1\"/>",
                       "<Variable name=\"1 Neon amount\" type=\"int\" value=\"-5\"/>");
    changed = Replaced(changed, "<Variable name=\"1 Goldfish amount\" type=\"int\" value=\"0\"/>",
                       "<Variable name=\"1 Aquarium bottom broken\" type=\"string\" value=\"old\"/>"
                       "<Variable name=\"1 Goldfish amount\" type=\"int\" value=\"2147483647\"/>");
    stored.replace(stored.find(ann), ann.size(), changed);
    ASSERT_EQ(0, Run("types", stored));
    ExpectSoundRun("types");
    const std::string log = Log("types");
    EXPECT_EQ(1, CountOf(log, "Stored value '1 Aquarium bottom' of player Ann is a whole number where a record "
                              "belongs: kept as '1 Aquarium bottom broken'"))
        << log;
    for (const char* kind : {"Neon", "Goldfish"}) {
        const std::string count = Values::AMOUNT.For(std::string("1 ") + kind).Name();
        EXPECT_EQ(1, CountOf(log, "Stored value '" + count + "' of player Ann is a whole number below 0 or above 10000: "
                                  "kept as '" + count + " broken'"))
            << log;
    }
    const std::string after = PlayerText(Stored("types"), "Ann");
    EXPECT_NE(std::string::npos, after.find("<Variable name=\"1 Aquarium bottom\" type=\"int\" value=\"5\"/>")) << after;
    EXPECT_NE(std::string::npos, after.find("<Variable name=\"1 Aquarium bottom broken\" type=\"string\" value=\"old\"/>"))
        << after;
    EXPECT_NE(std::string::npos, after.find("<Variable name=\"1 Neon amount broken\" type=\"int\" value=\"-5\"/>")) << after;
    EXPECT_NE(std::string::npos, after.find("<Variable name=\"1 Neon amount\" type=\"int\" value=\"0\"/>")) << after;
    EXPECT_NE(std::string::npos,
              after.find("<Variable name=\"1 Goldfish amount broken\" type=\"int\" value=\"2147483647\"/>"))
        << after;
    EXPECT_NE(std::string::npos, after.find("<Variable name=\"1 Goldfish amount\" type=\"int\" value=\"0\"/>")) << after;
    EXPECT_NE(std::string::npos, after.find("<Variable name=\"1 Aquarium bottom\" type=\"xml\">")) << after;
}

}  // namespace
