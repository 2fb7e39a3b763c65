// Goods that a game file keeps from being drawn (their picture, its frame layout, the resource list
// naming it, a picture too small for them): the tank keeps their records as they are, unseen and
// unbuilt, counts them against its limits and in the counts of the goods, saves them back byte for
// byte in their places, sells them and refuses to make more of them; the player is told once, in
// words naming the file, and no check of the code fails on the way. A tank's limits and its words
// to a buyer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "aquarium/StoredValues.h"
#include "aquarium/TankRecords.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/StoredValues.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "content/ResourceManager.h"
#include "content/TemplateLib.h"
#include "shell/Texture.h"
#include "tests/aquarium/FishTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace aquarium_test;
using testing_support::CountOf;
using testing_support::LogCapture;
using testing_support::Replaced;

// A fish of the kind drawn from the animations of the prefix ("cut_side"...), swimming where it
// was saved.
std::string FishDrawnBy(const std::string& prefix, const std::string& kind, float x) {
    std::string fish = FishElementXml(kind, {}, FishStateXml(At(x, 200, 100), At(x + 100, 200, 100), At(x - 10, 200, 100)));
    for (const char* view : {"side", "front", "back"}) {
        fish = Replaced(fish, std::string("\"fish_") + view + "\"", "\"" + prefix + view + "\"");
    }
    return fish;
}

// A fish of the kind drawn from the cut picture.
std::string CutFishXml(const std::string& kind, float x) { return FishDrawnBy("cut_", kind, x); }

class UnreadablePictureTest : public FishTest {
public:
    // For the cases' tables: the test's folder, and pictures listed there.
    const std::string& Dir() const { return dir; }
    void LoadPictures(const std::string& sections) { LoadResources(sections); }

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
        const std::string told = TakeTold();
        EXPECT_EQ(1, CountOf(told, "cut.png: the picture cannot be read: file corrupted; it is left out")) << told;
        EXPECT_FALSE(loading.Contains("Assertion failed")) << loading.Text();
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
    const std::string told = TakeTold();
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
    EXPECT_TRUE(log.Contains("cannot add 'Goldfish': cut.png cannot be read")) << log.Text();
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
    EXPECT_EQ("The tank is full: 60 fish.", SendMessageReply(ScreenNames::tank, "refusal"));
}

// What keeps goods from being drawn, and the goods' records it leaves (ten goldfish, two plants).
struct GameFileCase {
    const char* what;
    std::function<std::vector<std::string>(UnreadablePictureTest&)> breakIt;
    std::string kind;
    std::string told;
};

// Ten goldfish drawn from the animations of the prefix, cut from the picture (none when empty).
std::vector<std::string> Goldfish(UnreadablePictureTest& test, const std::string& prefix, const std::string& picture) {
    if (!picture.empty()) {
        std::string text;
        for (const char* view : {"side", "front", "back"}) {
            text += "<PackedOneTextureAnimation id=\"" + prefix + view +
                    "\"><texture upload=\"refcount\" storage=\"disk-preload\" path=\"" + picture +
                    "\"/></PackedOneTextureAnimation>";
        }
        test.LoadPictures("<Animations>" + text + "</Animations>");
    }
    std::vector<std::string> fish;
    for (int i = 0; i < 10; ++i) fish.push_back(FishDrawnBy(prefix, "Goldfish", static_cast<float>(100 + 20 * i)));
    return fish;
}

// A resource list as the game reads one from its file.
void LoadList(const std::string& file, const std::string& text) {
    ResourceManager::LoadResourceList(file, text.empty() ? ObjectSmartPointer<XmlElement>() : Parsed(text));
}

