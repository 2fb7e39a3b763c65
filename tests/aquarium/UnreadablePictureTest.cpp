// Goods whose picture file cannot be read: the tank keeps their records as they are, unseen and
// unbuilt, counts them against its limits and in the counts of the goods, saves them back byte
// for byte, sells them and refuses to make more of them; the player is told once, in words naming
// the file, and no check of the code fails on the way.
#include <gtest/gtest.h>

#include <algorithm>

#include "aquarium/StoredValues.h"
#include "aquarium/TankRecords.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/StoredValues.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "tests/aquarium/FishTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace aquarium_test;
using testing_support::CountOf;
using testing_support::LogCapture;
using testing_support::Replaced;

// A fish of the kind drawn from the cut picture, swimming where it was saved.
std::string CutFishXml(const std::string& kind, float x) {
    std::string fish = FishElementXml(kind, {}, FishStateXml(At(x, 200, 100), At(x + 100, 200, 100), At(x - 10, 200, 100)));
    for (const char* view : {"side", "front", "back"}) {
        fish = Replaced(fish, std::string("\"fish_") + view + "\"", std::string("\"cut_") + view + "\"");
    }
    return fish;
}

// The text without its line breaks and indents, as an element reads in any place of a file.
std::string Flat(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }),
               text.end());
    return text;
}

ObjectSmartPointer<XmlElement> Parsed(const std::string& text) {
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
    return ObjectSmartPointer<XmlElement>(new XmlElement(document->GetRoot()));
}

class UnreadablePictureTest : public FishTest {
protected:
    void SetUp() override {
        FishTest::SetUp();
        // A picture cut short, read for its size as the fish's pictures are.
        testing_support::WriteFile(dir + "cut.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
        testing_support::WriteFile(dir + "cut.xml", testing_support::ReadFile(dir + "fish.xml"));
        std::string animations;
        for (const char* view : {"side", "front", "back"}) {
            animations += std::string("<PackedOneTextureAnimation id=\"cut_") + view +
                          "\"><texture upload=\"refcount\" storage=\"disk-preload\" path=\"cut.png\"/>"
                          "</PackedOneTextureAnimation>";
        }
        PlayerNotice::Clear();
        LogCapture loading;
        LoadResources("<Textures upload=\"refcount\" storage=\"disk-preload\"><texture id=\"cut_shadow\" "
                      "path=\"cut.png\"/></Textures><Animations>" + animations + "</Animations>");
        // The picture is told of once, in words, as it is read for its size.
        const std::string told = Told();
        EXPECT_EQ(1, CountOf(told, "cut.png: the picture cannot be read: file corrupted; it is left out")) << told;
        EXPECT_FALSE(loading.Contains("Assertion failed")) << loading.Text();
    }

    // Ann's tank record of the elements, then the tank built from it.
    void BuildStoredTank(const std::string& records) {
        PermanentStorage::SetLocalXml(ScreenNames::tank, Parsed("<ZOrderControlState>" + records + "</ZOrderControlState>"));
        BuildScreen(DispatcherXml(TankXml("")));
        ASSERT_TRUE(tank != NULL);
        tank->FinishLoading();
    }

    // The text of the boxes posted since the last call.
    static std::string Told() {
        std::string text;
        PlayerNotice::Box box;
        while (PlayerNotice::TakeBox(&box)) text += box.text + "\n";
        std::string notice;
        while (PlayerNotice::Take(&notice)) text += notice + "\n";
        return text;
    }
};

TEST_F(UnreadablePictureTest, GoodsWhosePictureCannotBeReadStayInTheRecordUnseenCountedAndSellable) {
    const std::string neon = FishElementXml("Neon", {}, FishStateXml(At(300, 250, 90), At(500, 250, 90), At(290, 250, 90)));
    const std::string gold = CutFishXml("Goldfish", 100) + CutFishXml("Goldfish", 400);
    // An earlier count that is not the records'.
    Values::AMOUNT.For("1 Goldfish").Set(7);
    Values::AMOUNT.For("1 Neon").Set(1);
    LogCapture log;
    BuildStoredTank(gold + neon);
    // The neon swims; the goldfish are held, unbuilt: none of the code's checks fails on them.
    EXPECT_EQ(1u, Fish().size());
    EXPECT_FALSE(log.Contains("Assertion failed")) << log.Text();
    EXPECT_FALSE(log.Contains("set aside")) << log.Text();
    const std::string told = Told();
    EXPECT_EQ(1, CountOf(told, "cut.png: 2 fish of your tank are not shown while it cannot be read; they stay in "
                               "your tank and show again once the file is whole"))
        << told;
    EXPECT_EQ(std::string::npos, told.find("taken out")) << told;
    // A count of goods is the records it counts.
    EXPECT_EQ(2, Values::AMOUNT.For("1 Goldfish").Get());
    EXPECT_EQ(1, Values::AMOUNT.For("1 Neon").Get());
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(Values::SET_ASIDE.For(ScreenNames::tank).Name()));

