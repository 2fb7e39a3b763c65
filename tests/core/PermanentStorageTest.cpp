#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "core/DeclaredValue.h"
#include "core/HtmlLog.h"
#include "core/Int.h"
#include "core/Math.h"
#include "core/PermanentStorage.h"
#include "core/PermanentStorageReader.h"
#include "core/PlayerName.h"
#include "core/PlayerNotice.h"
#include "core/SetAsideFile.h"
#include "core/StoredValues.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "platform/FilePort.h"
#include "tests/core/FloatBits.h"
#include "tests/core/StorageFixture.h"
#include "tests/support/FileSystems.h"

using float_bits::Bits;
using float_bits::FromBits;
using testing_support::LogCapture;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

class PermanentStorageTest : public StorageFixture {};

// Names the test declares, as a layer declares its own.
const DeclaredValue<Local, std::string> SHOWN_TANK{"Test tank on show", "1"};
const DeclaredValue<Global, bool> TEST_SWITCH{"Test switch", true};

TEST_F(PermanentStorageTest, EveryTypeSurvivesSaveAndLoadExactly) {
    LoadEmpty("p");
    const std::string text = "a<b&\"c\td\ne \xC0\xFF";
    // Not-a-number is out of the game's domain: a loaded one reads as 0 (see the mending test).
    const float floats[] = {0.1f, -0.0f, 1.0f / 3.0f, FromBits(0x00000001), FromBits(0x7F7FFFFF),
                            std::numeric_limits<float>::infinity()};
    PermanentStorage::SetGlobalInt("int", Int::MIN_VALUE);
    PermanentStorage::SetGlobalBool("bool", true);
    PermanentStorage::SetGlobalString("string", text);
    for (int i = 0; i < 6; ++i) PermanentStorage::SetGlobalFloat("float" + std::to_string(i), floats[i]);
    PermanentStorage::SetLocalInt("level", 12);
    PermanentStorage::SetLocalString("empty", "");
    ObjectSmartPointer<XmlElement> tank(new XmlElement("Tank"));
    tank->SetIntAttribute("fish", 3);
    tank->AppendChild(ObjectSmartPointer<XmlNode>(new XmlElement("Plant")));
    PermanentStorage::SetLocalXml("tank", tank);
    EXPECT_EQ(PermanentStorage::GetLocalXml("tank").Get(), tank.Get());  // the element itself
    PermanentStorage::SetGlobalBool("temp:Session", true);
    PermanentStorage::SetLocalInt("temp:x", 1);

    LogCapture log;
    Reload();
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    EXPECT_EQ(StorageText().find("temp:"), std::string::npos);
    EXPECT_NE(StorageText().find("1.000000e-001/0x3DCCCCCD"), std::string::npos);

    EXPECT_EQ(PermanentStorage::GetGlobalInt("int"), Int::MIN_VALUE);
    EXPECT_TRUE(PermanentStorage::GetGlobalBool("bool"));
    EXPECT_EQ(PermanentStorage::GetGlobalString("string"), text);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Bits(PermanentStorage::GetGlobalFloat("float" + std::to_string(i))), Bits(floats[i])) << i;
    }
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "p");
    EXPECT_EQ(PermanentStorage::GetLocalInt("level"), 12);
    EXPECT_EQ(PermanentStorage::GetLocalString("empty"), "");
    const ObjectWeakPointer<XmlElement> loaded = PermanentStorage::GetLocalXml("tank");
    ASSERT_TRUE(loaded != NULL);
    EXPECT_NE(loaded.Get(), tank.Get());
    EXPECT_EQ(loaded->GetName(), "Tank");
    EXPECT_EQ(loaded->GetIntAttribute("fish"), 3);
    ASSERT_TRUE(loaded->GetFirstChildElement("Plant") != NULL);
    EXPECT_FALSE(PermanentStorage::IsGlobalNameDefined("temp:Session"));
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("temp:x"));
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

TEST_F(PermanentStorageTest, FileLayoutSortsNamesByByte) {
    LoadEmpty("Anna");
    PermanentStorage::SetGlobalInt("b", 2);
    PermanentStorage::SetGlobalInt("B", 1);
    PermanentStorage::SetGlobalFloat("f", 1.0f);
    PermanentStorage::CreatePlayer("Zoe");
    PermanentStorage::SetLocalBool("done", false);
    PermanentStorage::SetActivePlayer("Zoe");
    PermanentStorage::Save();
    const std::string expected =
        "<Storage>\r\n"
        "\t<Globals>\r\n"
        "\t\t<Variable name=\"B\" type=\"int\" value=\"1\"/>\r\n"
        "\t\t<Variable name=\"b\" type=\"int\" value=\"2\"/>\r\n"
        "\t\t<Variable name=\"f\" type=\"float\" value=\"1.000000e+000/0x3F800000\"/>\r\n"
        "\t</Globals>\r\n"
        "\t<Player name=\"Anna\" mark=\"" + PlayerNameMark("Anna") + "\"/>\r\n"
        "\t<Player name=\"Zoe\" mark=\"" + PlayerNameMark("Zoe") + "\">\r\n"
        "\t\t<Variable name=\"done\" type=\"bool\" value=\"false\"/>\r\n"
        "\t</Player>\r\n"
        "\t<ActivePlayer name=\"Zoe\"/>\r\n"
        "</Storage>";
    EXPECT_EQ(StorageText(), expected);
}

// Every name the name box can store (each letter of the game alone and in pairs, "\xC4\xB8" and
// "\xC4\xB3" among them, whose bytes read as UTF-8) loads as it was saved: the mark the game saves
// beside it tells that the game wrote it. A name another program wrote (without a mark, or edited
// so that its mark no longer fits) in UTF-8 is still read in the game's letters.
TEST_F(PermanentStorageTest, EveryNameTheNameBoxCanStoreLoadsUnchangedAndOnlyOthersAreReadAsUtf8) {
    std::string letters;
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        if (IsShownCharacter(static_cast<unsigned char>(byte))) letters += static_cast<char>(byte);
    }
    // The name box makes none with a blank at either end (" a" would show as "a").
    std::set<std::string> names;
    const auto insertAsMade = [&names](const std::string& name) {
        if (PlayerNameAsMade(name) == name) names.insert(name);
    };
    for (const char first : letters) {
        insertAsMade(std::string(1, first));
        for (const char second : letters) insertAsMade(std::string(1, first) + second);
    }
    names.insert("Max \xC4\xB8");
    LoadEmpty("A");
    for (const std::string& name : names) {
        if (!PermanentStorage::DoesPlayerExist(name)) PermanentStorage::CreatePlayer(name);
    }
    PermanentStorage::SetActivePlayer("Max \xC4\xB8");
    PermanentStorage::Unload();
    {
        LogCapture log;
        PermanentStorage::Load();
        EXPECT_EQ(PermanentStorage::GetPlayerNames(), names);
        EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Max \xC4\xB8");
        EXPECT_FALSE(log.Contains("in the game's letters")) << log.Text();
        PermanentStorage::Discard();
    }

    // "\xC4\xB8" as UTF-8 written by another program ("\xD0\x94\xD1\x91"), once as a player of
    // its own and once over the name of a player the game wrote, whose mark stays.
    std::string text = StorageText();
    const std::string written = "<Player name=\"Bo\" mark=\"" + PlayerNameMark("Bo") + "\"/>";
    ASSERT_NE(text.find(written), std::string::npos);
    text.replace(text.find(written), written.size(),
                 "<Player name=\"Bo \xD0\x94\xD1\x91\" mark=\"" + PlayerNameMark("Bo") +
                     "\"/><Player name=\"Cy \xD0\x94\xD1\x91\"/>");
    Seed(text);
    PermanentStorage::Load();
    std::set<std::string> mended = names;
    mended.erase("Bo");
    mended.insert({"Bo \xC4\xB8", "Cy \xC4\xB8"});
    EXPECT_EQ(PermanentStorage::GetPlayerNames(), mended);
    PermanentStorage::Discard();

    // A profile saved before the game marked its names is read as it always was, the player keeping
    // his values; he is told of his new name once: the save marks it.
    Seed("<Storage><Globals/><Player name=\"Ann\"/><Player name=\"Max \xC4\xB8\">"
         "<Variable name=\"Coins\" type=\"int\" value=\"7\"/></Player><ActivePlayer name=\"Max \xC4\xB8\"/></Storage>");
    PlayerNotice::Clear();
    PermanentStorage::Load();
    EXPECT_EQ(PermanentStorage::GetPlayerNames(), (std::set<std::string>{"Ann", "Max k"}));
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Max k");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 7);
    std::string notice;
    EXPECT_TRUE(PlayerNotice::Take(&notice));
    EXPECT_FALSE(PlayerNotice::Take(nullptr));
    // The profile's path is the log's: the Players dialog mends a name.
    EXPECT_NE(notice.find("Your profile holds player names that the game reads otherwise now, so they are renamed: "
                          "\"Max \xC4\xB8\" is now \"Max k\". Money, levels and tanks stay"),
              std::string::npos)
        << notice;
    Reload();
    EXPECT_EQ(PermanentStorage::GetPlayerNames(), (std::set<std::string>{"Ann", "Max k"}));
    EXPECT_FALSE(PlayerNotice::Take(&notice)) << notice;
    PermanentStorage::Discard();

    // Many renamed at once: the first ones named, the rest counted; a nameless one told as such.
    std::string many = "<Storage><Globals/><Player name=\"\"/>";
    for (char c = 'a'; c < 'a' + 12; ++c) many += std::string("<Player name=\"\xC3\x85") + c + "\"/>";
    Seed(many + "<ActivePlayer name=\"\"/></Storage>");
    PermanentStorage::Load();
    EXPECT_TRUE(PlayerNotice::Take(&notice));
    EXPECT_NE(notice.find("renamed: a player without a name is now \"Player\"; \"\xC3\x85" "a\" is now \"Aa\"; "),
              std::string::npos)
        << notice;
    EXPECT_NE(notice.find("\"\xC3\x85i\" is now \"Ai\"; and 3 more. Money, levels"), std::string::npos) << notice;
    EXPECT_FALSE(PlayerNotice::Take(nullptr));
}

