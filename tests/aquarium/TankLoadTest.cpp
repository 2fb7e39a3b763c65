// A tank's load of the player's goods ends once, from the step that builds its records: what a
// record's build asks of the tank meanwhile (a fish still entering asks for hearts) builds nothing
// and ends nothing. So a damaged record beside an entering fish is set aside, whole and told once,
// wherever it stands, the entering fish swims, and the counts of the goods are the records, the
// fish still entering included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aquarium/StoredValues.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/StoredValues.h"
#include "core/XmlElement.h"
#include "tests/aquarium/FishTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace aquarium_test;
using testing_support::CountOf;
using testing_support::LogCapture;
using testing_support::Replaced;

class TankLoadTest : public FishTest {
protected:
    void SetUp() override {
        FishTest::SetUp();
        LoadResources("<Textures upload=\"refcount\" storage=\"memory-keeping\"><texture id=\"weed\" "
                      "path=\"fish.png\"/><texture id=\"placement_disallowed\" path=\"small.png\"/></Textures>");
        PlayerNotice::Clear();
    }
};

// A guppy swimming where it was saved.
std::string SwimmingGuppy(float x) {
    return FishElementXml("Guppy", {}, FishStateXml(At(x, 250, 90), At(x + 200, 250, 90), At(x - 10, 250, 90)));
}

// An angelfish without a state: it enters the tank from above.
std::string EnteringAngelfish() { return FishElementXml("Angelfish"); }

TEST_F(TankLoadTest, ADamagedRecordBesideAFishStillEnteringIsSetAsideInEveryOrderAndTheFishSwims) {
    const std::string neonState = FishStateXml(At(300, 250, 90), At(500, 250, 90), At(290, 250, 90));
    const struct {
        const char* what;
        std::string record;
    } damages[] = {
        {"an acceleration below 0", FishElementXml("Neon", {{"acceleration", "-5"}}, neonState)},
        {"a school of 5", FishElementXml("Neon", {{"school", "5"}}, neonState)},
        {"a state that cannot be built", FishElementXml("Neon", {}, Replaced(neonState, "stateId=\"1\"", "stateId=\"one\""))},
    };
    // E the entering angelfish, D the damaged record, G a swimming guppy, P a plant.
    const char* const orders[] = {"GEDG", "GDEG", "EDG", "DEG", "GED", "GDE", "EDP"};
    for (const auto& damage : damages) {
        for (const std::string order : orders) {
            SCOPED_TRACE(std::string(damage.what) + ", " + order);
            std::string records;
            std::vector<std::string> kinds;
            int guppies = 0;
            for (const char c : order) {
                if (c == 'E') records += EnteringAngelfish();
                if (c == 'D') records += damage.record;
                if (c == 'G') records += SwimmingGuppy(static_cast<float>(100 + 200 * guppies++));
                if (c == 'P') records += MeshPlantXml("weed", 300);
                if (c != 'D') kinds.push_back(c == 'E' ? "Angelfish" : c == 'G' ? "Guppy" : "Weed");
            }
            Values::AMOUNT.For("1 Angelfish").Set(0);
            PermanentStorage::UndefLocalName(Values::SET_ASIDE.For(ScreenNames::tank).Name());
            LogCapture log;
            BuildStoredTank(records);
            EXPECT_EQ(kinds.size(), tank->GetChildren().size());
            EXPECT_EQ(1, Values::AMOUNT.For("1 Angelfish").Get());
            EXPECT_EQ(guppies, Values::AMOUNT.For("1 Guppy").Get());
            const std::string told = TakeTold();
            EXPECT_EQ(1, CountOf(told, "1 fish of your tank could not be shown and was taken out of it; it is kept in "
                                       "your profile under '1 Aquarium bottom broken'."))
                << told;
            EXPECT_EQ(1, CountOf(log.Text(), "set aside under '1 Aquarium bottom broken'")) << log.Text();

            // Saved, loaded again and saved again: the fish swim in the tank and the damaged record
            // stays set aside, as it was.
            for (int visit = 0; visit < 2; ++visit) {
                PermanentStorage::Commit();
                EXPECT_EQ(kinds, testing_support::TankKinds(StoredState()));
                const ObjectWeakPointer<XmlElement> aside =
                    PermanentStorage::GetLocalXml(Values::SET_ASIDE.For(ScreenNames::tank).Name());
                EXPECT_EQ(Flat("<BrokenTankRecords>" + ElementText(Parsed(damage.record)) + "</BrokenTankRecords>"),
                          Flat(ElementText(aside)));
                PermanentStorage::SetActivePlayer("Ann");
            }
            EXPECT_EQ(std::string::npos, TakeTold().find("of your tank")) << "told again";
            container = nullptr;
            tank = nullptr;
        }
    }
}

