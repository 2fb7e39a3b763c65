// The line markup cut into runs, and the spans' texts: references to player values, their
// refreshing, colour, font and scale.
#include <gtest/gtest.h>

#include "content/ResourceManager.h"
#include "core/PermanentStorage.h"
#include "core/PlayerName.h"
#include "shell/RenderDevice.h"
#include "shell/RenderDeviceFonts.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/StaticTextControl.h"

namespace {

using testing_support::LogCapture;
using Texts = std::vector<std::string>;

class MarkupTest : public widgets_test::TextControlTest {
protected:
    // The 12 wide icon and the "greeting" string give the image and textResource cases something
    // to resolve. The fixed font is used at scale 1 with left and bottom alignment.
    void SetUp() override {
        TextControlTest::SetUp();
        WritePicture("icon.png", 12, 8, 12);
        LoadResources(
            "<Textures upload='refcount' storage='memory-keeping'><texture id='icon' path='icon.png'/></Textures>"
            "<Strings><string name='greeting' value='Hello'/></Strings>");
        format = ObjectSmartPointer<TextFormat>(new TextFormat("fixed", 1.0f, 1.0f, "left", "bottom"));
    }

    // Each run as kind, ':' and its text (an image: its width), after one preparation.
    static Texts Describe(const StaticTextLine& line) {
        Texts runs;
        // Each run is prepared and bounded once before it is read, because a run with references
        // fills in its text during that pass. A link reports the text of its current span. Any
        // other run is an image, reported by the width PrepareDraw gives it, so the icon reads
        // "image:12".
        for (const ObjectSmartPointer<StaticTextSpanOrLink>& run : line.GetRuns()) {
            int width = 0;
            run->PrepareDraw(width);
            std::vector<FPoint> points;
            Point pen;
            run->AddBoundingPoints(points, pen);
            if (run.InstanceOf<StaticTextLink>()) {
                runs.push_back("link:" + run.Cast<StaticTextLink>()->GetCurrentSpan()->GetText());
            } else if (run.InstanceOf<StaticTextSpan>()) {
                runs.push_back("span:" + run.Cast<StaticTextSpan>()->GetText());
            } else {
                runs.push_back("image:" + std::to_string(width));
            }
        }
        return runs;
    }