// Names that show alike, kept by a profile written before such names were refused ("Bo\xA0x" beside
// "Bo x", with or without the game's marks): the later one (byte order, as the game writes them) is
// renamed at load with the first number that shows as no other player, told once, and keeps his values.
TEST_F(PermanentStorageTest, NamesThatShowAlikeInAnOlderProfileAreToldApartAtLoad) {
    const std::string longName(95, 'W');
    const std::string longAlike = std::string(90, 'W') + "Z";
    const struct {
        const char* what;
        std::vector<std::string> stored;  // the players in the file; the last is active with 340 coins
        std::set<std::string> loaded;
        std::string active;
        std::string told;
        bool isMarkable = true;  // alike with the game's marks as well
    } cases[] = {
        {"a no-break space for a space", {"Bo x", "Bo\xA0x"}, {"Bo x", "Bo x 2"}, "Bo x 2",
         "holds player names that show as another player's, so they are renamed: \"Bo\xA0x\" is now \"Bo x 2\". "
         "Money, levels"},
        {"spaces at the ends and in a row, the next number taken",
         {"Zoe Ann 2", " Zoe Ann", "Zoe Ann", "Zoe\xA0\xA0" "Ann"}, {" Zoe Ann", "Zoe Ann 2", "Zoe Ann 3", "Zoe Ann 4"},
         "Zoe Ann 4", "renamed: \"Zoe Ann\" is now \"Zoe Ann 3\"; \"Zoe\xA0\xA0" "Ann\" is now \"Zoe Ann 4\"."},
        {"cut to the same beginning", {longName, longAlike}, {longName, std::string(88, 'W') + " 2"},
         std::string(88, 'W') + " 2", "\"" + std::string(90, 'W') + "\x85\" is now \"" + std::string(88, 'W') + " 2\""},
        {"read otherwise as one shown alike", {"Max  k", "Max \xC4\xB8", "Bo x", "Bo\xA0x"},
         {"Bo x", "Bo x 2", "Max  k", "Max k 2"}, "Bo x 2",
         "holds player names that the game reads otherwise now or that show as another player's, so they are "
         "renamed: \"Bo\xA0x\" is now \"Bo x 2\"; \"Max \xC4\xB8\" is now \"Max k 2\".", false},
    };
    for (const auto& c : cases) {
        for (const bool isMarked : {false, true}) {
            if (isMarked && !c.isMarkable) continue;
            SCOPED_TRACE(std::string(c.what) + (isMarked ? ", marked" : ""));
            std::string profile = "<Storage><Globals/>";
            for (const std::string& name : c.stored) {
                profile += "<Player name=\"" + name + "\"" +
                           (isMarked ? " mark=\"" + PlayerNameMark(name) + "\"" : std::string()) + ">" +
                           (name == c.stored.back() ? "<Variable name=\"Coins\" type=\"int\" value=\"340\"/>" : "") +
                           "</Player>";
            }
            Seed(profile + "<ActivePlayer name=\"" + c.stored.back() + "\"/></Storage>");
            PlayerNotice::Clear();
            PermanentStorage::Load();
            EXPECT_EQ(PermanentStorage::GetPlayerNames(), c.loaded);
            EXPECT_EQ(PermanentStorage::GetActivePlayerName(), c.active);
            EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 340);
            std::string notice;
            EXPECT_TRUE(PlayerNotice::Take(&notice));
            EXPECT_NE(notice.find(c.told), std::string::npos) << notice;
            EXPECT_FALSE(PlayerNotice::Take(nullptr));
            Reload();
            EXPECT_EQ(PermanentStorage::GetPlayerNames(), c.loaded);
            EXPECT_FALSE(PlayerNotice::Take(&notice)) << notice;
            PermanentStorage::Discard();
        }
    }

    // An active name without values names the player it shows as.
    Seed("<Storage><Globals/><Player name=\"Bo x\"><Variable name=\"Coins\" type=\"int\" value=\"340\"/></Player>"
         "<ActivePlayer name=\"Bo\xA0x\"/></Storage>");
    PermanentStorage::Load();
    EXPECT_EQ(PermanentStorage::GetPlayerNames(), std::set<std::string>{"Bo x"});
    EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 340);
}

TEST_F(PermanentStorageTest, ReadWithDefaultStoresTheDefault) {
    LoadEmpty();
    EXPECT_EQ(PermanentStorage::GetGlobalIntOrDef("n", 5), 5);
    EXPECT_TRUE(PermanentStorage::IsGlobalNameDefined("n"));
    EXPECT_EQ(PermanentStorage::GetGlobalIntOrDef("n", 9), 5);
    EXPECT_EQ(PermanentStorage::GetLocalStringOrDef("s", "x"), "x");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    EXPECT_TRUE(std::isnan(PermanentStorage::GetGlobalFloatOrDef("nan", nan)));
    EXPECT_EQ(log.ErrorCount(), 0);
    PermanentStorage::Save();
    EXPECT_NE(StorageText().find("<Variable name=\"n\" type=\"int\" value=\"5\"/>"), std::string::npos);
}

TEST_F(PermanentStorageTest, MisusesAreReported) {
    LogCapture log;
    PermanentStorage::SetGlobalInt("early", 1);
    EXPECT_TRUE(log.Failed("is-loaded"));
    PermanentStorage::Discard();

    LoadEmpty();
    PermanentStorage::Load();
    EXPECT_TRUE(log.Failed("not-is-loaded"));

    PermanentStorage::SetGlobalInt("n", 1);
    PermanentStorage::SetGlobalString("n", "a");  // the type may change
    EXPECT_EQ(PermanentStorage::GetGlobalString("n"), "a");
    PermanentStorage::GetGlobalInt("n");
    EXPECT_TRUE(log.Failed("type-is-int-type"));

    PermanentStorage::GetGlobalBool("missing");
    EXPECT_TRUE(log.Contains("Bool variable missing does not exist"));
    PermanentStorage::UndefGlobalName("missing");
    EXPECT_TRUE(log.Failed("i-not-variables-end"));
    PermanentStorage::GetLocalXml("nothing");
    EXPECT_TRUE(log.Contains("XML variable nothing does not exist"));
}

TEST_F(PermanentStorageTest, SavingAStoreThatIsNotLoadedLeavesTheFileAlone) {
    LoadEmpty();
    PermanentStorage::SetGlobalInt("kept", 1);
    PermanentStorage::Unload();
    const std::string saved = StorageText();
    LogCapture log;
    PermanentStorage::Unload();
    PermanentStorage::Save();
    EXPECT_TRUE(log.Failed("is-loaded"));
    EXPECT_EQ(StorageText(), saved);
}

TEST_F(PermanentStorageTest, LocalAccessCreatesTheActivePlayersSet) {
    LoadEmpty("p");
    PermanentStorage::SetActivePlayer("ghost");  // a failed check; the name is active all the same
    EXPECT_FALSE(PermanentStorage::DoesPlayerExist("ghost"));
    LogCapture log;
    PermanentStorage::GetLocalInt("x");
    EXPECT_TRUE(log.Contains("Int variable x does not exist"));
    EXPECT_TRUE(PermanentStorage::DoesPlayerExist("ghost"));
    PermanentStorage::Save();
    EXPECT_NE(StorageText().find("<Player name=\"ghost\" "), std::string::npos);
}