// The counts of the goods follow the records, fish still entering and schools of them alike: three
// entering angelfish count 3, and a tank of 60 entering fish, goldfish and angelfish in turn (more
// than a frame's share), counts 30 of each, also when the tank goes before any of them is built.
TEST_F(TankLoadTest, TheCountsOfTheGoodsAreTheRecordsFishStillEnteringIncluded) {
    const struct {
        const char* what;
        int angelfish;
        int goldfish;
        bool isLeftAtOnce;
    } cases[] = {{"three entering angelfish", 3, 0, false},
                 {"60 entering fish", 30, 30, false},
                 {"60 entering fish, the tank left before they are built", 30, 30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string records;
        for (int i = 0; i < c.angelfish; ++i) {
            records += EnteringAngelfish();
            if (i < c.goldfish) records += FishElementXml("Goldfish");
        }
        Values::AMOUNT.For("1 Angelfish").Set(0);
        Values::AMOUNT.For("1 Goldfish").Set(0);
        LogCapture log;
        if (c.isLeftAtOnce) {
            tank = nullptr;
            container = nullptr;
            PermanentStorage::SetLocalXml(ScreenNames::tank, Parsed("<ZOrderControlState>" + records + "</ZOrderControlState>"));
            BuildScreen(DispatcherXml(TankXml("")));
            ASSERT_TRUE(tank != NULL);
            tank = nullptr;
            container = nullptr;
        } else {
            BuildStoredTank(records);
            EXPECT_EQ(static_cast<std::size_t>(c.angelfish + c.goldfish), Fish().size());
        }
        EXPECT_EQ(c.angelfish, Values::AMOUNT.For("1 Angelfish").Get());
        EXPECT_EQ(c.goldfish, Values::AMOUNT.For("1 Goldfish").Get());
        PermanentStorage::Commit();
        EXPECT_EQ(c.angelfish, CountOf(StoredState(), "templateId=\"Angelfish\""));
        EXPECT_EQ(0, log.ErrorCount()) << log.Text();
    }
}


// The records' check reads a number as the build reads it: a text the build's reading fails on (a
// whole number without its point among them) is refused by the check in words, never built to fail
// a check of the game, whose words reach neither the log's reasons nor the player.
TEST_F(TankLoadTest, TheRecordsCheckReadsANumberAsTheBuildReadsIt) {
    const std::string neonState = FishStateXml(At(300, 250, 90), At(500, 250, 90), At(290, 250, 90));
    const struct {
        const char* attribute;
        const char* value;
        bool built;
    } cases[] = {
        {"acceleration", "1.5", true},
        {"curiosity", "0.0", true},
        {"acceleration", "1", false},
        {"curiosity", "0", false},
        {"minSpeed", "1", false},
        {"acceleration", "1e1", false},
        {"acceleration", ".5", false},
        {"acceleration", "+1", false},
        {"acceleration", "0.12345678", false},
        {"curiosity", "-0.0", false},
        {"acceleration", "2.000000e+000/0x3F800000", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + "=\"" + c.value + "\"");
        PermanentStorage::UndefLocalName(Values::SET_ASIDE.For(ScreenNames::tank).Name());
        LogCapture log;
        BuildStoredTank(SwimmingGuppy(100) + FishElementXml("Neon", {{c.attribute, c.value}}, neonState));
        EXPECT_EQ(c.built ? 2u : 1u, tank->GetChildren().size());
        const std::string told = TakeTold();
        EXPECT_EQ(c.built ? 0 : 1, CountOf(told, "1 fish of your tank could not be shown")) << told;
        EXPECT_EQ(c.built ? 0 : 1, CountOf(log.Text(), std::string("is ") + c.value + ", no ")) << log.Text();
        EXPECT_EQ(std::string::npos, log.Text().find("Assertion failed")) << log.Text();
        container = nullptr;
        tank = nullptr;
    }
}

}  // namespace
