// The level-complete statistics screen: cups and tiles in their lines, the lines of a level
// without cups, the count-up with its sounds and drains, the fast-forward click and the click
// that goes on, the replay key.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/ParticleLibrary.h"
#include "content/ResourceManager.h"
#include "controls/MouseEvents.h"
#include "core/Float.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "match3/StoredValues.h"
#include "match3/ZovGameFieldStatistic.h"
#include "shell/SoundSystem.h"
#include "shell/StoredValues.h"
#include "tests/match3/EffectTestSupport.h"
#include "tests/match3/FieldTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using effects_test::Quad;
using field_test::TraceReceiver;
using effects_test::ParseElement;
using effects_test::WriteTestPicture;
using testing_support::LogCapture;

// SetUp writes each id as a 32 × 24 picture and registers it; the 32 width is what the cup
// placement checks rely on.
const char* const PICTURES[] = {"statistics_banner",     "statistics_gold_cup", "statistics_silver_cup",
                                "statistics_bronze_cup", "golden_middle",       "silver_middle"};

// A single BubblesColumn effect is loaded in SetUp, so that effect name resolves when the screen
// uses it.
const char* const PARTICLES = R"(<Effects version="1">
  <Effect name="BubblesColumn"><ParticleSystem numOfParticles="4" lifeInitial="0.5"/></Effect>
</Effects>)";

// Lines 7 and 8 are the cup lines; the total is line 9.
const char* const LINES = R"(
    <line x="400" y="367" font="demo" text="Tiles%silverTiles%%goldenTiles% :" align="Right" startTime="0.0" time="0.3"/>
    <line x="400" y="367" font="demo" text="  %TilesLevelMoney%" startTime="0.3" time="0.3"/>
    <line x="400" y="315" font="demo" text="Score :" align="Right" startTime="0.6" time="0.3"/>
    <line x="400" y="315" font="demo" text="  %ScoreLevelMoney%" startTime="0.6" time="0.3"/>
    <line x="400" y="263" font="demo" text="Time :" align="Right" startTime="0.9" time="0.3"/>
    <line x="400" y="263" font="demo" text="  %TimeLevelMoney%" startTime="0.9" time="0.3"/>
    <line x="400" y="420" font="demo" text="Money won" align="Center" startTime="0.0" time="0.3"/>
    <line x="400" y="211" font="demo" text="Cups%bronze%%silver%%gold% :" align="Right" startTime="1.2" time="0.3"/>
    <line x="400" y="211" font="demo" text="  %CupLevelMoney%" startTime="1.2" time="0.3"/>
    <line x="400" y="107" font="demo" text="Total %LevelMoney%" align="Center" startTime="1.5" time="0.3"/>)";

// Wraps the given lines in a screen layout. The message receiver is named ZovFieldStatistic, the
// name SendMessage targets. The banner has a pause, a break and an appearing time, with alpha,
// height and size curves.
std::string ScreenXml(const std::string& lines) {
    return std::string(R"(<ZovGameFieldStatistic><position x="0" y="0"/><messageReceiver name="ZovFieldStatistic"/>
  <delayText x="0" y="0" startTime="0.2">)") +
           lines + R"(</delayText>
  <main texture="statistics_banner" x="400" y="480" pause="0.3" break="0.2" time="0.8">
    <alpha><key time="0.0" value="0.0"/><key time="1.0" value="1.0"/></alpha>
    <yCoord><key time="0.0" value="100.0"/><key time="1.0" value="0.0"/></yCoord>
    <size><key time="0.0" value="0.5"/><key time="1.0" value="1.0"/></size>
  </main>
</ZovGameFieldStatistic>)";
}