    // Saved back as they were: the held records byte for byte, beside the neon.
    PermanentStorage::Commit();
    std::string stored = StoredState();
    EXPECT_EQ(1, CountOf(stored, "templateId=\"Neon\""));
    EXPECT_EQ(2, CountOf(stored, "templateId=\"Goldfish\""));
    for (const float x : {100.0f, 400.0f}) {
        EXPECT_NE(std::string::npos, Flat(stored).find(Flat(ElementText(Parsed(CutFishXml("Goldfish", x)))))) << stored;
    }

    // No more of them is made while the picture cannot be read; one held is sold as it is.
    AddTemplate("Goldfish", CutFishXml("Goldfish", 300));
    EXPECT_EQ("false", SendMessageReply(ScreenNames::tank, "add Goldfish"));
    EXPECT_TRUE(log.Contains("cannot add 'Goldfish': the picture cut.png cannot be read")) << log.Text();
    Send("sub Goldfish");
    PermanentStorage::Commit();
    stored = StoredState();
    EXPECT_EQ(1, CountOf(stored, "templateId=\"Goldfish\""));
    // The shop lowers the count as it sells; the next load counts the records again.
    PermanentStorage::SetActivePlayer("Ann");
    EXPECT_EQ(1, Values::AMOUNT.For("1 Goldfish").Get());
    EXPECT_FALSE(log.Contains("Assertion failed")) << log.Text();
}

// A picture that draws no goods of their own (the shadow all fish share) keeps no fish from
// swimming: the fish is made, draws no shadow, and its record stays in the tank.
TEST_F(UnreadablePictureTest, AFishWhoseShadowCannotBeReadSwimsWithoutIt) {
    const std::string fish = Replaced(FishElementXml("Neon", {}, FishStateXml(At(300, 250, 90), At(500, 250, 90), At(290, 250, 90))),
                                      "shadow=\"fish_shadow\"", "shadow=\"cut_shadow\"");
    LogCapture log;
    BuildStoredTank(fish + fish);
    EXPECT_EQ(2u, Fish().size());
    tank->Draw();
    PermanentStorage::Commit();
    EXPECT_EQ(2, CountOf(StoredState(), "templateId=\"Neon\""));
    EXPECT_FALSE(log.Contains("Assertion failed")) << log.Text();
    EXPECT_FALSE(log.Contains("set aside")) << log.Text();
}

// Held goods fill the tank as swimming ones do: a tank of 60 fish held refuses one more.
TEST_F(UnreadablePictureTest, HeldGoodsCountAgainstTheTanksLimit) {
    std::string records;
    for (int i = 0; i < TankLimits::MAX_FISH; ++i) records += CutFishXml("Goldfish", static_cast<float>(100 + i));
    BuildStoredTank(records);
    EXPECT_TRUE(Fish().empty());
    EXPECT_EQ(TankLimits::MAX_FISH, Values::AMOUNT.For("1 Goldfish").Get());
    AddTemplate("Guppy", FishElementXml("Guppy"));
    LogCapture log;
    EXPECT_EQ("false", SendMessageReply(ScreenNames::tank, "add Guppy"));
    EXPECT_TRUE(log.Contains("it holds 60 fish already")) << log.Text();
    PermanentStorage::Commit();
    EXPECT_EQ(TankLimits::MAX_FISH, CountOf(StoredState(), "templateId=\"Goldfish\""));
}

}  // namespace
