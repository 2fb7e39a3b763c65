// Records set aside from a tank earlier, in the player's values under the tank's name and in
// set-aside files beside the profile: those of this player's tank that can be built now come back
// within the tank's limits, and the player is told once what came back; the others stay where they
// are. A file gives its records up only once the profile holding them is saved.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "aquarium/TankRecords.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/SetAsideFile.h"
#include "core/StoredValues.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "tests/aquarium/AquariumTestSupport.h"
#include "tests/aquarium/FishTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace aquarium_test;
using testing_support::LogCapture;
using testing_support::ReadFile;
using Names = std::vector<std::string>;

ObjectSmartPointer<XmlElement> ElementOf(const std::string& text) {
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
    return ObjectSmartPointer<XmlElement>(new XmlElement(document->GetRoot()));
}

// A fish the tank cannot build (its depth is missing), as a file it cannot read would leave it.
std::string UnbuiltXml(const std::string& name) {
    return "<TestTankItem name=\"" + name + "\" kind=\"Clown\" width=\"10\" height=\"10\" wish=\"false\">"
           "<position x=\"5\" y=\"5\"/></TestTankItem>";
}

// How a tank names a record it sets aside, of a player's value.
std::string Label(const std::string& player, const std::string& value, int record) {
    return "Player \"" + player + "\" / Variable \"" + value + "\" / record " + std::to_string(record) + " <TestTankItem>";
}

class TankReturnTest : public AquariumTest {
protected:
    // A set-aside file beside the profile holding the records under their labels: its name.
    std::string KeepBeside(const std::vector<std::pair<std::string, std::string>>& records) {
        std::vector<SetAsideFile::Part> parts;
        for (const auto& record : records) {
            SetAsideFile::Part part;
            part.element = record.first;
            part.reason = "cannot be built";
            part.copy = ElementOf(record.second);
            part.copy->MarkVisitedTree();
            parts.push_back(part);
        }
        return SetAsideFile::Keep(PermanentStorage::GetFileName(), parts).file;
    }

    static void StoreTank(const std::string& name, const std::string& root, const std::string& records) {
        PermanentStorage::SetLocalXml(name, ElementOf("<" + root + ">" + records + "</" + root + ">"));
    }

    // The notices since the last call.
    static std::vector<std::string> Told() {
        std::vector<std::string> told;
        for (std::string notice; PlayerNotice::Take(&notice);) told.push_back(notice);
        return told;
    }

    static std::vector<std::string> LabelsIn(const std::string& file) {
        std::string digest;
        std::vector<SetAsideFile::Part> parts;
        EXPECT_TRUE(SetAsideFile::Read(file, digest, parts)) << file;
        std::vector<std::string> labels;
        for (SetAsideFile::Part& part : parts) {
            labels.push_back(part.element);
            if (part.copy.Get() != nullptr) part.copy->MarkVisitedTree();
        }
        return labels;
    }
};

TEST_F(TankReturnTest, RecordsThatCanBeBuiltComeBackOnceAndTheOthersStayWhereTheyAre) {
    const std::string tankName = ScreenNames::tank;
    const std::string broken = Values::SET_ASIDE.For(tankName).Name();
    StoreTank(tankName, "ZOrderControlState", TankItemXml("a", "Clown", 100, 50, 0.5f));
    StoreTank(broken, "BrokenTankRecords",
              TankItemXml("b", "Clown", 110, 50, 0.5f) + UnbuiltXml("x") + "<Shark/>");
    const std::vector<std::pair<std::string, std::string>> records = {
        {Label("Ann", tankName, 2), TankItemXml("c", "Clown", 120, 50, 0.5f)},
        {Label("Ann", broken, 1), TankItemXml("d", "Tetra", 130, 50, 0.5f)},
        // As the profile's reader takes records past the tank's limits.
        {"Player \"Ann\" / Variable \"" + tankName + "\" / item 61 <TestTankItem>", TankItemXml("e", "Tetra", 140, 50, 0.5f)},
        {Label("Bob", tankName, 1), TankItemXml("f", "Guppy", 150, 50, 0.5f)},
        {Label("Ann", "2 Aquarium bottom", 1), TankItemXml("g", "Clown", 160, 50, 0.5f)},
        {Label("Ann", tankName, 3), UnbuiltXml("y")},
        {Label("Ann", tankName, 4), "<TestTankItem name=\"z\" kind=\"Clown\" z=\"1e9\" width=\"1\" height=\"1\" wish=\"false\"/>"},
    };
    const std::string file = KeepBeside(records);
    const std::string whole = ReadFile(file);
    PlayerNotice::Clear();
    LogCapture log;
    BuildScreen(DispatcherXml(TankXml("")));
    ASSERT_TRUE(tank != NULL);
    EXPECT_EQ((Names{"a", "b", "c", "d", "e"}), ChildNames());
    EXPECT_EQ((std::vector<std::string>{"2 Clown and 2 Tetra that had been taken out of your tank are back in it."}), Told());
    // What cannot be built stays as it was, told as it went aside and not again: in the player's
    // values, and in the file until a save.
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
    const std::string aside = ElementText(PermanentStorage::GetLocalXml(broken));
    EXPECT_EQ(std::string::npos, aside.find("\"b\"")) << aside;
    EXPECT_NE(std::string::npos, aside.find("\"x\"")) << aside;
    EXPECT_NE(std::string::npos, aside.find("<Shark/>")) << aside;
    EXPECT_EQ(whole, ReadFile(file));

    // Another player's record comes to that player's tank; built again before a save, nothing comes twice.
    PermanentStorage::SetActivePlayer("Bob");
    EXPECT_EQ((Names{"f"}), ChildNames());
    EXPECT_EQ((std::vector<std::string>{"1 Guppy that had been taken out of your tank is back in it."}), Told());
    PermanentStorage::SetActivePlayer("Ann");
    EXPECT_EQ((Names{"a", "b", "c", "d", "e"}), ChildNames());
    EXPECT_TRUE(Told().empty());

    // Saved: the file goes and the rest stand in one of their own.
    ASSERT_TRUE(PermanentStorage::Commit());
    EXPECT_FALSE(testing_support::FileExists(file));
    const std::vector<std::string> files = SetAsideFile::FilesBeside(PermanentStorage::GetFileName());
    ASSERT_EQ(1u, files.size());
    EXPECT_EQ((Names{Label("Ann", "2 Aquarium bottom", 1), Label("Ann", tankName, 3), Label("Ann", tankName, 4)}), LabelsIn(files[0]));
    const std::string stored = StoredState();
    for (const char* name : {"\"a\"", "\"b\"", "\"c\"", "\"d\"", "\"e\""}) EXPECT_EQ(1, testing_support::CountOf(stored, name)) << name;
    PermanentStorage::SetActivePlayer("Bob");
    EXPECT_EQ((Names{"f"}), ChildNames());
    PermanentStorage::SetActivePlayer("Ann");
    EXPECT_EQ((Names{"a", "b", "c", "d", "e"}), ChildNames());
    EXPECT_TRUE(Told().empty());
}