class StatisticScreenTest : public effects_test::EffectTest {
protected:
    // Fonts are aliased and "$" is set as the money prefix with an empty suffix, which gives texts
    // such as "$95". Receivers for GameField and OverStatistic record what they are sent. The
    // stored values hold the level's results.
    void SetUp() override {
        EffectTest::SetUp();
        std::string resources = R"(<Resources><Fonts><font name="money_middle" aliasOf="20_scores"/>
          <font name="money_big" aliasOf="boom"/></Fonts><Textures upload="refcount" storage="memory-keeping">)";
        for (const char* id : PICTURES) {
            WriteTestPicture(dir + id + ".png", 32, 24);
            resources += std::string("<texture id=\"") + id + "\" path=\"" + id + ".png\"/>";
        }
        resources += R"(</Textures><Strings><string name="MoneyPrefix" value="$"/><string name="MoneySuffix" value=""/>
          </Strings></Resources>)";
        ResourceManager::LoadResources(ParseElement(resources));
        testing_support::WriteFile(dir + "bubbles.xml", PARTICLES);
        GetParticleLibrary().LoadEffects(dir + "bubbles.xml");
        // Handles 105 and 106, after the effect samples.
        Sound::soundSystem.AddSample("level_complite", "level_complite.wav", 2);
        Sound::soundSystem.AddSample("total_money", "total_money.wav", 2);
        // Each TraceReceiver adds "<name> < <message>" entries to trace, which Sent reads back.
        for (const char* name : {"GameField", "OverStatistic"}) {
            receivers.push_back(std::make_unique<TraceReceiver>(name, trace));
        }
        // Two golden and nine silver tiles, a cup bonus of 30 and a total of 250; score money is
        // 1750 × 0.02 = 35 and time money is 60 × 0.5 = 30.
        Values::GOLDEN_COUNT_INT.Set(2);
        Values::SILVER_COUNT_INT.Set(9);
        Values::CUP_BONUS_INT.Set(30);
        Values::LEVEL_MONEY.Set(250);
        Values::TILES_LEVEL_MONEY.Set("$95");
        Values::LEVEL_SCORE_BONUS_INT.Set(1750);
        Values::LEVEL_SCORE_BONUS_MUL.Set(0.02f);
        Values::TIME_COUNT_INT.Set(60);
        Values::TIME_COUNT_MUL.Set(0.5f);
        Values::LEVEL_SCORE.Set("1750");
        // Clearing the recorded audio calls last keeps setup's own calls out of PlayCount.
        audio.ClearCalls();
    }
    void TearDown() override {
        // The screen is dropped first, so it is destroyed while the receivers and the fixture's
        // resources still exist.
        screen = ObjectSmartPointer<ZovGameFieldStatistic>();
        receivers.clear();
        EffectTest::TearDown();
    }

    void SetCups(const std::vector<std::string>& cups) {
        for (std::size_t k = 0; k < cups.size(); ++k) {
            // Cups are stored under keys "1", "2" and "3", in the order given.
            Values::CUP.For(std::to_string(k + 1)).Set(cups[k]);
        }
    }
    void Make(const std::string& lines = LINES) {
        screen = ObjectSmartPointer<ZovGameFieldStatistic>(
            new ZovGameFieldStatistic(ObjectWeakPointer<Control>(), ParseElement(ScreenXml(lines))));
    }
    // The banner has appeared and the field has sent "continue".
    void MakeContinued(const std::string& lines = LINES) {
        Make(lines);
        // Two seconds of 0.1 s steps let the banner finish appearing before "continue" is sent.
        Run(0.1f, 20);
        SendMessage("ZovFieldStatistic", "continue");
    }
    void Run(float dt, int n) {
        for (int i = 0; i < n; ++i) screen->Update(dt);
    }
    void Click() {
        ObjectSmartPointer<MouseDownEvent> e(new MouseDownEvent(false));
        screen->OnMouseDown(e);
    }
    // at() fails the test on a line the screen does not have, instead of reading past the end.
    const DelayText& Line(std::size_t i) const { return screen->GetLines()._lines.at(i); }
    std::vector<std::string> Sent(const std::string& receiver) const {
        std::vector<std::string> found;
        for (const std::string& entry : trace) {
            // The prefix is the receiver name plus " < ", three characters, which substr strips.
            if (entry.rfind(receiver + " < ", 0) == 0) found.push_back(entry.substr(receiver.size() + 3));
        }
        return found;
    }
    // Samples played since the last call, the statistics' own two included.
    std::vector<std::string> Played() {
        std::vector<std::string> played;
        for (const std::string& s : Sounds()) {
            played.push_back(s == "play ?" ? "play statistics sample" : s);
        }
        return played;
    }
    int PlayCount(int handle) {
        int n = 0;
        for (const std::string& call : audio.Calls()) {
            // The comma after the handle stops handle 10 from also matching plays of 105 or 106.
            if (call.rfind("BASS_SamplePlayEx(" + std::to_string(handle) + ",", 0) == 0) ++n;
        }
        return n;
    }
    UsingPointer<Texture> Picture(const char* id) { return ResourceManager::GetTextureOrFrame(id); }
    std::vector<Quad> DrawScreen() { return Draw(*screen); }

    ObjectSmartPointer<ZovGameFieldStatistic> screen;
    std::vector<std::string> trace;
    std::vector<std::unique_ptr<TraceReceiver>> receivers;
};

