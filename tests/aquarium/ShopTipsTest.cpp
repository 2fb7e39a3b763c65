// Shop tips: when a tip is due, which one is chosen, the panel messages, and the special
// messages of the shop icons.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "aquarium/ShowTipsControl.h"
#include "aquarium/SpecialMessageSettings.h"
#include "aquarium/StoredValues.h"
#include "content/TemplateLib.h"
#include "controls/StoredValues.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "match3/StoredValues.h"
#include "shell/RenderDeviceFonts.h"
#include "shell/StoredValues.h"
#include "tests/aquarium/AquariumTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/StoredValues.h"

using namespace aquarium_test;

namespace {

// Written to tips.xml before every build: two ordered tips and a Special section whose keys the
// special cases pick. The first tip's '|' marks its line breaks, as the expected lines "First",
// "tip", "here" show.
const char* const MESSAGES =
    "<Tips><Order><welcome>First|tip|here</welcome><second>Second tip</second></Order>"
    "<Special><fish>More fish</fish><beauty>More plants</beauty><comfort>More comfort</comfort>"
    "<firstCup>A cup</firstCup><firstLigthning>Lightning</firstLigthning><firstLosing>Lost</firstLosing>"
    "<twoCup>Two cups</twoCup><money>Short of money</money></Special></Tips>";

// Registered below as both panel templates. ArrowOf reports "_arrow_ left" while the _arrow_
// element is still in an instance, so a test can tell whether something replaced it. Copy reads
// the position's y.
const char* const PANEL_TEMPLATE =
    "<Panel><children><StaticTextControl><position x=\"[textX]\" y=\"[textY]\"/>"
    "<div fontName=\"tip14\"/><_text_/></StaticTextControl></children><_arrow_/></Panel>";

// Where the panel's arrow points ("x y angle"), "none", or "_arrow_ left" when nothing took its
// place.
std::string ArrowOf(const std::string& templateName) {
    // An empty string means no panel template was made. This keeps "nothing built" apart from
    // "none", which means a panel with no arrow.
    if (!TemplateLib::HasTemplate(templateName)) return std::string();
    const ObjectSmartPointer<XmlElement> copy = TemplateLib::CopyTemplate(templateName);
    copy->MarkVisitedTree();
    // The placeholder still being there means no arrow element and no removal took its place.
    if (copy->GetFirstChildElement("_arrow_") != NULL) return "_arrow_ left";
    const ObjectWeakPointer<XmlElement> arrow = copy->GetFirstChildElement("directArrow");
    if (arrow == NULL) return "none";
    return arrow->GetStringAttribute("x") + " " + arrow->GetStringAttribute("y") + " " +
           arrow->GetStringAttribute("angle");
}

// SetUp sets a player to whom a tip is due. The screen receivers record the panel and its arrow
// when the instance is created, because once the panel is shown its template no longer exists (see
// the HasTemplate checks). Table tests call TearDown and SetUp themselves, so each case starts
// from this base.
class ShopTipsTest : public AquariumTest {
protected:
    void SetUp() override {
        AquariumTest::SetUp();
        // Both fonts get the same metrics; "tip14" is the one the panel template's div names.
        widgets_test::AddFont("white_text_14", 11, 3, 0, 10, 0, 10);
        widgets_test::AddFont("tip14", 11, 3, 0, 10, 0, 10);
        testing_support::WriteFile(dir + "tips.xml", MESSAGES);
        AddTemplate("ShopTipsTemplate", PANEL_TEMPLATE);
        AddTemplate("SpecialMessageTemplate", PANEL_TEMPLATE);
        // Records the messages sent to the tips panel, such as "show", for TraceOf.
        AddReceiver("ShopTips");
        // The special panel's instance answers as "SpecialMessage".
        AddReceiver("ShopTipsScreen2").onMessage = [this](const std::string& message) {
            // Only instance creation matters. From then on a "SpecialMessage" receiver exists, and
            // that receiver is what the second Show in the special-message test runs into.
            if (message != "create top instance") return;
            AddReceiver("SpecialMessage");
            arrow = ArrowOf("nemb-template");
        };
        // The panel's instance as it stood when the screen was asked to create it.
        AddReceiver("ShopTipsScreen").onMessage = [this](const std::string& message) {
            if (message != "create top instance") return;
            // Read now, because the template is removed once the panel is shown.
            panel = Copy("nemb-template");
            arrow = ArrowOf("nemb-template");
        };
        // A player who may get tips: past level 2, a tip due, indicators all fine.
        Values::LEVEL_NUMBER.Set(3);
        PermanentStorage::SetLocalBool("Show next tip", true);
        PermanentStorage::SetLocalFloat("1 Fish indicator value", 50.0f);
        PermanentStorage::SetLocalFloat("1 Beauty indicator value", 50.0f);
        PermanentStorage::SetLocalFloat("1 Comfort indicator value", 50.0f);
        Values::PLAYER_IN_GAME_TIME.Set(100.0f);
    }
    void TearDown() override {
        // Fonts added in SetUp are released, so the next SetUp adds them afresh. This includes the
        // SetUp calls the table tests make within one test.
        Render::fonts.ReleaseAll();
        AquariumTest::TearDown();
    }