TEST_F(PermanentStorageTest, ValuesTheGameCannotUseAreReportedAndMended) {
    struct Case {
        const char* what;
        const char* players;  // the Player elements
        const char* active;   // the ActivePlayer name
        std::string report;
        int errors;
        const char* activeAfter;
        std::vector<std::string> playersAfter;
        const char* coinsWith;  // the player whose values are the ones stored with the coins
    };
    const Case cases[] = {
        {"active player without values", "<Player name=\"Ann\"/>", "Zed",
         "The active player Zed has no values in " + StoragePath() + "; it starts with none", 0, "Zed", {"Ann", "Zed"},
         nullptr},
        {"nameless active player",
         "<Player name=\"\"><Variable name=\"Coins\" type=\"int\" value=\"7\"/></Player>", "",
         "A player without a name is renamed Player", 1, "Player", {"Player"}, "Player"},
        {"nameless player beside one named Player",
         "<Player name=\"\"><Variable name=\"Coins\" type=\"int\" value=\"7\"/></Player><Player name=\"Player\"/>",
         "Player", "A player without a name is renamed Player 2", 1, "Player", {"Player", "Player 2"}, "Player 2"},
        // Names written by hand: in UTF-8, or with characters the game does not show; a name in
        // Windows-1251 stays as it is.
        {"name in UTF-8",
         "<Player name=\"\xC3\x85sa \xC3\x9Cnal \xE9\xAD\x9A\"><Variable name=\"Coins\" type=\"int\" value=\"7\"/></Player>"
         "<Player name=\"\xC8\xE2\xE0\xED\"/>",
         "\xC3\x85sa \xC3\x9Cnal \xE9\xAD\x9A", "is written Asa Unal  in the game's letters", 0, "Asa Unal ",
         {"Asa Unal ", "\xC8\xE2\xE0\xED"}, "Asa Unal "},
        {"name in UTF-8 beside the one it becomes",
         "<Player name=\"\xC3\x85sa\"><Variable name=\"Coins\" type=\"int\" value=\"7\"/></Player><Player name=\"Asa\"/>",
         "Asa", "is written Asa 2 in the game's letters", 0, "Asa", {"Asa", "Asa 2"}, "Asa 2"},
        {"control characters", "<Player name=\"Ann&#x09;&#x0A;e\"/>", "Ann&#x09;&#x0A;e",
         "is written Anne in the game's letters", 0, "Anne", {"Anne"}, nullptr},
        // A byte the game does not show can be part of a character in UTF-8: "Иван".
        {"name in UTF-8 with a byte the game does not show", "<Player name=\"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\"/>",
         "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "is written \xC8\xE2\xE0\xED in the game's letters", 0, "\xC8\xE2\xE0\xED",
         {"\xC8\xE2\xE0\xED"}, nullptr},
        // A name partly UTF-8 whose other bytes begin no character (an overlong "/", a surrogate)
        // is told in words and read in the game's letters.
        {"name partly UTF-8 with an overlong form", "<Player name=\"Zo\xC3\xAB\xC0\xAF\"/>", "Zo\xC3\xAB\xC0\xAF",
         "is partly UTF-8 but holds the bytes C0 AF, which begin no UTF-8 character", 1, "Zo\xC3\xAB\xC0\xAF",
         {"Zo\xC3\xAB\xC0\xAF"}, nullptr},
        {"name partly UTF-8 with a surrogate", "<Player name=\"\xC3\x85sa\xED\xA0\x80\"/>", "\xC3\x85sa\xED\xA0\x80",
         "is partly UTF-8 but holds the bytes ED A0 80, which begin no UTF-8 character", 1, "\xC3\x85sa\xED\xA0\x80",
         {"\xC3\x85sa\xED\xA0\x80"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seed(std::string("<Storage><Globals/>") + c.players + "<ActivePlayer name=\"" + c.active + "\"/></Storage>");
        LogCapture log;
        PermanentStorage::Load();
        EXPECT_TRUE(log.Contains(c.report)) << log.Text();
        EXPECT_EQ(log.ErrorCount(), c.errors) << log.Text();
        EXPECT_EQ(PermanentStorage::GetActivePlayerName(), c.activeAfter);
        const std::set<std::string> expected(c.playersAfter.begin(), c.playersAfter.end());
        EXPECT_EQ(PermanentStorage::GetPlayerNames(), expected);
        for (const std::string& name : expected) {
            const PermanentVariableSet* player = PermanentStorage::FindPlayer(name);
            ASSERT_NE(player, nullptr) << name;
            EXPECT_EQ(player->IsDefined("Coins"), c.coinsWith != nullptr && name == c.coinsWith) << name;
            if (player->IsDefined("Coins")) {
                EXPECT_EQ(player->GetValues().at("Coins").GetInt(), 7);
            }
        }
        PermanentStorage::Discard();
    }
    // The player is told of a name partly UTF-8, in words, once.
    Seed("<Storage><Globals/><Player name=\"Zo\xC3\xAB\xC0\xAF\"/><Player name=\"\xC3\x85sa\xED\xA0\x80\"/>"
         "<ActivePlayer name=\"Zo\xC3\xAB\xC0\xAF\"/></Storage>");
    PlayerNotice::Clear();
    PermanentStorage::Load();
    std::string notice;
    EXPECT_TRUE(PlayerNotice::Take(&notice));
    EXPECT_FALSE(PlayerNotice::Take(nullptr));
    EXPECT_NE(notice.find("holds player names that are partly UTF-8 but not UTF-8 text: \"Zo\xC3\xAB\xC0\xAF\" holds the "
                          "bytes C0 AF, which begin no UTF-8 character; \"\xC3\x85sa\xED\xA0\x80\" holds the bytes ED A0 80"),
              std::string::npos)
        << notice;
    PermanentStorage::Discard();
    // Names are written as the game's characters, as they always were.
    Seed("<Storage><Globals/><Player name=\"\xC3\x85sa\"/><Player name=\"\xC8\xE2\xE0\xED\"/>"
         "<ActivePlayer name=\"\xC8\xE2\xE0\xED\"/></Storage>");
    PermanentStorage::Load();
    PermanentStorage::Unload();
    EXPECT_NE(StorageText().find("<Player name=\"Asa\" mark=\"" + PlayerNameMark("Asa") +
                                 "\"/>\r\n\t<Player name=\"\xC8\xE2\xE0\xED\" mark=\"" + PlayerNameMark("\xC8\xE2\xE0\xED") +
                                 "\"/>\r\n\t<ActivePlayer name=\"\xC8\xE2\xE0\xED\"/>"),
              std::string::npos)
        << StorageText();

    // Not-a-number reads as 0 wherever it is stored; other floats keep their bits.
    Seed("<Storage><Globals><Variable name=\"a\" type=\"float\" value=\"nan/0x7FC00000\"/>"
         "<Variable name=\"b\" type=\"float\" value=\"inf/0x7F800000\"/></Globals>"
         "<Player name=\"p\"><Variable name=\"c\" type=\"float\" value=\"-nan/0xFFC00123\"/></Player>"
         "<ActivePlayer name=\"p\"/></Storage>");
    LogCapture log;
    PermanentStorage::Load();
    EXPECT_TRUE(log.Contains(StoragePath() + ", element Globals / Variable \"a\", attribute value: \"nan/0x7FC00000\""))
        << log.Text();
    EXPECT_TRUE(log.Contains("element Player \"p\" / Variable \"c\", attribute value")) << log.Text();
    EXPECT_TRUE(log.Contains("read as 0.000000e+000; the original is kept in " + StoragePath() + ".set-aside-1"));
    EXPECT_NE(ReadFile(StoragePath() + ".set-aside-1").find("value=\"-nan/0xFFC00123\""), std::string::npos);
    EXPECT_EQ(Bits(PermanentStorage::GetGlobalFloat("a")), 0u);
    EXPECT_EQ(PermanentStorage::GetGlobalFloat("b"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(Bits(PermanentStorage::GetLocalFloat("c")), 0u);
    PermanentStorage::Save();
    EXPECT_EQ(StorageText().find("nan"), std::string::npos);
}

TEST_F(PermanentStorageTest, ValuesKeptWithoutAnActivePlayerSurviveTheNextLoad) {
    // No player is active: the values go to a player without a name, which gets one at the next load.
    Seed("<Storage><Globals/><ActivePlayer name=\"\"/></Storage>");
    PermanentStorage::Load();
    PermanentStorage::SetLocalInt("Coins", 40);
    Reload();
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Player");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 40);
}

TEST_F(PermanentStorageTest, ActivePlayerFromGameInfoWhenTheStorageNamesNone) {
    Seed("<Storage><Globals/><Player name=\"Kim\"/></Storage>");
    WriteFile(dataFolder + "GameInfo.xml", "<GameInfo version=\"3\"><ActivePlayer name=\"Kim\"/></GameInfo>");
    LogCapture log;
    PermanentStorage::Load();
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Kim");
    EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
}

TEST_F(PermanentStorageTest, BrokenFileFallsBackToItsBackupAndIsKeptAside) {
    const std::string broken = "<Storage><Globals><Variable name=\"v\" type=\"int\"";
    Seed(broken);
    WriteFile(StoragePath() + ".bak",
              "<Storage><Globals><Variable name=\"v\" type=\"int\" value=\"4\"/></Globals>"
              "<ActivePlayer name=\"\"/></Storage>");
    LogCapture log;
    PermanentStorage::Load();
    EXPECT_EQ(PermanentStorage::GetGlobalInt("v"), 4);
    EXPECT_EQ(ReadFile(StoragePath() + ".unreadable-1"), broken);
    EXPECT_TRUE(log.Contains("is kept as " + StoragePath() + ".unreadable-1")) << log.Text();
}

TEST_F(PermanentStorageTest, UnreadableFileAndBackupGiveAnEmptyStore) {
    Seed("not xml");
    WriteFile(StoragePath() + ".bak", "<Storage>");
    LogCapture log;
    PermanentStorage::Load();
    EXPECT_TRUE(PermanentStorage::IsLoaded());
    EXPECT_TRUE(log.Contains("could not be read; starting with an empty store"));
    EXPECT_TRUE(PermanentStorage::GetPlayerNames().empty());
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "");
    PermanentStorage::SetGlobalInt("after", 1);
    PermanentStorage::Unload();
    PermanentStorage::Load();
    EXPECT_EQ(PermanentStorage::GetGlobalInt("after"), 1);
}

TEST_F(PermanentStorageTest, ARefusedProfileIsKeptBesideTheNewOneThroughTwoSaves) {
    const std::string profile =
        "<Storage><Globals/><Player name=\"Ann\"><Variable name=\"Coins\" type=\"int\" value=\"9000\"/>";
    const std::string olderProfile = profile + "</Player";
    const std::string earlier = "kept from an earlier start";
    Seed(profile);
    WriteFile(StoragePath() + ".bak", olderProfile);
    WriteFile(StoragePath() + ".unreadable-1", earlier);  // never replaced
    LogCapture log;
    PermanentStorage::Load();
    EXPECT_TRUE(log.Contains("The unreadable file " + StoragePath() + " is kept as " + StoragePath() +
                             ".unreadable-2"))
        << log.Text();
    EXPECT_TRUE(log.Contains("is kept as " + StoragePath() + ".bak.unreadable-1")) << log.Text();
    // What can be read of it is kept: the player with her money.
    EXPECT_TRUE(log.Contains("every player and value that can be read of it is kept")) << log.Text();
    EXPECT_EQ(PermanentStorage::FindPlayer("Ann")->GetValues().at("Coins").GetInt(), 9000);
    PermanentStorage::CreatePlayer("Bob");
    EXPECT_TRUE(PermanentStorage::Save());
    EXPECT_TRUE(PermanentStorage::Save());
    PermanentStorage::Discard();
    EXPECT_EQ(ReadFile(StoragePath() + ".unreadable-1"), earlier);
    EXPECT_EQ(ReadFile(StoragePath() + ".unreadable-2"), profile);
    EXPECT_EQ(ReadFile(StoragePath() + ".bak.unreadable-1"), olderProfile);
    PermanentStorage::Load();
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Bob");
    EXPECT_EQ(PermanentStorage::FindPlayer("Ann")->GetValues().at("Coins").GetInt(), 9000);
}

// A profile that holds nothing of one (another root, an empty Storage, a file the XML reader refuses
// whose salvage finds none of its parts) beside a backup that holds one: the backup's players are
// loaded, the player is told once with both files named, the odd file is kept aside, and the saves
// that follow keep the player's goods in the profile and lose neither file. A backup the XML reader
// refuses is salvaged; one that holds nothing gives way to what can be read of a broken file. The log
// says what the odd file holds, and calls it unreadable only when it is.
TEST_F(PermanentStorageTest, AProfileThatHoldsNothingGivesWayToABackupThatHoldsOne) {
    const std::string good = ANN_PROFILE;
    const std::string cut = good.substr(0, good.size() - 10);
    const std::string picture = ReadFile(MARIVEL_SOURCE_DIR "/data/textures/menu_title.png");
    const std::string otherRoot = "holds nothing of a profile (its root element is \"Other\")";
    // A data folder holding only the file and its backup.
    const auto seed = [](const std::string& file, const std::string& backup) {
        std::filesystem::remove_all(dataFolder);
        ::mkdir(dataFolder.c_str(), 0755);
        Seed(file);
        WriteFile(StoragePath() + ".bak", backup);
    };
    const struct {
        const char* what;
        std::string file;
        std::string backup;
        std::string told;
    } cases[] = {
        {"another root", "<Other/>", good, otherRoot + ", so the game goes on with its backup "},
        {"another root after a declaration, holding an unknown element",
         "<?xml version=\"1.0\"?><!-- notes --><Other><Note/></Other>", good,
         otherRoot + ", so the game goes on with its backup "},
        {"an empty Storage", "<Storage/>", good, "holds nothing of a profile, so the game goes on with its backup "},
        {"a broken file", "<Storage><Glob", good, "could not be read, so the game goes on with its backup "},
        {"another root beside a backup cut short", "<Other/>", cut, otherRoot + ", and its backup "},
        {"a picture beside a backup cut short", picture, cut, "could not be read, and its backup "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seed(c.file, c.backup);
        const bool isBackupWhole = c.backup == good;
        PlayerNotice::Clear();
        LogCapture log;
        PermanentStorage::Load();
        EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Ann");
        EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 9);
        std::string notice;
        ASSERT_TRUE(PlayerNotice::Take(&notice));
        const std::string told = "Your profile " + StoragePath() + " " + c.told + StoragePath() + ".bak";
        EXPECT_NE(std::string::npos, notice.find(told)) << notice;
        EXPECT_NE(std::string::npos, notice.find(" kept as " + StoragePath() + ".unreadable-1.")) << notice;
        EXPECT_FALSE(PlayerNotice::Take(&notice)) << notice;
        EXPECT_TRUE(log.Contains("its backup " + StoragePath() + ".bak")) << log.Text();
        EXPECT_EQ(ReadFile(StoragePath() + ".unreadable-1"), c.file);
        const bool isFileRead = c.told.compare(0, 5, "holds") == 0;
        EXPECT_EQ(isFileRead, log.Contains("The file " + StoragePath() + ", which holds nothing of a profile"))
            << log.Text();
        EXPECT_EQ(!isFileRead, log.Contains("The unreadable file " + StoragePath() + " is kept as")) << log.Text();
        if (!isBackupWhole) {
            EXPECT_EQ(ReadFile(StoragePath() + ".bak.unreadable-1"), c.backup);
        }

        PermanentStorage::SetLocalInt("Coins", 12);
        EXPECT_TRUE(PermanentStorage::Save());
        if (isBackupWhole) {
            EXPECT_EQ(ReadFile(StoragePath() + ".bak"), c.backup);
        }
        EXPECT_TRUE(PermanentStorage::Save());
        PermanentStorage::Discard();
        EXPECT_EQ(ReadFile(StoragePath() + ".unreadable-1"), c.file);
        PermanentStorage::Load();
        EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Ann");
        EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 12);
        EXPECT_FALSE(PlayerNotice::Take(&notice)) << notice;
        PermanentStorage::Discard();
    }
    // A backup that holds nothing gives way to what can be read of the broken file.
    seed(cut, "<Other/>");
    PermanentStorage::Load();
    EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 9);
    EXPECT_EQ(ReadFile(StoragePath() + ".unreadable-1"), cut);
}

// A backup that cannot be read, or that holds players beside a profile that holds none, is never lost to
// the game's saves. A backup that cannot be read (bytes that are no XML; a whole profile of mode 000,
// read by a user other than root) is kept aside beside any profile; a profile with no player gives way to
// a backup with players, as one that holds nothing does, and is kept aside. The player is told once, in
// one notice naming both files and where the odd one is kept, which is all the standard error stream
// says (the log has no error for the game to repeat there); the profile read keeps its goods through
// the saves. Run where mode 000 stops reads.
TEST_F(PermanentStorageTest, NoSaveLosesABackupThatCannotBeReadOrHoldsPlayersTheProfileLacks) {
    for (const BackupCase& c : BackupCases()) {
        SCOPED_TRACE(c.what);
        SeedBackupCase(c);
        // The game's load and its saves: what it tells comes back, a notice a line, then the log.
        const testing_support::ChildRun run = testing_support::RunWhereMode000StopsReads(dataFolder, [] {
            dataFolder.clear();
            std::string log;
            HtmlLog::SetSink([&log](const std::string& label, const std::string& text) {
                log += (label.empty() ? "" : label + ": ") + text + "\n";
            });
            PlayerNotice::Clear();
            PermanentStorage::Load();
            std::string told;
            for (std::string notice; PlayerNotice::Take(&notice);) told += notice + "\n";
            const bool saved = PermanentStorage::Save() && PermanentStorage::Unload();
            return told + (saved ? "saved" : "not saved") + "\n" + log;
        });
        ASSERT_EQ(0, run.exitCode) << run.errors;
        const std::string told = BackupNotice(c);
        EXPECT_EQ(0, run.output.compare(0, told.size() + 7, told + "\nsaved\n")) << run.output;
        EXPECT_EQ(std::string(program_invocation_short_name) + ": " + told + "\n", run.errors);
        EXPECT_EQ(std::string::npos, run.output.find("unreadable file Storage.xml ")) << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("ERROR")) << run.output;
        ExpectBackupCaseKept(c);
    }
}

