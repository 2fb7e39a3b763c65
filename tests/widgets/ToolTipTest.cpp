// The tooltip: where its frame goes in each mode, the nine parts of the frame, the text it
// frames, and what it does when there is no text to frame.
#include <gtest/gtest.h>

#include "controls/BoundingPointsSource.h"
#include "controls/ControlFactory.h"
#include "controls/InscribableConsumer.h"
#include "controls/MouseEvents.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/ToolTipControl.h"

namespace {

using testing_support::LogCapture;

// The indent (left 10, right 12, top 14, bottom 12) separates the frame from the text, and the
// fixed 16 on each side sets the frame's border parts. "more" goes after the children, for
// elements such as "extra".
std::string Tip(const std::string& mode, int x, int y, const std::string& children, const std::string& more = "") {
    return "<ToolTipControl mode='" + mode + "'><position x='" + std::to_string(x) + "' y='" + std::to_string(y) +
           "'/><texture textureId='frame'/><indent left='10' right='12' top='14' bottom='12'/>"
           "<fixed left='16' right='16' top='16' bottom='16'/><children>" +
           children + "</children>" + more + "</ToolTipControl>";
}

// Three characters of the 10-wide test font: 30 wide, 20 high.
std::string Text(int x, int y, const std::string& line = "abc") {
    return "<StaticTextControl><position x='" + std::to_string(x) + "' y='" + std::to_string(y) +
           "'/><div fontName='fixed' align='left'><line>" + line + "</line></div></StaticTextControl>";
}

// Reports two fixed points off its position, as a text control would report its corners.
class PointsControl : public MouseTransparentControl, public BoundingPointsSource {
public:
    PointsControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
        : MouseTransparentControl(parent, xml) {
        // It registers with InscribableConsumer while it is being built, as the test that uses it
        // expects its points to be gathered into the tooltip's text rectangle.
        InscribableConsumer::AddGlobalChild(ObjectWeakPointer<Control>(this));
    }
    void Draw() override {}
    void Update(float) override {}
    // The points are fractional so that the test can show the rectangle truncating them: (3.7,
    // 1.2) and (120.2, 30.9) relative to the control.
    void AddBoundingPoints(std::vector<FPoint>& points) override {
        const Point p = GetAbsolutePos();
        points.push_back(FPoint(static_cast<float>(p.x) + 3.7f, static_cast<float>(p.y) + 1.2f));
        points.push_back(FPoint(static_cast<float>(p.x) + 120.2f, static_cast<float>(p.y) + 30.9f));
    }
};

class ToolTipTest : public widgets_test::TextControlTest {
protected:
    void SetUp() override {
        TextControlTest::SetUp();
        // The frame texture is 64 square, so each 16-unit fixed border is a quarter of it. This
        // gives the 0, 0.25, 0.75, 1 texture coordinates checked below.
        WritePicture("frame.png", 64, 64, 64);
        LoadResources("<Textures upload='refcount' storage='memory-keeping'><texture id='frame' path='frame.png'/></Textures>");
    }

    ObjectWeakPointer<ToolTipControl> TipControl() { return container->GetRoot().Cast<ToolTipControl>(); }

