// The tank's contents in each player's storage: saved around player changes and commits, rebuilt
// from the record or from the default layout, and a record read back saved byte for byte.
#include <gtest/gtest.h>

#include "aquarium/StoredValues.h"
#include "content/TemplateLib.h"
#include "core/DataFolder.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/SetAsideFile.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "tests/aquarium/AquariumTestSupport.h"
#include "tests/aquarium/FishTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace aquarium_test;
using testing_support::LogCapture;
using Names = std::vector<std::string>;

class TankStateTest : public AquariumTest {
protected:
    Point PositionOf(const std::string& name) {
        const ObjectWeakPointer<TestTankItem> item = Item(name);
        return item != NULL ? item->GetInParentPos() : Point(-1, -1);
    }
    // The active player's tank record holding the records.
    static void StoreRecords(const std::string& records) {
        const std::string text = "<ZOrderControlState>" + records + "</ZOrderControlState>";
        ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
        PermanentStorage::SetLocalXml(ScreenNames::tank, ObjectSmartPointer<XmlElement>(new XmlElement(document->GetRoot())));
    }
    // The entries of the trace that end with the text (" made", " saved").
    static int Traced(const std::string& end) {
        int n = 0;
        for (const std::string& entry : Trace()) {
            n += entry.size() >= end.size() && entry.compare(entry.size() - end.size(), end.size(), end) == 0;
        }
        return n;
    }
    // Builds the screen and updates its tank until every record is built.
    void BuildLoaded() {
        BuildScreen(DispatcherXml(TankXml("")));
        ASSERT_TRUE(tank != NULL);
        while (tank->IsLoading()) tank->Update(0.01f);
    }
};

TEST_F(TankStateTest, SwitchingPlayersSavesAndRebuildsChildrenInTheirDrawnOrder) {
    BuildScreen(DispatcherXml(TankXml("")));
    ASSERT_TRUE(tank != NULL);
    EXPECT_TRUE(ChildNames().empty());
    // A player without a record gets an empty one.
    EXPECT_EQ(PermanentStorage::GetLocalXml(ScreenNames::tank)->GetName(), "ZOrderControlState");

    AddTemplate("Goldfish", TankItemXml("gold", "Goldfish", 100, 50, 0.2f));
    AddTemplate("Guppy", TankItemXml("guppy", "Guppy", 300, 70, 0.8f));
    AddTemplate("Tetra", TankItemXml("tetra", "Tetra", 500, 90, 0.5f));
    Send("add Goldfish");
    Send("add Guppy");
    Send("add Tetra");
    EXPECT_EQ(ChildNames(), (Names{"gold", "guppy", "tetra"}));
    DrawOnly();  // nearest first
    EXPECT_EQ(ChildNames(), (Names{"guppy", "tetra", "gold"}));

    PermanentStorage::SetActivePlayer("Bob");
    EXPECT_TRUE(ChildNames().empty());
    ASSERT_TRUE(PermanentStorage::IsLocalNameDefined(ScreenNames::tank));
    EXPECT_TRUE(PermanentStorage::GetLocalXml(ScreenNames::tank)->GetFirstChildElement() == NULL);

    Trace().clear();
    PermanentStorage::SetActivePlayer("Ann");
    EXPECT_EQ(ChildNames(), (Names{"guppy", "tetra", "gold"}));
    EXPECT_EQ(PositionOf("guppy"), Point(300, 70));
    EXPECT_EQ(PositionOf("tetra"), Point(500, 90));
    EXPECT_EQ(PositionOf("gold"), Point(100, 50));
    EXPECT_EQ(tank->GetFishMap().at("Guppy").size(), 1u);
    EXPECT_EQ(TraceOf("gold made").size(), 1u);
}

