// Text formats (heights, copies with one property changed) and the attribute text of markup tags.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/StaticTextRuns.h"
#include "widgets/TextFormat.h"

namespace {

using testing_support::LogCapture;

class TextFormatTest : public widgets_test::TextDeviceTest {};

// The fixed font is 20 units high at a height scale of 1, so each expected height is 20 times the
// scale with the fraction dropped: 0.99 gives 19.8, which becomes 19, and a scale of 0 gives a
// height of 0. A new format always starts with a dy of 0.
TEST_F(TextFormatTest, HeightIsTheFontHeightTimesTheScaleTruncated) {
    const struct {
        float scale;
        int height;
    } cases[] = {{1.0f, 20}, {1.5f, 30}, {0.99f, 19}, {1.55f, 30}, {0.0f, 0}};
    for (const auto& c : cases) {
        // The arguments are the font name, the font scale, the height scale, the horizontal
        // alignment and the vertical alignment. The copy tests below show which scale is which.
        const TextFormat format("fixed", 1.0f, c.scale, "left", "top");
        EXPECT_EQ(c.height, format.GetHeight()) << c.scale;
        EXPECT_EQ(0, format.GetDy());
    }
}

TEST_F(TextFormatTest, CopiesChangeOnePropertyAndLeaveTheOriginal) {
    // The capture spans the whole test, so any error from any copy below makes the final count
    // non-zero.
    LogCapture log;
    const ObjectSmartPointer<TextFormat> base(new TextFormat("fixed", 1.0f, 1.5f, "center", "middle"));
    // Changing the font keeps the height already computed, 30, from the fixed font at scale 1.5.
    // The height is not measured again in the new font.
    const ObjectSmartPointer<TextFormat> wide = base->CopyWithFontName("wide");
    EXPECT_EQ("wide", wide->GetFontName());
    EXPECT_EQ(30, wide->GetHeight());  // kept, not measured in the new font
    // Setting the height scale measures the current font again. "wide" at 1.0 gives 30 and "fixed"
    // at 1.0 gives 20, so these are the two fonts' own heights.
    const ObjectSmartPointer<TextFormat> measured = wide->CopyWithHeightScale(1.0f);
    EXPECT_EQ(30, measured->GetHeight());  // the wide font's own height
    EXPECT_EQ(20, base->CopyWithHeightScale(1.0f)->GetHeight());
    // The font scale does not affect the height, which stays at 30 from the height scale of 1.5.
    // The alignments pass through both copies.
    const ObjectSmartPointer<TextFormat> scaled = base->CopyWithFontScale(2.0f)->CopyWithDy(-3);
    EXPECT_FLOAT_EQ(2.0f, scaled->GetFontScale());
    EXPECT_EQ(-3, scaled->GetDy());
    EXPECT_EQ(30, scaled->GetHeight());
    EXPECT_TRUE(scaled->IsCenterAlign());
    EXPECT_TRUE(scaled->IsMiddleAlign());
    // Every copy leaves its source untouched, so the base still has its original font, scale and
    // dy.
    EXPECT_EQ("fixed", base->GetFontName());
    EXPECT_FLOAT_EQ(1.0f, base->GetFontScale());
    EXPECT_EQ(0, base->GetDy());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(TextFormatTest, FaultsAreReported) {
    const ObjectSmartPointer<TextFormat> base(new TextFormat("fixed", 1.0f, 1.0f, "left", "bottom"));
    const struct {
        const char* check;
        std::function<void()> make;
    } cases[] = {
        {"dy-is-0", [&] { base->CopyWithDy(2)->CopyWithHeightScale(1.0f); }},
        {"Render::device.DoesFontExist(newFontName)", [&] { base->CopyWithFontName("nothing"); }},
        {"align == \"left\"", [] { TextFormat("fixed", 1.0f, 1.0f, "middle", "top"); }},
        {"valign == \"top\"", [] { TextFormat("fixed", 1.0f, 1.0f, "left", "center"); }},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so each fault must produce exactly one error of its own.
        LogCapture log;
        c.make();
        EXPECT_EQ(1, log.ErrorCount()) << c.check;
        EXPECT_TRUE(log.Reports(c.check)) << log.Text();
    }
}

// The grammar: each attribute is preceded by exactly one space. The name starts with a letter or
// underscore and may contain '.', '-', ':' and digits. The '=' follows the name directly, and the
// value is quoted in single or double quotes, with the other kind of quote allowed inside. A
// trailing space or a repeated name is a fault, and a repeated name keeps its first value.
TEST_F(TextFormatTest, AttributeGrammar) {
    using Map = TextAttributes;
    const struct {
        const char* text;
        Map map;
        const char* check;  // null: read without fault
    } cases[] = {
        {"", {}, nullptr},
        {" a='1' b=\"it's\"", {{"a", "1"}, {"b", "it's"}}, nullptr},
        {" x.y-z:1_='' _k=\"\"", {{"x.y-z:1_", ""}, {"_k", ""}}, nullptr},
        {" c='#FF0000' d=\"{\"", {{"c", "#FF0000"}, {"d", "{"}}, nullptr},
        // Faults: reading stops there, the names before stay.
        {"a='1'", {}, "*i == ' '"},
        {" a='1'  b='2'", {{"a", "1"}}, "*i == ' '"},
        {"\ta='1'", {}, "*i == ' '"},
        {" a='1' ", {{"a", "1"}}, "i != attributes.end()"},
        {" ", {}, "i != attributes.end()"},
        {" 1a='1'", {}, "XmlUtil::IsFirstNameLetter(*i)"},
        {" a ='1'", {}, "*i == '='"},
        {" a", {}, "i != attributes.end()"},
        {" a= '1'", {}, "*i == '\\'' || *i == '\"'"},
        {" a=", {}, "*i == '\\'' || *i == '\"'"},
        {" a=1", {}, "*i == '\\'' || *i == '\"'"},
        {" a='1", {}, "i != attributes.end()"},
        {" a='1\"", {}, "i != attributes.end()"},
        {" a='1' a='2'", {{"a", "1"}}, "map.find(attributeName) == map.end()"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // The whole map is compared, so after a fault the result must hold exactly the names read
        // before it.
        EXPECT_EQ(c.map, StaticTextSpanOrLink::ParseAttributes(c.text)) << "[" << c.text << "]";
        EXPECT_EQ(c.check ? 1 : 0, log.ErrorCount()) << "[" << c.text << "] " << log.Text();
        if (c.check) {
            EXPECT_TRUE(log.Contains(c.check)) << "[" << c.text << "] " << log.Text();
        }
    }
}

}  // namespace