std::vector<GameFileCase> GameFileCases() {
    const auto whole = [](UnreadablePictureTest& t) { return testing_support::ReadFile(t.Dir() + "fish.png"); };
    const auto layout = [](UnreadablePictureTest& t) { return testing_support::ReadFile(t.Dir() + "fish.xml"); };
    return {
        {"pixels that do not read behind a header that does",
         [=](UnreadablePictureTest& t) {
             testing_support::WriteFile(t.Dir() + "half.png", whole(t).substr(0, whole(t).size() / 2));
             testing_support::WriteFile(t.Dir() + "half.xml", layout(t));
             return Goldfish(t, "half_", "half.png");
         },
         "Goldfish", "half.png: 10 fish of your tank are not shown while it cannot be read"},
        {"a frame layout that is not there",
         [=](UnreadablePictureTest& t) {
             testing_support::WriteFile(t.Dir() + "gone.png", whole(t));
             return Goldfish(t, "gone_", "gone.png");
         },
         "Goldfish", "gone.xml: 10 fish of your tank are not shown while it cannot be read"},
        {"a frame layout that places fewer frames than it counts",
         [=](UnreadablePictureTest& t) {
             testing_support::WriteFile(t.Dir() + "few.png", whole(t));
             testing_support::WriteFile(t.Dir() + "few.xml", Replaced(layout(t), "count=\"4\"", "count=\"5\""));
             return Goldfish(t, "few_", "few.png");
         },
         "Goldfish", "few.xml: 10 fish of your tank are not shown while it is broken"},
        {"a plant's picture lower than its still foot",
         [](UnreadablePictureTest& t) {
             t.LoadPictures("<Textures upload=\"refcount\" storage=\"disk-preload\"><texture id=\"low\" "
                            "path=\"small.png\"/></Textures>");
             return std::vector<std::string>{MeshPlantXml("low", 100), MeshPlantXml("low", 300)};
         },
         "Weed", "small.png: 2 plants or decorations of your tank are not shown while it is too small"},
        // A list that cannot be read, is no list or lists nothing stands for every name that no list
        // registered; one that lists others of a name's family, for that name.
        {"the resource list of their pictures cut short",
         [](UnreadablePictureTest& t) {
             LoadList("lost.xml", "");
             return Goldfish(t, "lost_", "");
         },
         "Goldfish", "lost.xml: 10 fish of your tank are not shown while it cannot be read"},
        {"the resource list of their pictures emptied",
         [](UnreadablePictureTest& t) {
             LoadList("empty.xml", "<Resources></Resources>");
             return Goldfish(t, "lost_", "");
         },
         "Goldfish", "empty.xml: 10 fish of your tank are not shown while it lists nothing"},
        {"another file in place of the resource list",
         [](UnreadablePictureTest& t) {
             LoadList("other.xml", "<Levels><Level/></Levels>");
             return Goldfish(t, "lost_", "");
         },
         "Goldfish", "other.xml: 10 fish of your tank are not shown while it is no resource list"},
        {"the resource list without the line of one of their pictures",
         [](UnreadablePictureTest& t) {
             std::vector<std::string> fish = Goldfish(t, "lacking_", "");
             LoadList("lacking.xml", "<Resources><Animations><PackedOneTextureAnimation id=\"lacking_front\"><texture "
                                     "upload=\"refcount\" storage=\"disk-preload\" path=\"fish.png\"/>"
                                     "</PackedOneTextureAnimation><PackedOneTextureAnimation id=\"lacking_back\"><texture "
                                     "upload=\"refcount\" storage=\"disk-preload\" path=\"fish.png\"/>"
                                     "</PackedOneTextureAnimation></Animations></Resources>");
             return fish;
         },
         "Goldfish", "lacking.xml: 10 fish of your tank are not shown while it does not list lacking_side"},
        // A whole kind left out of a list that registers others: that list's fault.
        {"the resource list without a whole kind of fish",
         [](UnreadablePictureTest& t) {
             std::vector<std::string> fish = Goldfish(t, "kin_gold_", "");
             LoadList("kinds.xml", "<Resources><Animations><PackedOneTextureAnimation id=\"kin_neon_side\"><texture "
                                   "upload=\"refcount\" storage=\"disk-preload\" path=\"fish.png\"/>"
                                   "</PackedOneTextureAnimation></Animations></Resources>");
             return fish;
         },
         "Goldfish", "kinds.xml: 10 fish of your tank are not shown while it does not list kin_gold_side"},
        {"the resource list without a whole kind of plants",
         [](UnreadablePictureTest&) {
             LoadList("plants.xml", "<Resources><Textures upload=\"refcount\" storage=\"disk-preload\"><texture "
                                    "id=\"kin_plant_weed\" path=\"fish.png\"/></Textures></Resources>");
             return std::vector<std::string>{MeshPlantXml("kin_plant_sword_left", 100),
                                             MeshPlantXml("kin_plant_sword_left", 300)};
         },
         "Weed", "plants.xml: 2 plants or decorations of your tank are not shown while it does not list "
                 "kin_plant_sword_left"},
    };
}

class GameFileTest : public UnreadablePictureTest, public testing::WithParamInterface<std::size_t> {};

