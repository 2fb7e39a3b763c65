// The shop's logic: the utility meters and cup, the sameness table, the purchase hints, the fish
// shop entries' buy and sell roads, the tutorial guard and the money texts.
#include <gtest/gtest.h>

#include <map>

#include "aquarium/ShopBuyHints.h"
#include "aquarium/ShopCatalogue.h"
#include "aquarium/ShopComfort.h"
#include "aquarium/ShopMoneyControls.h"
#include "aquarium/StoredValues.h"
#include "content/FloatingTextEffect.h"
#include "content/TemplateLib.h"
#include "controls/MouseEvents.h"
#include "aquarium/ShopFishIcon.h"
#include "aquarium/ShopItemIcon.h"
#include "aquarium/ShopTutorialGuard.h"
#include "aquarium/ShopUtilityMeters.h"
#include "controls/CommonDefinitionClasses.h"
#include "controls/ControlFactory.h"
#include "core/Float.h"
#include "core/Int.h"
#include "core/PermanentStorage.h"
#include "core/Random.h"
#include "core/XmlRead.h"
#include "match3/StoredValues.h"
#include "shell/RenderDeviceFonts.h"
#include "shell/SoundSystem.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/aquarium/AquariumTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"

namespace {

using namespace aquarium_test;
using testing_support::LogCapture;
using Texts = std::vector<std::string>;

// Parses the XML text and builds a definition from the document's root through the control
// factory; the returned smart pointer keeps the definition alive, so a caller that drops it at the
// end of a scope runs its destructor there, as the tutorial guard tests do.
ObjectSmartPointer<Definition> MakeDefinition(const std::string& text) {
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
    return ControlFactory::CreateDefinition(document->GetRoot());
}

// Fixture for the shop tests: on top of the aquarium fixture it adds the shop samples, resets the
// stored meter values under the "1 " prefix and registers tracing receivers for the meter
// messages. Definitions and answering receivers made by a test are held in the two vectors until
// TearDown, so their receivers keep answering for the whole test.
class ShopTest : public AquariumTest {
protected:
    void SetUp() override {
        AquariumTest::SetUp();
        AddShopSamples();
        // Each kind starts with indicator 0, percent 0 and colour white under the "1 " prefix, so
        // a test sees only what its own meters write; the bar, full and flash receivers record
        // each message they get in the trace.
        for (const char* kind : {"fish", "beauty", "comfort"}) {
            const std::string k = kind;
            PermanentStorage::SetLocalFloat("1 " + k + " indicator", 0.0f);
            PermanentStorage::SetLocalInt("1 " + k + " percent", 0);
            PermanentStorage::SetLocalString("1 " + k + " color", "white");
            AddReceiver(k + " bar");
            AddReceiver(k + " full");
            AddReceiver(k + " flash");
        }
        // Cup messages, the first full meter and a won cup alike, go to "Cups" and are traced the
        // same way.
        AddReceiver("Cups");
    }
    void TearDown() override {
        // The shop's definitions and answerers are released first, before the base fixture tears
        // down what it set up.
        definitions.clear();
        answering.clear();
        AquariumTest::TearDown();
    }
    // Keeps the definition in the vector and hands back a weak pointer, so the test can reach it
    // while the fixture owns it; the position in the vector matters, since FishShopTest finds its
    // hint server at index 2.
    ObjectWeakPointer<Definition> Add(const std::string& text) {
        definitions.push_back(MakeDefinition(text));
        return definitions.back();
    }
    // The answerer is held on the heap behind a smart pointer, so the returned reference stays
    // valid when the vector grows; tests fill or change its answers map afterwards to steer the
    // replies.
    Answering& AddAnswering(const std::string& name) {
        answering.push_back(ObjectSmartPointer<Answering>(new Answering(name)));
        return *answering.back();
    }
    // Writes the three stored levels and the cup before meters are made; the meters read them when
    // built, as the stored-levels and table tests show.
    void SetLevels(int fish, int beauty, int comfort, const std::string& cup) {
        PermanentStorage::SetLocalInt("1 fish level", fish);
        PermanentStorage::SetLocalInt("1 beauty level", beauty);
        PermanentStorage::SetLocalInt("1 comfort level", comfort);
        PermanentStorage::SetLocalString("1 Cup", cup);
    }
    // Both go to the meters' receiver "1 Utility dispatcher"; Ask returns the reply text of a
    // query.
    static void Meters(const std::string& message) { SendMessage("1 Utility dispatcher", message); }
    static std::string Ask(const std::string& query) { return SendMessageReply("1 Utility dispatcher", query); }

