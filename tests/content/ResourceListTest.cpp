// The sections of resource lists, "ForEachFile" and the older picture and animation kinds.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/ResourceListDirectory.h"
#include "content/ResourceManager.h"
#include "content/TemplateLib.h"
#include "shell/RenderDeviceFonts.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/core/CheckReports.h"

namespace {

using check_reports::ErrorReported;
using check_reports::Reported;
using content_test::WritePng;
using testing_support::LogCapture;

// Uses the shared content fixture, which provides the temporary directory dir and LoadList for
// feeding a resource list.
class ResourceListTest : public content_test::ContentTest {};

TEST_F(ResourceListTest, FontsTexturesAndStrings) {
    std::filesystem::create_directory(dir + "fonts");
    // Real font files from the source tree are copied in, since a font needs both its picture and
    // its text description.
    std::filesystem::copy_file(std::string(MARIVEL_SOURCE_DIR) + "/data/fonts/demo.png", dir + "fonts/rl_font.png");
    std::filesystem::copy_file(std::string(MARIVEL_SOURCE_DIR) + "/data/fonts/demo.txt", dir + "fonts/rl_font.txt");
    WritePng(dir + "pic.png", 8, 8);
    LogCapture capture;
    LoadList("<Resources>"
             "<Fonts><font name='rl_font' track='1'/><font name='rl_alias' aliasOf='rl_font'/></Fonts>"
             "<Textures upload='refcount' storage='memory-keeping'><texture id='t' path='pic.png'/>"
             "<texture id='alias' aliasOf='t'/><texture id='vrn_logo_normal' path='nologo.png'/>"
             "<texture id='vrn_logo_active' path='pic.png'/></Textures>"
             "<Strings><string name='rl_s' value='one'/><div templateName='rl_div' a='[x]'>text</div></Strings>"
             "</Resources>");
    // No errors are expected here, even though one texture's file does not exist.
    EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
    EXPECT_TRUE(Render::fonts.DoesFontExist("rl_font"));
    EXPECT_TRUE(Render::fonts.DoesFontExist("rl_alias"));
    // An alias resolves to the very same texture object as its target.
    EXPECT_EQ(ResourceManager::GetTexture("t").Get(), ResourceManager::GetTexture("alias").Get());
    EXPECT_TRUE(ResourceManager::HasTexture("vrn_logo_active"));
    // The texture whose file is missing is left unregistered, and it logs no error.
    EXPECT_FALSE(ResourceManager::HasTexture("vrn_logo_normal"));
    EXPECT_EQ("one", ResourceManager::GetString("rl_s"));
    // The template keeps the element's content and other attributes, but templateName is dropped.
    EXPECT_EQ("<div a=\"[x]\">text</div>", content_test::Text(TemplateLib::GetTemplate("rl_div")));

    // Loaded again: every id is reported once more, the later value wins.
    LogCapture again;
    // Here the Textures section carries a groups attribute, and one texture overrides storage.
    LoadList("<Resources><Textures upload='refcount' storage='memory-keeping' groups='x'>"
             "<texture id='t' path='pic.png' storage='disk-preload'/><texture id='a2' aliasOf='missing'/></Textures>"
             "<Strings><string name='rl_s' value='two'/></Strings><Stray/></Resources>");
    EXPECT_TRUE(ErrorReported(again, "Texture 't' already loaded"));
    EXPECT_TRUE(again.Failed("not-texture-xml-has-attribute-name"));
    EXPECT_TRUE(again.Failed("textures-find-alias-of-not-textures-end"));
    // An alias to an id that does not exist fails a check and is not created.
    EXPECT_FALSE(ResourceManager::HasTexture("a2"));
    EXPECT_TRUE(ErrorReported(again, "String resource 'rl_s' already loaded"));
    EXPECT_EQ("two", ResourceManager::GetString("rl_s"));
    EXPECT_TRUE(Reported(again, "false"));  // the unknown section
    EXPECT_TRUE(again.Contains("not-visited-marked.xml"));
    // Reloading "t" replaces it, while "alias" still holds the earlier object, so the two now
    // differ.
    EXPECT_NE(ResourceManager::GetTexture("t").Get(), ResourceManager::GetTexture("alias").Get());
}

TEST_F(ResourceListTest, PartialTexturesFindTheirBaseInTheList) {
    WritePng(dir + "pic.png", 16, 16);
    WritePng(dir + "other.png", 8, 8);
    LogCapture capture;
    LoadList("<Resources><Textures><texture id='base' path='pic.png' upload='refcount' storage='memory-keeping'/>"
             "<texture id='part' kind='partial' base='base' x='0' y='0' width='4' height='6'/></Textures></Resources>");
    LoadList("<Resources><Textures><texture id='base' path='other.png' upload='refcount' storage='memory-keeping'/>"
             "<texture id='part2' kind='partial' base='base' x='0' y='0' width='8' height='2'/></Textures></Resources>");
    // Each partial texture takes its base from its own list, even though the second list reloads
    // "base" from a different file.
    EXPECT_EQ(1, capture.ErrorCount()) << capture.Text();  // "base" loaded twice
    UsingPointer<Texture> part(ResourceManager::GetTexture("part2"));
    EXPECT_EQ(8, part->GetRectangle().width);
    // "part" keeps the base it was made from first.
    EXPECT_EQ(4, UsingPointer<Texture>(ResourceManager::GetTexture("part"))->GetRectangle().width);
}

TEST_F(ResourceListTest, ForEachFileStampsOneListPerFile) {
    std::filesystem::create_directory(dir + "pics");
    // A directory named like a picture must not be listed as a file.
    std::filesystem::create_directory(dir + "pics/sub.png");
    WritePng(dir + "pics/Shell.PNG", 4, 4);
    WritePng(dir + "pics/stone.png", 6, 6);
    WritePng(dir + "pics/.hidden.png", 2, 2);
    // The listing drops directories and hidden files and keeps the file names' case.
    EXPECT_EQ((std::vector<std::string>{"Shell.PNG", "stone.png"}),
              DirectoryListing::GetFileNames(
                  "pics\\*", FileAttributesCondition(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, 0)));
    LogCapture capture;
    LoadList("<Resources><ForEachFile directory='pics'><Resources>"
             "<Textures><texture id='fe_[name]' path='[directory]\\[name].[ext]' upload='refcount' "
             "storage='memory-keeping'/></Textures></Resources></ForEachFile></Resources>");
    EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
    // The file is Shell.PNG, yet it is found under the id fe_shell; the [name] placeholder leaves
    // out the extension.
    UsingPointer<Texture> shell(ResourceManager::GetTexture("fe_shell"));
    ASSERT_TRUE(shell != NULL);
    EXPECT_EQ(4, shell->GetRectangle().width);
    EXPECT_TRUE(ResourceManager::HasTexture("fe_stone"));
    // The hidden file is never stamped out, so it has no texture.
    EXPECT_FALSE(ResourceManager::HasTexture("fe_.hidden"));

    LogCapture missing;
    LoadList("<Resources><ForEachFile directory='pics'><Resources><Strings>"
             "<string name='fe2_[name]' value='[directory]'/></Strings></Resources></ForEachFile>"
             "<ForEachFile directory='empty'><Resources/></ForEachFile></Resources>");
    // [directory] expands to the directory as given in the attribute.
    EXPECT_EQ("pics", ResourceManager::GetString("fe2_stone"));
    EXPECT_TRUE(missing.Failed("is-changed"));
    // A ForEachFile over a directory with no matching files fails a check.
    EXPECT_TRUE(missing.Failed("files-size-not-0"));
    EXPECT_EQ(2, missing.ErrorCount()) << missing.Text();  // a fault at one place is written once
}

TEST_F(ResourceListTest, FileSequenceNames) {
    struct Case {
        int start, step, keys;
        std::vector<std::string> names;
    } cases[] = {
        {0, 1, 12, {"anim\\crab00.png", "anim\\crab01.png", "anim\\crab11.png"}},
        {0, 1, 9, {"anim\\crab0.png", "anim\\crab1.png", "anim\\crab8.png"}},
        {1, 2, 5, {"anim\\crab1.png", "anim\\crab3.png", "anim\\crab9.png"}},
    };
    for (const Case& c : cases) {
        // Each name is the prefix, the number start + index * step, and the format. Digits are
        // padded to the width of the largest number: 12 keys reach 11, so 00..11. 9 keys reach 8,
        // so one digit. Start 1 with step 2 reaches 1 + 2 * 4 = 9.
        FileSequenceAnimation animation("anim\\", "crab", "png", c.keys, c.start, c.step, false);
        EXPECT_EQ(c.names[0], animation.GetFileName(0));
        EXPECT_EQ(c.names[1], animation.GetFileName(1));
        EXPECT_EQ(c.names[2], animation.GetFileName(c.keys - 1));
    }
}

TEST_F(ResourceListTest, OlderKinds) {
    std::filesystem::create_directory(dir + "anim");
    // Only the odd file numbers exist, matching start 1, step 2 and 5 keys below.
    for (int n : {1, 3, 5, 7, 9}) WritePng(dir + "anim/crab" + std::to_string(n) + ".png", 8, 4);
    WritePng(dir + "sheet.png", 64, 32);
    LogCapture capture;
    LoadList("<Resources><Textures2D><texture2D id='sheet' path='sheet.png' opacityLevel='200'/></Textures2D>"
             "<FrameAnimations><animation id='crab' path='anim\\' prefix='crab' format='png' keys='5' start='1' "
             "step='2' needTexturesInMemory='true'/></FrameAnimations>"
             "<OldAnimations><animation id='shared' texture='#sheet'><frames width='16' height='16' count='8' "
             "last='7' first='2'/><playback fps='20' play='1' loop='1' forward='0' pingpong='1'/></animation>"
             "</OldAnimations></Resources>");
    EXPECT_EQ(0, capture.ErrorCount()) << capture.Text();
    FileSequenceAnimation* crab = ResourceManager::GetFileSequenceAnimation("crab");
    ASSERT_NE(nullptr, crab);
    // Frame 4 is file crab9.png, 8 pixels wide.
    EXPECT_EQ(8, crab->frames[4]->_imageWidth);
    EXPECT_TRUE(crab->frames[4]->_needInMemory);
    RectangleTexture* sheet = ResourceManager::GetRectangleTexture("#sheet");
    EXPECT_EQ(200, sheet->_opacityLevel);
    OldAnimation* shared = ResourceManager::OldAnimations().Get("shared");
    ASSERT_NE(nullptr, shared);
    // A texture attribute starting with '#' refers to an already loaded picture, which the
    // animation shares and does not own.
    EXPECT_EQ(sheet, shared->texture);
    EXPECT_FALSE(shared->ownsTexture);
    EXPECT_EQ(7, shared->currentFrame);  // backward: starts at its last frame
    EXPECT_EQ(-1, shared->direction);
    EXPECT_EQ(OldAnimation::FLAG_BACKWARD | OldAnimation::FLAG_PINGPONG | OldAnimation::FLAG_LOOP, shared->flags);
    // 20 fps gives 1 / 20 = 0.05 s per frame.
    EXPECT_FLOAT_EQ(0.05f, shared->frameTime);
    EXPECT_FLOAT_EQ(0.25f, shared->frameWidth);
    // Frame sizes are fractions of the 64 x 32 sheet: 16 / 64 = 0.25 wide and 16 / 32 = 0.5 high.
    EXPECT_FLOAT_EQ(0.5f, shared->frameHeight);

    LogCapture faults;
    LoadList("<Resources><Textures2D><texture2D id='sheet' path='sheet.png' opacityLevel='300'/></Textures2D>"
             "<OldAnimations><animation id='bad' texture='sheet.png'><frames width='16' height='16' count='4' "
             "last='4' first='0'/><playback fps='10' play='yes' loop='0' forward='1' pingpong='0'/></animation>"
             "</OldAnimations></Resources>");
    // An opacity level of 300 is outside the allowed range and fails a check.
    EXPECT_TRUE(faults.Failed("0-upto-res-opacity-level-and-res"));
    EXPECT_TRUE(faults.Failed("resource-find-resource-first-is"));
    // last='4' with only 4 frames (0 to 3) is out of range and fails a check.
    EXPECT_TRUE(faults.Failed("0-upto-i-frame-and-i-frame-below-i"));
    EXPECT_EQ(200, ResourceManager::GetRectangleTexture("#sheet")->_opacityLevel);  // the first stays
    // A texture given as a plain path, without '#', is loaded for the animation and owned by it.
    EXPECT_TRUE(ResourceManager::OldAnimations().Get("bad")->ownsTexture);
}

}  // namespace