    ObjectSmartPointer<TextFormat> format;
};

TEST_F(MarkupTest, LinesAreCutIntoRuns) {
    // The value must be stored before the line is built, so the reference resolves to 1250. Name
    // is never set, so its reference shows the default after the slash, "Guest".
    PermanentStorage::SetLocalInt("Score", 1250);
    const std::string link =
        "{link normalFontName='fixed' activeFontName='wide' receiver='r' message='m' activeSound='null' "
        "pressedSound='null'}Go{/link}";
    const struct {
        std::string markup;
        Texts runs;
    } cases[] = {
        {"Score: {span color='#FFD000'}#local-int:Score/0#{/span} points", {"span:Score: ", "span:1250", "span: points"}},
        {"{span}x{/span}", {"span:x"}},
        {"  two  blanks ", {"span:  two  blanks "}},
        {"a{span dy='2'}b{/span}{span}c{/span}d", {"span:a", "span:b", "span:c", "span:d"}},
        {"{image}icon{/image} and " + link, {"image:12", "span: and ", "link:Go"}},
        {"{span}textResource:greeting{/span}, textResource:greeting", {"span:Hello", "span:, textResource:greeting"}},
        {"{span}#local-string:Name/Guest#{/span}", {"span:Guest"}},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // A fresh capture for each case means each error count belongs to that markup alone.
        StaticTextLine line(c.markup, format);
        EXPECT_EQ(c.runs, Describe(line)) << c.markup;
        EXPECT_EQ(0, log.ErrorCount()) << c.markup << "\n" << log.Text();
    }
}

TEST_F(MarkupTest, AFaultIsReportedOnceAndTheRestShowsItsTextWithoutMarkup) {
    const struct {
        const char* markup;
        const char* check;
        Texts runs;
    } cases[] = {
        {"{span}x{/link}", "closingTag", {"span:x"}},
        {"a } b", "closeBracePos == std::string::npos", {"span:a  b"}},
        {"{span}x", "openBracePos != std::string::npos", {"span:x"}},
        {"{span}x}", "openBracePos != std::string::npos", {"span:x"}},
        {"{span}x{y", "closeBracePos != std::string::npos", {"span:x"}},
        {"ok {span x", "closeBracePos != std::string::npos", {"span:ok "}},
        {"ok } {span}x{/span}", "openBracePos < closeBracePos", {"span:ok  x"}},
        {"ab {bold}x{/bold} cd", "false", {"span:ab ", "span:x cd"}},
        {"{span dy='1'}a{/span}{link x='y'}b{/span}", "closingTag", {"span:a", "span:b"}},
        {"{span}{/span}after", "text.length() > 0", {"span:after"}},
        {"{span}a\tb{/span}", "c >= 32", {}},
        {"{span x='1' y='2'}a{/span}", "false", {"span:a"}},
        {"{span maxWidth='0'}abc{/span}", "value > 0", {"span:abc"}},
        {"{span color='#FF0000' }a{/span}", "i != attributes.end()", {"span:a"}},
        {"{span}a#b{/span}", "endPos != std::string::npos", {"span:a"}},
        {"{span}#Score#x{/span}", "colonPos != std::string::npos", {"span:x"}},
        {"{span}#global-int:Score#x{/span}", "false", {"span:x"}},
        {"{link receiver='r' message='m' activeSound='null' pressedSound='null' activeFontName='wide'}Go{/link}",
         "i != map.end()", {"link:Go"}},
    };
    // Each malformed markup gives exactly one report, whose text holds the failed condition. The
    // rest is kept as plain text: in "a } b" the stray brace is dropped and its blanks stay. The
    // tab case leaves no run at all.
    for (const auto& c : cases) {
        LogCapture log;
        StaticTextLine line(c.markup, format);
        EXPECT_EQ(c.runs, Describe(line)) << c.markup;
        EXPECT_EQ(1, log.ErrorCount()) << c.markup << "\n" << log.Text();
        EXPECT_TRUE(log.Contains(c.check)) << c.markup << "\n" << log.Text();
    }
}

TEST_F(MarkupTest, SpanDrawsInItsFontScaleShiftAndColour) {
    LogCapture log;
    // The first span uses the line's fixed format. The second overrides font, scale, shift and
    // colour.
    StaticTextLine line("{span}Hi{/span}{span fontName='wide' fontScale='2.0' dy='5' color='#FF000080'}Hi{/span}",
                        format);
    ASSERT_EQ(2u, line.GetRuns().size());
    Point pen(100, 200);
    recording->draws.clear();
    // Fixed glyphs are 10 wide and 20 high, so the plain "Hi" spans x 100 to 120 and y 180 to 200.
    line.Draw(pen);  // the line's bottom is 20 below the pen
    ASSERT_EQ(2u, recording->draws.size());
    const widgets_test::Box plain = DrawnBox(0, 1);
    EXPECT_FLOAT_EQ(100.0f, plain.left);
    EXPECT_FLOAT_EQ(120.0f, plain.right);
    EXPECT_FLOAT_EQ(180.0f, plain.bottom);
    EXPECT_FLOAT_EQ(200.0f, plain.top);
    EXPECT_EQ(0xFFFFFFFFu, recording->draws[0].vertices[0].color);
    // The second: "wide" glyphs (1 + 10 + 1) at scale 2 from x 120, raised by 5, red at half alpha.
    const widgets_test::Box styled = DrawnBox(1, 1);
    EXPECT_FLOAT_EQ(120.0f + 2.0f, styled.left);
    // The second "H" advances 12 and the "i" ends 11 further on, 23 in all. At scale 2 that is 46,
    // starting 2 in from x 120.
    EXPECT_FLOAT_EQ(120.0f + 2.0f * 23.0f, styled.right);
    EXPECT_FLOAT_EQ(185.0f, styled.bottom);
    EXPECT_FLOAT_EQ(185.0f + 60.0f, styled.top);
    // The colour is ARGB: alpha 0x80 over red.
    EXPECT_EQ(0x80FF0000u, recording->draws[1].vertices[0].color);
    // The pen ends back at x 100 and one line height (20) lower. The empty colour stack shows that
    // each span pops any colour it pushes.
    EXPECT_EQ(Point(100, 180), pen);
    EXPECT_EQ(0u, Render::device.GetColorStackSize());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

TEST_F(MarkupTest, SpanBoundToAValueIsRemeasuredOnlyAfterItChanges) {
    PermanentStorage::SetLocalInt("Score", 5);
    StaticTextLine line("{span}#local-int:Score/0#{/span}", format);
    const ObjectSmartPointer<StaticTextSpan> span = line.GetRuns()[0].Cast<StaticTextSpan>();
    Texts texts;
    std::vector<int> widths;
    auto pass = [&] {
        std::vector<FPoint> points;
        Point pen;
        line.AddBoundingPoints(points, pen);
        texts.push_back(span->GetText());
        widths.push_back(span->GetWidth());
    };
    pass();
    // The font changes under the span: nothing is measured again while the value stays.
    Render::fonts.ReleaseAll();
    widgets_test::AddTestFonts();
    Render::fonts.AddFontAlias("fixed2", "fixed");
    pass();
    PermanentStorage::SetLocalInt("Score", 1234);
    pass();
    pass();
    EXPECT_EQ((Texts{"5", "5", "1234", "1234"}), texts);
    // Each fixed glyph is 10 wide, so "5" measures 10 and "1234" measures 40 once the value
    // changes.
    EXPECT_EQ((std::vector<int>{10, 10, 40, 40}), widths);
}

// A name longer than the name box makes (a profile written by hand) is measured and drawn cut:
// a name twice as long costs not a glyph more.
TEST_F(MarkupTest, ALongPlayerNameIsLaidOutAndDrawnCut) {
    StaticTextLine line("{span}#active-player-name#{/span}", format);
    const ObjectSmartPointer<StaticTextSpan> span = line.GetRuns()[0].Cast<StaticTextSpan>();
    std::vector<std::size_t> vertices;
    std::vector<std::size_t> laidOut;
    // Both name lengths are far beyond MAX_PLAYER_NAME_LENGTH, so the text laid out and the
    // vertices drawn must not grow with the length.
    for (const std::size_t length : {std::size_t{1} << 16, std::size_t{1} << 17}) {
        PermanentStorage::CreatePlayer(std::string(length, 'W'));
        std::vector<FPoint> points;
        Point pen;
        line.AddBoundingPoints(points, pen);
        laidOut.push_back(span->GetText().size());
        recording->draws.clear();
        pen = Point(0, 0);
        line.Draw(pen);
        std::size_t count = 0;
        for (const render_layer::RecordedDraw& draw : recording->draws) count += draw.vertices.size();
        vertices.push_back(count);
    }
    EXPECT_EQ(MAX_PLAYER_NAME_LENGTH + 1, laidOut[0]);
    EXPECT_EQ(laidOut[0], laidOut[1]);
    EXPECT_GT(vertices[0], 0u);
    // This allows at most six vertices for each character laid out, two triangles per glyph.
    EXPECT_LE(vertices[0], 6 * (MAX_PLAYER_NAME_LENGTH + 1));
    EXPECT_EQ(vertices[0], vertices[1]);
}

// A span with a width shows no more of its text than fits that wide on the screen (at its scale),
// ending in an ellipsis (the fixed font has none: it takes no room), and follows its value's changes.
TEST_F(MarkupTest, ASpanWithAWidthShowsTheBeginningThatFits) {
    PermanentStorage::CreatePlayer("Maximilian");
    const struct {
        const char* markup;
        const char* text;
        int width;
    } cases[] = {
        {"{span maxWidth='45'}abcd{/span}", "abcd", 40},
        {"{span maxWidth='40'}abcd{/span}", "abcd", 40},
        {"{span maxWidth='39'}abcd{/span}", "abc\x85", 30},
        {"{span maxWidth='45' fontScale='2.0'}abcd{/span}", "ab\x85", 40},
        {"{span maxWidth='45'}#active-player-name#, level 1{/span}", "Maxi\x85", 40},
        {"{span maxWidth='5'}abcd{/span}", "\x85", 0},
    };
    for (const auto& c : cases) {
        LogCapture log;
        StaticTextLine line(c.markup, format);
        ASSERT_EQ(1u, line.GetRuns().size()) << c.markup;
        const ObjectSmartPointer<StaticTextSpan> span = line.GetRuns()[0].Cast<StaticTextSpan>();
        int width = 0;
        span->PrepareDraw(width);
        std::vector<FPoint> points;
        Point pen;
        span->AddBoundingPoints(points, pen);
        EXPECT_EQ(c.text, span->GetText()) << c.markup;
        EXPECT_EQ(c.width, width) << c.markup;
        EXPECT_EQ(0, log.ErrorCount()) << c.markup << "\n" << log.Text();
    }
    StaticTextLine line("{span maxWidth='45'}#active-player-name#{/span}", format);
    const auto text = [&line] {
        std::vector<FPoint> points;
        Point pen;
        line.AddBoundingPoints(points, pen);
        return line.GetRuns()[0].Cast<StaticTextSpan>()->GetText();
    };
    EXPECT_EQ("Maxi\x85", text());
    // A shorter name fits the width and is shown whole, with no ellipsis.
    PermanentStorage::CreatePlayer("Al");
    EXPECT_EQ("Al", text());
}

TEST_F(MarkupTest, ReferencesFollowTheActivePlayer) {
    PermanentStorage::SetLocalString("Name", "Ann");
    StaticTextLine line("{span}#active-player-name#: #local-string:Name/Guest#{/span}", format);
    auto text = [&] {
        std::vector<FPoint> points;
        Point pen;
        line.AddBoundingPoints(points, pen);
        return line.GetRuns()[0].Cast<StaticTextSpan>()->GetText();
    };
    // The fixture's active player is named "p". Creating "q" makes q active, and q has no Name, so
    // the default "Guest" shows.
    EXPECT_EQ("p: Ann", text());
    PermanentStorage::CreatePlayer("q");
    EXPECT_EQ("q: Guest", text());
}

}  // namespace