TEST_F(PermanentStorageTest, AProfileWithAByteOrderMarkKeepsItsCoinsAfterTwoSaves) {
    const std::string profile =
        "\xEF\xBB\xBF<Storage><Globals/><Player name=\"Ann\"><Variable name=\"Coins\" type=\"int\" "
        "value=\"9000\"/></Player><ActivePlayer name=\"Ann\"/></Storage>";
    Seed(profile);
    PermanentStorage::Load();
    PermanentStorage::Save();
    PermanentStorage::Save();
    PermanentStorage::Discard();
    // The mark is skipped: the profile is read, saved and read again with its money.
    PermanentStorage::Load();
    ASSERT_TRUE(PermanentStorage::DoesPlayerExist("Ann"));
    EXPECT_EQ(PermanentStorage::FindPlayer("Ann")->GetValues().at("Coins").GetInt(), 9000);
    EXPECT_FALSE(testing_support::FileExists(StoragePath() + ".unreadable-1"));
}

// A profile that cannot be used and cannot be moved aside (every name it could be kept under is
// taken) is never saved over, and neither is the backup read in its place.
// A file system that refuses every move and second name (as a folder where nothing may be moved).
int Refused(const char*, const char*) {
    errno = EACCES;
    return -1;
}

TEST_F(PermanentStorageTest, AnUnreadableProfileThatCannotBeMovedAsideIsNeverSavedOver) {
    const std::string good = ANN_PROFILE;
    const struct {
        const char* what;
        std::string file;
        std::string backup;
    } cases[] = {
        {"an unreadable profile", "<Storage><Globals/><Player name=\"Ann\">", ""},
        {"a broken profile beside a good backup", "<Storage><Glob", good},
        {"another root beside a good backup", "<Other/>", good},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedAnew(c.file, c.backup);
        LogCapture log;
        FilePort::SetFileCalls(FilePort::FileCalls{Refused, Refused});
        PermanentStorage::Load();
        EXPECT_TRUE(log.Contains("could not be")) << log.Text();
        PermanentStorage::SetGlobalInt("n", 1);
        EXPECT_FALSE(PermanentStorage::Save());
        EXPECT_FALSE(PermanentStorage::Unload());
        FilePort::SetFileCalls(FilePort::FileCalls());
        EXPECT_TRUE(log.Contains("is not saved: " + StoragePath() + ", which cannot be read, is still in its place"))
            << log.Text();
        EXPECT_EQ(StorageText(), c.file);
        if (!c.backup.empty()) {
            EXPECT_EQ(ReadFile(StoragePath() + ".bak"), c.backup);
        }
    }
}

// Every kept name up to 1,000 taken: the file goes under the next one, and no save is blocked, for
// the profile and for its backup.
TEST_F(PermanentStorageTest, AFileIsKeptAsideUnderANameThatCanBeHadWhenAThousandAreTaken) {
    const struct {
        const char* what;
        std::string file;
        std::string backup;
        const char* taken;
        const char* kept;
        int coins;
    } cases[] = {
        {"an unreadable backup beside a good profile", ANN_PROFILE, "<Storage><Glob", ".bak", ".bak.unreadable-1001", 9},
        {"an unreadable profile beside a good backup", "<Storage><Glob", ANN_PROFILE, "", ".unreadable-1001", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedAnew(c.file, c.backup);
        for (int n = 1; n <= 1000; ++n) WriteFile(StoragePath() + c.taken + ".unreadable-" + std::to_string(n), "");
        LogCapture log;
        PermanentStorage::Load();
        EXPECT_EQ(ReadFile(StoragePath() + c.kept), c.taken[0] == '\0' ? c.file : c.backup);
        PermanentStorage::SetLocalInt("Coins", c.coins + 1);
        EXPECT_TRUE(PermanentStorage::Unload());
        EXPECT_EQ(0, log.ErrorCount()) << log.Text();
        PermanentStorage::Load();
        EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Ann");
        EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), c.coins + 1);
        PermanentStorage::Discard();
    }
}

// On every file system (one without the no-replace rename, one without hard links either), a profile
// that holds no player gives way to its good backup: it is kept aside, and the saves go on.
TEST_F(PermanentStorageTest, AProfileIsKeptAsideAndSavedOnEveryFileSystem) {
    const std::string noPlayer = "<Storage><Globals><Variable name=\"v\" type=\"int\" value=\"4\"/></Globals></Storage>";
    for (const testing_support::FileSystem& system : testing_support::FileSystems()) {
        SCOPED_TRACE(system.what);
        SeedAnew(noPlayer, ANN_PROFILE);
        FilePort::SetFileCalls(system.calls);
        LogCapture log;
        PermanentStorage::Load();
        EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Ann");
        PermanentStorage::SetLocalInt("Coins", 10);
        EXPECT_TRUE(PermanentStorage::Unload());
        FilePort::SetFileCalls(FilePort::FileCalls());
        EXPECT_EQ(ReadFile(StoragePath() + ".unreadable-1"), noPlayer);
        EXPECT_EQ(0, log.ErrorCount()) << log.Text();
        PermanentStorage::Load();
        EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 10);
        PermanentStorage::Discard();
    }
}