// Whatever game file keeps goods from being drawn (their picture's pixels behind a header that
// reads, their frame layout, the resource list that should name their pictures, a picture lower
// than a plant's still foot), the tank holds their records as they are: none is built, not even
// while the pictures' loads wait for the end of the screen's building; the player is told once a
// run, naming the file, with the count of all of them, however often the tank loads; the records
// are counted and saved back byte for byte in their places, nothing is set aside, no check of the
// code fails, no more of them is bought and nothing is said of the purchase but in the log; held,
// they fill the tank as swimming goods do.
TEST_P(GameFileTest, GoodsThatAGameFileKeepsFromBeingDrawnAreHeldUnbuiltAndToldOnce) {
    const GameFileCase c = GameFileCases()[GetParam()];
    SCOPED_TRACE(c.what);
    const std::vector<std::string> goods = c.breakIt(*this);
    const auto neon = [](float x) {
        return FishElementXml("Neon", {}, FishStateXml(At(x, 250, 90), At(x + 200, 250, 90), At(x - 10, 250, 90)));
    };
    PlayerNotice::Clear();
    LogCapture log;
    // The goods around a neon's record, as a limit check meets them.
    std::string records = neon(300);
    std::vector<std::string> kinds = {"Neon"};
    for (std::size_t i = 0; i < goods.size(); ++i) {
        records += goods[i] + (i == 0 ? neon(300) : "");
        kinds.push_back(c.kind);
        if (i == 0) kinds.push_back("Neon");
    }
    const int count = static_cast<int>(goods.size());
    Values::AMOUNT.For("1 " + c.kind).Set(count);
    BuildStoredTank(records);
    EXPECT_EQ(2u, tank->GetChildren().size());
    EXPECT_EQ(2u, Fish().size());
    std::string told = TakeTold();
    EXPECT_EQ(1, CountOf(told, c.told + "; they stay in your tank and show again once the file is whole")) << told;
    EXPECT_EQ(count, Values::AMOUNT.For("1 " + c.kind).Get());
    // Loaded again (a commit, another visit): not told again.
    tank->LoadState();
    tank->FinishLoading();
    told = TakeTold();
    EXPECT_EQ(std::string::npos, told.find("of your tank")) << told;
    EXPECT_EQ(1, CountOf(log.Text(), "kept in the tank unseen")) << log.Text();
    PermanentStorage::Commit();
    const std::string stored = StoredState();
    EXPECT_EQ(kinds, testing_support::TankKinds(stored));
    for (const std::string& record : goods) {
        EXPECT_NE(std::string::npos, Flat(stored).find(Flat(ElementText(Parsed(record))))) << stored;
    }
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(Values::SET_ASIDE.For(ScreenNames::tank).Name()));
    EXPECT_FALSE(log.Contains("set aside")) << log.Text();
    EXPECT_FALSE(log.Contains("Assertion failed")) << log.Text();
    // None is bought: nothing is made of it, and only the log says why.
    AddTemplate(c.kind, goods.front());
    const int errors = log.ErrorCount();
    EXPECT_EQ("false", SendMessageReply(ScreenNames::tank, "room for " + c.kind));
    EXPECT_EQ("false", SendMessageReply(ScreenNames::tank, "add " + c.kind));
    EXPECT_EQ("A file it needs is broken.", SendMessageReply(ScreenNames::tank, "refusal"));
    EXPECT_EQ(errors, log.ErrorCount()) << log.Text();
    EXPECT_EQ(2u, tank->GetChildren().size());
    EXPECT_EQ(std::string(), TakeTold());

    // With swimming neons up to the tank's limit, no neon more fits.
    if (c.kind == "Goldfish") {
        std::string full = records;
        for (int i = 2 + count; i < TankLimits::MAX_FISH; ++i) full += neon(static_cast<float>(100 + i));
        BuildStoredTank(full);
        AddTemplate("Neon", neon(400));
        EXPECT_EQ("false", SendMessageReply(ScreenNames::tank, "room for Neon"));
        EXPECT_EQ("false", SendMessageReply(ScreenNames::tank, "add Neon"));
        EXPECT_EQ("The tank is full: 60 fish.", SendMessageReply(ScreenNames::tank, "refusal"));
        EXPECT_EQ(static_cast<std::size_t>(TankLimits::MAX_FISH - count), Fish().size());
    }
}

INSTANTIATE_TEST_SUITE_P(Files, GameFileTest, testing::Range<std::size_t>(0, GameFileCases().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return testing_support::CaseName(GameFileCases()[info.param].what);
                         });