    std::vector<ObjectSmartPointer<Definition>> definitions;
    std::vector<ObjectSmartPointer<Answering>> answering;
};

// Meters and cup.

TEST_F(ShopTest, FillingTheRangeRestartsOnceAndTheCupWaitsForAllMeters) {
    Add(MetersXml());
    Trace().clear();
    // With the cup at None, adding 10 from 0 fills the range (the 0.4 after adding 4 below puts
    // its width at 10), so the meter restarts, reports the first full meter to "Cups" and flashes.
    Meters("fish add 10");
    EXPECT_EQ(Texts({"fish full < restart", "Cups < full Fish", "fish flash < flash"}), Trace());
    EXPECT_EQ("None", PermanentStorage::GetLocalString("1 Cup"));
    EXPECT_EQ(100, PermanentStorage::GetLocalInt("1 fish percent"));
    EXPECT_EQ("green", PermanentStorage::GetLocalString("1 fish color"));
    Trace().clear();
    Meters("beauty add 12");  // fills too, but the first-100 message went out already
    EXPECT_EQ(Texts({"beauty full < restart", "beauty flash < flash"}), Trace());
    Trace().clear();
    // The part after the slash does not change the amount: 4 still goes in, and only the flash is
    // traced.
    Meters("comfort add 4/sound pump");
    EXPECT_EQ(Texts({"comfort flash < flash"}), Trace());
    EXPECT_FLOAT_EQ(0.4f, PermanentStorage::GetLocalFloat("1 comfort indicator"));
    // Comfort now reaches 10 too, so all three meters are full, the cup rises to Bronze and "won"
    // goes out once.
    Meters("comfort add 6/sound pump");
    EXPECT_EQ("Bronze", PermanentStorage::GetLocalString("1 Cup"));
    EXPECT_EQ(1u, TraceOf("Cups < won").size());
}

TEST_F(ShopTest, StoredLevelsPromoteTheCupAtOnce) {
    // Levels of 35 carry the meters built on them straight to Gold with a single "won"; no "full"
    // message goes to "Cups" while they are built.
    SetLevels(35, 35, 35, "None");
    Add(MetersXml());
    EXPECT_EQ("Gold", PermanentStorage::GetLocalString("1 Cup"));
    EXPECT_EQ(Texts({"Cups < won"}), TraceOf("Cups"));
    EXPECT_EQ(100, PermanentStorage::GetLocalInt("1 beauty percent"));
}

TEST_F(ShopTest, PercentFractionAndColourTable) {
    // Each case: the stored fish level and cup, then the percent, indicator fraction and colour
    // the meters write for them.
    struct Case {
        int fish;
        std::string cup;
        int percent;
        float fraction;
        std::string color;
    };
    // The cases put the Bronze range at 10 to 20: 15 is (15 - 10) / 10 = 50 percent, 7 is (7 - 10)
    // / 10 = -30 percent with the fraction held at 0 and the colour red, and 20 fills the range in
    // green.
    const Case cases[] = {{15, "Bronze", 50, 0.5f, "white"}, {7, "Bronze", -30, 0.0f, "red"},
                          {20, "Bronze", 100, 1.0f, "green"}, {0, "None", 0, 0.0f, "white"}};
    for (const Case& c : cases) {
        SetLevels(c.fish, 0, 0, c.cup);
        // Fresh meters each pass read the stored values when built and write percent, fraction and
        // colour back; the pointer drops them at the end of the pass, before the next ones are
        // made.
        ObjectSmartPointer<Definition> meters = MakeDefinition(MetersXml());
        EXPECT_EQ(c.percent, PermanentStorage::GetLocalInt("1 fish percent")) << c.fish;
        EXPECT_FLOAT_EQ(c.fraction, PermanentStorage::GetLocalFloat("1 fish indicator")) << c.fish;
        EXPECT_EQ(c.color, PermanentStorage::GetLocalString("1 fish color")) << c.fish;
    }
    // The arguments are the level, then the range's low and high ends: 19 of 0 to 30 is 63.3
    // percent, giving 63.
    EXPECT_EQ(63, UtilityDispatcherDefinition::CalculatePercent(19, 0, 30));
    // Below the range the percentage is the floor, not the truncation: -66.7 gives -67.
    EXPECT_EQ(-67, UtilityDispatcherDefinition::CalculatePercent(8, 10, 13));
    // (7 - 10) / 3 is exactly -100, so no rounding is involved.
    EXPECT_EQ(-100, UtilityDispatcherDefinition::CalculatePercent(7, 10, 13));
}

TEST_F(ShopTest, SubtractionClampsAtZeroAndTheFallingQuestion) {
    // With Bronze's range at 10 to 20, taking 5 from 12 gives 7, below the range, so the question
    // answers true.
    SetLevels(12, 0, 0, "Bronze");
    Add(MetersXml());
    EXPECT_EQ("true", Ask("will fish level become negative 5"));
    Meters("fish sub 5");
    // Falling below the range does not take the cup away.
    EXPECT_EQ("Bronze", PermanentStorage::GetLocalString("1 Cup"));
    EXPECT_EQ("false", Ask("will fish level become negative 5"));  // already below
    LogCapture log;
    // Taking 9 from 7 would go below zero: the level stops at 0 and one error is logged.
    Meters("fish sub 9");
    EXPECT_EQ(0, PermanentStorage::GetLocalInt("1 fish level"));
    EXPECT_EQ(1, log.ErrorCount());
}

TEST_F(ShopTest, HintSetProtocol) {
    // With the level at 0 and the range 10 wide, hints of 5 and 8 show on the bar as 0.5 and 0.8.
    Add(MetersXml());
    Trace().clear();
    Meters("fish hint add 5/a");
    Meters("fish hint add 8/b");
    LogCapture log;
    // Here two named hints are held: the repeated name and the third one are each refused with an
    // error and send nothing to the bar.
    Meters("fish hint add 1/a");  // a duplicate
    Meters("fish hint add 1/c");  // a third
    EXPECT_EQ(2, log.ErrorCount());
    Meters("no fish hint zz");  // unknown: ignored
    // Removing one of two hints sends nothing to the bar; removing the last sends "no hint", as
    // the trace below shows.
    Meters("no fish hint b");
    Meters("no fish hint a");
    EXPECT_EQ(Texts({"fish bar < hint value " + Float::ToString(0.5f), "fish bar < hint value " + Float::ToString(0.8f),
                     "fish bar < no hint"}),
              Trace());
    // The query answers the fraction a level of 3 would show in the 10-wide range, 0.3.
    EXPECT_EQ(Float::ToString(0.3f), Ask("get new fish level 3"));
}

TEST_F(ShopTest, SamenessTable) {
    // Each case: the attributes of the percents element and the table they should give.
    struct Case {
        std::string percents;
        std::vector<int> table;
    };
    // In every case entry 0 is 100, and an index with no attribute repeats the one before it:
    // _1=60 and _3=20 give 100, 60, 60, 20, and _2 alone gives 100, 100, 50.
    const Case cases[] = {{"_1=\"60\" _3=\"20\"", {100, 60, 60, 20}}, {"", {100}}, {"_2=\"50\"", {100, 100, 50}}};
    for (const Case& c : cases) {
        ObjectSmartPointer<Definition> d = MakeDefinition(
            "<SamenessInfoDefinition><messageReceiver name=\"Beauty sameness info\"/><percents " + c.percents +
            "/></SamenessInfoDefinition>");
        EXPECT_EQ(c.table, d.Cast<SamenessInfoDefinition>()->GetTable()) << c.percents;
        // A query of 5, past the end of each table, answers the table's last entry.
        EXPECT_EQ(std::to_string(c.table.back()), SendMessageReply("Beauty sameness info", "5"));
    }
}

// Purchase hints.

// Goods that would not go into the tank are never offered.
TEST_F(ShopTest, HintChoiceKeepsTheNearBestAffordableUnownedThatFit) {
    Values::MONEY.Set(100);
    Add(HintServerXml("0.1"));
    // Only a and b come out. The best is taken among the eligible entries, since f and g at 0.9
    // would otherwise push a and b out; c's 0.39 and d's 0.4 are not above 0.8 times a's 0.5, e
    // costs 101 against 100 money, f is already owned and g does not fit. d costs exactly 100,
    // which is affordable, so its utility alone drops it.
    const struct {
        const char* name;
        int cost;
        float utility;
        bool none;
        bool fits;
    } entries[] = {{"a", 50, 0.5f, true, true},   {"b", 60, 0.45f, true, true}, {"c", 10, 0.39f, true, true},
                   {"d", 100, 0.4f, true, true},  // 0.4 is exactly 0.8 * 0.5: out
                   {"e", 101, 0.9f, true, true}, {"f", 10, 0.9f, false, true},
                   {"g", 10, 0.9f, true, false}};  // a school the tank has no room for
    for (const auto& e : entries) {
        Answering& r = AddAnswering(e.name);
        r.answers = {{"get cost", std::to_string(e.cost)}, {"get utility", Float::ToString(e.utility)},
                     {"amount 0?", e.none ? "true" : "false"}, {"fits tank?", e.fits ? "true" : "false"},
                     {"get icon", std::string(e.name) + "_icon"}};
        // Only a registers as beauty; the reply joins the registered kind and the icon, as "beauty
        // a_icon" below.
        SendMessage("Hints", std::string("register ") + (e.name[0] == 'a' ? "beauty " : "fish ") + e.name);
    }
    std::map<std::string, int> seen;
    // Seeding makes the 200 draws repeatable; both survivors get more than 60 of them, so the pick
    // among the near-best is spread over both.
    Random::Seed(7);
    for (int i = 0; i < 200; ++i) ++seen[SendMessageReply("Hints", "get hint icon")];
    EXPECT_EQ(2u, seen.size());
    EXPECT_GT(seen["beauty a_icon"], 60);
    EXPECT_GT(seen["fish b_icon"], 60);
    // Each registration is undone before the fixture clears the answerers.
    for (const auto& e : entries) SendMessage("Hints", std::string("unregister ") + e.name);
}

TEST_F(ShopTest, HintThresholdFirstWishAndTutorial) {
    Values::MONEY.Set(100);
    // With a threshold of 0.3, a's utility of 0.2 yields no hint at first, an empty reply.
    Add(HintServerXml("0.3"));
    Answering& a = AddAnswering("a");
    a.answers = {{"get cost", "10"}, {"get utility", Float::ToString(0.2f)}, {"amount 0?", "true"}, {"get icon", "ai"}};
    SendMessage("Hints", "register comfort a");
    EXPECT_EQ("", SendMessageReply("Hints", "get hint icon"));
    // Once FIRST_FISH_WISH is set, the same entry is offered though it is under the threshold.
    Values::FIRST_FISH_WISH.Set(true);
    EXPECT_EQ("comfort ai", SendMessageReply("Hints", "get hint icon"));
    // The tutorial plant is not registered; the server asks the receiver by this name, and only
    // while WANT_TUTORIAL is set does the plant take a's place.
    Answering& plant = AddAnswering("1 Waterplant11 dispatcher");
    plant.answers = {{"amount 0?", "true"}, {"get icon", "plant"}};
    EXPECT_EQ("comfort ai", SendMessageReply("Hints", "get hint icon"));  // no tutorial
    Values::WANT_TUTORIAL.Set(true);
    EXPECT_EQ("beauty plant", SendMessageReply("Hints", "get hint icon"));
    {
        // Building and dropping the guard turns the stored true into false, so a is offered again.
        ObjectSmartPointer<Definition> guard = MakeDefinition("<SkipTutorialGuard/>");
    }
    EXPECT_FALSE(Values::WANT_TUTORIAL.Get());
    EXPECT_EQ("comfort ai", SendMessageReply("Hints", "get hint icon"));
    SendMessage("Hints", "unregister a");
}

TEST_F(ShopTest, TheTutorialPlantCanBeNamedByTheContent) {
    Values::MONEY.Set(100);
    Values::WANT_TUTORIAL.Set(true);
    std::string xml = HintServerXml("0.3");
    // The tutorial element goes just before the hint server's closing tag and names the plant's
    // receiver; the default plant's icon "other" is then not the one chosen.
    xml.insert(xml.rfind("</BuyHintServerDefinition>"), "<tutorial plant=\"Weed dispatcher\"/>");
    Add(xml);
    AddAnswering("1 Waterplant11 dispatcher").answers = {{"amount 0?", "true"}, {"get icon", "other"}};
    Answering& weed = AddAnswering("Weed dispatcher");
    weed.answers = {{"amount 0?", "true"}, {"get icon", "weed"}};
    EXPECT_EQ("beauty weed", SendMessageReply("Hints", "get hint icon"));
    weed.answers["amount 0?"] = "false";  // bought: the wishes are free again
    EXPECT_EQ("", SendMessageReply("Hints", "get hint icon"));
}

TEST_F(ShopTest, TutorialGuardCreatesNothing) {
    { ObjectSmartPointer<Definition> guard = MakeDefinition("<SkipTutorialGuard/>"); }
    EXPECT_FALSE(Values::WANT_TUTORIAL.IsDefined());
}

// Fish shop entries.

class FishShopTest : public ShopTest {
protected:
    // Builds a full shop for the goldfish entry 1Gold: meters, a fish sameness table of 100, 60,
    // 60, 20, the hint server at index 2, receivers for the entry's messages, a tank that accepts
    // both goods, the icon at screen point 400,300 and 1000 money.
    void SetUp() override {
        ShopTest::SetUp();
        Add(MetersXml());
        Add("<SamenessInfoDefinition><messageReceiver name=\"Fish sameness info\"/><percents _1=\"60\" _3=\"20\"/>"
            "</SamenessInfoDefinition>");
        Add(HintServerXml("0.1"));
        for (const char* name : {"Money effect", "not enough money", "Shop modal dialog", "1Gold context help",
                                 "Tutorial", "ShopTipsScreen2", "purchase failed"}) {
            AddReceiver(name);
        }
        // The tank: it answers whether the fish went in.
        tankAnswers = &AddAnswering("1 Aquarium bottom");
        tankAnswers->answers = {{"add GoldFish", "true"}, {"add FernItem", "true"}};
        AddAnswering("1Gold icon position").answers = {{"get screen pos", "400,300"}};
        Values::MONEY.Set(1000);
        fish = Add(FishEntryXml("1Gold", "GoldFish")).Cast<FishIconDispatcherDefinition>();
        Trace().clear();
    }
    void TearDown() override {
        // The weak pointer is cleared and the fonts released before the base teardown.
        fish = nullptr;
        Render::fonts.ReleaseAll();
        ShopTest::TearDown();
    }
    ObjectWeakPointer<FishIconDispatcherDefinition> fish;
    Answering* tankAnswers = nullptr;
};

TEST_F(FishShopTest, BuyingAndSellingFollowTheSamenessTable) {
    // Four buys at 150 leave 1000 - 600 = 400; the utility follows the table, the entry's 300 at
    // 100, 60, 60 and 20 percent.
    for (int i = 0; i < 4; ++i) SendMessage("1Gold dispatcher", "1Gold plus pressed");
    EXPECT_EQ(400, Values::MONEY.Get());
    EXPECT_EQ(4, PermanentStorage::GetLocalInt("1Gold amount"));
    EXPECT_EQ(300 + 180 + 180 + 60, PermanentStorage::GetLocalInt("1 fish level"));
    EXPECT_EQ(4u, TraceOf("1 Aquarium bottom ? add GoldFish").size());
    // The money effect carries the sign, the price and the icon's screen point.
    EXPECT_EQ("Money effect < - 150,400,300", TraceOf("Money effect").front());
    // Selling first opens the sell dialog; only "ok" completes the sale.
    SendMessage("1Gold dispatcher", "1Gold minus pressed");
    EXPECT_EQ(Texts({"Shop modal dialog < instantiate 1GoldSellDialogTemplate"}), TraceOf("Shop modal dialog"));
    SendMessage("1Gold dispatcher", "1Gold ok");
    // The sale brings back 75, and the level loses the 60 the fourth fish added, the table's value
    // at the count being sold.
    EXPECT_EQ(475, Values::MONEY.Get());
    EXPECT_EQ(3, PermanentStorage::GetLocalInt("1Gold amount"));
    EXPECT_EQ(300 + 180 + 180, PermanentStorage::GetLocalInt("1 fish level"));
    EXPECT_EQ("Money effect < + 75,400,300", TraceOf("Money effect").back());
    // The purchases and the sale are in the saved file.
    PermanentStorage::Discard();
    PermanentStorage::Load();
    EXPECT_EQ(475, Values::MONEY.Get());
    EXPECT_EQ(3, PermanentStorage::GetLocalInt("1Gold amount"));
}

TEST_F(FishShopTest, ExactMoneyBuysOneBelowShowsNotEnough) {
    // With 149 against a price of 150 the trace shows the tutorial's "bought" before the notice,
    // and the money stays.
    Values::WANT_TUTORIAL.Set(true);
    Values::MONEY.Set(149);
    SendMessage("1Gold dispatcher", "1Gold plus pressed");
    EXPECT_EQ(Texts({"Tutorial < bought", "not enough money < show"}), Trace());
    EXPECT_EQ(149, Values::MONEY.Get());
    // Equal money is enough: 150 buys one and leaves 0.
    Values::MONEY.Set(150);
    SendMessage("1Gold dispatcher", "1Gold plus pressed");
    EXPECT_EQ(0, Values::MONEY.Get());
    EXPECT_EQ(1, PermanentStorage::GetLocalInt("1Gold amount"));
}

TEST_F(FishShopTest, SellingNothingIsIgnored) {
    LogCapture log;
    // With none owned, both the minus press and the ok log an error, and the tank is never asked.
    SendMessage("1Gold dispatcher", "1Gold minus pressed");
    SendMessage("1Gold dispatcher", "1Gold ok");
    EXPECT_EQ(1000, Values::MONEY.Get());
    EXPECT_EQ(0, PermanentStorage::GetLocalInt("1Gold amount"));
    EXPECT_EQ(2, log.ErrorCount());
    EXPECT_TRUE(TraceOf("1 Aquarium bottom").empty());
}

// The hints go before the entry that registered with them: its late unregistering is no fault.
TEST_F(FishShopTest, TheHintServerMayGoBeforeItsEntries) {
    LogCapture log;
    // The hint server is the third definition and holds the one purchase the fish entry
    // registered.
    const ObjectWeakPointer<BuyHintServerDefinition> hints = definitions.at(2).Cast<BuyHintServerDefinition>();
    ASSERT_TRUE(hints != NULL);
    ASSERT_EQ(1u, hints->GetPurchases().size());
    definitions.clear();  // first to last: the hints, then the entry
    // The hint receiver is gone with its server, and the entry's later unregistering logs no
    // error.
    EXPECT_FALSE(IsReceiver("Hints"));
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(FishShopTest, SameBuyingRunShowsTheTipOnTheFifthAndTenth) {
    // The tip panel's messages file, template and font; the panel answers as "SpecialMessage"
    // while it stands, and it is gone before the next purchase.
    testing_support::WriteFile(dir + "tips.xml",
                               "<Tips><Order/><Special><needDifferent>Try another</needDifferent></Special></Tips>");
    widgets_test::AddFont("tip14", 11, 3, 0, 10, 0, 10);
    AddTemplate("SpecialMessageTemplate",
                "<Panel><children><StaticTextControl><position x=\"[textX]\" y=\"[textY]\"/>"
                "<div fontName=\"tip14\"/><_text_/></StaticTextControl></children></Panel>");
    ObjectSmartPointer<Receiver> panel;
    // When the tip screen is asked to create its top instance, the test makes a receiver named
    // "SpecialMessage", so the entry's show message can be traced.
    dynamic_cast<Receiver&>(*MessageServer::GetReceiver("ShopTipsScreen2").Get()).onMessage =
        [&panel](const std::string& message) {
            if (message == "create top instance") panel = ObjectSmartPointer<Receiver>(new Receiver("SpecialMessage"));
        };
    // 3000 covers the ten buys at 150 and the five after them.
    Values::MONEY.Set(3000);
    Texts tipAt;
    for (int i = 1; i <= 10; ++i) {
        Trace().clear();
        SendMessage("1Gold dispatcher", "1Gold plus pressed");
        // Dropping the panel each pass makes the next tip need a new one, so a traced show on a
        // pass means a tip came with that purchase.
        if (!TraceOf("SpecialMessage < show").empty()) tipAt.push_back(std::to_string(i));
        panel = nullptr;
    }
    // A run of the same item shows the tip on its 5th and 10th purchase only.
    EXPECT_EQ(Texts({"5", "10"}), tipAt);
    // The panel stands where the shop entry's settings say.
    EXPECT_EQ(Texts({"ShopTipsScreen2 < defineText [x] 300", "ShopTipsScreen2 < defineText [y] 400"}),
              Join({TraceOf("ShopTipsScreen2 < defineText [x]"), TraceOf("ShopTipsScreen2 < defineText [y]")}));
    // Another item in between restarts the run.
    PermanentStorage::SetLocalString("1 LastBuying", "1Other");
    // Four buys after another item was last give a run of 4, not 14.
    for (int i = 1; i <= 4; ++i) SendMessage("1Gold dispatcher", "1Gold plus pressed");
    EXPECT_EQ(4, PermanentStorage::GetLocalInt("1 SameBuying"));
    // A run a profile holds at the top of the range ends at the next purchase of the same.
    PermanentStorage::SetLocalInt("1 SameBuying", Int::MAX_VALUE);
    Trace().clear();
    // At the top of the int range the next purchase still shows the tip, and the stored run goes
    // back to 0.
    SendMessage("1Gold dispatcher", "1Gold plus pressed");
    EXPECT_FALSE(TraceOf("SpecialMessage < show").empty());
    EXPECT_EQ(0, PermanentStorage::GetLocalInt("1 SameBuying"));
}

TEST_F(FishShopTest, SensorsPreviewOnceAndPurchaseResendsIt) {
    // The first sensor shown sends the hint; a second while the first shows sends nothing, and
    // hiding one of two shown sends nothing either.
    SendMessage("1Gold dispatcher", "sensor1 show indicator hint");
    SendMessage("1Gold dispatcher", "sensor2 show indicator hint");
    SendMessage("1Gold dispatcher", "sensor1 hide indicator hint");
    EXPECT_EQ(1u, TraceOf("fish bar < hint").size());
    // A purchase sends the hint again while a sensor still shows it.
    SendMessage("1Gold dispatcher", "1Gold plus pressed");
    EXPECT_EQ(2u, TraceOf("fish bar < hint").size());
    // Hiding the last sensor sends "no hint" and clears the entry's visible flag.
    SendMessage("1Gold dispatcher", "sensor2 hide indicator hint");
    EXPECT_EQ("fish bar < no hint", TraceOf("fish bar < no hint").back());
    EXPECT_FALSE(fish->IsIndicatorHintVisible());
}

// Equipment.

class TestComfort : public BaseComfortControl {
public:
    TestComfort(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
        : BaseComfortControl(parent, xml) {}
    ~TestComfort() override { AllowDestructor(); }
    void Draw() override {}
    void Update(float) override {}
};

class ComfortTest : public FishShopTest {
protected:
    void SetUp() override {
        FishShopTest::SetUp();
        // The check avoids registering "TestComfort" a second time when the fixture runs again.
        if (!ControlFactory::IsControlRegistered("TestComfort")) {
            ControlFactory::RegisterControl("TestComfort", ControlFactory::Make<TestComfort>());
        }
        AddReceiver("Pump context help");
        AddAnswering("Pump icon position").answers = {{"get screen pos", "40,30"}};
        // 200 money pays for the buy and the upgrade at 100 each and no more.
        Values::MONEY.Set(200);
        // The utility adds 4 on buying and 6 on upgrading; hartsAround gives the point sent to the
        // tank as "comfort 5,6".
        Build("<TestComfort><messageReceiver name=\"Pump\"/><position x=\"0\" y=\"0\"/>"
              "<cost usual=\"100\" upgraded=\"100\"/><sounds buy=\"pump_buy\" upgrade=\"pump_up\"/>"
              "<utility buyValue=\"4\" upgradeValue=\"6\" receiver=\"1 Utility dispatcher\" buyHintServer=\"Hints\"/>"
              "<icon textureId=\"pump_icon\"/><zOrderControl name=\"1 Aquarium bottom\"/><hartsAround x=\"5\" y=\"6\"/>"
              "</TestComfort>");
        Trace().clear();
    }
    void TearDown() override {
        container = nullptr;
        FishShopTest::TearDown();
    }
    // The control stores its step, None, Bought or Upgraded, under its receiver's name.
    static std::string State() { return PermanentStorage::GetLocalString("Pump"); }
};

TEST_F(ComfortTest, BuyAndUpgradeStateTableChargesOncePerStep) {
    EXPECT_EQ("true", SendMessageReply("Pump", "amount 0?"));
    EXPECT_EQ("100", SendMessageReply("Pump", "get cost"));
    // Buying tells the tank, hides the context help and shows the charge at the icon's point
    // 40,30.
    SendMessage("Pump", "Buy");
    EXPECT_EQ(Texts({"1 Aquarium bottom < comfort 5,6", "Pump context help < hide help", "Money effect < - 100,40,30"}),
              Join({TraceOf("1 Aquarium"), TraceOf("Pump context"), TraceOf("Money effect")}));
    LogCapture log;
    // A second Buy is refused with one error and no second charge.
    SendMessage("Pump", "Buy");  // a double click
    EXPECT_EQ(1, log.ErrorCount());
    EXPECT_EQ(100, Values::MONEY.Get());
    EXPECT_EQ("Bought", State());
    EXPECT_EQ(4, PermanentStorage::GetLocalInt("1 comfort level"));
    SendMessage("Pump", "Upgrade");
    // The second upgrade is refused like the double buy; the level is 4 + 6 = 10.
    SendMessage("Pump", "Upgrade");
    EXPECT_EQ(2, log.ErrorCount());
    EXPECT_EQ(0, Values::MONEY.Get());
    EXPECT_EQ("Upgraded", State());
    EXPECT_EQ(10, PermanentStorage::GetLocalInt("1 comfort level"));
    // Once upgraded, the cost reads the int maximum and the utility 0.
    EXPECT_EQ("2147483647", SendMessageReply("Pump", "get cost"));
    EXPECT_EQ(Float::ToString(0.0f), SendMessageReply("Pump", "get utility"));
    EXPECT_EQ(1u, TraceOf("1 Aquarium bottom").size());  // the upgrade sends no comfort
    // The step and the money survive a discard and reload of the storage.
    PermanentStorage::Discard();
    PermanentStorage::Load();
    EXPECT_EQ("Upgraded", State());
    EXPECT_EQ(0, Values::MONEY.Get());
}

TEST_F(ComfortTest, UpgradeBeforeBuyAndTooLittleMoneyChangeNothing) {
    LogCapture log;
    // Upgrading before buying is refused with an error.
    SendMessage("Pump", "Upgrade");
    EXPECT_EQ(1, log.ErrorCount());
    Values::MONEY.Set(99);
    // 99 is one short of the 100 cost: the notice shows and nothing changes.
    SendMessage("Pump", "Buy");
    EXPECT_EQ(Texts({"not enough money < show"}), TraceOf("not enough money"));
    EXPECT_EQ("None", State());
    EXPECT_EQ(99, Values::MONEY.Get());
}

TEST_F(ComfortTest, DeveloperKeyResetsTheStoredState) {
    SendMessage("Pump", "Buy");
    // A key-down event with this code, passed to the root through its mouse-move handler, puts the
    // stored step back to None.
    ObjectSmartPointer<MouseMoveEvent> key(new KeyDownEvent(0, 0, false, 0x74));
    container->GetRoot()->OnMouseMove(key);
    EXPECT_EQ("None", State());
}

// Money displays.

TEST_F(ShopTest, FloatingTextRisesTenUnitsAtHalfLifeAndIsGoneAtOne) {
    // After 0.5 s the text has risen 10, half of the 20 passed in, its alpha reads 1, and at 1 s
    // it is finished.
    FloatingTextEffect effect(0.0f, 0.0f, "+ 5", 20.0f, 1.0f, 1.5f, "money23", 1.5f);
    effect.Update(0.5f);
    EXPECT_FLOAT_EQ(10.0f, effect.GetRise());
    EXPECT_FLOAT_EQ(1.0f, effect.GetAlpha());  // capped
    EXPECT_FALSE(effect.IsFinished());
    effect.Update(0.5f);
    EXPECT_TRUE(effect.IsFinished());
}

TEST_F(ShopTest, MoneyEffectTakesTextAndPointAndRefusesOtherTexts) {
    Build("<MoneyEffectControl><position x=\"0\" y=\"0\"/><messageReceiver name=\"Money effect\"/></MoneyEffectControl>");
    const ObjectWeakPointer<MoneyEffectControl> effect = container->GetRoot().Cast<MoneyEffectControl>();
    // The text is the sign and amount, then the point after commas.
    SendMessage("Money effect", "- 150,400,350");
    EXPECT_EQ(1u, effect->GetEffectCount());
    LogCapture log;
    // Without the commas the text is refused with an error and no effect is added.
    SendMessage("Money effect", "- 150 400");
    EXPECT_EQ(1, log.ErrorCount());
    EXPECT_EQ(1u, effect->GetEffectCount());
    // After 1.21 s in three updates the effect has run out and is removed.
    effect->Update(0.6f);
    effect->Update(0.6f);
    effect->Update(0.01f);
    EXPECT_EQ(0u, effect->GetEffectCount());
    container = nullptr;
}

TEST_F(ShopTest, AMoneyTextNeverLeavesTheScreen) {
    widgets_test::AddFont("money23", 11, 3, 0, 10, 0, 10);
    const std::string text = "- $25";
    // The checks scale the font's string width and height by 1.5.
    const float half = static_cast<float>(Render::fonts.GetStringWidth(text, "money23")) * 1.5f / 2.0f;
    const float height = static_cast<float>(Render::fonts.GetFontHeight("money23")) * 1.5f;
    ASSERT_GT(half, 10.0f);
    const struct {
        float x, y;
        bool moves;
    } cases[] = {{790.0f, 590.0f, true}, {3.0f, -10.0f, true}, {400.0f, 300.0f, false}, {800.0f, 0.0f, true}};
    for (const auto& c : cases) {
        // The returned start keeps the text inside horizontally and, at the top of its 20-unit
        // rise, vertically.
        const FPoint start = MoneyEffectControl::KeepOnScreen(text, FPoint(c.x, c.y));
        EXPECT_GE(start._x - half, 0.0f) << c.x;
        EXPECT_LE(start._x + half, 800.0f) << c.x;
        EXPECT_GE(start._y, 0.0f) << c.y;
        EXPECT_LE(start._y + 20.0f + height, 600.0f) << c.y;  // at the top of its rise
        EXPECT_EQ(c.moves, start._x != c.x || start._y != c.y) << c.x << "," << c.y;
    }
}

std::string MoneyXml() {
    return "<MoneyControl><position x=\"0\" y=\"0\"/><options variableName=\"Money\" oldValueStoreTo=\"Old money\" "
           "font=\"money23\"/><CountingFlare flareLife=\"2.0\" flareOnce=\"true\" minFlarePause=\"0\" "
           "maxFlarePause=\"0\" beforeFirstFlare=\"2.0\"/></MoneyControl>";
}

TEST_F(ShopTest, MoneyControlCountsUpFromTheOldValueAndDownInHalfASecond) {
    // With 300 money and 100 stored as the old value, the display starts at 100 and counts up:
    // after 1 s it shows 200, and after 2.01 s it has stopped and stored 300.
    Values::MONEY.Set(300);
    PermanentStorage::SetLocalInt("Old money", 100);
    Build(MoneyXml());
    ObjectWeakPointer<MoneyControl> money = container->GetRoot().Cast<MoneyControl>();
    EXPECT_EQ(100, money->GetShownNumber());
    money->Update(1.0f);
    EXPECT_EQ(200, money->GetShownNumber());
    money->Update(1.0f);
    money->Update(0.01f);
    EXPECT_FALSE(money->IsCounting());
    EXPECT_EQ(300, PermanentStorage::GetLocalInt("Old money"));
    // Spending while idle: a 0.5 s count down.
    Values::MONEY.Set(200);
    money->Update(0.0f);
    EXPECT_EQ(300, money->GetShownNumber());
    // A fall from 300 to 200 takes 0.5 s: at 0.25 s it shows 250.
    money->Update(0.25f);
    EXPECT_EQ(250, money->GetShownNumber());
    // A change while counting is followed, and the count ends on the value reached.
    Values::MONEY.Set(100);
    // The count keeps its start of 300 and its 0.5 s but aims at 100: at 0.375 s it shows 300 -
    // 200 × 0.75 = 150, and at 0.5 s it ends on 100.
    money->Update(0.125f);
    EXPECT_EQ(150, money->GetShownNumber());
    money->Update(0.125f);
    money->Update(0.01f);
    EXPECT_EQ(100, money->GetShownNumber());
    EXPECT_FALSE(money->IsCounting());
    // Destroying the control stores the shown 100 as the old value.
    container = nullptr;
    EXPECT_EQ(100, PermanentStorage::GetLocalInt("Old money"));
}

TEST_F(ShopTest, MoneyControlWithoutOldValueShowsAtOnce) {
    // With no old value stored, the display shows 300 at once and stores it.
    Values::MONEY.Set(300);
    Build(MoneyXml());
    EXPECT_FALSE(container->GetRoot().Cast<MoneyControl>()->IsCounting());
    EXPECT_EQ(300, PermanentStorage::GetLocalInt("Old money"));
    container = nullptr;
}

TEST_F(ShopTest, IfMoneyShowsEnoughAtEqualCost) {
    AddTemplate("Rich", "<FixedChildrenListControl><position x=\"0\" y=\"0\"/></FixedChildrenListControl>");
    AddTemplate("Poor", "<FixedChildrenListControl><position x=\"1\" y=\"0\"/></FixedChildrenListControl>");
    // Money equal to the cost counts as enough.
    Values::MONEY.Set(50);
    Build("<IfMoneyControl cost=\"50\"><position x=\"0\" y=\"0\"/><enough templateName=\"Rich\"/>"
          "<notEnough templateName=\"Poor\"/></IfMoneyControl>");
    ObjectWeakPointer<IfMoneyControl> holder = container->GetRoot().Cast<IfMoneyControl>();
    EXPECT_TRUE(holder->IsShowingEnough());
    Values::MONEY.Set(49);
    // The choice is made again on update, so 49 now shows the not-enough child.
    holder->Update(0.0f);
    EXPECT_FALSE(holder->IsShowingEnough());
    container = nullptr;
}

// Shop item icons.

class ItemIconTest : public FishShopTest {
protected:
    // Adds a beauty sameness table of 100, 50, the fern's receivers, its template and a dispatcher
    // that buys at 40, sells at 20 and adds a utility of 8, with tutorial messages s, o, c and d;
    // money starts at 100.
    void SetUp() override {
        FishShopTest::SetUp();
        Add("<SamenessInfoDefinition><messageReceiver name=\"Beauty sameness info\"/><percents _1=\"50\"/>"
            "</SamenessInfoDefinition>");
        for (const char* name : {"Fern icon", "Shop drag sensor", "Shop dragger", "Screen", "Sell target"}) {
            AddReceiver(name);
        }
        // replyTo is left empty; the dispatcher fills in its own receiver name during the drag, as
        // checked below.
        AddTemplate("FernItem", "<TestFloorItem><createInDragging x=\"0\" y=\"0\" replyTo=\"\"/></TestFloorItem>");
        Values::MONEY.Set(100);
        Build("<ItemIconDispatcherControl><position x=\"0\" y=\"0\"/><messageReceiver name=\"Fern dispatcher\"/>"
              "<SpecialMessage messagesFileName=\"tips.xml\" textWidth=\"200\" x=\"300\" y=\"400\" visibleTime=\"2.0\"/>"
              "<item tankId=\"1\" tankItemId=\"Fern\" iconTextureId=\"fern_icon\" playerBuyCost=\"40\" "
              "playerSellCost=\"20\" itemTemplateName=\"FernItem\"/><sellDialog cancelMessage=\"fern cancel\"/>"
              "<utility value=\"8\" receiver=\"1 Utility dispatcher\" buyHintServer=\"Hints\"/>"
              "<TutorialPurchase><started receiver=\"Tutorial\" message=\"s\"/><onSand receiver=\"Tutorial\" "
              "message=\"o\"/><cancelled receiver=\"Tutorial\" message=\"c\"/><complete receiver=\"Tutorial\" "
              "message=\"d\"/></TutorialPurchase></ItemIconDispatcherControl>");
        Trace().clear();
    }
    void TearDown() override {
        container = nullptr;
        FishShopTest::TearDown();
    }
    static void Icon(const std::string& message) { SendMessage("Fern dispatcher", message); }
};

TEST_F(ItemIconTest, PurchaseRoadSendsAndStoresInOrder) {
    // The mouse stands at 100,200 when the drag starts.
    Move(100, 200);
    Icon("mouse down");
    Icon("drag over");
    EXPECT_EQ("Fern dispatcher", TemplateLib::GetTemplate("FernItem")->GetFirstChildElement("createInDragging")
                                     ->GetStringAttribute("replyTo"));
    Trace().clear();
    // Placing charges 40, shows the icon back and flashes the beauty meter; the effect is traced
    // at 100,250.
    Icon("placed");
    EXPECT_EQ(Texts({"Money effect < - 40,100,250", "Fern icon < show", "beauty flash < flash"}),
              Join({TraceOf("Money effect"), TraceOf("Fern icon"), TraceOf("beauty flash")}));
    EXPECT_EQ(60, Values::MONEY.Get());
    EXPECT_EQ(1, PermanentStorage::GetLocalInt("1 Fern amount"));
    EXPECT_EQ(8, PermanentStorage::GetLocalInt("1 beauty level"));
    EXPECT_EQ("beauty bar < no hint", TraceOf("beauty bar").back());
    // A repeated "placed" charges nothing.
    LogCapture log;
    // Placing again without a new drag logs an error and charges nothing.
    Icon("placed");
    EXPECT_EQ(60, Values::MONEY.Get());
    EXPECT_EQ(1, log.ErrorCount());
    // The second one is worth half.
    Icon("mouse down");
    Icon("drag over");
    // The second fern adds 8 × 50 percent = 4, bringing the level to 12; after the reload the
    // money is 60 - 40 = 20.
    Icon("placed");
    EXPECT_EQ(12, PermanentStorage::GetLocalInt("1 beauty level"));
    PermanentStorage::Discard();
    PermanentStorage::Load();
    EXPECT_EQ(20, Values::MONEY.Get());
}

// A plant that is not made in the tank under the mouse is not bought: the drag ends, the icon comes
// back, the buyer sees the shop's notice and no money goes.
TEST_F(ItemIconTest, APlantThatCannotBeMadeInTheHandChargesNothing) {
    // Two ways the plant fails in the hand: its template has no createInDragging, or the tank
    // refuses to add it.
    const struct {
        const char* name;
        const char* fern;  // the FernItem template
        const char* tankAnswer;
    } cases[] = {
        {"no createInDragging", "<TestFloorItem/>", "true"},
        {"the tank refuses it", "<TestFloorItem><createInDragging x=\"0\" y=\"0\" replyTo=\"\"/></TestFloorItem>",
         "false"},
    };
    for (const auto& c : cases) {
        // The template is swapped for each case, and the tank's answer set to match.
        TemplateLib::RemoveTemplate("FernItem");
        AddTemplate("FernItem", c.fern);
        tankAnswers->answers["add FernItem"] = c.tankAnswer;
        Trace().clear();
        Icon("mouse down");
        Icon("drag over");
        EXPECT_FALSE(container->GetRoot().Cast<ItemIconDispatcherControl>()->IsPlacing()) << c.name;
        EXPECT_EQ(Texts({"Fern icon < hide", "Fern icon < show"}), TraceOf("Fern icon")) << c.name;
        EXPECT_EQ(Texts({"purchase failed < show"}), TraceOf("purchase failed")) << c.name;
        EXPECT_EQ(100, Values::MONEY.Get()) << c.name;
        EXPECT_EQ(0, PermanentStorage::GetLocalIntOrDef("1 Fern amount", 0)) << c.name;
        // Nothing of the template is left unread: no check of the code fails as it goes.
        LogCapture removal;
        TemplateLib::RemoveTemplate("FernItem");
        AddTemplate("FernItem", c.fern);
        EXPECT_FALSE(removal.Contains("Assertion failed")) << c.name << removal.Text();
    }
}

// A plant let go on the shop's panel or off the sand goes back with a word; one dropped in the
// basket was taken back on purpose.
TEST_F(ItemIconTest, APlantLetGoOffTheSandSaysWhyItWentBack) {
    AddReceiver("plant went back");
    // Each case is a road of messages and whether "plant went back" is shown.
    const struct {
        const char* name;
        std::vector<std::string> road;
        bool isTold;
    } cases[] = {
        {"released on the panel", {"mouse down", "mouse up"}, true},
        {"dropped off the sand", {"mouse down", "drag over", "misplaced"}, true},
        {"dropped in the basket", {"mouse down", "drag over", "cancelled", "cancel animation played"}, false},
    };
    for (const auto& c : cases) {
        Trace().clear();
        for (const std::string& message : c.road) Icon(message);
        // The notice goes out when the plant is let go on the panel or off the sand, not when
        // cancelled into the basket; no road charges money.
        EXPECT_EQ(c.isTold ? Texts({"plant went back < show"}) : Texts(), TraceOf("plant went back")) << c.name;
        EXPECT_EQ(100, Values::MONEY.Get()) << c.name;
    }
}

TEST_F(ItemIconTest, NotEnoughMoneyStillStartsTheTutorial) {
    Values::WANT_TUTORIAL.Set(true);
    // 39 is one short of 40: the notice shows, the tutorial's start message still follows it, and
    // no drag begins.
    Values::MONEY.Set(39);
    Icon("mouse down");
    EXPECT_EQ(Texts({"not enough money < show", "Tutorial < s"}), Trace());
    EXPECT_FALSE(container->GetRoot().Cast<ItemIconDispatcherControl>()->IsPlacing());
}

TEST_F(ItemIconTest, SellDialogTemplateFollowsTheFallingQuestion) {
    // Two ferns are owned, so a sale would take the second's 8 × 50 percent = 4 from the level.
    PermanentStorage::SetLocalInt("1 Fern amount", 2);
    // With Bronze's range at 10 to 20, 14 - 4 = 10 stays in range and gets the plain dialog, while
    // 12 - 4 = 8 falls below and gets the minus dialog.
    for (const auto& c : {std::make_pair(14, "FernSellDialogTemplate"), std::make_pair(12, "FernSellDialogMinusTemplate")}) {
        PermanentStorage::SetLocalInt("1 beauty level", c.first);
        PermanentStorage::SetLocalString("1 Cup", "Bronze");
        Trace().clear();
        Icon("show sell dialog on basket");
        // The dialog's ok message is "basket sell ok", the one the sale test sends.
        EXPECT_EQ(Texts({std::string("Shop modal dialog < template ") + c.second,
                         "Shop modal dialog < defineText [okMessage] basket sell ok",
                         "Shop modal dialog < create instance"}),
                  TraceOf("Shop modal dialog"));
    }
}

TEST_F(ItemIconTest, SaleRefundsOnceAndNothingToSellIsIgnored) {
    // One fern at level 8: selling it takes the full 8, its value at 100 percent.
    PermanentStorage::SetLocalInt("1 Fern amount", 1);
    PermanentStorage::SetLocalInt("1 beauty level", 8);
    Icon("basket sell ok");
    // The refund effect shows + 20 at the point 750,110.
    EXPECT_EQ(Texts({"Money effect < + 20,750,110"}), TraceOf("Money effect"));
    // After the sell animation has played, the money, amount and level read as sold.
    Icon("sell animation played");
    EXPECT_EQ(120, Values::MONEY.Get());
    EXPECT_EQ(0, PermanentStorage::GetLocalInt("1 Fern amount"));
    EXPECT_EQ(0, PermanentStorage::GetLocalInt("1 beauty level"));
    LogCapture log;
    // With nothing left, the right-click dialog and its ok each log an error and refund nothing.
    Icon("show sell dialog on right click");
    Icon("right click sell ok");
    EXPECT_EQ(120, Values::MONEY.Get());
    EXPECT_EQ(0, PermanentStorage::GetLocalInt("1 Fern amount"));
    EXPECT_EQ(2, log.ErrorCount());
    // Destroying the control with the amount at 0 removes the stored amount's name.
    container = nullptr;
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("1 Fern amount"));
}

// The catalogue.

// Two fish, a decoration whose sale divides by 0, and a piece of equipment.
std::string CatalogueXml() {
    // Stars come from the price steps: 99 is under the _2 step of 100 and gets 1, 150 gets 2, 800
    // reaches _5 and gets 5.
    const std::string cupsAndStars =
        "<cupUtility bronze=\"10\" silver=\"20\" gold=\"30\"/><starsPrice _2=\"100\" _3=\"200\" _4=\"400\" _5=\"800\"/>";
    return "<ShopContentDefinition tankId=\"1\"><messageReceiver name=\"Shop content 1\"/>"
           "<Fish>" + cupsAndStars + "<sale mul=\"1\" add=\"2\" div=\"2\"/>"
           "<fish id=\"Zebra\" cost=\"800\" minInGameField=\"0\" maxInGameField=\"2\"/>"
           "<fish id=\"Gold\" cost=\"150\" minInGameField=\"1\" maxInGameField=\"3\"/></Fish>"
           "<Beauty>" + cupsAndStars + "<sale mul=\"2\" add=\"1\" div=\"0\"/><item id=\"Shell\" cost=\"99\"/></Beauty>"
           "<Comfort>" + cupsAndStars + "<comfort id=\"Pump\" buyCost=\"50\" upgradeCost=\"150\"/></Comfort>"
           "</ShopContentDefinition>";
}

TEST_F(ShopTest, CatalogueMakesCollectionsScreenTemplateAndMetersThatLiveWithIt) {
    RegisterCommonDefinitionClasses();
    // The content's templates: meters with the catalogue's parameters, the shop screen with its
    // shelves, and one collection a good that shows what it was handed.
    AddTemplate("UtilityDispatcherTemplate",
                "<UtilityDispatcherDefinition><messageReceiver name=\"[utilityMessageReceiver]\"/>"
                "<cup variableName=\"[tankId] Cup\"/><wonCup receiver=\"Cups\" message=\"won\"/>"
                "<first100Percents receiver=\"Cups\" message=\"full \"/>" +
                    MeterGroup("fish", "[fishBronzeCupLevel]", "[fishSilverCupLevel]", "[fishGoldCupLevel]", "[tankId]") +
                    MeterGroup("beauty", "[beautyBronzeCupLevel]", "[beautySilverCupLevel]", "[beautyGoldCupLevel]",
                               "[tankId]") +
                    MeterGroup("comfort", "[comfortBronzeCupLevel]", "[comfortSilverCupLevel]",
                               "[comfortGoldCupLevel]", "[tankId]") +
                    "</UtilityDispatcherDefinition>");
    AddTemplate("AnyShopTemplate",
                "<Shop checkpoints=\"[comfortScrollCheckpoints] [beautyScrollCheckpoints] [fishScrollCheckpoints]\" "
                "tank=\"[tankId]\"><_ComfortScrollBackChildren_/><_ComfortScrollIconChildren_/>"
                "<_BeautyScrollBackChildren_/><_BeautyScrollIconChildren_/><_FishScrollBackChildren_/>"
                "<_FishScrollIconChildren_/></Shop>");
    for (const char* id : {"Gold", "Zebra", "Shell"}) {
        AddTemplate(std::string(id) + "TemplateCollection",
                    "<base><Template templateName=\"" + std::string(id) +
                        " entry\"><Entry buy=\"[playerBuyCost]\" sell=\"[playerSellCost]\" stars=\"[stars]\" "
                        "utility=\"[utility]\" meters=\"[utilityMessageReceiver]\" tank=\"[tankId]\"/></Template></base>");
    }
    AddTemplate("1 PumpTemplateCollection",
                "<base><Template templateName=\"Pump entry\"><Entry buy=\"[buyCost]\" upgrade=\"[upgradeCost]\" "
                "buyUtility=\"[buyUtility]\" upgradeUtility=\"[upgradeUtility]\" buyStars=\"[buyStars]\" "
                "upgradeStars=\"[upgradeStars]\" meters=\"[utilityMessageReceiver]\"/></Template></base>");
    LogCapture log;
    // Building the catalogue fills the templates above with its numbers, makes the meters from the
    // meters template and registers "Shop content 1".
    ObjectWeakPointer<Definition> catalogue = Add(CatalogueXml());
    ASSERT_TRUE(catalogue.InstanceOf<ShopContentDefinition>());
    // A sale that divides by 0 is the one report; it sells at 0.
    EXPECT_EQ(1, log.ErrorCount()) << log.Text();
    EXPECT_TRUE(log.Contains("A sale with div 0 sells at 0"));

    // Gold: buy 150, sell (150 + 2) / 2 = 76 with the fish's mul of 1, 2 stars since 150 lies
    // between the 100 and 200 steps; its utility equals its cost.
    EXPECT_EQ("<Entry buy=\"150\" sell=\"76\" stars=\"2\" utility=\"150\" meters=\"1 Utility dispatcher\" tank=\"1\"/>",
              content_test::Text(TemplateLib::GetTemplate("Gold entry")));
    // Zebra: (800 + 2) / 2 = 401, and 800 reaches the top star step.
    EXPECT_EQ("<Entry buy=\"800\" sell=\"401\" stars=\"5\" utility=\"800\" meters=\"1 Utility dispatcher\" tank=\"1\"/>",
              content_test::Text(TemplateLib::GetTemplate("Zebra entry")));
    // Shell's 99 is under the first star step, so 1 star; the divide by 0 sells it at 0.
    EXPECT_EQ("<Entry buy=\"99\" sell=\"0\" stars=\"1\" utility=\"99\" meters=\"1 Utility dispatcher\" tank=\"1\"/>",
              content_test::Text(TemplateLib::GetTemplate("Shell entry")));
    // The pump's buy of 50 gets 1 star and its upgrade of 150 gets 2.
    EXPECT_EQ("<Entry buy=\"50\" upgrade=\"150\" buyUtility=\"50\" upgradeUtility=\"150\" buyStars=\"1\" "
              "upgradeStars=\"2\" meters=\"1 Utility dispatcher\"/>",
              content_test::Text(TemplateLib::GetTemplate("Pump entry")));

    // The shelves: comfort, beauty, fish, each one background tile and its icons in document order.
    const std::string back = "<TemplateInstanceControl><position x=\"0\" y=\"0\"/>"
                             "<base templateName=\"ScrollBackTemplate\"/></TemplateInstanceControl>";
    const auto icon = [](const std::string& id) {
        return "<TemplateInstanceControl><position x=\"0\" y=\"0\"/><base templateName=\"1 " + id +
               "IconTemplate\"/></TemplateInstanceControl>";
    };
    // The checkpoints and tank placeholders are filled with the catalogue's values, and each
    // scroll children element is replaced by a children element holding the tiles or icons.
    EXPECT_EQ("<Shop checkpoints=\"1 1 1\" tank=\"1\"><children>" + back + "</children><children>" + icon("Pump") +
                  "</children><children>" + back + "</children><children>" + icon("Shell") + "</children><children>" +
                  back + "</children><children>" + icon("Zebra") + icon("Gold") + "</children></Shop>",
              content_test::Text(TemplateLib::GetTemplate("Aquarium1Template")));

    // The ranges come back in a map keyed by fish id, so Gold sorts before Zebra though Zebra
    // comes first in the document.
    const std::map<std::string, ShopContentDefinition::FishRange> fish =
        catalogue.Cast<ShopContentDefinition>()->GetAllFish();
    ASSERT_EQ(2u, fish.size());
    EXPECT_EQ("Gold", fish.begin()->first);
    EXPECT_EQ(1, fish.at("Gold").minInGameField);
    EXPECT_EQ(3, fish.at("Gold").maxInGameField);
    EXPECT_EQ(2, fish.at("Zebra").maxInGameField);

    // The meters answer under the tank's name while the catalogue lives, and nothing is left after it.
    EXPECT_TRUE(IsReceiver("1 Utility dispatcher"));
    EXPECT_TRUE(IsReceiver("Shop content 1"));
    // Destroying the catalogue removes the meters' receiver, its own receiver and the templates
    // checked below, and logs no further error.
    definitions.clear();
    EXPECT_FALSE(IsReceiver("1 Utility dispatcher"));
    EXPECT_FALSE(IsReceiver("Shop content 1"));
    for (const char* name : {"Gold entry", "Pump entry", "Aquarium1Template"}) {
        EXPECT_FALSE(TemplateLib::HasTemplate(name)) << name;
    }
    EXPECT_EQ(1, log.ErrorCount()) << log.Text();
}

// Read for a level's fish behind the board: the fish ranges and the receiver, nothing of the shop's
// (no template, no meters, the sale that divides by 0 not even read), and nothing left unread.
TEST_F(ShopTest, ACatalogueReadForItsFishRangesKeepsThemAloneAndMakesNothingOfTheShops) {
    RegisterCommonDefinitionClasses();
    LogCapture log;
    ObjectWeakPointer<Definition> catalogue;
    {
        // The scope marks the file as read for its fish ranges only while the catalogue is built.
        const ControlFactory::FileUseScope use(ShopContentDefinition::FISH_RANGES_USE);
        catalogue = Add(CatalogueXml());
    }
    ASSERT_TRUE(catalogue.InstanceOf<ShopContentDefinition>());
    // No error: the beauty sale that divides by 0 is not read in this use.
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
    const std::map<std::string, ShopContentDefinition::FishRange> fish =
        catalogue.Cast<ShopContentDefinition>()->GetAllFish();
    ASSERT_EQ(2u, fish.size());
    EXPECT_EQ(1, fish.at("Gold").minInGameField);
    EXPECT_EQ(3, fish.at("Gold").maxInGameField);
    // Zebra's minimum of 0 is read as it stands.
    EXPECT_EQ(0, fish.at("Zebra").minInGameField);
    EXPECT_EQ(2, fish.at("Zebra").maxInGameField);
    EXPECT_TRUE(IsReceiver("Shop content 1"));
    // The catalogue's receiver is there, but no meters are made.
    EXPECT_FALSE(IsReceiver("1 Utility dispatcher"));
    for (const char* name : {"Gold entry", "Pump entry", "Aquarium1Template"}) {
        EXPECT_FALSE(TemplateLib::HasTemplate(name)) << name;
    }
}

}  // namespace