// A profile read in part is saved before the start goes on, and its text stays under its own name
// (beside its kept name) until then: a start that ends at any moment leaves the salvaged player to
// the next one, and the next start keeps the text under the name it was kept under already.
TEST_F(PermanentStorageTest, ASalvagedProfileIsSavedBeforeItsTextLeavesItsName) {
    const std::string cut = "<Storage><Globals/><Player name=\"Ann\"><Variable name=\"Coins\" type=\"int\" "
                            "value=\"9\"/></Player><Player name=\"Bob\"><Variable name=\"Coins\" type=\"int\" "
                            "value=\"2\"/></Player><ActivePlayer name=\"Bob\"/></Stor";
    const struct {
        const char* what;
        const char* file;  // where the cut text lies
        const char* kept;
        bool keptBefore;   // a start before ended after keeping it
    } cases[] = {
        {"the profile cut short", "Storage.xml", "Storage.xml.unreadable-1", false},
        {"the profile cut short, kept by an earlier start", "Storage.xml", "Storage.xml.unreadable-1", true},
        {"its backup cut short beside no profile", "Storage.xml.bak", "Storage.xml.bak.unreadable-1", false},
        {"its backup cut short, kept by an earlier start", "Storage.xml.bak", "Storage.xml.bak.unreadable-1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dataFolder);
        ::mkdir(dataFolder.c_str(), 0755);
        WriteFile(dataFolder + c.file, cut);
        if (c.keptBefore) WriteFile(dataFolder + c.kept, cut);
        PermanentStorage::Load();
        EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Bob");
        // Saved already: the profile holds the salvaged players, the cut text only its kept name.
        PermanentStorage::Discard();
        EXPECT_NE(std::string::npos, StorageText().find("value=\"9\"")) << StorageText();
        EXPECT_NE(std::string::npos, StorageText().find("<ActivePlayer name=\"Bob\"/>")) << StorageText();
        EXPECT_EQ(ReadFile(dataFolder + c.kept), cut);
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder)) {
            const std::string name = entry.path().filename().string();
            if (name.compare(0, 11, "Storage.xml") == 0) files.push_back(name);
        }
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"Storage.xml", c.kept}));
        LogCapture log;
        PermanentStorage::Load();
        EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 2);
        EXPECT_EQ(0, log.ErrorCount()) << log.Text();
        PermanentStorage::Discard();
    }
}

// A profile that lost its active player plays a player it holds, never a new empty one: the one
// its backup names, else the one the game's information names, else the one it names last.
TEST_F(PermanentStorageTest, AProfileWithoutItsActivePlayerPlaysAPlayerItHolds) {
    const std::string ann = "<Player name=\"Ann\"><Variable name=\"Coins\" type=\"int\" value=\"9\"/></Player>";
    const std::string bob = "<Player name=\"Bob\"><Variable name=\"Coins\" type=\"int\" value=\"2\"/></Player>";
    const struct {
        const char* what;
        std::string file;
        std::string backup;
        const char* played;
    } cases[] = {
        {"one player, cut short", "<Storage><Globals/>" + ann + "<Activ", "", "Ann"},
        {"two players, the backup names one", "<Storage><Globals/>" + ann + bob + "</Storage>",
         "<Storage><Globals/>" + ann + "<ActivePlayer name=\"Ann\"/></Storage>", "Ann"},
        {"two players, nothing names one", "<Storage><Globals/>" + ann + bob + "</Storage>", "", "Bob"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SeedAnew(c.file, c.backup);
        WriteFile(dataFolder + "GameInfo.xml", "<GameInfo><ActivePlayer name=\"Player\"/></GameInfo>");
        PermanentStorage::Load();
        EXPECT_EQ(PermanentStorage::GetActivePlayerName(), c.played);
        EXPECT_EQ(PermanentStorage::GetPlayerNames().size(), c.played == std::string("Ann") && c.backup.empty() ? 1u : 2u);
        PermanentStorage::Discard();
    }
}

TEST_F(PermanentStorageTest, UnknownContentIsReportedAndSetAsideBesideTheProfile) {
    Seed("<Storage><Globals><Variable name=\"a\" type=\"long\" value=\"1\"/>"
         "<Variable name=\"b\" type=\"int\" value=\"1\"/><Variable name=\"b\" type=\"int\" value=\"2\"/>"
         "</Globals><Player name=\"p\"/><Player name=\"p\"><Variable name=\"m\" type=\"int\" value=\"5\"/></Player>"
         "<Extra/><ActivePlayer name=\"p\"/></Storage>");
    LogCapture log;
    PermanentStorage::Load();
    EXPECT_TRUE(log.Contains("_variables.find(variableName) == _variables.end()"));
    EXPECT_TRUE(log.Contains("_players.find(playerName) == _players.end()"));
    EXPECT_TRUE(log.Contains(StoragePath() + ", element Globals / Variable \"a\", attribute type: has the unknown "
                             "type \"long\"; it is set aside in " + StoragePath() + ".set-aside-1"))
        << log.Text();
    EXPECT_TRUE(log.Contains("element Extra: is an element the reader does not know")) << log.Text();
    EXPECT_EQ(log.ErrorCount(), 4) << log.Text();
    EXPECT_FALSE(PermanentStorage::IsGlobalNameDefined("a"));
    EXPECT_EQ(PermanentStorage::GetGlobalInt("b"), 1);
    // The next saves drop none of it: it is beside the profile.
    PermanentStorage::Save();
    PermanentStorage::Save();
    const std::string kept = ReadFile(StoragePath() + ".set-aside-1");
    for (const char* part : {"<Variable name=\"a\" type=\"long\" value=\"1\"/>",
                             "<Variable name=\"b\" type=\"int\" value=\"2\"/>",
                             "<Variable name=\"m\" type=\"int\" value=\"5\"/>", "<Extra/>"}) {
        EXPECT_NE(kept.find(part), std::string::npos) << part << "\n" << kept;
    }
}

// Numbers of a profile outside the int's range or form: clamped or set aside with one report
// naming file, element, attribute and value; other players untouched; the original kept beside.
TEST_F(PermanentStorageTest, NumbersOfAProfileStayInTheirRangeWithOneReportNamingTheValue) {
    const std::string longNumber(10000000, '9');
    const struct {
        std::string text;
        int value;  // -1: not read
        int errors;
    } cases[] = {
        {"2147483647", Int::MAX_VALUE, 0},
        {"1e9", 1000000000, 1},
        {"1e30", Int::MAX_VALUE, 1},
        {"-1e30", Int::MIN_VALUE, 1},
        {"2147483648", Int::MAX_VALUE, 1},
        {"-2147483649", Int::MIN_VALUE, 1},
        {longNumber, Int::MAX_VALUE, 1},
        {"12.7", 13, 1},
        {"007", 7, 1},
        {"abc", -1, 1},
        {"0x10", -1, 1},
        {"", -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 20));
        ::mkdir(dataFolder.c_str(), 0755);
        Seed("<Storage><Globals><Variable name=\"g\" type=\"float\" value=\"1e39\"/></Globals>"
             "<Player name=\"Ann\"><Variable name=\"Coins\" type=\"int\" value=\"" + c.text + "\"/></Player>"
             "<Player name=\"Bob\"><Variable name=\"Coins\" type=\"int\" value=\"5\"/></Player>"
             "<ActivePlayer name=\"Ann\"/></Storage>");
        LogCapture log;
        PlayerNotice::Clear();
        PermanentStorage::Load();
        EXPECT_EQ(PermanentStorage::GetGlobalFloat("g"), std::numeric_limits<float>::max());
        const PermanentVariableSet& ann = *PermanentStorage::FindPlayer("Ann");
        if (c.value == -1) {
            EXPECT_FALSE(ann.IsDefined("Coins"));
        } else {
            EXPECT_EQ(ann.GetValues().at("Coins").GetInt(), c.value);
        }
        EXPECT_EQ(PermanentStorage::FindPlayer("Bob")->GetValues().at("Coins").GetInt(), 5);
        // The float and the int, and for a value past the set-aside bound the drop told as a whole.
        const bool fits = c.text.size() < SetAsideFile::MAX_BYTES;
        EXPECT_EQ(log.ErrorCount(), 1 + c.errors + (fits ? 0 : 1)) << log.Text().substr(0, 5000);
        EXPECT_LT(log.Text().size(), 10000u);
        if (c.errors > 0) {
            EXPECT_TRUE(log.Contains(StoragePath() + ", element Player \"Ann\" / Variable \"Coins\", attribute value: \"" +
                                     c.text.substr(0, 10)))
                << log.Text();
            // A value larger than a set-aside file holds is dropped, and the report says so.
            EXPECT_EQ(fits, ReadFile(StoragePath() + ".set-aside-1").find("value=\"" + c.text + "\"") != std::string::npos);
            EXPECT_EQ(fits, !log.Contains("it is dropped: " + StoragePath() + ".set-aside-1 holds at most 1024 KB"));
        }
        std::string notice;
        EXPECT_TRUE(PlayerNotice::Take(&notice));
        EXPECT_NE(notice.find(StoragePath() + ".set-aside-1"), std::string::npos) << notice;
        EXPECT_FALSE(PlayerNotice::Take(&notice));
        PermanentStorage::Discard();
        std::filesystem::remove_all(dataFolder);
    }
    // Coins near the top of the range plus a won level stays at the top.
    EXPECT_EQ(Math::AddClamped(2147483600, 500), Int::MAX_VALUE);
    EXPECT_EQ(Math::AddClamped(Int::MIN_VALUE, -1), Int::MIN_VALUE);
    EXPECT_EQ(Math::AddClamped(-5, 7), 2);
}