    // The chain of GetFirstChildElement calls expects the structure of PANEL_TEMPLATE. It returns
    // an empty string when the template is absent.
    static std::string Copy(const std::string& name) {
        if (!TemplateLib::HasTemplate(name)) return std::string();
        const ObjectSmartPointer<XmlElement> copy = TemplateLib::CopyTemplate(name);
        copy->MarkVisitedTree();
        return copy->GetFirstChildElement("children")
            ->GetFirstChildElement("StaticTextControl")
            ->GetFirstChildElement("position")
            ->GetStringAttribute("y");
    }
    // Builds the control as the shop screen does and gives its lines.
    std::vector<std::string> Build(float pause = 2.0f) {
        // Drops the previous control and screen first, so Again can rebuild within one test.
        tips = nullptr;
        container = nullptr;
        BuildScreen("<ShowTipsControl><position x=\"0\" y=\"0\"/><messageReceiver name=\"Tips\"/>"
                    "<messagesFile name=\"tips.xml\"/><options varShowTips=\"Show shop tips\" "
                    "varShowNext=\"Show next tip\" pauseBeforeShow=\"" +
                    std::to_string(pause) +
                    "\" x=\"40\" y=\"50\" textWidth=\"300\" visibleTime=\"4.0\"/></ShowTipsControl>");
        tips = MessageServer::GetReceiver("Tips").Cast<ShowTipsControl>();
        // An empty vector stands for "no tip due", which is why tests compare with Lines{}.
        return tips->IsTipDue() ? tips->GetLines() : std::vector<std::string>();
    }
    std::vector<std::string> Again() {
        // Building clears "Show next tip" whether or not a tip was due (checked in the first
        // test), so every rebuild must set it again.
        PermanentStorage::SetLocalBool("Show next tip", true);
        return Build();
    }

    // Weak pointer to the built control, found through its receiver name.
    ObjectWeakPointer<ShowTipsControl> tips;
    std::string panel;
    std::string arrow;
};

using Lines = std::vector<std::string>;

TEST_F(ShopTipsTest, ATipIsDueOnlyPastLevelTwoWhenAskedForAndWanted) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool due;
    };
    // Each row changes one thing from the SetUp player. The "tutorial not wanted" row shows that
    // WANT_TUTORIAL only blocks a tip when it is true.
    const Case cases[] = {
        {"all set", [] {}, true},
        {"level 2", [] { Values::LEVEL_NUMBER.Set(2); }, false},
        {"no level", [] { Values::LEVEL_NUMBER.Undef(); }, false},
        {"tips off", [] { Values::SHOW_SHOP_TIPS.Set(false); }, false},
        {"tutorial", [] { Values::WANT_TUTORIAL.Set(true); }, false},
        {"tutorial not wanted", [] { Values::WANT_TUTORIAL.Set(false); }, true},
        {"not asked", [] { PermanentStorage::SetLocalBool("Show next tip", false); }, false},
    };
    for (const Case& c : cases) {
        // Restores the base player before each row, so one row's changes don't reach the next.
        TearDown();
        SetUp();
        c.setUp();
        Build();
        EXPECT_EQ(c.due, tips->IsTipDue()) << c.name;
        // The request is used up even when no tip was due.
        EXPECT_FALSE(PermanentStorage::GetLocalBool("Show next tip")) << c.name;
    }
}