    // Builds a tooltip with one text. PlaceFrame then places a w by h frame for the pointer, given
    // the text rectangle (2, 3, 40, 20), and writes the frame's lower-left corner.
    Point Corner(const std::string& mode, Point mouse, int w, int h, Point position = Point(0, 0)) {
        Build(Tip(mode, position.x, position.y, Text(0, 0)));
        Point corner;
        EXPECT_TRUE(TipControl()->PlaceFrame(mouse, w, h, Rect(2, 3, 40, 20), corner));
        return corner;
    }
};

TEST_F(ToolTipTest, PlacesTheFrameByItsMode) {
    struct Case {
        const char* mode;
        Point mouse, position;
        int w, h;
        Point corner;
    };
    // The arithmetic, with y counting upward: at (700, 300), 700 + 150 passes 790, so x = 790 −
    // 150 = 640, and y = 300 − 60 − 30 = 210. At (100, 50), 50 − 90 would be negative, so the
    // frame goes above the pointer at y 60. For parent-right-top, (500 − 150, 400 − 60). For the
    // centre modes, 151 / 2 = 75 and 61 / 2 = 30, giving (325, 270). In bottom mode the position's
    // y is the bottom.
    const Case cases[] = {
        // Below and right of the pointer, pushed left to end at x 790.
        {"mouse-moving-down-right", Point(700, 300), Point(0, 0), 150, 60, Point(640, 210)},
        {"mouse-moving-down-right", Point(300, 300), Point(0, 0), 150, 60, Point(300, 210)},
        // Too close to the bottom: above the pointer instead.
        {"mouse-moving-down-right", Point(100, 50), Point(0, 0), 150, 60, Point(100, 60)},
        // The upper-right corner is the tooltip's own position.
        {"parent-right-top", Point(5, 5), Point(500, 400), 150, 60, Point(350, 340)},
        // Halves truncate toward zero.
        {"parent-center-middle", Point(5, 5), Point(400, 300), 151, 61, Point(325, 270)},
        {"parent-center-bottom", Point(5, 5), Point(400, 300), 151, 61, Point(325, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        LogCapture log;
        const Point corner = Corner(c.mode, c.mouse, c.w, c.h, c.position);
        EXPECT_EQ(corner.x, c.corner.x);
        EXPECT_EQ(corner.y, c.corner.y);
        EXPECT_EQ(log.ErrorCount(), 0);
    }
    // The extra control's place: the frame's middle (less half the text in the bottom mode), on the indent.
    Corner("parent-center-middle", Point(0, 0), 151, 61, Point(400, 300));
    // The middle of the frame, 325 + 151 / 2, and its bottom 270 plus the bottom indent of 12.
    EXPECT_EQ(TipControl()->GetExtraPosition().x, 325 + 75);
    EXPECT_EQ(TipControl()->GetExtraPosition().y, 270 + 12);
    Corner("parent-center-bottom", Point(0, 0), 151, 61, Point(400, 300));
    // The 20 and the 2 are half the width 40 and the x 2 of the rectangle that Corner passes to
    // PlaceFrame.
    EXPECT_EQ(TipControl()->GetExtraPosition().x, 325 + 75 - 20 - 2);
    EXPECT_EQ(TipControl()->GetExtraPosition().y, 300 + 12);
}

TEST_F(ToolTipTest, FramesTheTextInNineParts) {
    LogCapture log;
    Build(Tip("mouse-moving-down-right", 0, 0, Text(7, 9)));
    const float expected[] = {0.0f, 0.25f, 0.75f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(TipControl()->GetU()[i], expected[i]);
        EXPECT_FLOAT_EQ(TipControl()->GetV()[i], expected[i]);
    }
    Rect r;
    ASSERT_TRUE(TipControl()->GetTextRectangle(r));
    EXPECT_EQ(r.width, 30);
    EXPECT_EQ(r.height, 20);
    Move(200, 300);
    // The frame is the text plus the indents: 10 + 12 + 30 = 52 wide and 14 + 12 + 20 = 46 high.
    // After Move(200, 300) the corner sits at x 200 and y 300 − 46 − 30 = 224, as in the
    // down-right mode above.
    const int w = 10 + 12 + r.width, h = 14 + 12 + r.height;
    const int x0 = 200, y0 = 300 - h - 30;
    // The four column edges of the nine parts, with the fixed 16 at each side. The rows follow the
    // same pattern upward.
    const int xs[] = {x0, x0 + 16, x0 + w - 16, x0 + w};
    const int ys[] = {y0, y0 + 16, y0 + h - 16, y0 + h};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(TipControl()->GetX()[i], xs[i]);
        EXPECT_EQ(TipControl()->GetY()[i], ys[i]);
    }
    const std::vector<pictures_test::Quad> quads = DrawOnly();
    ASSERT_GE(quads.size(), 9u);
    // Column by column, bottom to top.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Draw i * 3 + j is the part in column i and row j. These nine come first and the text
            // draws after them.
            const pictures_test::Quad& q = quads[static_cast<std::size_t>(i * 3 + j)];
            EXPECT_EQ(q.x, xs[i]);
            EXPECT_EQ(q.y, ys[j]);
            EXPECT_EQ(q.width, xs[i + 1] - xs[i]);
            EXPECT_EQ(q.height, ys[j + 1] - ys[j]);
        }
    }
    // The text's rectangle lands on the indents inside the frame.
    const widgets_test::Box text = DrawnBox(9);
    EXPECT_FLOAT_EQ(text.left, static_cast<float>(x0 + 10));
    // Bottom rather than top, since y counts upward: the text sits on the bottom indent of 12.
    EXPECT_FLOAT_EQ(text.bottom, static_cast<float>(y0 + 12));
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(ToolTipTest, FramesTextAtAnyDepthButNotTheExtraControl) {
    LogCapture log;
    const std::string nested = "<FixedChildrenListControl><position x='100' y='0'/><children>" + Text(0, 50) +
                               "</children></FixedChildrenListControl>";
    // The nested text lies at list position (100, 0) plus its own (0, 50). Together with the text
    // at (0, 0), the union is 100 + 30 = 130 wide and 50 + 20 = 70 high. The long line under
    // "extra" would widen it if it were counted.
    Build(Tip("parent-center-middle", 400, 300, Text(0, 0) + nested,
              "<extra>" + Text(500, 500, "a much longer line of text") + "</extra>"));
    EXPECT_EQ(TipControl()->GetInscribableChildren().size(), 2u);
    Rect r;
    ASSERT_TRUE(TipControl()->GetTextRectangle(r));
    EXPECT_EQ(r.width, 130);
    EXPECT_EQ(r.height, 70);
    EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(ToolTipTest, TheTextRectangleTruncatesItsPoints) {
    // The factory registry outlives a single test, so the control is registered only if it is not
    // there already.
    if (!ControlFactory::IsControlRegistered("PointsControl")) {
        ControlFactory::RegisterControl("PointsControl", ControlFactory::Make<PointsControl>());
    }
    LogCapture log;
    // Wherever the tooltip stands, the rectangle is relative to its origin.
    Build(Tip("parent-right-top", 400, 300, "<PointsControl><position x='0' y='0'/></PointsControl>"));
    Move(50, 50);
    Rect r;
    ASSERT_TRUE(TipControl()->GetTextRectangle(r));
    // The left and bottom truncate to 3 and 1. The right and top truncate to 120 and 30, so the
    // width is 120 − 3 = 117 and the height is 30 − 1 = 29. Move(50, 50) changes neither.
    EXPECT_EQ(r.x, 3);
    EXPECT_EQ(r.width, 117);
    EXPECT_EQ(r.y, 1);
    EXPECT_EQ(r.height, 29);
    EXPECT_EQ(log.ErrorCount(), 0);
}

// Reported at the first layout only: not on the moves that follow, nor by the next such box.
TEST_F(ToolTipTest, WithoutTextItIsReportedOnceAndNeitherLaidOutNorDrawn) {
    // One tooltip has no children at all, and one has a text whose line is empty. Each gives zero
    // points to frame.
    const std::string cases[] = {Tip("mouse-moving-down-right", 0, 0, ""),
                                 Tip("mouse-moving-down-right", 0, 0, Text(0, 0, ""))};
    LogCapture log;
    for (const std::string& xml : cases) {
        Build(xml);
        for (int k = 0; k < 3; ++k) {
            Move(300 + k, 300);
            // On each of the three moves the tooltip stays unplaced and draws nothing, not even
            // the frame.
            EXPECT_FALSE(TipControl()->IsLaidOut());
            EXPECT_TRUE(DrawOnly().empty());
        }
    }
    const std::string text = log.Text();
    // As the log writes them.
    for (const char* check : {"points.size() &gt; 0", "points.size() != 0"}) {
        const std::string line = std::string("Assertion failed: ") + check;
        const std::size_t first = text.find(line);
        EXPECT_NE(std::string::npos, first) << check << "\n" << text;
        // A second search starting just past the first hit must fail, so each message occurs
        // exactly once in the log shared by both builds.
        EXPECT_EQ(std::string::npos, text.find(line, first + 1)) << check << "\n" << text;
    }
}

TEST_F(ToolTipTest, BadFrameSettingsAreReported) {
    struct Case {
        std::string xml;
        const char* expression;
    };
    const Case cases[] = {
        {Tip("sideways", 0, 0, Text(0, 0)), "is-known-mode"},
        {"<ToolTipControl mode='parent-right-top'><position x='0' y='0'/><texture textureId='frame'/>"
         "<indent left='1' right='1' top='1' bottom='1'/><fixed left='40' right='30' top='16' bottom='16'/>"
         "<children>" + Text(0, 0) + "</children></ToolTipControl>",
         "_fixedLeft + _fixedRight < textureWidth"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Build(c.xml);
        EXPECT_TRUE(log.Reports(c.expression)) << c.xml;
    }
}

}  // namespace