// A value of another type than its name's declaration is kept aside under its name and "broken",
// the declared default applies, and the player is told in words naming it; a value kept aside
// before stays where it is, and the new one takes the first free number after the name ("broken
// 2"), for a name built from a pattern as well. A read-only look moves nothing.
TEST_F(PermanentStorageTest, AValueOfAnotherTypeThanDeclaredIsKeptAsideAndToldInWords) {
    const std::string profile =
        "<Storage><Globals><Variable name=\"Test switch\" type=\"string\" value=\"on\"/></Globals>"
        "<Player name=\"Ann\"><Variable name=\"Test tank on show\" type=\"int\" value=\"2\"/></Player>"
        "<Player name=\"Bob\"><Variable name=\"Test tank on show\" type=\"bool\" value=\"true\"/>"
        "<Variable name=\"Test tank on show broken\" type=\"int\" value=\"7\"/>"
        "<Variable name=\"1 test medal\" type=\"int\" value=\"2\"/>"
        "<Variable name=\"1 test medal broken\" type=\"string\" value=\"Platinum\"/>"
        "<Variable name=\"1 test medal broken 2\" type=\"float\" value=\"1.5\"/></Player>"
        "<Player name=\"Cy\"><Variable name=\"Test tank on show\" type=\"string\" value=\"3\"/></Player>"
        "<ActivePlayer name=\"Ann\"/></Storage>";
    Seed(profile);
    {
        LogCapture log;
        PlayerNotice::Clear();
        PermanentStorage::LoadForReading();
        EXPECT_EQ(0, log.ErrorCount()) << log.Text();
        EXPECT_FALSE(PlayerNotice::Take(nullptr));
        EXPECT_TRUE(PermanentStorage::FindPlayer("Ann")->IsDefined(SHOWN_TANK.Name()));
        PermanentStorage::Discard();
    }
    LogCapture log;
    PlayerNotice::Clear();
    PermanentStorage::Load();
    EXPECT_EQ("1", SHOWN_TANK.GetOrDef()) << "the default of the name";
    EXPECT_EQ(2, PermanentStorage::FindPlayer("Ann")->GetValues().at(Values::SET_ASIDE.For(SHOWN_TANK.Name()).Name()).GetInt());
    const auto checkBob = [] {
        const PermanentVariableSet& bob = *PermanentStorage::FindPlayer("Bob");
        EXPECT_FALSE(bob.IsDefined(SHOWN_TANK.Name()));
        EXPECT_FALSE(bob.IsDefined("1 test medal"));
        const std::pair<const char*, const char*> kept[] = {{"Test tank on show broken", "int 7"},
                                                            {"Test tank on show broken 2", "bool true"},
                                                            {"1 test medal broken", "string Platinum"},
                                                            {"1 test medal broken 2", "float 1.5"},
                                                            {"1 test medal broken 3", "int 2"}};
        for (const auto& k : kept) {
            ASSERT_TRUE(bob.IsDefined(k.first)) << k.first;
            const PermanentValue& value = bob.GetValues().at(k.first);
            const std::string text = value.GetType() == PermanentValue::INT_TYPE      ? "int " + Int::ToString(value.GetInt())
                                     : value.GetType() == PermanentValue::BOOL_TYPE   ? std::string("bool true")
                                     : value.GetType() == PermanentValue::FLOAT_TYPE  ? "float 1.5"
                                     : value.GetType() == PermanentValue::STRING_TYPE ? "string " + value.GetString()
                                                                                       : "other";
            EXPECT_EQ(k.second, text) << k.first;
        }
    };
    checkBob();
    EXPECT_EQ("3", PermanentStorage::FindPlayer("Cy")->GetValues().at(SHOWN_TANK.Name()).GetString());
    EXPECT_TRUE(TEST_SWITCH.GetOrDef());
    EXPECT_EQ(4, log.ErrorCount()) << log.Text();
    EXPECT_TRUE(log.Contains("Stored value 'Test tank on show' of player Ann is a whole number where a text belongs: "
                             "kept as 'Test tank on show broken', its default applies"))
        << log.Text();
    EXPECT_TRUE(log.Contains("Stored value 'Test tank on show' of player Bob is a yes or no where a text belongs: "
                             "kept as 'Test tank on show broken 2', its default applies"))
        << log.Text();
    EXPECT_TRUE(log.Contains("Stored value '1 test medal' of player Bob is a whole number where a text belongs: "
                             "kept as '1 test medal broken 3', its default applies"))
        << log.Text();
    EXPECT_TRUE(log.Contains("Stored value 'Test switch' of the game is a text where a yes or no belongs")) << log.Text();
    EXPECT_FALSE(log.Contains("internal check")) << log.Text();
    std::string notice;
    ASSERT_TRUE(PlayerNotice::Take(&notice));
    EXPECT_NE(std::string::npos, notice.find("'Test tank on show' holds a whole number where a text belongs")) << notice;
    EXPECT_NE(std::string::npos, notice.find("under its name followed by \" broken\" (and a number where an earlier "
                                             "value holds that name)"))
        << notice;
    EXPECT_FALSE(PlayerNotice::Take(&notice)) << "told once: " << notice;
    // Saved as mended: the next load finds nothing to tell, and every value kept aside stays.
    Reload();
    EXPECT_FALSE(PlayerNotice::Take(&notice)) << notice;
    checkBob();
}

// Patterns the test declares, as a layer declares the names it builds from a tank's number or a
// kind. " help test seen" has more fixed text than " test seen", so its names are its own.
const DeclaredValuePattern<Local, std::string> TEST_MEDAL{"", " test medal", "None",
                                                          DeclaredValues::OneOf({"None", "Bronze", "Silver", "Gold"})};
const DeclaredValuePattern<Local, int> TEST_COUNT{"", " test count", 0, DeclaredValues::Between(0, 10)};
const DeclaredValue<Local, int> TEST_SCORE{"Test score", 0, DeclaredValues::Between(0, Int::MAX_VALUE)};
// Records, declared by name.
const DeclaredXmlValue TEST_RECORD{"Test record"};
const DeclaredXmlValue TEST_OTHER_RECORD{"Test other record"};
const DeclaredValuePattern<Local, bool> TEST_MEDAL_DIM{"", " test medal dim", true};
const DeclaredValuePattern<Local, bool> TEST_CHIP{"test chip", "", false};
const DeclaredValuePattern<Local, bool> TEST_SEEN{"", " test seen", false};
const DeclaredValuePattern<Local, int> TEST_HELP_SEEN{"", " help test seen", 0};
const DeclaredValuePattern<Global, float> TEST_VOLUME{"Test volume of ", "", 1.0f};

PermanentValue::Type TypeNamed(const std::string& type) {
    const std::pair<const char*, PermanentValue::Type> types[] = {
        {"int", PermanentValue::INT_TYPE},       {"bool", PermanentValue::BOOL_TYPE}, {"float", PermanentValue::FLOAT_TYPE},
        {"string", PermanentValue::STRING_TYPE}, {"xml", PermanentValue::XML_TYPE}};
    for (const auto& t : types) {
        if (type == t.first) return t.second;
    }
    return PermanentValue::INVALID_TYPE;
}

std::string StoredVariable(const std::string& name, const std::string& type, const std::string& value) {
    if (type == "xml") return "<Variable name=\"" + name + "\" type=\"xml\"><" + value + "/></Variable>";
    return "<Variable name=\"" + name + "\" type=\"" + type + "\" value=\"" + value + "\"/>";
}

struct BrokenCase {
    const char* name;
    const char* type;
    const char* value;
    // What the log and the notice say it holds; empty where the value stays.
    const char* told;
};

// Loads Ann's values of the cases (and the globals given) and checks each: kept aside under its
// name and "broken", named in the log and in the one notice, or left as it is. Gives the notice.
std::string LoadAndCheckKeptAside(const std::vector<BrokenCase>& cases, const std::string& globals, LogCapture& log,
                                  int toldGlobals) {
    std::string values;
    for (const BrokenCase& c : cases) values += StoredVariable(c.name, c.type, c.value);
    testing_support::WriteFile(dataFolder + "Storage.xml", "<Storage><Globals>" + globals + "</Globals><Player name=\"Ann\">" +
                                                               values + "</Player><ActivePlayer name=\"Ann\"/></Storage>");
    PlayerNotice::Clear();
    PermanentStorage::Load();
    std::string notice;
    EXPECT_TRUE(PlayerNotice::Take(&notice)) << "told";
    EXPECT_FALSE(PlayerNotice::Take(nullptr)) << "told once";
    EXPECT_NE(std::string::npos, notice.find("holds values of the wrong kind")) << notice;
    const PermanentVariableSet& ann = *PermanentStorage::FindPlayer("Ann");
    int told = 0;
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const std::string aside = Values::SET_ASIDE.For(name).Name();
        if (std::string(c.told).empty()) {
            EXPECT_TRUE(ann.IsDefined(name));
            if (!ann.IsDefined(name)) continue;
            EXPECT_EQ(TypeNamed(c.type), ann.GetValues().at(name).GetType());
            EXPECT_FALSE(ann.IsDefined(aside)) << "a value kept aside stays as it is";
            EXPECT_EQ(std::string::npos, notice.find("'" + name + "'")) << notice;
            continue;
        }
        ++told;
        EXPECT_FALSE(ann.IsDefined(name));
        EXPECT_TRUE(ann.IsDefined(aside));
        if (!ann.IsDefined(aside)) continue;
        EXPECT_EQ(TypeNamed(c.type), ann.GetValues().at(aside).GetType());
        EXPECT_TRUE(log.Contains("Stored value '" + name + "' of player Ann is " + c.told + ": kept as '" + aside +
                                 "', its default applies"))
            << log.Text();
        EXPECT_NE(std::string::npos, notice.find("'" + name + "' holds " + c.told)) << notice;
    }
    EXPECT_EQ(toldGlobals + told, log.ErrorCount()) << log.Text();
    return notice;
}