TEST_F(ShopTipsTest, TheOrderGoesOnWhereItStoodAndDoesNotStartAgain) {
    EXPECT_EQ((Lines{"First", "tip", "here"}), Build());
    // Four frames of 0.7 s make 2.8 s, past the 2 s pause, so the tip is shown and CURRENT_TIP
    // records it.
    for (int i = 0; i < 4; ++i) Frame(0.7f);
    EXPECT_EQ("welcome", Values::CURRENT_TIP.Get());
    EXPECT_EQ((Lines{"Second tip"}), Again());
    for (int i = 0; i < 4; ++i) Frame(0.7f);
    EXPECT_EQ("second", Values::CURRENT_TIP.Get());
    // After the last ordered tip nothing comes; the order doesn't wrap back to "welcome".
    EXPECT_EQ(Lines{}, Again());
}

// A tip about plants waits until the player holds one of the counts it names (a tank's number and
// a kind, which may hold blanks); another tank's count of the kind is another count.
TEST_F(ShopTipsTest, ATipAboutGoodsWaitsUntilOneIsOwned) {
    // Counts are named as a tank number and a kind, and "Sea fern" keeps its blank. The tip after
    // the one that waits is held back too.
    testing_support::WriteFile(dir + "tips.xml", "<Tips><Order><moving ownsAny=\"1 Weed, 2 Sea fern\">Move it</moving>"
                                                 "<gold>Gold pays</gold></Order><Special/></Tips>");
    EXPECT_EQ(Lines{}, Build());
    EXPECT_EQ(Lines{}, Again()) << "nor the tips after it";
    PermanentStorage::SetLocalInt("1 Sea fern amount", 1);
    // Tank 1's sea fern is not among the named counts, so the tip still waits.
    EXPECT_EQ(Lines{}, Again()) << "a sea fern of the first tank";
    PermanentStorage::SetLocalInt("2 Sea fern amount", 1);
    EXPECT_EQ(Lines{"Move it"}, Again());
    for (int i = 0; i < 4; ++i) Frame(0.7f);
    // Clearing the count after "moving" was shown doesn't stop the order: the next tip, "gold",
    // comes.
    PermanentStorage::SetLocalInt("2 Sea fern amount", 0);
    EXPECT_EQ(Lines{"Gold pays"}, Again());
}

// The game's own tips about moving and selling plants come to a player who owns a plant of any
// tank, whichever tank is on show, counted as the shop counts it (the kind, not the shop's id).
TEST_F(ShopTipsTest, TheGamesPlantTipsComeForAPlantOfEveryTank) {
    // Uses the game's own tips file rather than MESSAGES.
    testing_support::WriteFile(dir + "tips.xml",
                               testing_support::ReadFile(MARIVEL_SOURCE_DIR "/data/tips.xml"));
    // The arrow these tips point with.
    AddTemplate("ShopTipArrowSand", "<directArrow x=\"330\" y=\"225\" angle=\"-90.0\"/>");
    // Tank 1 is shown with all its meters at 0.5.
    Values::CURRENT_TANK.Set("1");
    for (const auto* meter : {&Values::FISH_INDICATOR, &Values::BEAUTY_INDICATOR, &Values::COMFORT_INDICATOR}) {
        meter->For("1").Set(0.5f);
    }
    // One plant count per tank, each tried alone: CURRENT_TIP is set back to "meters" and the
    // count is cleared after each round.
    for (const char* count : {"1 Fan plant", "2 Sea fan", "3 Glow weed"}) {
        SCOPED_TRACE(count);
        Values::CURRENT_TIP.Set("meters");
        Values::AMOUNT.For(count).Set(1);
        EXPECT_FALSE(Again().empty()) << "the tip on moving plants waits for a plant other than " << count;
        for (int i = 0; i < 4; ++i) Frame(0.7f);
        EXPECT_EQ("moving", Values::CURRENT_TIP.Get());
        EXPECT_FALSE(Again().empty()) << "the tip on selling plants waits for a plant other than " << count;
        for (int i = 0; i < 4; ++i) Frame(0.7f);
        EXPECT_EQ("selling", Values::CURRENT_TIP.Get());
        Values::AMOUNT.For(count).Set(0);
    }
}