// A tank two fish short of its limit takes two and the next floor item; the rest stay in their file,
// and the player is told why.
TEST_F(TankReturnTest, RecordsComeBackWithinTheTanksLimits) {
    std::string records;
    for (int i = 0; i < TankLimits::MAX_FISH - 2; ++i) records += TankItemXml("t" + std::to_string(i), "Tetra", 100, 50, 0.5f);
    StoreTank(ScreenNames::tank, "ZOrderControlState", records);
    const std::vector<std::pair<std::string, std::string>> aside = {
        {Label("Ann", ScreenNames::tank, 1), TankItemXml("c1", "Clown", 120, 50, 0.5f)},
        {Label("Ann", ScreenNames::tank, 2), TankItemXml("c2", "Clown", 120, 50, 0.5f)},
        {Label("Ann", ScreenNames::tank, 3), TankItemXml("c3", "Clown", 120, 50, 0.5f)},
        {Label("Ann", ScreenNames::tank, 4), FloorItemXml("fern", 300, 0)},
    };
    const std::string file = KeepBeside(aside);
    PlayerNotice::Clear();
    BuildScreen(DispatcherXml(TankXml("")));
    ASSERT_TRUE(tank != NULL);
    tank->FinishLoading();
    const Names names = ChildNames();
    EXPECT_EQ((Names{"c1", "c2", "fern"}), Names(names.end() - 3, names.end()));
    EXPECT_EQ(std::size_t(TankLimits::MAX_FISH + 1), names.size());
    EXPECT_EQ((std::vector<std::string>{"2 Clown and 1 WaterPlant that had been taken out of your tank are back in it. 1 more "
                                        "stays set aside: the tank holds at most 60 fish and 30 floor items."}),
              Told());
    ASSERT_TRUE(PermanentStorage::Commit());
    const std::vector<std::string> files = SetAsideFile::FilesBeside(PermanentStorage::GetFileName());
    ASSERT_EQ(1u, files.size());
    EXPECT_NE(file, files[0]);
    EXPECT_EQ((Names{Label("Ann", ScreenNames::tank, 3)}), LabelsIn(files[0]));
}

// In a tank full at load, a record set aside for its own text waits for no room: the refusal names
// no goods set aside, and a sale makes room for one more.
TEST_F(TankReturnTest, ARecordThatCannotComeBackKeepsNoRoomInATankFullAtLoad) {
    std::string records;
    for (int i = 0; i < TankLimits::MAX_FISH; ++i) records += TankItemXml("t" + std::to_string(i), "Tetra", 100, 50, 0.5f);
    StoreTank(ScreenNames::tank, "ZOrderControlState", records);
    KeepBeside({{Label("Ann", ScreenNames::tank, 1),
                 "<TestTankItem name=\"z\" kind=\"Clown\" z=\"1e9\" width=\"1\" height=\"1\" wish=\"false\"/>"}});
    BuildScreen(DispatcherXml(TankXml("")));
    ASSERT_TRUE(tank != NULL);
    tank->FinishLoading();
    AddTemplate("Tetra", TankItemXml("n", "Tetra", 100, 50, 0.5f));
    EXPECT_EQ("false", SendMessageReply(ScreenNames::tank, "add Tetra"));
    // Sixty fish and nothing waiting: a sale makes room for one.
    EXPECT_EQ("The tank is full: 60 fish.", SendMessageReply(ScreenNames::tank, "refusal"));
}

}  // namespace