// A value of another type than the pattern its name is built from is kept aside under its name and
// "broken" as under a declared name, and told in the same words; reading it through its pattern
// then gives the default with no failed check. A value of the right type, a name that only looks
// like one of the family and what was kept aside before stay as they are. A record (XML) is
// declared as well: a value of another type under its name goes aside in the same way.
TEST_F(PermanentStorageTest, AValueOfAnotherTypeUnderABuiltNameIsKeptAsideAsUnderADeclaredName) {
    const std::vector<BrokenCase> cases = {
        {"1 test medal", "int", "2", "a whole number where a text belongs"},
        {"1 Goldfish test count", "string", "three", "a text where a whole number belongs"},
        {"3 Neon test count", "xml", "Tank", "a record where a whole number belongs"},
        {"2 Gold test medal dim", "float", "1.0", "a number where a yes or no belongs"},
        {"test chip3", "int", "1", "a whole number where a yes or no belongs"},
        {"Shop test seen", "int", "1", "a whole number where a yes or no belongs"},
        {"Shop help test seen", "bool", "true", "a yes or no where a whole number belongs"},
        {"Test record", "int", "5", "a whole number where a record belongs"},
        {"2 test medal", "string", "Silver", ""},
        {"2 Neon test count", "int", "4", ""},
        {"1 Neon test count broken", "string", "old", ""},
        {" test count", "string", "alone", ""},
        {"Test medal", "int", "5", ""},
        {"Test other record", "xml", "Tank", ""},
    };
    LogCapture log;
    const std::string notice = LoadAndCheckKeptAside(cases, StoredVariable("Test volume of menu", "string", "loud"), log, 1);
    EXPECT_NE(std::string::npos, notice.find("'Test volume of menu' holds a text where a number belongs")) << notice;
    EXPECT_TRUE(log.Contains("Stored value 'Test volume of menu' of the game is a text where a number belongs: kept as "
                             "'Test volume of menu broken', its default applies"))
        << log.Text();
    EXPECT_EQ(1.0f, TEST_VOLUME.For("menu").GetOrDef());
    const int errors = log.ErrorCount();
    // Read through their patterns: the defaults, without a failed check.
    EXPECT_EQ("None", TEST_MEDAL.For("1").GetOrDef());
    EXPECT_EQ("Silver", TEST_MEDAL.For("2").GetOrDef());
    EXPECT_EQ(0, TEST_COUNT.For("1 Goldfish").GetOrDef());
    EXPECT_EQ(4, TEST_COUNT.For("2 Neon").GetOrDef());
    EXPECT_TRUE(TEST_MEDAL_DIM.For("2 Gold").GetOrDef());
    EXPECT_FALSE(TEST_CHIP.For("3").GetOrDef());
    EXPECT_FALSE(TEST_SEEN.For("Shop").GetOrDef());
    EXPECT_EQ(0, TEST_HELP_SEEN.For("Shop").GetOrDef());
    EXPECT_TRUE(PermanentStorage::GetLocalXmlOrDef(TEST_RECORD.Name(), ObjectSmartPointer<XmlElement>(new XmlElement("Tank"))) !=
                NULL);
    EXPECT_FALSE(log.Contains("internal check")) << log.Text();
    EXPECT_EQ(errors, log.ErrorCount()) << log.Text();
    // Saved as mended: the next load finds nothing to tell, and what was kept aside stays.
    Reload();
    std::string again;
    EXPECT_FALSE(PlayerNotice::Take(&again)) << again;
    EXPECT_EQ(2, PermanentStorage::FindPlayer("Ann")->GetValues().at(Values::SET_ASIDE.For("1 test medal").Name()).GetInt());
}

// A value of its declared type that its declaration cannot use (a medal that is none of the medals,
// a count out of its range) is kept aside in the same way and told in the same words, saying what
// it holds; the bounds themselves and the texts listed stay. Read through the declaration, each
// gives its default without a failed check.
TEST_F(PermanentStorageTest, AValueItsDeclarationCannotUseIsKeptAsideAsOneOfAnotherType) {
    const std::vector<BrokenCase> cases = {
        {"3 test medal", "string", "Platinum", "a text other than None, Bronze, Silver or Gold"},
        {"4 test medal", "string", "", "a text other than None, Bronze, Silver or Gold"},
        {"4 Neon test count", "int", "-1", "a whole number below 0 or above 10"},
        {"5 Neon test count", "int", "11", "a whole number below 0 or above 10"},
        {"Test score", "int", "-2147483648", "a whole number below 0"},
        {"5 test medal", "string", "Gold", ""},
        {"6 Neon test count", "int", "10", ""},
        {"7 Neon test count", "int", "0", ""},
    };
    LogCapture log;
    LoadAndCheckKeptAside(cases, "", log, 0);
    const int errors = log.ErrorCount();
    EXPECT_EQ("None", TEST_MEDAL.For("3").GetOrDef());
    EXPECT_EQ("None", TEST_MEDAL.For("4").GetOrDef());
    EXPECT_EQ("Gold", TEST_MEDAL.For("5").GetOrDef());
    EXPECT_EQ(0, TEST_COUNT.For("4 Neon").GetOrDef());
    EXPECT_EQ(0, TEST_COUNT.For("5 Neon").GetOrDef());
    EXPECT_EQ(10, TEST_COUNT.For("6 Neon").GetOrDef());
    EXPECT_EQ(0, TEST_SCORE.GetOrDef());
    EXPECT_TRUE(TEST_MEDAL.IsUsable("Bronze"));
    EXPECT_FALSE(TEST_MEDAL.IsUsable("bronze"));
    EXPECT_EQ(errors, log.ErrorCount()) << log.Text();
}

// Many values of the wrong kind: the first ten are named, in the log and to the player, the rest
// counted; every one is kept aside.
TEST_F(PermanentStorageTest, ManyValuesOfTheWrongKindAreCountedPastTheFirstTen) {
    std::string values;
    for (int i = 0; i < 1000; ++i) values += StoredVariable(std::to_string(i) + " test medal", "int", std::to_string(i));
    Seed("<Storage><Globals/><Player name=\"Ann\">" + values + "</Player><ActivePlayer name=\"Ann\"/></Storage>");
    LogCapture log;
    PlayerNotice::Clear();
    PermanentStorage::Load();
    EXPECT_EQ(11, log.ErrorCount()) << log.Text().substr(0, 5000);
    EXPECT_TRUE(log.Contains("990 more stored values of the wrong kind, each kept aside in the same way")) << log.Text();
    std::string notice;
    ASSERT_TRUE(PlayerNotice::Take(&notice));
    EXPECT_NE(std::string::npos, notice.find("; and 990 more. Each is kept")) << notice;
    EXPECT_LT(notice.size(), 1000u) << notice;
    const PermanentVariableSet& ann = *PermanentStorage::FindPlayer("Ann");
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(ann.IsDefined(std::to_string(i) + " test medal broken")) << i;
}

// One value nested 20,000 deep makes the file unreadable to the XML reader: the file is kept
// aside whole, and every other player and value is read from it; the deep value is set aside.
TEST_F(PermanentStorageTest, ADeeplyNestedValueCostsOnlyItself) {
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "<a>";
    for (int i = 0; i < 20000; ++i) deep += "</a>";
    const std::string profile =
        "<Storage>\n<Globals>\n<Variable name=\"Volume\" type=\"float\" value=\"0.5\"/>\n</Globals>\n"
        "<Player name=\"Ann\">\n<Variable name=\"Deep\" type=\"xml\">" + deep + "</Variable>\n"
        "<Variable name=\"Coins\" type=\"int\" value=\"9000\"/>\n"
        "<Variable name=\"Broken\" type=\"int\" value=\"1&#xZZ;\"/>\n"
        "<Variable name=\"Tank\" type=\"xml\"><Tank fish=\"3\"/></Variable>\n</Player>\n"
        "<Player name=\"Bob\">\n<Variable name=\"Coins\" type=\"int\" value=\"5\"/>\n</Player>\n"
        "<ActivePlayer name=\"Ann\"/>\n</Storage>";
    Seed(profile);
    LogCapture log;
    PlayerNotice::Clear();
    PermanentStorage::Load();
    EXPECT_EQ(PermanentStorage::GetGlobalFloat("Volume"), 0.5f);
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Ann");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 9000);
    EXPECT_EQ(PermanentStorage::GetLocalXml("Tank")->GetIntAttribute("fish"), 3);
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Deep"));
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Broken"));
    EXPECT_EQ(PermanentStorage::FindPlayer("Bob")->GetValues().at("Coins").GetInt(), 5);
    EXPECT_EQ(ReadFile(StoragePath() + ".unreadable-1"), profile);
    EXPECT_TRUE(log.Contains("element Player \"Ann\" / Variable \"Deep\"")) << log.Text();
    EXPECT_TRUE(log.Contains("element Player \"Ann\" / Variable \"Broken\"")) << log.Text();
    EXPECT_LT(log.Text().size(), 20000u);
    std::string notice;
    EXPECT_TRUE(PlayerNotice::Take(&notice));
    EXPECT_FALSE(PlayerNotice::Take(&notice));
    // Saved and read again: everything read stays, and what was set aside is still beside it.
    Reload();
    EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 9000);
    EXPECT_EQ(PermanentStorage::FindPlayer("Bob")->GetValues().at("Coins").GetInt(), 5);
    EXPECT_NE(ReadFile(StoragePath() + ".set-aside-1").find("&lt;a&gt;&lt;a&gt;"), std::string::npos);
    EXPECT_FALSE(PlayerNotice::Take(&notice));
}

// However large or nested the parts set aside, their file stays within its bound and the report
// names the bound and what it dropped; the same parts found again (no save came between) are not
// written a second time.
TEST_F(PermanentStorageTest, SetAsidePartsAreWrittenOnceWithinTheirBound) {
    std::string many;
    for (int i = 0; i < 400; ++i) {
        many += "<Variable name=\"v" + std::to_string(i) + "\" type=\"long\" value=\"" + std::string(10000, 'x') + "\"/>";
    }
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "<a>";
    for (int i = 0; i < 20000; ++i) deep += "<b/>";
    for (int i = 0; i < 200; ++i) deep += "</a>";
    const struct {
        const char* what;
        std::string values;
    } cases[] = {
        {"400 parts of 10 KB", many},
        {"a part whose lines are indented 200 deep", "<Variable name=\"d\" type=\"deep\">" + deep + "</Variable>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::mkdir(dataFolder.c_str(), 0755);
        Seed("<Storage><Globals/><Player name=\"Ann\">" + c.values +
             "<Variable name=\"Coins\" type=\"int\" value=\"7\"/></Player><ActivePlayer name=\"Ann\"/></Storage>");
        for (int load = 0; load < 2; ++load) {
            PlayerNotice::Clear();
            LogCapture log;
            PermanentStorage::Load();
            EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 7);
            if (load == 0) {
                EXPECT_TRUE(log.Contains(" KB are dropped: a set-aside file holds at most 1024 KB")) << log.Text().substr(0, 3000);
                // The player is told what is lost for good, with its count.
                std::string told;
                ASSERT_TRUE(PlayerNotice::Take(&told));
                EXPECT_NE(std::string::npos, told.find(" did not fit into that file, which holds 1024 KB at most")) << told;
            }
            PermanentStorage::Discard();
        }
        EXPECT_FALSE(testing_support::FileExists(StoragePath() + ".set-aside-2"));
        EXPECT_LE(ReadFile(StoragePath() + ".set-aside-1").size(), SetAsideFile::MAX_BYTES);
        std::filesystem::remove_all(dataFolder);
    }
}

