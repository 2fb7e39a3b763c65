// The background tank's stocking: which kinds it keeps, how many fish of each, the fixed layouts
// in turn, and the catalogues it looks for.
#include <gtest/gtest.h>

#include <set>

#include "aquarium/BackGroundDefinition.h"
#include "aquarium/StoredValues.h"
#include "content/TemplateLib.h"
#include "core/PermanentStorage.h"
#include "core/Random.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "tests/aquarium/AquariumTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace aquarium_test;
using testing_support::LogCapture;
using Catalogue = BackGroundDefinition::Catalogue;
using Names = std::vector<std::string>;

// Builds a catalogue that maps each kind name to a FishRange made from the pair's two numbers,
// assigning through operator[] so that a repeated name keeps only its last range.
Catalogue Fish(std::initializer_list<std::pair<std::string, std::pair<int, int>>> ranges) {
    Catalogue catalogue;
    for (const auto& r : ranges) catalogue[r.first] = ShopContentDefinition::FishRange{r.second.first, r.second.second};
    return catalogue;
}

// Stocks the background tank from definition text and reads back what was stored under "Back
// tank", so each test checks the stored record rather than any drawing.
class BackGroundTest : public AquariumTest {
protected:
    void SetUp() override {
        AquariumTest::SetUp();
        // Every kind the tests use, "Zero" included, gets a "<kind>ControlTemplate" whose
        // FishControl carries that kind, which is the attribute Stock reads back to name a fish.
        for (const char* kind : {"A", "B", "C", "D", "E", "F", "G", "H", "Zero"}) {
            AddTemplate(std::string(kind) + "ControlTemplate", std::string("<FishControl kind=\"") + kind + "\"/>");
        }
        // Only layouts 1 and 3 are defined. Their children carry a name and no kind, so Stock
        // reports them as "Rock one", "Rock three" and "Weed three".
        AddTemplate("BackGround1Template", "<Layout><Rock name=\"one\"/></Layout>");
        AddTemplate("BackGround3Template", "<Layout><Rock name=\"three\"/><Weed name=\"three\"/></Layout>");
    }
    // Runs the stocking of the element text and gives the record's children as "kind" or "name".
    Names Stock(const std::string& text, const std::vector<Catalogue>& catalogues) {
        // The document parses the text between the two pointers, and its root is passed to the
        // stocking as the definition element.
        ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
        BackGroundDefinition::Stock(document->GetRoot(), catalogues);
        Names names;
        // The record is read under "Back tank", the zOrder name that Element always writes, so
        // every stocking in these tests lands in the same record.
        const ObjectWeakPointer<XmlElement> record = PermanentStorage::GetLocalXml("Back tank");
        // A child with a kind attribute is a fish and reports the kind, while any other child is a
        // layout piece and reports "<element> <name>".
        for (ObjectWeakPointer<XmlElement> e = record->GetFirstChildElement(); e != NULL; e = e->GetNextElement()) {
            names.push_back(e->HasAttribute("kind") ? e->GetStringAttribute("kind") : e->GetName() + " " + e->GetStringAttribute("name"));
        }
        return names;
    }
    // Builds the definition with zOrder fixed to "Back tank". The options text goes inside
    // <options>, minimum defaults to an empty list, and order is appended as extra attributes of
    // <variables>.
    static std::string Element(const std::string& options, const std::string& minimum = "<minimum/>",
                               const std::string& order = "") {
        return "<BackGroundDefinition><variables zOrder=\"Back tank\"" + order + "/><options " + options + "/>" +
               minimum + "</BackGroundDefinition>";
    }
    // Stores the held count under "<tank> <kind>"; for example, Hold(2, "A", 1) sets the count for
    // "2 A" to 1.
    static void Hold(int tank, const std::string& kind, int n) {
        Values::AMOUNT.For(std::to_string(tank) + " " + kind).Set(n);
    }
    // A set drops repeated names, so comparing its size with the list's size detects a kind that
    // was stocked twice.
    static std::set<std::string> Kinds(const Names& names) { return std::set<std::string>(names.begin(), names.end()); }
};

