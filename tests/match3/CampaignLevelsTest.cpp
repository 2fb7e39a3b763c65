// The game's own levels and hint texts: every level loads with a piece in every cell and paint to
// clear, ids are unique, the file holds the level the laps go back to, every hint the field can
// show has its text, and the texts give the cells to clear one name.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/XmlRead.h"
#include "match3/board/BoardFiles.h"
#include "tests/match3/BoardTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

ObjectSmartPointer<XmlDocument> ReadData(const std::string& name) {
    const std::string text = testing_support::ReadFile(MARIVEL_SOURCE_DIR "/data/" + name);
    EXPECT_FALSE(text.empty()) << name;
    return ObjectSmartPointer<XmlDocument>(new XmlDocumentRead(text.data(), text.data() + text.size()));
}

TEST(CampaignLevelsTest, EveryLevelStartsWithAPieceInEveryCellAndPaintToClear) {
    ObjectSmartPointer<XmlDocument> levels = ReadData("PlLevels.xml");
    ASSERT_TRUE(levels->GetRoot() != NULL);
    std::set<std::string> ids;
    int count = 0;
    for (ObjectWeakPointer<XmlElement> level = levels->GetRoot()->GetFirstChildElement("Level"); level != NULL;
         level = level->GetNextElement("Level")) {
        ++count;
        const std::string id = level->GetStringAttribute("id");
        EXPECT_TRUE(ids.insert(id).second) << "a second level " << id;
        EXPECT_GT(level->GetIntAttribute("time"), 0) << id;
        LevelShape shape;
        LevelProblem problem;
        ASSERT_TRUE(ReadLevelShape(level, shape, problem)) << id << ": " << problem.text;
        EXPECT_EQ(0, shape.unknownLetters) << id;
        board_test::BoardFixture f;
        ASSERT_TRUE(f.board.LoadLevelShape(shape, {0, 1, 2, 3, 4})) << id;
        EXPECT_GT(f.board.GetAllPaints(), 0) << id;
        for (int y = 0; y < shape.sizeY; ++y) {
            for (int x = 0; x < shape.sizeX; ++x) {
                if (shape.cells[y][x].hole) continue;
                // A cell no birth cell can reach would stay empty for the whole level.
                EXPECT_GE(f.board.Cell(x, y)._color, 0) << id << " cell " << x << "," << y << " starts empty";
            }
        }
    }
    // After the last level the game goes back to the CYCLE_LEVEL-th.
    ObjectSmartPointer<XmlDocument> ini = ReadData("ini.xml");
    ASSERT_TRUE(ini->GetRoot() != NULL);
    const int cycle = ini->GetRoot()->GetIntAttribute("CYCLE_LEVEL");
    EXPECT_GE(cycle, 1);
    EXPECT_LE(cycle, count);
}

TEST(CampaignLevelsTest, EveryHintTheFieldShowsHasItsText) {
    ObjectSmartPointer<XmlDocument> hints = ReadData("local/FieldHints.xml");
    ASSERT_TRUE(hints->GetRoot() != NULL);
    for (const char* name : {"first", "clear", "match", "timer", "eye", "double", "lock", "double_lock", "fire_cracker",
                             "black_bomb", "dynamit", "nuke", "lighting"}) {
        ObjectWeakPointer<XmlElement> hint = hints->GetRoot()->GetFirstChildElement(name);
        ASSERT_TRUE(hint != NULL) << name;
        EXPECT_FALSE(hint->GetText().empty()) << name;
    }
}

// Every text of an element and its descendants: attribute values and texts.
void CollectTexts(XmlElement& element, std::vector<std::string>& texts) {
    for (XmlAttribute* a = element.FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) texts.push_back(a->ValueRef());
    for (XmlNode* node = element.FirstChildRaw(); !node->IsBarrier(); node = node->NextRaw()) {
        if (auto* text = dynamic_cast<XmlText*>(node)) texts.push_back(text->ValueRef());
        if (auto* child = dynamic_cast<XmlElement*>(node)) CollectTexts(*child, texts);
    }
}

// The cells a level asks to clear have one name on its cards, in its hint boxes and in the shop's
// tips: a cell is named by its paint, "painted", "golden" or "silver", and what every level asks
// for is "every painted cell".
TEST(CampaignLevelsTest, TheCellsALevelAsksToClearHaveOneNameOnItsCardsBoxesAndTips) {
    std::vector<std::string> texts;
    ObjectSmartPointer<XmlDocument> hints = ReadData("local/FieldHints.xml");
    ObjectSmartPointer<XmlDocument> tips = ReadData("tips.xml");
    CollectTexts(*hints->GetRoot(), texts);
    CollectTexts(*tips->GetRoot(), texts);
    ObjectSmartPointer<XmlDocument> templates = ReadData("screens/game_templates.xml");
    int cards = 0;
    for (ObjectWeakPointer<XmlElement> t = templates->GetRoot()->GetFirstChildElement("Template"); t != NULL;
         t = t->GetNextElement("Template")) {
        if (t->GetStringAttribute("templateName").rfind("LevelCard", 0) != 0) continue;
        ++cards;
        CollectTexts(*t, texts);
    }
    EXPECT_GE(cards, 5);
    int named = 0;
    for (const std::string& text : texts) {
        std::vector<std::string> words;
        std::string word;
        for (const char c : text + " ") {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            } else if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        }
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i] != "cell" && words[i] != "cells") continue;
            ++named;
            const std::string paint = i > 0 ? words[i - 1] : std::string();
            EXPECT_TRUE(paint == "painted" || paint == "golden" || paint == "silver") << text;
            if (i > 1 && words[i - 2] == "every") {
                EXPECT_EQ("painted", paint) << text;
            }
        }
    }
    EXPECT_GE(named, 5);
}

}  // namespace
