// The campaign as a newcomer meets it, headless from a fresh profile, by the scripts of real moves
// that tools/make-campaign-scripts.py made (one a level, each run on the profile the one before
// left): the first start asks for a name, level 1 is won by a player who makes one swap every
// 1.5 s, the levels are won in turn with clean logs and the money the scripts were made with, and
// the whole campaign's money buys at least half of the shop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "match3/StoredValues.h"
#include "shell/StoredValues.h"
#include "tests/support/GameFolder.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::FixturePath;
using testing_support::ReadFile;
using testing_support::StoredInt;

// The frames at which the script drags a piece: a press, a move and a release.
std::vector<int> SwapFrames(const std::string& script) {
    std::vector<int> swaps;
    int pressed = -1;
    bool moved = false;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int frame = 0;
        std::string event;
        words >> frame >> event;
        if (event == "down") {
            pressed = frame;
            moved = false;
        } else if (event == "move" && pressed >= 0) {
            moved = true;
        } else if (event == "up") {
            if (pressed >= 0 && moved) swaps.push_back(pressed);
            pressed = -1;
        }
    }
    return swaps;
}

// Everything the first tank's shop sells: every good once, every piece of equipment bought and
// upgraded.
int ShopTotal() {
    const std::string catalogue = ReadFile(MARIVEL_SOURCE_DIR "/data/screens/tank_content.xml");
    int total = 0;
    for (const char* name : {" cost=\"", " buyCost=\"", " upgradeCost=\""}) {
        const std::string key = name;
        for (std::size_t at = catalogue.find(key); at != std::string::npos; at = catalogue.find(key, at + 1)) {
            total += std::stoi(catalogue.substr(at + key.size()));
        }
    }
    return total;
}

// The money the profile held after each level's script when the scripts were made (money.txt).
std::map<int, int> RecordedMoney() {
    std::map<int, int> money;
    std::istringstream lines(ReadFile(FixturePath("game/fixtures/campaign/money.txt")));
    for (std::string line; std::getline(lines, line);) {
        int level = 0;
        int amount = 0;
        if (!line.empty() && line[0] != '#' && std::sscanf(line.c_str(), "%d %d", &level, &amount) == 2) {
            money[level] = amount;
        }
    }
    return money;
}

int CampaignLevels() { return testing_support::CountOf(ReadFile(MARIVEL_SOURCE_DIR "/data/PlLevels.xml"), "<Level "); }

class CampaignRunTest : public testing_support::ProgramTest {
protected:
    static std::string Script(int level) {
        char name[32];
        std::snprintf(name, sizeof(name), "level%02d.txt", level);
        return FixturePath(std::string("game/fixtures/campaign/") + name);
    }

    // Plays one level's script on the profile the runs before left; gives the stored profile.
    std::string Play(int level) {
        // The script closes the window on the aquarium; the frame count only guards against a hang.
        EXPECT_EQ(0, game.Run(testing_support::RunOptions().Step(100).Seed(5).Frames(5000).Events(Script(level))))
            << "level " << level;
        EXPECT_TRUE(game.LogIsClean()) << "level " << level;
        return game.Stored();
    }

    const testing_support::GameFolder game{"campaign"};
};

TEST_F(CampaignRunTest, Level1IsWonFromAFreshProfileByOneSwapEveryOneAndAHalfSeconds) {
    const std::vector<int> swaps = SwapFrames(ReadFile(Script(1)));
    ASSERT_GE(swaps.size(), 3u);
    // 100 ms frames: fifteen frames or more from one swap to the next.
    for (std::size_t i = 1; i < swaps.size(); ++i) EXPECT_GE(swaps[i] - swaps[i - 1], 15) << "swap " << i;

    const std::string stored = Play(1);
    EXPECT_NE(std::string::npos, stored.find("<ActivePlayer name=\"Ann\"/>")) << stored;
    EXPECT_EQ(2, StoredInt(stored, Values::LEVEL_NUMBER.Name())) << stored;
    EXPECT_GT(StoredInt(stored, Values::MONEY.Name()), 0) << stored;
    EXPECT_EQ(0, StoredInt(stored, Values::LEVELS_LOST.Name())) << stored;
}

// CI plays the first levels (bonus pieces, gold and the first locks); MARIVEL_CAMPAIGN_LEVELS=all
// (or a count) plays more. Each ends with the money the scripts were made with: a change to what a
// level pays shows here (remake money.txt with make-campaign-scripts.py --replay when it is meant).
TEST_F(CampaignRunTest, LevelsAreWonInTurnWithTheMoneyTheScriptsWereMadeWith) {
    const int count = CampaignLevels();
    ASSERT_GE(count, 15);
    const std::map<int, int> recorded = RecordedMoney();
    const char* wanted = std::getenv("MARIVEL_CAMPAIGN_LEVELS");
    const std::string chosen = wanted ? wanted : "5";
    const int play = chosen == "all" ? count : std::min(count, std::atoi(chosen.c_str()));
    for (int level = 1; level <= play; ++level) {
        ASSERT_TRUE(testing_support::FileExists(Script(level))) << Script(level);
        const std::string stored = Play(level);
        ASSERT_EQ(level + 1, StoredInt(stored, Values::LEVEL_NUMBER.Name())) << "level " << level << "\n" << stored;
        ASSERT_EQ(0, StoredInt(stored, Values::LEVELS_LOST.Name())) << "level " << level;
        ASSERT_EQ(1u, recorded.count(level)) << "money.txt has no line for level " << level;
        EXPECT_EQ(recorded.at(level), StoredInt(stored, Values::MONEY.Name())) << "level " << level;
    }
}

// The money the whole campaign leaves (as its scripts were made) buys at least half of the shop.
TEST(CampaignMoneyTest, TheWholeCampaignsMoneyBuysHalfTheShop) {
    const std::map<int, int> recorded = RecordedMoney();
    const int count = CampaignLevels();
    ASSERT_EQ(static_cast<std::size_t>(count), recorded.size()) << "money.txt does not cover every level";
    ASSERT_EQ(count, recorded.rbegin()->first);
    EXPECT_GE(2 * recorded.rbegin()->second, ShopTotal());
}

}  // namespace