TEST_F(BackGroundTest, ThreeHeldKindsKeepTwoAndEightKeepFourToSeven) {
    const Catalogue all = Fish({{"A", {1, 1}}, {"B", {1, 1}}, {"C", {1, 1}}, {"D", {1, 1}}, {"E", {1, 1}},
                                {"F", {1, 1}}, {"G", {1, 1}}, {"H", {1, 1}}});
    // Tank 1 holds three kinds, and only tank 1's catalogue is filled; the other two are empty.
    for (const char* kind : {"A", "B", "C"}) Hold(1, kind, 1);
    // Every one of 30 seeds must give exactly two kinds, so the result for three held kinds does
    // not depend on the random draw.
    for (int seed = 0; seed < 30; ++seed) {
        Random::Seed(seed);
        EXPECT_EQ(2u, Stock(Element("fishKindMin=\"0\" fishKindMax=\"10\""), {all, {}, {}}).size()) << seed;
    }
    // D to H are added with a count of 2 each, so eight kinds are held in all.
    for (const char* kind : {"D", "E", "F", "G", "H"}) Hold(1, kind, 2);
    std::set<std::size_t> counts;
    Random::Seed(77);
    for (int run = 0; run < 200; ++run) {
        const Names names = Stock(Element("fishKindMin=\"0\" fishKindMax=\"10\""), {all, {}, {}});
        // Every range is {1, 1}, so a kind held twice in one tank must still show up only once.
        EXPECT_EQ(names.size(), Kinds(names).size());
        counts.insert(names.size());
    }
    // Over 200 runs, each of 4, 5, 6 and 7 kinds must appear, and no other count may appear.
    EXPECT_EQ((std::set<std::size_t>{4, 5, 6, 7}), counts);
    // At most fishKindMax before the reduction: two stay two.
    Random::Seed(1);
    // With eight kinds held and fishKindMax 2, the result is still exactly two.
    EXPECT_EQ(2u, Stock(Element("fishKindMin=\"0\" fishKindMax=\"2\""), {all, {}, {}}).size());
}

TEST_F(BackGroundTest, TheMinimumListFillsUpAndKindsHeldTwiceDrawTwice) {
    const Catalogue one = Fish({{"A", {1, 1}}, {"B", {1, 1}}, {"C", {1, 1}}});
    Hold(1, "A", 3);
    const std::string minimum = "<minimum fish1=\"A\" fish2=\"B\" fish4=\"C\"/>";
    // Only A is held, so fishKindMin 2 brings the result up to two kinds, giving A and then B.
    EXPECT_EQ((Names{"A", "B"}), Stock(Element("fishKindMin=\"2\" fishKindMax=\"5\"", minimum), {one, {}, {}}));
    // The held A already meets fishKindMin 1, so nothing is taken from the list.
    EXPECT_EQ((Names{"A"}), Stock(Element("fishKindMin=\"1\" fishKindMax=\"5\"", minimum), {one, {}, {}}));
    // fish3 is missing, so C is never read.
    EXPECT_EQ((Names{"A", "B"}), Stock(Element("fishKindMin=\"9\" fishKindMax=\"5\"", minimum), {one, {}, {}}));
    Hold(2, "A", 1);
    // A is held in tanks 1 and 2, and both catalogues sell it, so it is stocked once for each
    // tank.
    EXPECT_EQ((Names{"A", "A"}), Stock(Element("fishKindMin=\"0\" fishKindMax=\"5\""), {one, one, {}}));
}

TEST_F(BackGroundTest, EachKindGetsANumberFromItsRangeAndAZeroRangeNone) {
    Hold(1, "A", 1);
    Hold(1, "Zero", 1);
    std::set<std::size_t> counts;
    Random::Seed(78);
    for (int run = 0; run < 100; ++run) {
        // The range {2, 5} sets how many A fish are stocked, while the held "Zero" kind has the
        // range {0, 0}.
        const Names names = Stock(Element("fishKindMin=\"0\" fishKindMax=\"5\""),
                                  {Fish({{"A", {2, 5}}, {"Zero", {0, 0}}}), {}, {}});
        // Any name other than A would mean that "Zero" produced a fish.
        for (const std::string& n : names) EXPECT_EQ("A", n);
        counts.insert(names.size());
    }
    // Both ends of the range must be reached in 100 runs: 2, 3, 4 and 5 fish, and nothing outside
    // that.
    EXPECT_EQ((std::set<std::size_t>{2, 3, 4, 5}), counts);
}

TEST_F(BackGroundTest, OnlyGivesExactlyOneFishOfItsKindAndTheLayoutStillFollows) {
    Hold(1, "A", 1);
    // Counter 1 with amount 3 picks BackGround1Template.
    PermanentStorage::SetLocalString("Back layout", "1");
    const std::string order = " order=\"Back layout\" amount=\"3\"";
    // Only B is stocked: one fish, even though tank 2's range is 4 to 6. The held A and
    // fishKindMin 3 add nothing, and the layout follows after the fish.
    EXPECT_EQ((Names{"B", "Rock one"}),
              Stock(Element("fishKindMin=\"3\" fishKindMax=\"5\" only=\"B\"", "", order),
                    {Fish({{"A", {1, 1}}}), Fish({{"B", {4, 6}}}), Fish({{"B", {0, 0}}})}));
    // A kind no catalogue lists is reported and gets no fish.
    LogCapture log;
    EXPECT_EQ((Names{}), Stock(Element("fishKindMin=\"0\" fishKindMax=\"5\" only=\"Q\""), {{}, {}, {}}));
    // The unknown kind must be logged as an assertion failure.
    EXPECT_TRUE(log.Contains("Assertion failed: false")) << log.Text();
}