TEST_F(ShopTipsTest, TheSpecialTipComesFromTheSituation) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        Lines lines;
        std::string marker;  // the variable the choice sets, "" for none
    };
    // Play time 701 and spam time 100 also feed the later check that the rule moves SPAM_TIME to
    // 701.
    const auto indicators = [](float fish, float beauty, float comfort) {
        // Ten minutes and one second since the last indicator tip.
        Values::PLAYER_IN_GAME_TIME.Set(701.0f);
        Values::SPAM_TIME.Set(100);
        PermanentStorage::SetLocalFloat("1 Fish indicator value", fish);
        PermanentStorage::SetLocalFloat("1 Beauty indicator value", beauty);
        PermanentStorage::SetLocalFloat("1 Comfort indicator value", comfort);
    };
    // Fish 10 with beauty 30 and comfort 25 gives the fish tip. Lowering comfort to 20 alone means
    // no indicator tip, and the ordered tip comes. The marker column holds the stored names that a
    // choice must define.
    const Case cases[] = {
        {"fish lags", [&] { indicators(10, 30, 25); }, {"More fish"}, ""},
        {"not below half", [&] { indicators(10, 30, 20); }, {"First", "tip", "here"}, ""},
        {"beauty lags", [&] { indicators(30, 10, 30); }, {"More plants"}, ""},
        {"comfort lags", [&] { indicators(30, 30, 10); }, {"More comfort"}, ""},
        {"first cup", [] { PermanentStorage::SetLocalString("1 Cup", "Bronze"); }, {"A cup"},
         Values::TIP_FIRST_CUP.Name()},
        {"first lightning", [] { Values::FIRST_LIGHTNING.Set(1); }, {"Lightning"}, ""},
        {"first lost level", [] { Values::LEVELS_LOST.Set(1); }, {"Lost"}, Values::TIP_FIRST_LOSING.Name()},
        {"second cup",
         [] {
             PermanentStorage::SetLocalString("1 Cup", "Silver");
             PermanentStorage::SetLocalString("2 Cup", "None");
         },
         {"Two cups"},
         Values::TIP_TWO_CUP.Name()},
        {"cup tip shown before",
         [] {
             PermanentStorage::SetLocalString("1 Cup", "Bronze");
             Values::TIP_FIRST_CUP.Set(true);
         },
         {"First", "tip", "here"},
         ""},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        c.setUp();
        EXPECT_EQ(c.lines, Build()) << c.name;
        if (!c.marker.empty()) {
            EXPECT_TRUE(PermanentStorage::IsLocalNameDefined(c.marker)) << c.name;
        }
        // Against MESSAGES a special tip has one line and the first ordered tip three, so the line
        // count tells which kind was chosen.
        const bool special = c.lines.size() == 1;
        EXPECT_EQ(special, Values::SPECIAL_TIPS.IsDefined()) << c.name;
    }
    // The indicator rule moves the spam time on; the lightning tip is marked shown.
    TearDown();
    SetUp();
    indicators(10, 30, 25);
    Build();
    // The spam time becomes the play time of 701.
    EXPECT_EQ(701, Values::SPAM_TIME.Get());
    Values::FIRST_LIGHTNING.Set(1);
    // FIRST_LIGHTNING goes from 1 to 2 once the lightning tip was chosen.
    Again();
    EXPECT_EQ(2, Values::FIRST_LIGHTNING.Get());
}

TEST_F(ShopTipsTest, AnUnknownSpamTimeStartsAtTheCurrentPlayTime) {
    // Stored as a whole number: 1234.5 becomes 1234.
    Values::PLAYER_IN_GAME_TIME.Set(1234.5f);
    Build();
    EXPECT_EQ(1234, Values::SPAM_TIME.Get());
}