TEST_F(TankStateTest, WithoutStorageEveryLoadRebuildsTheDefaultLayoutAndNothingIsSaved) {
    BuildScreen(DispatcherXml(TankXml("useStorage=\"false\"", "<defaultLayout>" +
                                                                   TankItemXml("a", "Clown", 100, 50, 0.5f) +
                                                                   TankItemXml("b", "Clown", 200, 50, 0.4f) +
                                                                   "</defaultLayout>")));
    ASSERT_TRUE(tank != NULL);
    EXPECT_EQ(ChildNames(), (Names{"a", "b"}));
    AddTemplate("Goldfish", TankItemXml("gold", "Goldfish", 100, 50, 0.2f));
    Send("add Goldfish");
    EXPECT_EQ(ChildNames(), (Names{"a", "b", "gold"}));

    PermanentStorage::SetActivePlayer("Bob");
    EXPECT_EQ(ChildNames(), (Names{"a", "b"}));
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(ScreenNames::tank));
    PermanentStorage::SetActivePlayer("Ann");
    EXPECT_EQ(ChildNames(), (Names{"a", "b"}));
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(ScreenNames::tank));
    EXPECT_EQ(tank->GetFishMap().at("Clown").size(), 2u);
}

TEST_F(TankStateTest, ARecordReadBackIsSavedByteForByte) {
    const std::string golden =
        testing_support::ReadFile(testing_support::FixturePath("aquarium/fixtures/tank-storage.xml"));
    ASSERT_FALSE(golden.empty());
    PermanentStorage::Discard();
    testing_support::WriteFile(dataFolder + "Storage.xml", golden);
    PermanentStorage::Load();
    LogCapture log;
    BuildScreen(DispatcherXml(TankXml("")));
    ASSERT_TRUE(tank != NULL);
    EXPECT_EQ(ChildNames(), (Names{"nemo", "dory", "fern"}));
    PermanentStorage::Commit();
    EXPECT_EQ(testing_support::ReadFile(dataFolder + "Storage.xml"), golden);
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

// A record of another class is never built: it moves, whole, into the player's value beside the
// tank's own, with one report naming it.
TEST_F(TankStateTest, RecordsOfOtherClassesAreSetAsideUnreadPartsReportedAndTheRestLoads) {
    PermanentStorage::SetLocalXml(
        ScreenNames::tank,
        [] {
            const std::string text = "<ZOrderControlState>" + TankItemXml("a", "Clown", 100, 50, 0.5f) +
                                     "<FixedChildrenListControl><position x=\"0\" y=\"0\"/></FixedChildrenListControl>" +
                                     "<TestTankItem name=\"b\" kind=\"Clown\" z=\"0.5\" width=\"1\" height=\"1\" "
                                     "wish=\"false\" colour=\"red\"><position x=\"1\" y=\"1\"/></TestTankItem>"
                                     "</ZOrderControlState>";
            ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
            return ObjectSmartPointer<XmlElement>(new XmlElement(document->GetRoot()));
        }());
    LogCapture log;
    BuildScreen(DispatcherXml(TankXml("")));
    ASSERT_TRUE(tank != NULL);
    EXPECT_EQ(ChildNames(), (Names{"a", "b"}));
    EXPECT_TRUE(log.Contains("record 2 ") && log.Contains("FixedChildrenListControl") && log.Contains("is no tank item") &&
                log.Contains("set aside under '1 Aquarium bottom broken'"))
        << log.Text();
    EXPECT_TRUE(log.Contains("not-visited-marked.xml")) << log.Text();
    EXPECT_EQ(log.ErrorCount(), 2) << log.Text();
    const ObjectWeakPointer<XmlElement> aside = PermanentStorage::GetLocalXml("1 Aquarium bottom broken");
    ASSERT_TRUE(aside != NULL);
    EXPECT_EQ("<BrokenTankRecords>\n\t<FixedChildrenListControl>\n\t\t<position x=\"0\" y=\"0\"/>\n\t"
              "</FixedChildrenListControl>\n</BrokenTankRecords>",
              ElementText(aside));
    EXPECT_EQ(std::string::npos, StoredState().find("FixedChildrenListControl"));
}

// Records no tank can show: a few stay in the player's values beside the tank's own; more (here up
// to a record of 100,000) go to one bounded file beside the profile, which the saved profile never
// holds. Either way the player is told once, and a load that finds nothing new tells nothing.
TEST_F(TankStateTest, RecordsSetAsideAreToldOnceAndOnlyAFewStayInTheProfile) {
    const struct {
        const char* what;
        int records;
        bool inProfile;
    } cases[] = {{"three records", 3, true}, {"100,000 records", 100000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "<ZOrderControlState>" + TankItemXml("a", "Clown", 100, 50, 0.5f);
        for (int i = 0; i < c.records; ++i) text += "<Shark x=\"" + std::to_string(i) + "\"/>";
        text += "</ZOrderControlState>";
        ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
        PermanentStorage::SetLocalXml(ScreenNames::tank, ObjectSmartPointer<XmlElement>(new XmlElement(document->GetRoot())));
        document = nullptr;
        PlayerNotice::Clear();
        {
            LogCapture log;
            BuildScreen(DispatcherXml(TankXml("")));
        }
        EXPECT_EQ(ChildNames(), (Names{"a"}));
        std::string notice;
        ASSERT_TRUE(PlayerNotice::Take(&notice));
        EXPECT_NE(std::string::npos, notice.find(std::to_string(c.records) + " fish of your tank could not be shown"))
            << notice;
        const std::string file = dataFolder + "Storage.xml.set-aside-1";
        EXPECT_NE(std::string::npos, notice.find(c.inProfile ? "kept in your profile under '1 Aquarium bottom broken'"
                                                             : "kept in " + file))
            << notice;
        EXPECT_EQ(c.inProfile, PermanentStorage::IsLocalNameDefined("1 Aquarium bottom broken"));
        EXPECT_EQ(!c.inProfile, testing_support::FileExists(file));
        // Saved, and loaded again after the save: nothing more to tell.
        ASSERT_TRUE(PermanentStorage::Commit());
        EXPECT_FALSE(PlayerNotice::Take(&notice)) << notice;
        EXPECT_LT(testing_support::ReadFile(dataFolder + "Storage.xml").size(), 1000000u);
        if (!c.inProfile) {
            EXPECT_LE(testing_support::ReadFile(file).size(), SetAsideFile::MAX_BYTES);
            EXPECT_NE(std::string::npos, testing_support::ReadFile(file).find("<Shark x=\"0\"/>"));
        }
        container = nullptr;
        std::remove(file.c_str());
    }
}

TEST_F(TankStateTest, EveryLoadSetsTheFlagsOfWishesAndLove) {
    Values::FISH_WISH_VISIBLE.Set(true);
    BuildScreen(DispatcherXml(TankXml("gameMode=\"true\"")));
    EXPECT_FALSE(Values::FISH_WISH_VISIBLE.Get());
    EXPECT_TRUE(Values::IN_LOVE.Get());
    container = nullptr;
    BuildScreen(DispatcherXml(TankXml("")));
    EXPECT_FALSE(Values::IN_LOVE.Get());
}

// A large tank is built a few records a frame; saving (here through a commit, which leaves the
// tank as it is) and the shop's commands build the rest first, so nothing waiting is lost or
// counted out.
TEST_F(TankStateTest, ALargeTankIsBuiltAFewRecordsAFrameAndSavingOrAddingBuildsTheRestFirst) {
    const int perFrame = ZOrderControl::RECORDS_PER_FRAME;
    const int count = 2 * perFrame + 2;
    Names all;
    std::string records;
    for (int i = 0; i < count; ++i) {
        all.push_back("f" + std::to_string(i));
        records += TankItemXml(all.back(), "Clown", 10 * i, 50, 0.5f);
    }
    const auto firstOf = [&all](int n) { return Names(all.begin(), all.begin() + n); };

    StoreRecords(records);
    LogCapture log;
    BuildScreen(DispatcherXml(TankXml("")));
    ASSERT_TRUE(tank != NULL);
    EXPECT_EQ(ChildNames(), firstOf(perFrame));
    EXPECT_TRUE(tank->IsLoading());
    tank->Update(0.01f);
    EXPECT_EQ(ChildNames(), firstOf(2 * perFrame));
    // A commit saves every record and changes no player: the tank keeps what it holds.
    Trace().clear();
    PermanentStorage::Commit();
    for (const std::string& name : all) EXPECT_NE(StoredState().find("name=\"" + name + "\""), std::string::npos) << name;
    EXPECT_EQ(ChildNames(), all);
    EXPECT_EQ(Traced(" made"), count - 2 * perFrame);
    EXPECT_FALSE(tank->IsLoading());

    // An addition while the tank loads lands after everything stored.
    container = nullptr;
    StoreRecords(records);
    BuildScreen(DispatcherXml(TankXml("")));
    AddTemplate("Goldfish", TankItemXml("gold", "Goldfish", 100, 50, 0.2f));
    Send("add Goldfish");
    Names withGold = all;
    withGold.push_back("gold");
    EXPECT_EQ(ChildNames(), withGold);
    EXPECT_EQ(tank->GetFishMap().at("Clown").size(), static_cast<std::size_t>(count));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

// Leaving the aquarium for the shop, the tank goes before the commit (as the game leaves it) or
// after it: a commit changes no player, so nothing is built again and thrown away; the tank is
// saved once (twice when the commit comes first), its record byte for byte as it was, and only
// the shop's tank builds the records again.
TEST_F(TankStateTest, LeavingATankForTheShopBuildsNothingItThrowsAway) {
    const int count = 24;
    std::string records;
    for (int i = 0; i < count; ++i) records += TankItemXml("f" + std::to_string(i), "Clown", 10 * i, 50, 0.5f);
    const struct {
        const char* what;
        bool isCommitFirst;
        int saves;
    } cases[] = {{"the tank goes, then the commit", false, 1}, {"the commit, then the tank goes", true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        StoreRecords(records);
        Trace().clear();
        BuildLoaded();
        const std::string stored = StoredState();
        if (c.isCommitFirst) PermanentStorage::Commit();
        container = nullptr;
        if (!c.isCommitFirst) PermanentStorage::Commit();
        // One load and one save leave "f0 made" and "f0 saved" once each.
        EXPECT_EQ(Traced(" made"), count);
        EXPECT_EQ(static_cast<int>(TraceOf("f0 made").size()), 1);
        EXPECT_EQ(static_cast<int>(TraceOf("f0 saved").size()), c.saves);
        EXPECT_EQ(StoredState(), stored);
        EXPECT_NE(testing_support::ReadFile(dataFolder + "Storage.xml").find("name=\"f23\""), std::string::npos);

        BuildLoaded();
        EXPECT_EQ(Traced(" made"), 2 * count);
        container = nullptr;
        EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    }
}

// A tank that goes while it loads builds nothing more: the records still waiting are saved as they
// are stored, after the items built, and a record left out so far goes aside as at the load's end.
TEST_F(TankStateTest, ATankThatGoesWhileItLoadsSavesTheRecordsStillWaitingAsTheyAreStored) {
    const int perFrame = ZOrderControl::RECORDS_PER_FRAME;
    std::string built;
    std::string waiting;
    for (int i = 0; i < perFrame; ++i) built += TankItemXml("b" + std::to_string(i), "Clown", 10 * i, 50, 0.5f);
    for (int i = 0; i < perFrame + 2; ++i) waiting += TankItemXml("w" + std::to_string(i), "Guppy", 20 * i, 70, 0.4f);
    StoreRecords("<Shark/>" + built + waiting);
    LogCapture log;
    BuildScreen(DispatcherXml(TankXml("")));
    ASSERT_TRUE(tank != NULL);
    EXPECT_TRUE(tank->IsLoading());
    container = nullptr;
    EXPECT_EQ(Traced(" made"), perFrame);
    const std::string saved = StoredState();
    StoreRecords(built + waiting);
    EXPECT_EQ(saved, StoredState());
    EXPECT_TRUE(log.Contains("record 1 <Shark> set aside under '1 Aquarium bottom broken'")) << log.Text();
    EXPECT_EQ(log.ErrorCount(), 1) << log.Text();
    const ObjectWeakPointer<XmlElement> aside = PermanentStorage::GetLocalXml("1 Aquarium bottom broken");
    ASSERT_TRUE(aside != NULL);
    EXPECT_EQ("<BrokenTankRecords>\n\t<Shark/>\n</BrokenTankRecords>", ElementText(aside));
}

}  // namespace
