// Lookups, "animation_frame:" references, load groups and the release at shutdown.
#include <gtest/gtest.h>

#include "content/ResourceManager.h"
#include "content/TemplateLib.h"
#include "core/PlayerNotice.h"
#include "shell/TextureKinds.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/core/CheckReports.h"

namespace {

using check_reports::ErrorReported;
using check_reports::Reported;
using content_test::Parse;
using content_test::WritePng;
using testing_support::LogCapture;

using GroupTexture = ReferenceCountingTexture<AsIsNativeTexture>;

// Uses dir, LoadList and the shared resource state of content_test::ContentTest and adds nothing
// of its own, so every test here reads its lists and pictures from that folder.
class ResourceManagerTest : public content_test::ContentTest {};

// A frame reference is "animation_frame:" plus an animation id, '/' and an index. The cases show
// that a negative index counts back from the end: -1 is frame 3 (13 wide) and -2 is frame 2 (12
// wide). Index 4, a missing '/' and the leading-zero "07" fail an assertion and give an empty
// result.
TEST_F(ResourceManagerTest, AnimationFrameReferences) {
    // Frames 0..3 of "anim" are pictures 10..13 pixels wide.
    for (int i = 0; i < 4; ++i) WritePng(dir + "f" + std::to_string(i) + ".png", 10 + i, 8);
    WritePng(dir + "plain.png", 5, 5);
    // The TextureSetAnimation has start 0, step 1 and count 4, so [frameId] in its path becomes 0
    // to 3 and its frames read f0.png to f3.png. "plain" and "Plain" are registered as two
    // distinct textures.
    LoadList("<Resources><Textures upload='refcount' storage='memory-keeping'>"
             "<texture id='plain' path='plain.png'/><texture id='Plain' path='f0.png'/></Textures>"
             "<Animations><TextureSetAnimation id='anim' start='0' step='1' count='4'>"
             "<texture upload='refcount' storage='memory-keeping' path='f[frameId].png'/>"
             "</TextureSetAnimation></Animations></Resources>");
    struct Case {
        const char* id;
        int width;           // 0: empty result
        const char* report;  // expected report, nullptr for none
    } cases[] = {
        {"animation_frame:anim/0", 10, nullptr},
        {"animation_frame:anim/3", 13, nullptr},
        {"animation_frame:anim/-1", 13, nullptr},
        {"animation_frame:anim/-2", 12, nullptr},
        {"plain", 5, nullptr},
        {"Plain", 10, nullptr},  // ids are case-sensitive
        {"animation_frame:anim/07", 0, "Assertion failed"},
        {"animation_frame:anim", 0, "Assertion failed: semicolonPos != std::string::npos"},
        {"animation_frame:anim/4", 0, "Assertion failed"},
        {"animation_frame:none/0", 0, "Error: Animation 'none' not found"},
        {"PLAIN", 0, "Error: Texture 'PLAIN' not found"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case, so each report is matched to the id that caused it.
        LogCapture capture;
        UsingPointer<Texture> texture = ResourceManager::GetTextureOrFrame(c.id);
        if (c.width == 0) {
            EXPECT_TRUE(texture == NULL) << c.id;
        } else {
            // ASSERT stops this case before the width read can dereference a null texture.
            ASSERT_TRUE(texture != NULL) << c.id;
            EXPECT_EQ(c.width, texture->GetRectangle().width) << c.id;
        }
        if (c.report) {
            EXPECT_TRUE(capture.Contains(c.report)) << c.id << capture.Text();
        } else {
            EXPECT_EQ(0, capture.ErrorCount()) << c.id << capture.Text();
        }
    }
    // The reference keeps only its frame in use; the animation is let go when the call returns.
    UsingPointer<Texture> held = ResourceManager::GetTextureOrFrame("animation_frame:anim/1");
    // While held is still alive, the animation's count is 0 and the frame's count is 1. A frame
    // reference therefore keeps only that one texture uploaded.
    EXPECT_EQ(0, ResourceManager::GetAnimation("anim")->GetReferenceCount());
    // The cast relies on the frame being built from the refcount, memory-keeping upload of its
    // texture element; a failed cast would give null here.
    EXPECT_EQ(1, dynamic_cast<GroupTexture*>(held.GetPointer().Get())->GetReferenceCount());
}

// Each of the five lookups returns its kind's empty value. The rectangle lookup and the
// file-sequence lookup both log the same "Resource 'nothing' not found" text, and the '#' of
// "#nothing" is not part of the reported name.
TEST_F(ResourceManagerTest, LookupsReportMissingNames) {
    LogCapture capture;
    EXPECT_TRUE(ResourceManager::GetTexture("nothing") == NULL);
    EXPECT_TRUE(ResourceManager::GetAnimation("nothing") == NULL);
    EXPECT_EQ("", ResourceManager::GetString("nothing"));
    EXPECT_EQ(nullptr, ResourceManager::GetRectangleTexture("#nothing"));
    EXPECT_EQ(nullptr, ResourceManager::GetFileSequenceAnimation("nothing"));
    EXPECT_TRUE(ErrorReported(capture, "Texture 'nothing' not found"));
    EXPECT_TRUE(ErrorReported(capture, "Animation 'nothing' not found"));
    EXPECT_TRUE(ErrorReported(capture, "String resource 'nothing' not found"));
    EXPECT_TRUE(ErrorReported(capture, "Resource 'nothing' not found"));
    EXPECT_EQ(4, capture.ErrorCount());  // the two "Resource" lookups fail at one place: written once
}

// A resource list that is read but cannot list what it should: of another element than Resources
// (not read) or empty, told once where it is read; one that lists pictures of a family ("home_plant_"
// of "home_plant_grass") and not a name of it. A name looked up that such a list should list is its
// fault: told once in words naming the list, and in the log without an error; a name of nobody's
// family, while no list is broken, is an error as before.
TEST_F(ResourceManagerTest, ANameAListShouldListIsThatListsFault) {
    WritePng(dir + "pic.png", 8, 8);
    // Empties the player notice queue, so each TakeBox below sees only the notices raised by this
    // test.
    PlayerNotice::Clear();
    LogCapture capture;
    ResourceManager::LoadResourceList("plants.xml",
                                      Parse("<Resources><Textures upload='refcount' storage='memory-keeping'>"
                                            "<texture id='home_plant_grass' path='pic.png'/></Textures></Resources>"));
    // TakeBox with nullptr only tells whether a box is waiting; a well-formed list leaves none.
    EXPECT_FALSE(PlayerNotice::TakeBox(nullptr));
    // "nobody" belongs to no listed family and no list is broken yet. So there is no picture
    // fault, and the failed lookup counts as an ordinary error.
    EXPECT_TRUE(ResourceManager::PictureFault("nobody", false).IsNone());
    EXPECT_TRUE(ResourceManager::GetTexture("nobody") == NULL);
    EXPECT_TRUE(ErrorReported(capture, "Texture 'nobody' not found"));
    // "home_plant_redweed" shares the "home_plant_" family of plants.xml's only texture, so the
    // fault is charged to that file, with a reason text that the log and the notice box reuse.
    const DrawingFault lacking = ResourceManager::PictureFault("home_plant_redweed", false);
    EXPECT_EQ("plants.xml", lacking.file);
    EXPECT_EQ("does not list home_plant_redweed", lacking.why);
    // Errors so far; the two family lookups below must not add any.
    const int errors = capture.ErrorCount();
    EXPECT_TRUE(ResourceManager::GetTexture("home_plant_redweed") == NULL);
    // An animation name of the same family is handled the same way as a texture name.
    EXPECT_TRUE(ResourceManager::GetAnimation("home_plant_castle") == NULL);
    EXPECT_EQ(errors, capture.ErrorCount()) << capture.Text();
    // The log line joins the usual not-found text with the file name and the fault's reason.
    EXPECT_TRUE(capture.Contains("Texture 'home_plant_redweed' not found: plants.xml does not list home_plant_redweed"));
    PlayerNotice::Box box;
    // Two names of the family were looked up, yet the box names plants.xml only once.
    ASSERT_TRUE(PlayerNotice::TakeBox(&box));
    EXPECT_EQ(1, testing_support::CountOf(
                     box.text, "plants.xml: the file does not list home_plant_redweed; what needs it is left out"))
        << box.text;
    EXPECT_EQ(1, testing_support::CountOf(box.text, "plants.xml")) << box.text;

    // Two broken lists: one whose root element is not Resources, and one with an empty Resources.
    // Each raises its own box at load time, carrying the text in told.
    const struct {
        const char* file;
        const char* text;
        const char* told;
    } lists[] = {
        {"other.xml", "<Levels><Level/></Levels>",
         "other.xml: the file begins with the element \"Levels\" where Resources belongs; nothing of it is read"},
        {"empty.xml", "<Resources></Resources>", "empty.xml: the file lists nothing (its Resources is empty)"},
    };
    for (const auto& list : lists) {
        ResourceManager::LoadResourceList(list.file, Parse(list.text));
        ASSERT_TRUE(PlayerNotice::TakeBox(&box));
        EXPECT_EQ(1, testing_support::CountOf(box.text, list.told)) << box.text;
    }
    // The first list that lists nothing stands for every name of no list's family.
    EXPECT_TRUE(ResourceManager::GetString("ShopFishLabel").empty());
    // other.xml, the first broken list loaded, takes the blame for "nobody", while redweed stays
    // with plants.xml.
    EXPECT_EQ("other.xml", ResourceManager::PictureFault("nobody", false).file);
    EXPECT_EQ("is no resource list", ResourceManager::PictureFault("nobody", false).why);
    EXPECT_EQ("plants.xml", ResourceManager::PictureFault("home_plant_redweed", false).file);
    EXPECT_EQ(errors, capture.ErrorCount()) << capture.Text();
    // The lookups above raise one more box, naming other.xml once; after it the queue is empty.
    ASSERT_TRUE(PlayerNotice::TakeBox(&box));
    EXPECT_EQ(1, testing_support::CountOf(box.text, "other.xml: the file is no resource list; what needs it is left out"))
        << box.text;
    EXPECT_FALSE(PlayerNotice::TakeBox(nullptr));
}

// The list puts a in groups g1 and g2, and b, r and the three-frame sequence seq in g1. only2d
// goes in g3, and common has no group; the test later reaches common through the group "Common".
TEST_F(ResourceManagerTest, GroupUploadAndReleaseCounts) {
    WritePng(dir + "a.png", 16, 16);
    WritePng(dir + "b.png", 20, 10);
    for (int i = 0; i < 3; ++i) WritePng(dir + "seq" + std::to_string(i) + ".png", 8, 8);
    LoadList("<Resources>"
             "<Textures upload='manual' storage='disk-preload'>"
             "<texture id='a' path='a.png' groups='g1;g2'/><texture id='b' path='b.png' groups='g1'/></Textures>"
             "<Textures2D><texture2D id='r' path='b.png' upload='false' group='g1'/>"
             "<texture2D id='common' path='a.png' upload='false'/>"
             "<texture2D id='only2d' path='a.png' group='g3'/></Textures2D>"
             "<FrameAnimations><animation id='seq' path='' prefix='seq' format='png' keys='3' start='0' step='1' "
             "upload='false' group='g1'/></FrameAnimations>"
             "</Resources>");
    auto a = dynamic_cast<GroupTexture*>(ResourceManager::GetTexture("a").Get());
    auto b = dynamic_cast<GroupTexture*>(ResourceManager::GetTexture("b").Get());
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    RectangleTexture* r = ResourceManager::GetRectangleTexture("#r");
    FileSequenceAnimation* seq = ResourceManager::GetFileSequenceAnimation("seq");
    ASSERT_NE(nullptr, r);
    ASSERT_NE(nullptr, seq);
    // upload='false' registers the 2D texture and the sequence frames without reading them, so
    // their _tex stays null until a group upload.
    EXPECT_EQ(nullptr, r->_tex);  // registered, not read
    EXPECT_EQ(nullptr, seq->frames[0]->_tex);

    LogCapture capture;
    // Uploading g1 adds one reference to each counted texture in it and reads r and every frame of
    // seq.
    ResourceManager::UploadGroup("g1");
    EXPECT_EQ(1, a->GetReferenceCount());
    EXPECT_EQ(1, b->GetReferenceCount());
    EXPECT_NE(nullptr, r->_tex);
    EXPECT_NE(nullptr, seq->frames[2]->_tex);
    // a also belongs to g2, so its count rises to 2 while b stays at 1.
    ResourceManager::UploadGroup("g2");
    EXPECT_EQ(2, a->GetReferenceCount());
    EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();

    // A repeated upload and a release of a group not uploaded are reported and change nothing.
    ResourceManager::UploadGroup("g1");
    // Uploading g1 a second time is refused with this assertion, and b stays at 1.
    EXPECT_TRUE(Reported(capture, "_loadedGroups.find(groupName) == _loadedGroups.end()"));
    EXPECT_EQ(1, b->GetReferenceCount());
    // The first release of g2 drops a to 1. The second release finds g2 no longer loaded and is
    // refused.
    ResourceManager::ReleaseGroup("g2");
    ResourceManager::ReleaseGroup("g2");
    EXPECT_TRUE(Reported(capture, "_loadedGroups.find(groupName) != _loadedGroups.end()"));
    EXPECT_EQ(1, a->GetReferenceCount());

    // Releasing g1 takes the last references of a and b and drops the read data of r and of seq's
    // frames.
    ResourceManager::ReleaseGroup("g1");
    EXPECT_EQ(0, a->GetReferenceCount());
    EXPECT_EQ(0, b->GetReferenceCount());
    EXPECT_EQ(nullptr, r->_tex);
    EXPECT_EQ(nullptr, seq->frames[1]->_tex);
    // An upload, release, upload cycle leaves b at 1, so counts don't pile up over cycles, and r
    // is read again from b.png.
    ResourceManager::UploadGroup("g1");
    ResourceManager::ReleaseGroup("g1");
    ResourceManager::UploadGroup("g1");
    EXPECT_EQ(1, b->GetReferenceCount());
    EXPECT_NE(nullptr, r->_tex);  // read again from its file

    // A group of 2D textures only, the default group, and a group nobody has.
    LogCapture groups;
    // g3 holds only the 2D texture only2d. Releasing and uploading it logs no error and leaves
    // common unread.
    ResourceManager::ReleaseGroup("g3");
    ResourceManager::UploadGroup("g3");
    EXPECT_EQ(nullptr, ResourceManager::GetRectangleTexture("#common")->_tex);
    // common has no group, so "Common" is the group that reads it.
    ResourceManager::UploadGroup("Common");
    EXPECT_NE(nullptr, ResourceManager::GetRectangleTexture("#common")->_tex);
    EXPECT_EQ(0, groups.ErrorCount()) << groups.Text();
    // A group that no texture names is refused by this assertion.
    ResourceManager::UploadGroup("nobody");
    EXPECT_TRUE(Reported(groups, "_groupMembers.find(groupName) != _groupMembers.end()"));
    // Balances the last upload of g1.
    ResourceManager::ReleaseGroup("g1");
}

// A name with a leading '#' returns the registered texture, the same pointer on each call. A file
// path returns a fresh texture each time, already read, which the caller then releases and
// deletes.
TEST_F(ResourceManagerTest, RectangleTexturesByNameOrFile) {
    WritePng(dir + "pic.png", 20, 10);
    LoadList("<Resources><Textures2D><texture2D id='pic' path='pic.png'/></Textures2D></Resources>");
    RectangleTexture* shared = ResourceManager::GetRectangleTexture("#pic");
    EXPECT_EQ(shared, ResourceManager::GetRectangleTexture("#pic"));
    EXPECT_EQ(20, shared->_imageWidth);
    RectangleTexture* own1 = ResourceManager::GetRectangleTexture("pic.png");
    RectangleTexture* own2 = ResourceManager::GetRectangleTexture("pic.png");
    EXPECT_NE(own1, own2);
    EXPECT_NE(nullptr, own1->_tex);
    for (RectangleTexture* own : {own1, own2}) {
        own->Release();
        delete own;
    }
}

TEST_F(ResourceManagerTest, ReleaseAllEmptiesTheRegistries) {
    WritePng(dir + "pic.png", 16, 16);
    // The list registers a texture t with an alias t2, a 2D texture, an old-style animation over
    // pic.png, a string, and a div that the Strings section turns into the template rm_div.
    LoadList("<Resources><Textures upload='refcount' storage='memory-keeping'><texture id='t' path='pic.png'/>"
             "<texture id='t2' aliasOf='t'/></Textures>"
             "<Textures2D><texture2D id='r' path='pic.png'/></Textures2D>"
             "<OldAnimations><animation id='o' texture='pic.png'><frames width='8' height='8' count='4' last='3' "
             "first='0'/><playback fps='10' play='1' loop='1' forward='1' pingpong='0'/></animation></OldAnimations>"
             "<Strings><string name='rm_kept' value='v'/><div templateName='rm_div'><b/></div></Strings>"
             "</Resources>");
    RectangleTexture* r = ResourceManager::GetRectangleTexture("#r");
    EXPECT_NE(nullptr, r->_tex);
    EXPECT_NE(nullptr, ResourceManager::OldAnimations().Get("o")->texture->_tex);
    EXPECT_TRUE(TemplateLib::HasTemplate("rm_div"));
    LogCapture capture;
    // ReleaseAll empties the texture, alias, 2D-texture and old-animation registries and drops the
    // template that Strings registered. The string stays readable, and no error is logged.
    ResourceManager::ReleaseAll();
    EXPECT_FALSE(ResourceManager::HasTexture("t"));
    EXPECT_FALSE(ResourceManager::HasTexture("t2"));
    EXPECT_EQ(0u, ResourceManager::RectangleTextures().size());
    EXPECT_EQ(0u, ResourceManager::OldAnimations().size());
    EXPECT_FALSE(TemplateLib::HasTemplate("rm_div"));
    EXPECT_EQ("v", ResourceManager::GetString("rm_kept"));
    EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
}

}  // namespace
