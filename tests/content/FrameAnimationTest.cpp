// The five kinds of frame animation and the frame player.
#include <gtest/gtest.h>

#include <cstdio>

#include "content/AnimationService.h"
#include "content/FrameAnimations.h"
#include "content/ResourceManager.h"
#include "core/HtmlLog.h"
#include "core/PlayerNotice.h"
#include "shell/NativeTextureLoader.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/core/CheckReports.h"

namespace {

using check_reports::Reported;
using content_test::Parse;
using content_test::WritePng;
using testing_support::LogCapture;
using testing_support::Replaced;

// How often the text stands in the boxes the player is shown, which are taken.
int ToldInBoxes(const std::string& text) {
    // Taking a box removes it from the queue, so a box is counted by at most one call, and a test
    // clears the queue first to count only its own boxes.
    int count = 0;
    PlayerNotice::Box box;
    while (PlayerNotice::TakeBox(&box)) count += testing_support::CountOf(box.text, text);
    return count;
}

class FrameAnimationTest : public content_test::ContentTest {
protected:
    // Eight numbered pictures 10..17 wide, a 128 x 64 sheet and a packed picture with its side file,
    // and one animation of each kind with four frames.
    void LoadKinds() {
        // Picture n<i> is 10 + i pixels wide, so the width of a frame tells which file it comes
        // from: n0 is 10 wide and n7 is 17 wide.
        for (int i = 0; i < 8; ++i) WritePng(dir + "n" + std::to_string(i) + ".png", 10 + i, 4);
        WritePng(dir + "sheet.png", 128, 64);
        WritePng(dir + "packed.png", 64, 64);
        testing_support::WriteFile(
            dir + "packed.xml",
            "<packed count='4'>"
            "<frame x='0' y='0' width='10' height='20' frameWidth='32' frameHeight='32' innerX='1' innerY='2'/>"
            "<frame x='10' y='0' width='12' height='20' frameWidth='32' frameHeight='32' innerX='0' innerY='0'/>"
            "<frame x='0' y='20' width='14' height='20' frameWidth='30' frameHeight='32' innerX='3' innerY='4'/>"
            "<frame x='20' y='20' width='16' height='20' frameWidth='32' frameHeight='40' innerX='0' innerY='0'/>"
            "</packed>");
        // Each texture here is counted by its uses and kept in memory.
        const std::string texture = "upload='refcount' storage='memory-keeping'";
        LogCapture capture;
        // "set4" takes every second picture, n0, n2, n4 and n6 (widths 10, 12, 14, 16); "subset"
        // takes frames 2 to 5 of "set" (widths 12 to 15); "join" takes frames 6 and 7 of "set" and
        // then frames 0 and 1 of "set4", which gives 16, 17, 10 and 12.
        LoadList("<Resources><Animations>"
                 "<TextureSetAnimation id='set' start='0' step='1' count='8'><texture " + texture +
                 " path='n[frameId].png'/></TextureSetAnimation>"
                 "<TextureSetAnimation id='set4' start='0' step='2' count='4'><texture " + texture +
                 " path='n[frameId].png'/></TextureSetAnimation>"
                 "<OneTextureAnimation id='one' frameWidth='32' frameHeight='32' count='4'><texture " + texture +
                 " path='sheet.png'/></OneTextureAnimation>"
                 "<PackedOneTextureAnimation id='packed'><texture " + texture +
                 " path='packed.png'/></PackedOneTextureAnimation>"
                 "<SubsetAnimation id='subset' base='set' start='2' count='4'/>"
                 "<CutJoinAnimation id='join'><part base='set' start='6' count='2'/><part base='set4' start='0' "
                 "count='2'/></CutJoinAnimation>"
                 "</Animations></Resources>");
        EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
    }