// Each cup counts toward its own kind and every lower kind; kinds with a count of 0 are dropped
// with their picture. For example, Silver and Bronze give bronze x2 and silver x1, and nothing for
// gold.
TEST_F(StatisticScreenTest, CupsAreCountedWithTheirPicturesRightToLeft) {
    struct Case {
        std::vector<std::string> cups;
        const char* text;
        std::vector<const char*> pictures;  // left to right
    } cases[] = {
        {{"Gold", "Gold", "Gold"},
         "Cups  x3   x3   x3 :",
         {"statistics_bronze_cup", "statistics_silver_cup", "statistics_gold_cup"}},
        {{"Silver", "Bronze", "none"}, "Cups  x2   x1 :", {"statistics_bronze_cup", "statistics_silver_cup"}},
        {{"Bronze", "", ""}, "Cups  x1 :", {"statistics_bronze_cup"}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        SetCups(c.cups);
        MakeContinued();
        ASSERT_EQ(10u, screen->GetLines()._lines.size());
        EXPECT_EQ(c.text, Line(7)._text);
        EXPECT_EQ("  $30", Line(8)._text);
        EXPECT_TRUE(screen->AreCupsShown());
        const std::vector<DelayText::Picture>& pictures = Line(7)._pictures;
        ASSERT_EQ(c.pictures.size(), pictures.size()) << c.text;
        // Added from the right (gold first); each stands left of its count, all left of the colon.
        int left = 0;
        // The pictures are read from the back, so i runs left to right. Each must end left of the
        // colon at x 400, sit at the line's y less half the picture's 24 height, and stand more
        // than 20 right of the one before.
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const DelayText::Picture& p = pictures[pictures.size() - 1 - i];
            EXPECT_EQ(Picture(c.pictures[i]).GetPointer().Get(), p.texture.GetPointer().Get()) << c.text << " " << i;
            EXPECT_LT(p.position.x + 32, 400);
            EXPECT_EQ(211 - 12, p.position.y);
            EXPECT_GT(p.position.x, left + 20) << c.text << " " << i;
            left = p.position.x;
        }
        EXPECT_EQ(0, log.ErrorCount()) << log.Text();
        // The screen is released so the next case builds its own from the new cups.
        screen = ObjectSmartPointer<ZovGameFieldStatistic>();
    }
}