TEST_F(BackGroundTest, TheLayoutCounterWrapsAndNullAddsNoLayout) {
    // The layout counter starts at the last layout, 3 of amount 3.
    PermanentStorage::SetLocalString("Back layout", "3");
    const std::string order = " order=\"Back layout\" amount=\"3\"";
    // A player without fish and without a minimum list: the old record goes, the layout comes.
    PermanentStorage::SetLocalXml("Back tank", ObjectSmartPointer<XmlElement>(new XmlElement("ZOrderControlState")));
    PermanentStorage::GetLocalXml("Back tank")->AppendChild(ObjectSmartPointer<XmlElement>(new XmlElement("Old")));
    // Layout 3 is shown, and "Old" is gone from the record.
    EXPECT_EQ((Names{"Rock three", "Weed three"}), Stock(Element("fishKindMin=\"0\" fishKindMax=\"5\"", "<minimum/>", order), {{}, {}, {}}));
    // After layout 3 of 3 has been used, the counter moves on to 1 rather than 4.
    EXPECT_EQ("1", PermanentStorage::GetLocalString("Back layout"));
    // The next stocking uses layout 1 and moves the counter on to 2.
    EXPECT_EQ((Names{"Rock one"}), Stock(Element("fishKindMin=\"0\" fishKindMax=\"5\"", "<minimum/>", order), {{}, {}, {}}));
    EXPECT_EQ("2", PermanentStorage::GetLocalString("Back layout"));
    // With no order attributes, no layout is added and the counter is left at 2.
    EXPECT_EQ((Names{}), Stock(Element("fishKindMin=\"0\" fishKindMax=\"5\""), {{}, {}, {}}));
    EXPECT_EQ("2", PermanentStorage::GetLocalString("Back layout"));
}

// A fish counts by the number of its tank: the first catalogue is tank 1's and is read with the
// counts "1 <kind> amount", the second tank 2's with "2 <kind> amount", and so on.
TEST_F(BackGroundTest, EachTanksFishCountByThatTanksNumber) {
    // Each tank's catalogue sells exactly one kind: tank 1 sells A, tank 2 sells B and tank 3
    // sells C.
    const std::vector<Catalogue> tanks = {Fish({{"A", {1, 1}}}), Fish({{"B", {1, 1}}}), Fish({{"C", {1, 1}}})};
    const std::string element = Element("fishKindMin=\"0\" fishKindMax=\"5\"");
    for (int tank = 1; tank <= 3; ++tank) {
        // Tank 1 maps to 'A', tank 2 to 'B' and tank 3 to 'C'.
        const std::string kind(1, static_cast<char>('A' + tank - 1));
        Hold(tank, kind, 1);
        EXPECT_EQ(Names{kind}, Stock(element, tanks))
            << "a fish of tank " << tank << " counted as '" << tank << " " << kind << " amount' is not behind the board";
        // The count is set back to zero so that the next step sees no fish of this kind.
        Hold(tank, kind, 0);
        // Held under the number of another tank, whose catalogue does not sell it: no fish.
        Hold(tank % 3 + 1, kind, 1);
        EXPECT_EQ(Names{}, Stock(element, tanks))
            << "the count '" << tank % 3 + 1 << " " << kind << "' brings a fish that tank " << tank % 3 + 1
            << " does not sell";
        Hold(tank % 3 + 1, kind, 0);
    }
}

// The definition takes the catalogues "1 Fish Database" up to the number of tanks that tanks.xml
// lists, and tells a missing one.
TEST_F(BackGroundTest, TheDefinitionLooksForTheCatalogueOfEveryTankThatTanksXmlLists) {
    // The check runs with three tanks and then with two, so that catalogue 3 is looked up only in
    // the first run.
    for (const int count : {3, 2}) {
        std::string tanks = "<Tanks>";
        for (int t = 0; t < count; ++t) tanks += "<tank name=\"T\" catalogue=\"c.xml\"/>";
        // The tanks file gets count <tank> entries, written into the fixture's directory.
        testing_support::WriteFile(dir + BackGroundDefinition::TANKS_FILE, tanks + "</Tanks>");
        EXPECT_EQ(count, BackGroundDefinition::CountTanks());
        LogCapture log;
        const std::string text = Element("fishKindMin=\"0\" fishKindMax=\"5\"");
        ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
        { BackGroundDefinition definition(document->GetRoot()); }
        for (int t = 1; t <= 4; ++t) {
            const std::string name = std::to_string(t) + " Fish Database";
            // Catalogue t must be looked up, and reported missing, exactly when t is within the
            // tank count; for example, with two tanks only "1 Fish Database" and "2 Fish Database"
            // appear in the log.
            EXPECT_EQ(t <= count, log.Contains("Message receiver '" + name + "' not found"))
                << name << " with " << count << " tanks: " << log.Text();
        }
        // Constructing the definition must mark its whole element tree as visited.
        EXPECT_TRUE(document->GetRoot()->IsVisitedTree());
        // Constructing the definition alone leaves the "Back tank" record without children.
        EXPECT_TRUE(PermanentStorage::GetLocalXml("Back tank")->GetFirstChildElement() == NULL);
    }
}

}  // namespace