    static int Width(const UsingPointer<Texture>& texture) {
        // A missing frame gives -1, so a check fails on the width instead of reading through a
        // null pointer.
        return texture == NULL ? -1 : texture->GetRectangle().width;
    }
};

// A sheet whose size its file's header tells is cut into frames without being loaded: lists of
// animations load before their screen is on its way.
TEST_F(FrameAnimationTest, ASheetOfKnownSizeIsCutWithoutLoadingIt) {
    WritePng(dir + "sheet.png", 128, 64);
    // Resetting the counters makes GetMaxLoaded tell only about the loads made by this creation.
    NativeTextureLoader::ResetCounters();
    LogCapture capture;
    ObjectSmartPointer<Animation> sheet = CreateAnimation(
        Parse("<OneTextureAnimation frameWidth='32' frameHeight='32' count='8'>"
              "<texture upload='manual' storage='disk-preload' path='sheet.png' groups='sheets'/></OneTextureAnimation>"));
    ASSERT_TRUE(sheet != NULL);
    // No picture has been loaded, even though the sheet is already cut into frames.
    EXPECT_EQ(0, NativeTextureLoader::GetMaxLoaded());
    UsingPointer<Animation> use{ObjectWeakPointer<Animation>(sheet)};
    // A 128 x 64 sheet holds 4 x 2 cells of 32 x 32 pixels, so all 8 frames fit.
    EXPECT_EQ(8, use->size());
    EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
}

TEST_F(FrameAnimationTest, FrameNumbersOfTextureSets) {
    struct Case {
        int start, step, count;
        std::vector<std::string> ids;
    } cases[] = {
        {8, 1, 3, {"08", "09", "10"}},
        {10, -5, 3, {"10", "05", "00"}},
        {1, 1, 12, {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}},
        {3, 2, 2, {"3", "5"}},
    };
    // A run's ids are padded with zeros to the digits of its widest number: 8, 9 and 10 become 08,
    // 09 and 10, while 3 and 5 stay single digits.
    for (const Case& c : cases) EXPECT_EQ(c.ids, TextureSetAnimation::FrameIds(c.start, c.step, c.count));
}

TEST_F(FrameAnimationTest, CellsOfOneTexture) {
    // A 256 x 128 sheet in 64 x 64 cells is 4 columns by 2 rows; the expected cells go left to
    // right along the row at y 64 first and then along the row at y 0.
    const std::vector<Rect> cells = OneTextureAnimation::Cells(256, 128, 64, 64, 6);
    ASSERT_EQ(6u, cells.size());
    const int expected[6][2] = {{0, 64}, {64, 64}, {128, 64}, {192, 64}, {0, 0}, {64, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(expected[i][0], cells[i].x) << i;
        EXPECT_EQ(expected[i][1], cells[i].y) << i;
    }
    // Asking for 20 frames gives only the 8 cells that the sheet holds.
    EXPECT_EQ(8u, OneTextureAnimation::Cells(256, 128, 64, 64, 20).size());
}

TEST_F(FrameAnimationTest, FramesOfEveryKind) {
    LoadKinds();
    struct Case {
        const char* id;
        std::vector<int> widths;
    } cases[] = {
        {"set", {10, 11, 12, 13, 14, 15, 16, 17}},
        {"set4", {10, 12, 14, 16}},
        {"one", {32, 32, 32, 32}},
        {"packed", {32, 32, 30, 32}},
        {"subset", {12, 13, 14, 15}},
        {"join", {16, 17, 10, 12}},
    };
    for (const Case& c : cases) {
        UsingPointer<Animation> animation = ResourceManager::UseAnimation(c.id);
        ASSERT_TRUE(animation != NULL) << c.id;
        ASSERT_EQ(static_cast<int>(c.widths.size()), animation->size()) << c.id;
        for (int i = 0; i < animation->size(); ++i) EXPECT_EQ(c.widths[i], Width(animation->GetFrame(i))) << c.id << i;
    }
    UsingPointer<Animation> packed = ResourceManager::UseAnimation("packed");
    // The last packed frame's height is its frameHeight of 40.
    EXPECT_EQ(40, packed->GetFrame(3)->GetRectangle().height);
    EXPECT_EQ(Rect(1, 10, 10, 20).y, packed->GetFrame(0)->GetInnerRectangle().y);
}

TEST_F(FrameAnimationTest, DerivedAnimationsKeepTheirBasesInUse) {
    LoadKinds();
    ObjectWeakPointer<Animation> set = ResourceManager::GetAnimation("set");
    {
        UsingPointer<Animation> subset = ResourceManager::UseAnimation("subset");
        // The subset holds one use of its base, "set".
        EXPECT_EQ(1, set->GetReferenceCount());
        UsingPointer<Animation> join = ResourceManager::UseAnimation("join");
        // The joined frames hold their textures; the bases are let go again.
        EXPECT_EQ(1, set->GetReferenceCount());
        EXPECT_EQ(0, ResourceManager::GetAnimation("set4")->GetReferenceCount());
        // The second frame of "join" is frame 7 of "set", so it is 17 wide.
        EXPECT_EQ(17, Width(join->GetFrame(1)));
    }
    // Once both derived uses end, no use of the base is left.
    EXPECT_EQ(0, set->GetReferenceCount());
}

TEST_F(FrameAnimationTest, FaultsAreReported) {
    WritePng(dir + "sheet.png", 64, 64);
    LogCapture capture;
    // An element of an unknown kind gives no animation and fails a plain false check.
    EXPECT_TRUE(CreateAnimation(Parse("<Unknown id='x'/>")) == NULL);
    EXPECT_TRUE(Reported(capture, "false"));
    // More frames asked for than the picture has cells: told in words; the frames it lacks are
    // drawn empty.
    ObjectSmartPointer<Animation> few = CreateAnimation(
        Parse("<OneTextureAnimation id='few' frameWidth='32' frameHeight='32' count='6'>"
              "<texture upload='refcount' storage='memory-keeping' path='sheet.png'/></OneTextureAnimation>"));
    // A sheet too small for its frames is not a failed check.
    EXPECT_FALSE(capture.Failed("i-is-count"));
    EXPECT_TRUE(capture.Contains("sheet.png: the picture (64 x 64 pixels) is too small for its frames: it holds 4 of "
                                 "the 6 frames of 32 x 32 pixels cut from it; the others are drawn empty"));
    {
        UsingPointer<Animation> use{ObjectWeakPointer<Animation>(few)};
        // A 64 x 64 sheet holds only 4 cells of 32 x 32 pixels, yet the animation still has all 6
        // frames it counts.
        EXPECT_EQ(6, use->size());
    }
    // A step of 0, a path without [frameId] and an attribute the factory never reads are each
    // reported.
    CreateAnimation(Parse("<TextureSetAnimation id='s' start='0' step='0' count='1'>"
                          "<texture upload='refcount' storage='memory-keeping' path='sheet.png' junk='1'/>"
                          "</TextureSetAnimation>"));
    EXPECT_TRUE(capture.Failed("step-not-0"));
    EXPECT_TRUE(capture.Failed("is-changed"));            // no [frameId] in the texture
    EXPECT_TRUE(capture.Contains("not-visited-marked.xml"));  // "junk" is not read by the factory
}

// A sheet too small for its frames (8 x 8 here) is told once in words naming its file, without a
// failed check; each frame that lies outside it keeps its size and draws nothing, neither of it nor
// of what lies beside it. A picture that cannot be read at all is told of by its load alone.
TEST_F(FrameAnimationTest, ASheetTooSmallForItsFramesIsToldOnceAndItsFramesOutsideDrawNothing) {
    // The queue of boxes is emptied so that the counts below see only this test's boxes.
    PlayerNotice::Clear();
    WritePng(dir + "small.png", 8, 8);
    testing_support::WriteFile(
        dir + "small.xml",
        "<packed count='3'>"
        "<frame x='0' y='0' width='8' height='8' frameWidth='10' frameHeight='10' innerX='1' innerY='1'/>"
        "<frame x='4' y='0' width='8' height='8' frameWidth='10' frameHeight='10' innerX='1' innerY='1'/>"
        "<frame x='0' y='4' width='4' height='8' frameWidth='10' frameHeight='12' innerX='1' innerY='1'/>"
        "</packed>");
    const std::string texture = "<texture upload='refcount' storage='memory-keeping' path='small.png'/>";
    // The first packed frame covers the 8 x 8 picture exactly; the other two start at 4 and reach
    // 12, past its edge, so 2 of 3 lie outside.
    const std::string packedTold = "small.png: the picture (8 x 8 pixels) is too small for its frames: 2 of the 3 "
                                   "frames that small.xml places in it lie outside it; they are drawn empty";
    // Cells of 8 x 6 pixels fit 8 / 8 = 1 across and 8 / 6 = 1 down, so the picture holds 1 of the
    // 3 frames.
    const std::string oneTold = "small.png: the picture (8 x 8 pixels) is too small for its frames: it holds 1 of the "
                                "3 frames of 8 x 6 pixels cut from it; the others are drawn empty";
    struct Case {
        std::string element;
        std::string told;
        std::vector<int> drawn;  // whether each frame draws
        // Packed frames take their height from frameHeight (10, 10, 12); cells of the sheet are
        // all 6 high.
        std::vector<int> heights;
    } cases[] = {
        {"<PackedOneTextureAnimation>" + texture + "</PackedOneTextureAnimation>", packedTold, {1, 0, 0}, {10, 10, 12}},
        {"<OneTextureAnimation frameWidth='8' frameHeight='6' count='3'>" + texture + "</OneTextureAnimation>", oneTold,
         {1, 0, 0}, {6, 6, 6}},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        ObjectSmartPointer<Animation> sheet = CreateAnimation(Parse(c.element));
        // The animation is created twice from the same element, yet the log and the boxes each
        // hold the words only once.
        ObjectSmartPointer<Animation> again = CreateAnimation(Parse(c.element));
        EXPECT_EQ(1, testing_support::CountOf(capture.Text(), HtmlLog::Escape(c.told))) << capture.Text();
        EXPECT_EQ(1, ToldInBoxes(c.told));
        EXPECT_FALSE(capture.Contains("Assertion failed")) << capture.Text();
        EXPECT_EQ(2, sheet.Cast<OwningAnimation>()->GetEmptyFrameCount());
        EXPECT_EQ("small.png", sheet->Fault(false).file);
        EXPECT_EQ("is too small for its frames", sheet->Fault(false).why);
        UsingPointer<Animation> use{ObjectWeakPointer<Animation>(sheet)};
        ASSERT_EQ(3, use->size());
        for (int i = 0; i < 3; ++i) {
            const UsingPointer<Texture> frame = use->GetFrame(i);
            EXPECT_EQ(c.heights[i], frame->GetRectangle().height) << i;
            recording->draws.clear();
            frame->Draw(Point(0, 0));
            frame->Draw(FPoint(0.0f, 0.0f));
            // A frame that draws is drawn twice, once at a Point and once at an FPoint, so it
            // leaves two records; an empty frame leaves none.
            EXPECT_EQ(static_cast<std::size_t>(2 * c.drawn[i]), recording->draws.size()) << c.element << " frame " << i;
            // Only a frame that draws is opaque at (1, 1).
            EXPECT_EQ(c.drawn[i] == 1, frame->IsPointOpaque(Point(1, 1))) << i;
        }
        EXPECT_FALSE(capture.Contains("Assertion failed")) << capture.Text();
    }
    // Missing: only the load's own words.
    testing_support::WriteFile(dir + "gone.xml", testing_support::ReadFile(dir + "small.xml"));
    for (const std::string& element :
         {"<PackedOneTextureAnimation>" + Replaced(texture, "small", "gone") + "</PackedOneTextureAnimation>",
          "<OneTextureAnimation frameWidth='8' frameHeight='6' count='3'>" + Replaced(texture, "small", "gone") +
              "</OneTextureAnimation>"}) {
        LogCapture capture;
        ObjectSmartPointer<Animation> gone = CreateAnimation(Parse(element));
        EXPECT_TRUE(capture.Contains("Cannot open file gone.png")) << capture.Text();
        EXPECT_FALSE(capture.Contains("too small")) << capture.Text();
        // All 3 textures exist, and each of them is an empty frame.
        EXPECT_EQ(3, gone.Cast<OwningAnimation>()->GetTextureCount());
        EXPECT_EQ(3, gone.Cast<OwningAnimation>()->GetEmptyFrameCount());
        EXPECT_EQ("gone.png", gone->Fault(false).file);
        EXPECT_EQ("cannot be read", gone->Fault(false).why);
    }
}

// A side file that cannot be used (not there, no XML, another file in its place, a count of no
// frames, more or fewer frames than it counts, a frame without its numbers or of a size below 0) is
// told once in words naming it, with no failed check of the animation's; the animation holds the frames it counts,
// each drawing nothing, and names the side file as what keeps its frames from being drawn. A sheet
// with frames that draw nothing (GetEmptyFrameCount) is too small for them.
TEST_F(FrameAnimationTest, ASideFileThatCannotBeUsedIsToldOnceAndItsFramesDrawNothing) {
    WritePng(dir + "side.png", 64, 64);
    const std::string frame = "<frame x='0' y='0' width='10' height='20' frameWidth='32' frameHeight='32' innerX='1' innerY='2'/>";
    const struct Case {
        const char* what;
        const char* side;  // nullptr: no side file
        int frames;
        std::string told;
        const char* why;
    } cases[] = {
        {"no side file", nullptr, 1, "side.xml: the file does not exist", "cannot be read"},
        {"no XML", "<packed count='2'>", 1, "side.xml, line 1: the file cannot be read as XML", "cannot be read"},
        {"another file", "<Tanks><tank name='a'/></Tanks>", 1,
         "side.xml: the frame layout holds no count of its frames above 0; the frames of side.png are drawn empty",
         "is broken"},
        {"no frames", "<packed count='3'></packed>", 3,
         "side.xml: the layout places 0 frames where it counts 3; the frames of side.png are drawn empty", "is broken"},
        {"a frame too few", "<packed count='3'>FF</packed>", 3,
         "side.xml: the layout places 2 frames where it counts 3; the frames of side.png are drawn empty", "is broken"},
        {"a frame too many", "<packed count='1'>FF</packed>", 2,
         "side.xml: the layout places 2 frames where it counts 1; the frames of side.png are drawn empty", "is broken"},
        {"a frame without its numbers", "<packed count='2'>F<frame x='0' y='0'/></packed>", 2,
         "side.xml: frame 2 of the layout holds no whole number as \"width\"; the frames of side.png are drawn empty",
         "is broken"},
        {"a frame of a size below 0", "<packed count='1'><frame x='0' y='0' width='-4' height='2' frameWidth='8' "
                                      "frameHeight='8' innerX='0' innerY='0'/></packed>",
         1, "side.xml: frame 1 of the layout holds \"width\" below 0; the frames of side.png are drawn empty",
         "is broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The side file is removed before each case, so the case without one finds none and no
        // case sees the file of the one before.
        std::remove((dir + "side.xml").c_str());
        if (c.side != nullptr) testing_support::WriteFile(dir + "side.xml", Replaced(Replaced(c.side, "F", frame), "F", frame));
        PlayerNotice::Clear();
        LogCapture capture;
        ObjectSmartPointer<Animation> sheet = CreateAnimation(Parse(
            "<PackedOneTextureAnimation><texture upload='refcount' storage='memory-keeping' path='side.png'/>"
            "</PackedOneTextureAnimation>"));
        // A file that is no XML is the reader's to report.
        if (std::string(c.why) == "is broken") {
            EXPECT_FALSE(capture.Contains("Assertion failed")) << capture.Text();
        }
        EXPECT_FALSE(capture.Contains("internal check")) << capture.Text();
        EXPECT_EQ(1, ToldInBoxes(c.told));
        const DrawingFault fault = sheet->Fault(true);
        // In every case, even when the file is missing or is not XML, the fault names side.xml.
        EXPECT_EQ("side.xml", fault.file);
        EXPECT_EQ(c.why, fault.why);
        UsingPointer<Animation> use{ObjectWeakPointer<Animation>(sheet)};
        // The expected frames follow the cases: the count when the file can be read and counts at
        // least as many frames as it places (3 for 2 placed), the number placed when there are
        // more (2 placed for a count of 1), and 1 when there is no count.
        ASSERT_EQ(c.frames, use->size());
        for (int i = 0; i < c.frames; ++i) {
            recording->draws.clear();
            use->GetFrame(i)->Draw(Point(0, 0));
            EXPECT_TRUE(recording->draws.empty()) << i;
        }
    }
}

TEST_F(FrameAnimationTest, PlayerModes) {
    LoadKinds();
    struct Case {
        int mode;
        std::vector<int> frames;  // after each step of 0.1 s
        bool playingAtEnd;
    } cases[] = {
        {AnimationService::MODE_ONCE, {1, 2, 3, 3, 3, 3, 3}, false},
        {AnimationService::MODE_LOOP, {1, 2, 3, 0, 1, 2, 3}, true},
        {AnimationService::MODE_PINGPONG, {1, 2, 3, 2, 1, 0, 0}, false},
        {AnimationService::MODE_PINGPONG_LOOP, {1, 2, 3, 2, 1, 0, 1}, true},
    };
    for (const char* id : {"set4", "one", "packed", "subset", "join"}) {
        for (const Case& c : cases) {
            LogCapture capture;
            AnimationService player(ResourceManager::GetAnimation(id));
            // At 10 frames a second each step of 0.1 s moves the player on by exactly one frame.
            player.SetFps(10.0f);
            // With four frames the modes give, for example: once stops at 3; loop goes 3 to 0;
            // ping-pong comes back down to 0 and stops there; ping-pong loop turns at 0 and climbs
            // again.
            player.Start(c.mode);
            EXPECT_EQ(0, player.GetCurrentFrame());
            for (std::size_t i = 0; i < c.frames.size(); ++i) {
                player.Update(0.1f);
                EXPECT_EQ(c.frames[i], player.GetCurrentFrame()) << id << " mode " << c.mode << " step " << i;
                UsingPointer<Animation> animation = ResourceManager::UseAnimation(id);
                // The player's texture is the same object as the animation's frame, not an equal
                // copy.
                EXPECT_EQ(animation->GetFrame(c.frames[i]).GetPointer().Get(), player.GetTexture().GetPointer().Get());
            }
            // Once and ping-pong stop at their end, while both looping modes are still playing.
            EXPECT_EQ(c.playingAtEnd, player.playing) << id << " mode " << c.mode;
            EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
        }
    }
}

TEST_F(FrameAnimationTest, PlayerRangeStepsAndCopies) {
    LoadKinds();
    LogCapture capture;
    AnimationService player(ResourceManager::GetAnimation("set"));
    // The player holds one use of its animation for as long as it lives.
    EXPECT_EQ(1, ResourceManager::GetAnimation("set")->GetReferenceCount());
    // The last frame starts as size - 1, so 7 for the eight frames of "set".
    EXPECT_EQ(7, player.GetLastFrame());
    player.SetFirstFrame(2);
    player.SetLastFrame(5);
    player.SetFps(10.0f);
    player.Start(AnimationService::MODE_LOOP);
    std::vector<int> shown{player.GetCurrentFrame()};
    for (int i = 0; i < 5; ++i) {
        player.Update(0.1f);
        shown.push_back(player.GetCurrentFrame());
    }
    // Looping stays within frames 2 to 5, so after 5 it goes back to 2 and not to 0.
    EXPECT_EQ((std::vector<int>{2, 3, 4, 5, 2, 3}), shown);
    // Several steps in one update, the rest kept; a zero step is an ordinary step.
    player.Start(AnimationService::MODE_ONCE);
    // Start goes back to frame 2; 0.35 s at 10 fps is three steps, to frame 5, with 0.05 s left
    // over.
    player.Update(0.35f);
    EXPECT_EQ(5, player.GetCurrentFrame());
    EXPECT_NEAR(0.05f, player.GetAccumulatedTime(), 1e-5f);
    player.Update(0.0f);
    EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
    {
        AnimationService copy(player);
        // The copy takes a use of its own, raising the count to 2, and gives it back when it ends.
        EXPECT_EQ(2, ResourceManager::GetAnimation("set")->GetReferenceCount());
        EXPECT_EQ(5, copy.GetCurrentFrame());
        EXPECT_NEAR(0.05f, copy.GetAccumulatedTime(), 1e-5f);
    }
    EXPECT_EQ(1, ResourceManager::GetAnimation("set")->GetReferenceCount());
    // A negative step fails the "dt-from-0" check.
    player.Update(-1.0f);
    EXPECT_TRUE(capture.Failed("dt-from-0"));
    // Starting with the value 3 reaches a plain false check.
    player.Start(3);
    EXPECT_TRUE(Reported(capture, "false"));
    // Frame 7 lies outside the range 2 to 5, so the range check fails.
    player.SetCurrentFrame(7);
    EXPECT_TRUE(capture.Failed("first-frame-upto-current-frame-and"));
}

}  // namespace