TEST_F(StatisticScreenTest, MoneyLinesAreFilledAndHiddenForTheFlyingFigures) {
    SetCups({"Gold", "", ""});
    MakeContinued();
    // Golden tiles first, then the silver ones, each with its picture.
    // The golden tiles rightmost, next to the colon, the silver ones left of them.
    EXPECT_EQ("Tilesx9      x2 :", Line(0)._text);
    ASSERT_EQ(2u, Line(0)._pictures.size());
    EXPECT_EQ(Picture("golden_middle").GetPointer().Get(), Line(0)._pictures[0].texture.GetPointer().Get());
    EXPECT_EQ(Picture("silver_middle").GetPointer().Get(), Line(0)._pictures[1].texture.GetPointer().Get());
    EXPECT_LT(Line(0)._pictures[1].position.x, Line(0)._pictures[0].position.x);
    // 1750 x 0.02 = 35, 60 x 0.5 = 30.
    const struct {
        std::size_t line;
        const char* text;
    } hidden[] = {{1, "  $95"}, {3, "  $35"}, {5, "  $30"}, {9, "Total $250"}};
    // Each money figure is filled in but hidden until its flying figure lands.
    for (const auto& h : hidden) {
        EXPECT_EQ(h.text, Line(h.line)._text);
        EXPECT_FALSE(Line(h.line)._isVisible) << h.text;
    }
    EXPECT_TRUE(Line(0)._isVisible);
    EXPECT_EQ("Total $250", screen->GetTotalText());
}