// Held goods are saved back in the places they were read in, among the goods that swim, whatever
// the tank does not take before them (a record whose text reads but that cannot be built is set
// aside) and whether the items before them save themselves or not (a fish sold and leaving): the
// order decides which records a limit check sets aside.
TEST_F(UnreadablePictureTest, HeldGoodsAreSavedBackInTheirPlaces) {
    const auto neon = [](float x) {
        return FishElementXml("Neon", {}, FishStateXml(At(x, 250, 90), At(x + 200, 250, 90), At(x - 10, 250, 90)));
    };
    const auto angelfish = [](float x) {
        return FishElementXml("Angelfish", {}, FishStateXml(At(x, 250, 90), At(x + 200, 250, 90), At(x - 10, 250, 90)));
    };
    // Its state's number is no number: only its build finds it.
    const std::string unbuildable =
        Replaced(FishElementXml("Guppy", {}, FishStateXml(At(200, 250, 90), At(400, 250, 90), At(190, 250, 90))),
                 "stateId=\"1\"", "stateId=\"one\"");
    using Kinds = std::vector<std::string>;
    const struct {
        const char* what;
        std::string records;
        bool sellsFirst;
        Kinds saved;
    } cases[] = {
        {"among swimming goods",
         CutFishXml("Goldfish", 100) + neon(300) + CutFishXml("Goldfish", 400) + neon(200) + CutFishXml("Goldfish", 500),
         false, {"Goldfish", "Neon", "Goldfish", "Neon", "Goldfish"}},
        {"after a record that cannot be built", angelfish(100) + unbuildable + CutFishXml("Goldfish", 300) + angelfish(400),
         false, {"Angelfish", "Goldfish", "Angelfish"}},
        {"after a fish sold", neon(100) + CutFishXml("Goldfish", 300) + angelfish(400), true,
         {"Goldfish", "Angelfish"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BuildStoredTank(c.records);
        if (c.sellsFirst) Send("sub Neon");
        PermanentStorage::Commit();
        EXPECT_EQ(c.saved, testing_support::TankKinds(StoredState()));
    }
}

// Goods set aside from the tank earlier that still cannot come back for a game file (their picture
// cannot be read) keep their room in the tank until they are back: a purchase that would take it is
// refused, nothing made, in words that say why; a damaged record set aside keeps none.
TEST_F(UnreadablePictureTest, GoodsSetAsideForAGameFileKeepTheirRoomInTheTank) {
    std::string records;
    for (int i = 0; i < TankLimits::MAX_FISH - 7; ++i) {
        const float x = static_cast<float>(100 + 5 * i);
        records += FishElementXml("Neon", {}, FishStateXml(At(x, 250, 90), At(x + 200, 250, 90), At(x - 10, 250, 90)));
    }
    std::string aside = FishElementXml("Neon", {{"acceleration", "-5"}},
                                       FishStateXml(At(300, 250, 90), At(500, 250, 90), At(290, 250, 90)));
    for (int i = 0; i < 6; ++i) aside += CutFishXml("Goldfish", static_cast<float>(100 + 50 * i));
    const std::string asideName = Values::SET_ASIDE.For(ScreenNames::tank).Name();
    PermanentStorage::SetLocalXml(asideName, Parsed("<BrokenTankRecords>" + aside + "</BrokenTankRecords>"));
    BuildStoredTank(records);
    EXPECT_EQ(static_cast<std::size_t>(TankLimits::MAX_FISH - 7), Fish().size());
    AddTemplate("Guppy", FishElementXml("Guppy"));
    EXPECT_EQ("true", SendMessageReply(ScreenNames::tank, "room for Guppy"));
    EXPECT_EQ("true", SendMessageReply(ScreenNames::tank, "add Guppy"));
    EXPECT_EQ("false", SendMessageReply(ScreenNames::tank, "room for Guppy"));
    EXPECT_EQ("false", SendMessageReply(ScreenNames::tank, "add Guppy"));
    EXPECT_EQ("The tank is full: 60 fish, 6 of them set aside.", SendMessageReply(ScreenNames::tank, "refusal"));
    EXPECT_EQ(static_cast<std::size_t>(TankLimits::MAX_FISH - 6), Fish().size());
    EXPECT_EQ(7, CountOf(ElementText(PermanentStorage::GetLocalXml(asideName)), "<FishControl>"));
}

// The tank's limit counts a school with its members: a school that does not fit is refused before
// it is made, in words saying how much room is left, and the shop does not offer it; a single fish
// still fits.
TEST_F(UnreadablePictureTest, ASchoolThatDoesNotFitIsRefusedUnmadeAndNotOffered) {
    std::string records;
    for (int i = 0; i < TankLimits::MAX_FISH - 2; ++i) records += CutFishXml("Goldfish", static_cast<float>(100 + i));
    BuildStoredTank(records);
    AddTemplate("Neon", FishElementXml("Neon", {{"school", "1.0"}}));
    AddTemplate("Guppy", FishElementXml("Guppy"));
    EXPECT_EQ("false", SendMessageReply(ScreenNames::tank, "room for Neon"));
    EXPECT_EQ("true", SendMessageReply(ScreenNames::tank, "room for Guppy"));
    EXPECT_EQ("false", SendMessageReply(ScreenNames::tank, "room for Gone"));
    LogCapture log;
    EXPECT_EQ("false", SendMessageReply(ScreenNames::tank, "add Neon"));
    EXPECT_EQ("The tank has room for 2 fish.", SendMessageReply(ScreenNames::tank, "refusal"));
    EXPECT_FALSE(log.Contains("would hold more than")) << log.Text();
    EXPECT_TRUE(Fish().empty());
    EXPECT_EQ("true", SendMessageReply(ScreenNames::tank, "add Guppy"));
    EXPECT_EQ(1u, Fish().size());
}

}  // namespace