// A save that fails is told to the player once, with the reason and where the profile lives; the
// store keeps everything, and the next save that can write saves it all.
TEST_F(PermanentStorageTest, AFailedSaveIsToldOnceAndTheNextSaveKeepsEverything) {
    LoadEmpty("Ann");
    PermanentStorage::SetLocalInt("Coins", 10);
    ASSERT_TRUE(PermanentStorage::Save());
    const std::string saved = StorageText();
    ASSERT_EQ(::symlink("/dev/full", (StoragePath() + ".new").c_str()), 0);
    PlayerNotice::Clear();
    PermanentStorage::SetLocalInt("Coins", 70);
    EXPECT_FALSE(PermanentStorage::Save());
    EXPECT_FALSE(PermanentStorage::Commit());
    std::string notice;
    ASSERT_TRUE(PlayerNotice::Take(&notice));
    EXPECT_NE(notice.find("could not be saved (No space left on device)"), std::string::npos) << notice;
    EXPECT_NE(notice.find(StoragePath()), std::string::npos) << notice;
    EXPECT_FALSE(PlayerNotice::Take(&notice));
    EXPECT_EQ(StorageText(), saved);

    ASSERT_EQ(::unlink((StoragePath() + ".new").c_str()), 0);
    EXPECT_TRUE(PermanentStorage::Save());
    EXPECT_FALSE(PlayerNotice::Take(&notice));
    // A later failure is told again.
    ASSERT_EQ(::symlink("/dev/full", (StoragePath() + ".new").c_str()), 0);
    EXPECT_FALSE(PermanentStorage::Save());
    EXPECT_TRUE(PlayerNotice::Take(&notice));
    ASSERT_EQ(::unlink((StoragePath() + ".new").c_str()), 0);
    Reload();
    EXPECT_EQ(PermanentStorage::GetLocalInt("Coins"), 70);
}

// A profile as read, written out: the globals, each player and the active player, in one text.
std::string Written(const PermanentStorageReader::Profile& profile) {
    ObjectSmartPointer<XmlElement> root(new XmlElement("Storage"));
    ObjectSmartPointer<XmlElement> globals(new XmlElement("Globals"));
    profile.globals.WriteToXml(globals);
    root->AppendChild(globals);
    for (const auto& player : profile.players) {
        ObjectSmartPointer<XmlElement> element(new XmlElement("Player"));
        element->SetStringAttribute("name", player.first);
        player.second.WriteToXml(element);
        root->AppendChild(element);
    }
    const std::string path = dataFolder + "written.xml";
    ObjectSmartPointer<XmlDocument>(new XmlDocument(root))->Save(path);
    return ReadFile(path) + "|active=" + (profile.hasActivePlayer ? profile.activePlayerName : "-");
}

// Refuses every item of a "Tank" value past the third; past the third "Item" it does not look.
class ThreeItems : public PermanentStorageReader::ItemFilter {
public:
    std::string Take(const XmlElement& item) override {
        const std::string full = Full(item.NameRef());
        if (full.empty()) ++_taken;
        return full;
    }
    std::string Full(const std::string&) override { return _taken < 3 ? std::string() : "the test's limit of 3"; }

private:
    int _taken = 0;
};

// Read as it streams from its file, a profile gives what the whole-document reader gives: the same
// values and players, the same parts set aside. What only that reader judges (a declaration, a
// comment, text between elements, a broken file) is left to it.
TEST_F(PermanentStorageTest, TheStreamingReaderGivesWhatTheWholeDocumentReaderGives) {
    const std::string values =
        "<Variable name=\"i\" type=\"int\" value=\"-7\"/><Variable name=\"f\" type=\"float\" "
        "value=\"1.500000e+000/0x3FC00000\"/><Variable name=\"s\" type=\"string\" value=\"a &amp; &#x41;&lt;\"/>"
        "<Variable name=\"b\" type=\"bool\" value=\"true\"/><Variable name=\"x\" type=\"xml\"><Tank><Item n=\"1\"/>"
        "<Item n=\"2\"><deep><deeper/></deep></Item><Item n=\"3\"/><Item n=\"4\"/><Item n=\"5\"/></Tank></Variable>";
    const struct {
        const char* what;
        std::string text;
        bool streams;
    } cases[] = {
        {"one line", "<Storage><Globals>" + values + "</Globals><Player name=\"Ann\">" + values +
                         "</Player><ActivePlayer name=\"Ann\"/></Storage>", true},
        {"laid out as the game writes it", "<Storage>\r\n\t<Globals>\r\n\t\t" + values +
                                               "\r\n\t</Globals>\r\n\t<Player name = 'Ann' >\r\n\t\t" + values +
                                               "\r\n\t</Player >\r\n\t<ActivePlayer name=\"Ann\"/>\r\n</Storage>\r\n", true},
        {"a byte-order mark", "\xEF\xBB\xBF<Storage><Globals/><Player name=\"Ann\"/></Storage>", true},
        {"parts the reader sets aside",
         "<Storage><Globals><Variable name=\"a\" type=\"long\" value=\"1\"/><Bogus/></Globals><Player name=\"P\"/>"
         "<Player name=\"P\">" + values + "</Player><Globals/><Extra><x/></Extra><ActivePlayer/></Storage>", true},
        {"an empty root", "<Storage/>", true},
        {"a declaration", "<?xml version=\"1.0\"?><Storage><Globals>" + values + "</Globals></Storage>", false},
        {"a comment", "<Storage><Globals><!-- c -->" + values + "</Globals></Storage>", false},
        {"text between values", "<Storage><Globals>text" + values + "</Globals></Storage>", false},
        {"an xml value of two elements", "<Storage><Globals><Variable name=\"x\" type=\"xml\"><a/><b/></Variable>"
                                         "</Globals></Storage>", false},
        {"a broken value", "<Storage><Globals><Variable name=\"i\" type=\"int\" value=1/></Globals></Storage>", false},
        {"a cut file", "<Storage><Globals>" + values, false},
        {"a wrong end tag", "<Storage><Globals></Global></Storage>", false},
    };
    PermanentStorageReader::SetItemFilter([](const XmlElement& value) -> std::unique_ptr<PermanentStorageReader::ItemFilter> {
        if (value.NameRef() != "Tank") return nullptr;
        return std::make_unique<ThreeItems>();
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seed(c.text);
        PermanentStorageReader streaming(StoragePath());
        PermanentStorageReader::Profile streamed;
        LogCapture log;
        EXPECT_EQ(c.streams, streaming.ReadFile(streamed));
        if (!c.streams) {
            // Nothing of the try is reported: the whole-document reader judges the file.
            EXPECT_EQ(0, log.ErrorCount()) << log.Text();
            continue;
        }
        ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(StoragePath()));
        PermanentStorageReader whole(StoragePath());
        PermanentStorageReader::Profile read;
        whole.Read(document->GetRoot(), read);
        EXPECT_EQ(Written(read), Written(streamed));
        EXPECT_EQ(whole.PartCount(), streaming.PartCount());
        EXPECT_EQ(whole.ItemsRefused(), streaming.ItemsRefused());
    }
    PermanentStorageReader::SetItemFilter(nullptr);
}

// Items of an XML value past the limit of its filter are set aside as the file is read; once the
// set-aside file is full they are only counted. The player is told how many were taken out and
// how many are lost; a second load of the same profile writes no second file, and after a save
// the profile holds what was kept.
TEST_F(PermanentStorageTest, ItemsPastTheirLimitAreSetAsideWhileReadingAndTheLossIsTold) {
    PermanentStorageReader::SetItemFilter([](const XmlElement& value) -> std::unique_ptr<PermanentStorageReader::ItemFilter> {
        if (value.NameRef() != "Tank") return nullptr;
        return std::make_unique<ThreeItems>();
    });
    const int ITEMS = 5000;
    std::string tank;
    for (int i = 0; i < ITEMS; ++i) tank += "\r\n\t\t\t\t<Item n=\"" + std::to_string(i) + "\" text=\"" + std::string(400, 'x') + "\"/>";
    Seed("<Storage><Globals/><Player name=\"Ann\"><Variable name=\"Coins\" type=\"int\" value=\"7\"/>"
         "<Variable name=\"x\" type=\"xml\"><Tank>" + tank + "</Tank></Variable></Player><ActivePlayer name=\"Ann\"/></Storage>");
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        PlayerNotice::Clear();
        LogCapture log;
        PermanentStorage::Load();
        EXPECT_EQ(7, PermanentStorage::GetLocalInt("Coins"));
        const ObjectWeakPointer<XmlElement> kept = PermanentStorage::GetLocalXml("x");
        int items = 0;
        for (ObjectWeakPointer<XmlElement> item = kept->GetFirstChildElement(); item != NULL; item = item->GetNextElement()) {
            ++items;
        }
        EXPECT_EQ(3, items);
        std::string told;
        ASSERT_TRUE(PlayerNotice::Take(&told));
        EXPECT_NE(std::string::npos, told.find(std::to_string(ITEMS - 3) + " items past the test's limit of 3 were taken out"))
            << told;
        EXPECT_NE(std::string::npos, told.find(" did not fit into that file, which holds 1024 KB at most: they are lost for good"))
            << told;
        EXPECT_TRUE(log.Contains("element Player \"Ann\" / Variable \"x\": " + std::to_string(ITEMS - 3) +
                                 " items past the test's limit of 3 are set aside"))
            << log.Text().substr(0, 3000);
        PermanentStorage::Discard();
    }
    EXPECT_FALSE(testing_support::FileExists(StoragePath() + ".set-aside-2"));
    const std::string aside = ReadFile(StoragePath() + ".set-aside-1");
    EXPECT_LE(aside.size(), SetAsideFile::MAX_BYTES);
    EXPECT_NE(std::string::npos, aside.find("n=\"3\""));
    // Saved, the profile holds the three items; loaded again, nothing more is set aside or told.
    PermanentStorage::Load();
    PlayerNotice::Clear();
    PermanentStorage::Unload();
    EXPECT_EQ(3, testing_support::CountOf(StorageText(), "<Item "));
    PermanentStorage::Load();
    EXPECT_FALSE(PlayerNotice::Take(nullptr));
    PermanentStorageReader::SetItemFilter(nullptr);
}

}  // namespace