// With no cups and no golden tiles, the two cup lines are removed, leaving 8.
TEST_F(StatisticScreenTest, WithoutCupsTheCupLinesGoAndTheTotalLandsHigher) {
    LogCapture log;
    Values::GOLDEN_COUNT_INT.Set(0);
    MakeContinued();
    ASSERT_EQ(8u, screen->GetLines()._lines.size());
    for (const DelayText& line : screen->GetLines()._lines) {
        EXPECT_EQ(std::string::npos, line._text.find("%CupLevelMoney%"));
        EXPECT_EQ(std::string::npos, line._text.find("Cups"));
    }
    EXPECT_EQ("Total $250", Line(7)._text);
    // The total moves up one line spacing, from 107 to 107 + 52 = 159, and it starts earlier.
    EXPECT_EQ(159, Line(7)._position.y);
    EXPECT_NEAR(0.6f, Line(7)._startTime, 1e-5f);
    EXPECT_EQ("Tilesx9 :", Line(0)._text);
    EXPECT_FALSE(screen->AreCupsShown());
    // Fifteen seconds is enough for the whole count to finish.
    Run(0.1f, 150);
    EXPECT_FALSE(screen->IsCounting());
    // The total spins in at (400, 159); nothing is drawn at the cups' total height 107.
    bool atTotal = false;
    for (const Quad& q : DrawScreen()) {
        // A quad within 4 of y 159 and 60 of x 400 is taken as the total's text.
        if (std::fabs(q.CentreY() - 159.0f) < 4.0f && std::fabs(q.CentreX() - 400.0f) < 60.0f) atTotal = true;
        EXPECT_GT(std::fabs(q.CentreY() - 107.0f), 10.0f);
    }
    EXPECT_TRUE(atTotal);
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(StatisticScreenTest, ClicksBeforeContinueAndDuringTheBannersHoldAreIgnored) {
    // Without "continue", the click does not end the count.
    Make();
    Run(0.1f, 20);
    Click();  // before "continue"
    EXPECT_TRUE(screen->IsCounting());
    screen = ObjectSmartPointer<ZovGameFieldStatistic>();

    Make();
    Run(0.1f, 3);  // 0.3 s: the hold runs from 0.2 s to 0.5 s
    SendMessage("ZovFieldStatistic", "continue");
    Click();
    EXPECT_TRUE(screen->IsCounting());
    EXPECT_TRUE(Sent("OverStatistic").empty());

    // A text the screen has no step for is told, once.
    LogCapture log;
    // A misspelled step name reaches the receiver and is logged as unknown.
    SendMessage("ZovFieldStatistic", "contniue");
    EXPECT_EQ(1, log.ErrorCount());
    EXPECT_TRUE(log.Contains("contniue")) << log.Text();
}

TEST_F(StatisticScreenTest, AFastForwardClickEndsTheCountSilentlyAndTheNextClickGoesOn) {
    SetCups({"Gold", "Silver", ""});
    MakeContinued();
    // Drawing on each step lets the effects play their sounds as they would on screen.
    for (int i = 0; i < 20; ++i) {  // the tiles money is on its way with a sound still to come
        screen->Update(0.1f);
        DrawScreen();
    }
    // Drains the sounds played so far, so only the click's sounds are checked.
    Played();
    Click();
    DrawScreen();
    EXPECT_FALSE(screen->IsCounting());
    // The click ends the count without a sound, and OverStatistic is told to build the
    // click-to-continue prompt.
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ((std::vector<std::string>{"template ClickToContinueTemplate", "create top instance"}),
              Sent("OverStatistic"));
    // The score and tiles texts the count would have drained are blanked at once.
    EXPECT_EQ("", Values::TILES_LEVEL_MONEY.Get());
    EXPECT_EQ("", Values::LEVEL_SCORE.Get());
    // Every money figure stands: three flown texts and the total; the counters are gone.
    EXPECT_EQ(4u, screen->GetEffectCount());
    const std::vector<std::string> timer = Sent("GameField");
    ASSERT_FALSE(timer.empty());
    // The field's timer is set straight to 0.
    EXPECT_EQ("Set timer " + Float::ToString(0.0f), timer.back());

    Click();
    EXPECT_NE("StatButtonOk", Sent("GameField").back());  // posted, not yet delivered
    ProcessPostedMessages();
    EXPECT_EQ("StatButtonOk", Sent("GameField").back());
    Click();  // the screen is on its way out: no second one
    ProcessPostedMessages();
    int oks = 0;
    for (const std::string& m : Sent("GameField")) oks += m == "StatButtonOk" ? 1 : 0;
    EXPECT_EQ(1, oks);
}

// Runs the whole count without clicking and checks its sounds, the score draining and the field's
// timer falling.
TEST_F(StatisticScreenTest, TheCountPlaysInItsOwnTimeWithItsSoundsAndDrains) {
    LogCapture log;
    SetCups({"Bronze", "", ""});
    Make();
    screen->Update(0.05f);
    EXPECT_EQ(1, PlayCount(105));  // "level_complite" as the banner starts to appear
    // Two more seconds let the banner finish before "continue".
    Run(0.05f, 40);
    SendMessage("ZovFieldStatistic", "continue");
    std::vector<std::string> scores;
    // 300 steps of 0.05 s give the count 15 s, and only changes of the score text are kept.
    for (int i = 0; i < 300; ++i) {
        screen->Update(0.05f);
        DrawScreen();  // the effects sound as they are drawn
        const std::string score = Values::LEVEL_SCORE.Get();
        if (scores.empty() || scores.back() != score) scores.push_back(score);
    }
    EXPECT_FALSE(screen->IsCounting());
    EXPECT_EQ(1, PlayCount(106));  // "total_money"
    const std::vector<std::string> sounds = Played();
    for (const char* sample : {"play counter", "play popup", "play fly_text"}) {
        EXPECT_NE(sounds.end(), std::find(sounds.begin(), sounds.end(), sample)) << sample;
    }
    // The score counts down to nothing while its money counts up.
    ASSERT_GE(scores.size(), 3u);
    EXPECT_EQ("", scores.back());
    // Each score text between the first and the blank last one is lower than the one before.
    for (std::size_t i = 1; i + 1 < scores.size(); ++i) EXPECT_LT(std::stoi(scores[i]), std::stoi(scores[i - 1]));
    // The field's timer drains from 60 % to nothing.
    std::vector<float> timer;
    // Every GameField message here is taken to be "Set timer" followed by a float.
    for (const std::string& m : Sent("GameField")) timer.push_back(Float::Parse(m.substr(std::string("Set timer ").size())));
    ASSERT_GE(timer.size(), 3u);
    // The timer starts at no more than the 60 % of time counted, falls step by step and ends at 0.
    EXPECT_LE(timer.front(), 0.6f);
    EXPECT_GT(timer.front(), 0.5f);
    for (std::size_t i = 1; i < timer.size(); ++i) EXPECT_LE(timer[i], timer[i - 1]);
    EXPECT_EQ(0.0f, timer.back());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(StatisticScreenTest, TheSpaceKeyReplaysTheCountForDevelopers) {
    MakeContinued();
    // The click ends the count, so the key can start a replay.
    Click();
    ASSERT_FALSE(screen->IsCounting());
    const struct {
        bool dev;
        bool replays;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        Values::DEV.Set(c.dev);
        // Key code 32 is the space bar. The key event goes through OnMouseMove, and the screen
        // leaves it unhandled either way.
        ObjectSmartPointer<KeyDownEvent> key(new KeyDownEvent(0, 0, false, 32));
        screen->OnMouseMove(key);
        EXPECT_EQ(c.replays, screen->IsCounting());
        EXPECT_FALSE(key->IsKeyHandled());
    }
    // The replay clears OverStatistic's children, removes the screen's effects and rewinds the
    // lines to 0.
    EXPECT_EQ("clear children list", Sent("OverStatistic").back());
    EXPECT_EQ(0u, screen->GetEffectCount());
    EXPECT_EQ(0.0f, screen->GetLines()._elapsed);
    // The replayed count finishes with the same four money figures standing.
    Run(0.1f, 150);
    EXPECT_FALSE(screen->IsCounting());
    EXPECT_EQ(4u, screen->GetEffectCount());
}

// A layout with no %TimeLevelMoney% logs that placeholder once and keeps running with the lines it
// has.
TEST_F(StatisticScreenTest, AShortLayoutLosesOnlyTheLinesItHas) {
    // Eight lines, the time money missing: only line 7 goes, and the missing placeholder hides nothing.
    const std::string lines = R"(
    <line x="400" y="367" font="demo" text="%silverTiles%%goldenTiles% :" align="Right" startTime="0.0" time="0.3"/>
    <line x="400" y="367" font="demo" text="  %TilesLevelMoney%" startTime="0.3" time="0.3"/>
    <line x="400" y="315" font="demo" text="  %ScoreLevelMoney%" startTime="0.6" time="0.3"/>
    <line x="400" y="263" font="demo" text="Time" startTime="0.9" time="0.3"/>
    <line x="400" y="107" font="demo" text="%LevelMoney%" startTime="1.5" time="0.3"/>
    <line x="400" y="420" font="demo" text="a" startTime="0.0" time="0.3"/>
    <line x="400" y="420" font="demo" text="%bronze%%silver%%gold%" startTime="0.0" time="0.3"/>
    <line x="400" y="211" font="demo" text="b" startTime="1.2" time="0.3"/>)";
    LogCapture log;
    MakeContinued(lines);
    EXPECT_EQ(7u, screen->GetLines()._lines.size());
    EXPECT_EQ(1, log.ErrorCount()) << log.Text();
    EXPECT_TRUE(log.Contains("%TimeLevelMoney%"));
    EXPECT_TRUE(Line(3)._isVisible);
    // The total's line waits hidden for its flying figure, while the plain "Time" line before it
    // shows.
    EXPECT_FALSE(Line(4)._isVisible);
}

// The score money counts for a 3500th of a second per point of score, between 0.1 s and 2 s, after
// a quarter second's wait; the Values::LEVEL_SCORE text drains over the same time and then goes blank.
TEST_F(StatisticScreenTest, TheScoreCountTakesItsTimeFromTheScore) {
    const struct {
        int score;
        float seconds;
    } cases[] = {{100, 0.1f}, {1750, 0.5f}, {3500, 1.0f}, {7000, 2.0f}, {20000, 2.0f}};
    for (const auto& c : cases) {
        Values::LEVEL_SCORE_BONUS_INT.Set(c.score);
        Values::LEVEL_SCORE.Set(std::to_string(c.score));
        MakeContinued();
        // The score part is started by its message, so the wait is timed from this point.
        SendMessage("ZovFieldStatistic", "start score money");
        float elapsed = 0.0f;
        // Stepping stops when the score text goes blank, or at 2.9 s if it never does.
        while (Values::LEVEL_SCORE.Get() != "" && elapsed < 2.9f) {
            screen->Update(0.01f);
            elapsed += 0.01f;
        }
        EXPECT_NEAR(0.25f + c.seconds, elapsed, 0.025f) << c.score;
    }
}

}  // namespace