TEST_F(ShopTipsTest, ThePanelIsShownOnceWhenThePauseRunsOutAndPauseFreezesIt) {
    testing_support::LogCapture log;
    Build(1.0f);
    // Paused before any frame, a 5 s frame doesn't count toward the 1 s pause.
    SendMessage("Tips", "Pause");
    Frame(5.0f);
    EXPECT_TRUE(TraceOf("ShopTips").empty());
    SendMessage("Tips", "Continue");
    // 0.5 s after Continue is still short of the pause. The next 0.6 s makes 1.1 s and shows the
    // panel, so paused time was never counted.
    Frame(0.5f);
    EXPECT_TRUE(TraceOf("ShopTips").empty());
    Frame(0.6f);
    // Three lines of a 14-pixel font: h = 28.
    EXPECT_EQ((std::vector<std::string>{
                  "ShopTipsScreen < template nemb-template", "ShopTipsScreen < defineText [height] 151",
                  "ShopTipsScreen < defineText [welcomeHeight] 141", "ShopTipsScreen < defineText [x] 40",
                  "ShopTipsScreen < defineText [y] 50",
                  "ShopTipsScreen < defineText [visibleTime] 4.000000e+000/0x40800000",
                  "ShopTipsScreen < defineText [parent] ShopTipsScreen", "ShopTipsScreen < create top instance"}),
              TraceOf("ShopTipsScreen <"));
    // The text's y as it stood in the created instance.
    EXPECT_EQ("113", panel);
    EXPECT_EQ((std::vector<std::string>{"ShopTips < show"}), TraceOf("ShopTips <"));
    EXPECT_EQ((std::vector<std::string>{"tip_show"}), Played());
    // Both generated templates are gone once the panel is shown.
    EXPECT_FALSE(TemplateLib::HasTemplate("nemb-template"));
    EXPECT_FALSE(TemplateLib::HasTemplate("nemb-template-text"));
    // Later frames don't show the panel again: exactly one "show" stays.
    Frame(5.0f);
    EXPECT_EQ(1u, TraceOf("ShopTips <").size());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(ShopTipsTest, ASpecialMessageIsShownUnlessOneIsOnScreen) {
    // Settings built from inline XML, with the same tips.xml the fixture wrote.
    const char* xml = "<SpecialMessage messagesFileName=\"tips.xml\" textWidth=\"400\" x=\"10\" y=\"20\" visibleTime=\"3.0\"/>";
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(xml, xml + strlen(xml)));
    const SpecialMessageSettings settings(document->GetRoot());
    settings.Show("money", 5);
    EXPECT_EQ("ShopTipsScreen2 < defineText [y] 25", TraceOf("ShopTipsScreen2 < defineText [y]").at(0));
    EXPECT_EQ("ShopTipsScreen2 < defineText [parent] ShopTipsScreen2",
              TraceOf("ShopTipsScreen2 < defineText [parent]").at(0));
    EXPECT_EQ((std::vector<std::string>{"tip_show"}), Played());
    EXPECT_FALSE(TemplateLib::HasTemplate("nemb-template"));
    // Shown again while the first message's receiver exists: no second instance and no second
    // message.
    settings.Show("money", 5);
    EXPECT_EQ(1u, TraceOf("ShopTipsScreen2 < create").size());
    EXPECT_EQ(1u, TraceOf("SpecialMessage <").size());
}

// The panel's arrow is the one its tip names, the tips of the order and the special ones alike;
// a tip that names none, or one no template holds (told once), has no arrow.
TEST_F(ShopTipsTest, ThePanelPointsWhereItsTipSaysOrNowhere) {
    const struct {
        const char* name;
        const char* attributes;  // of the tip
        bool isSpecial;
        const char* arrow;
        int errors;
    } cases[] = {
        {"a tip with an arrow", " arrow=\"ArrowAtTheMeters\"", false, "700 190 -90.0", 0},
        {"a tip without", "", false, "none", 0},
        {"a tip whose arrow is missing", " arrow=\"ArrowAtNothing\"", false, "none", 1},
        {"a special message with an arrow", " arrow=\"ArrowAtTheMeters\"", true, "700 190 -90.0", 0},
        {"a special message without", "", true, "none", 0},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // Added after each SetUp, as TearDown clears the fixture state. "ArrowAtNothing" is left
        // undefined on purpose.
        AddTemplate("ArrowAtTheMeters", "<directArrow x=\"700\" y=\"190\" angle=\"-90.0\"/>");
        // The ordered and the special tip carry the same attributes, so both paths are checked
        // against one arrow.
        testing_support::WriteFile(dir + "tips.xml", std::string("<Tips><Order><first") + c.attributes +
                                                         ">A tip</first></Order><Special><same" + c.attributes +
                                                         ">Something else</same></Special></Tips>");
        testing_support::LogCapture log;
        if (c.isSpecial) {
            const char* xml = "<SpecialMessage messagesFileName=\"tips.xml\" textWidth=\"400\" x=\"10\" y=\"20\" "
                              "visibleTime=\"3.0\"/>";
            ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(xml, xml + strlen(xml)));
            SpecialMessageSettings(document->GetRoot()).Show("same", 0);
        } else {
            Build();
            // The frames pass the 2 s default pause, so the panel and its arrow are created.
            for (int i = 0; i < 4; ++i) Frame(0.7f);
        }
        EXPECT_EQ(c.arrow, arrow) << c.name;
        // An arrow no template holds is reported exactly once.
        EXPECT_EQ(c.errors, log.ErrorCount()) << c.name << log.Text();
    }
}

}  // namespace
