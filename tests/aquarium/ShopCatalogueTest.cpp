// The shop catalogue: stars, background tiles and checkpoints, and the golden texts it generates.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "aquarium/ShopCatalogue.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(ShopCatalogueTextTest, StarsTilesAndCheckpoints) {
    ShopContentDefinition::Stars stars;
    const int bands[4] = {100, 200, 400, 800};
    for (int i = 0; i < 4; ++i) stars.band[i] = bands[i];
    // The band limits count as reached, so Of gives 1 plus the number of limits at or below the
    // value: 100 gives 2 and 800 gives 5.
    EXPECT_EQ(1, stars.Of(99));
    EXPECT_EQ(2, stars.Of(100));
    EXPECT_EQ(4, stars.Of(799));
    EXPECT_EQ(5, stars.Of(800));
    // Rows are {item count, pages, checkpoints}; even zero items get one page and one checkpoint.
    const int table[][3] = {{0, 1, 1}, {3, 1, 1}, {4, 2, 1}, {7, 2, 3}, {12, 4, 8}, {16, 5, 12}, {19, 6, 15}};
    for (const auto& row : table) {
        EXPECT_EQ(row[1], ShopContentDefinition::GetPages(row[0])) << row[0];
        EXPECT_EQ(row[2], ShopContentDefinition::GetCheckpoints(row[0])) << row[0];
    }
}

TEST(ShopCatalogueTextTest, GoldenCollectionTexts) {
    // The texts are joined with tabs and no line breaks; the arguments map to buy cost, sell cost,
    // stars, utility receiver and tank id, and utility repeats the buy cost.
    EXPECT_EQ("\t\t<FinalTemplateCollection>\t\t\t<base collectionName=\"GoldTemplateCollection\"/>\t\t\t<changes>"
              "\t\t\t\t<changes playerBuyCost=\"150\"/>\t\t\t\t<changes playerSellCost=\"75\"/>"
              "\t\t\t\t<changes stars=\"2\"/>\t\t\t\t<changes utility=\"150\"/>"
              "\t\t\t\t<changes utilityMessageReceiver=\"1 Utility dispatcher\"/>\t\t\t\t<changes tankId=\"1\"/>"
              "\t\t\t</changes>\t\t</FinalTemplateCollection>",
              ShopContentDefinition::ItemCollectionText("Gold", 150, 75, 2, "1 Utility dispatcher", "1"));
    // The comfort collection's base name puts the tank id before the item: "1" and "Pump" give "1
    // PumpTemplateCollection".
    EXPECT_EQ("\t\t<FinalTemplateCollection>\t\t\t<base collectionName=\"1 PumpTemplateCollection\"/>\t\t\t<changes>"
              "\t\t\t\t<changes buyCost=\"50\"/>\t\t\t\t<changes upgradeCost=\"150\"/>"
              "\t\t\t\t<changes buyUtility=\"50\"/>\t\t\t\t<changes upgradeUtility=\"150\"/>"
              "\t\t\t\t<changes buyStars=\"1\"/>\t\t\t\t<changes upgradeStars=\"2\"/>"
              "\t\t\t\t<changes utilityMessageReceiver=\"1 Utility dispatcher\"/>"
              "\t\t\t</changes>\t\t</FinalTemplateCollection>",
              ShopContentDefinition::ComfortCollectionText("1", "Pump", 50, 150, 1, 2, "1 Utility dispatcher"));
}

TEST(ShopCatalogueTextTest, GoldenShelfText) {
    const std::string back = "\t\t\t\t<TemplateInstanceControl>\t\t\t\t\t<position x=\"0\" y=\"0\"/>"
                             "\t\t\t\t\t<base templateName=\"ScrollBackTemplate\"/>\t\t\t\t</TemplateInstanceControl>";
    // One item gives one checkpoint, and the icon template keeps the literal [tankId] placeholder.
    EXPECT_EQ("\t\t<changes fishScrollCheckpoints=\"1\"/>\t\t<defineElement template=\"_FishScrollBackChildren_\">"
              "\t\t\t<children>" + back + "\t\t\t</children>\t\t</defineElement>"
              "\t\t<defineElement template=\"_FishScrollIconChildren_\">\t\t\t<children>"
              "\t\t\t\t<TemplateInstanceControl>\t\t\t\t\t<position x=\"0\" y=\"0\"/>"
              "\t\t\t\t\t<base templateName=\"[tankId] GoldIconTemplate\"/>\t\t\t\t</TemplateInstanceControl>"
              "\t\t\t</children>\t\t</defineElement>",
              ShopContentDefinition::ShelfText("Fish", {"Gold"}));
}

// The shop's texts say "a" or "an" by the first letter of a good's name ("Buy an angelfish"):
// every fish and plant of the shop's templates names its article.
TEST(ShopCatalogueTextTest, EveryGoodNamesTheArticleOfItsFirstLetter) {
    const std::string templates = testing_support::ReadFile(MARIVEL_SOURCE_DIR "/data/screens/shop_templates.xml");
    // Group 2 is the name and group 4 the article; when the a attribute is missing, group 4 is
    // empty and the check fails for that good.
    const std::regex good("<changes (id=\"[^\"]*\" )?kind=\"[^\"]*\" name=\"([^\"]*)\"( a=\"([^\"]*)\")?");
    int goods = 0;
    for (std::sregex_iterator it(templates.begin(), templates.end(), good), end; it != end; ++it) {
        const std::string name = (*it)[2];
        const bool vowel = std::string("aeiouAEIOU").find(name[0]) != std::string::npos;
        EXPECT_EQ(vowel ? "an" : "a", (*it)[4].str()) << name;
        ++goods;
    }
    // At least ten matches show that the pattern still finds the goods, so the loop cannot pass by
    // matching nothing.
    EXPECT_GE(goods, 10);
    // Any text with a fixed "a" before a name would break the rule for names that start with a
    // vowel.
    EXPECT_EQ(std::string::npos, templates.find("Buy a [name]"));
}

}  // namespace
