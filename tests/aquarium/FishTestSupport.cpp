/*
 * Builds the fixtures the fish tests share: XML text for fish elements, their saved state and
 * water plants, a resource set loaded before each test, and helpers that build a tank screen, list
 * its fish and step it. FishTest::SetUp writes the fish picture and its packed frames into the
 * test folder. It then loads textures and animations under the ids the fish elements name, and
 * loads three named particle effects. BuildTank and BuildStoredTank drop the current tank and
 * build a new one through BuildScreen. Fish, FirstFish and Run all read the tank member, so a tank
 * must be built before they are called.
 */
#include "tests/aquarium/FishTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "aquarium/FishTrajectory.h"
#include "content/ParticleLibrary.h"
#include "core/Float.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "core/XmlOutText.h"
#include "core/XmlRead.h"
#include "shell/Texture.h"
#include "tests/support/TestSupport.h"

namespace aquarium_test {

namespace {

// The motion values of an ordinary test fish.
const Attributes ORDINARY = {
    {"acceleration", "100.0"}, {"accTime", "1.0"}, {"maxAngle", "0.3"}, {"maxPause", "3.0"},
    {"minPause", "1.0"},       {"minAction", "8"}, {"minSpeed", "60.0"}, {"school", "0.0"},
    {"race", "0.5"},           {"curiosity", "0.0"},
};

// The coordinates go through Float::ToString and the depth is written as the integer z attribute,
// so At(300.5f, 150.25f, 150) named "currentDest" ends in z="150".
std::string PointXml(const char* name, const TrajectoryPoint& p) {
    return std::string("<") + name + " x=\"" + Float::ToString(p.x) + "\" y=\"" + Float::ToString(p.y) + "\" z=\"" +
           std::to_string(p.depth) + "\"/>";
}

// Packed frames that all show the whole test picture.
std::string PackedFrames(int count, int width, int height) {
    // Every frame sits at 0,0 with the full width and height, so each of the count frames shows
    // the same whole picture.
    std::string text = "<PackedAnimation count=\"" + std::to_string(count) + "\">";
    for (int i = 0; i < count; ++i) {
        text += "<frame x=\"0\" y=\"0\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                "\" frameWidth=\"" + std::to_string(width) + "\" frameHeight=\"" + std::to_string(height) +
                "\" innerX=\"0\" innerY=\"0\"/>";
    }
    return text + "</PackedAnimation>";
}

}  // namespace

TrajectoryPoint At(float x, float y, int depth) {
    TrajectoryPoint p;
    p.x = x;
    p.y = y;
    p.depth = depth;
    return p;
}

// Values in info replace the ORDINARY value under the same key or add a new one. The fishInfo
// attributes are written in the order Attributes iterates, not in the order they were given. The
// state text is placed verbatim after fishInfo, and an empty state adds nothing.
std::string FishElementXml(const std::string& kind, const Attributes& info, const std::string& state) {
    Attributes all = ORDINARY;
    for (const auto& a : info) all[a.first] = a.second;
    // Only the exact text "true" counts, and only then does the element get the jump animation.
    const bool isSeaHorse = all.count("hippocampus") != 0 && all["hippocampus"] == "true";
    std::string text = "<FishControl><position x=\"0\" y=\"0\"/><animations side=\"fish_side\" front=\"fish_front\" "
                       "back=\"fish_back\" shadow=\"fish_shadow\"";
    if (isSeaHorse) text += " jump=\"fish_jump\"";
    text += "/><fishInfo templateId=\"" + kind + "\"";
    for (const auto& a : all) text += " " + a.first + "=\"" + a.second + "\"";
    return text + "/>" + state + "</FishControl>";
}

// extra is pasted inside the state tag after nFrame, so it must begin with a space to stay a
// separate attribute.
std::string FishStateXml(const TrajectoryPoint& position, const TrajectoryPoint& dest, const TrajectoryPoint& old,
                         float angle, int stateId, const std::string& extra) {
    return "<state isObject=\"false\" stateId=\"" + std::to_string(stateId) + "\" angle=\"" + Float::ToString(angle) +
           "\" turnTime=\"0.0\" nFrame=\"0\"" + extra + ">" + PointXml("position", position) +
           PointXml("currentDest", dest) + PointXml("oldDest", old) + "</state>";
}

// A null element gives the empty string, so tests can compare a missing save without a crash. The
// buffer is read before Close.
std::string ElementText(const ObjectWeakPointer<XmlElement>& element) {
    if (element == NULL) return std::string();
    ObjectSmartPointer<XmlOutText> out(new XmlOutText("element.xml"));
    element->Write(out);
    const std::string text = out->GetBuffer();
    out->Close();
    return text;
}

std::string MeshPlantXml(const std::string& picture, int x) {
    return "<ExtendedWaterPlantControl canBeMirrored=\"true\"><position x=\"" + std::to_string(x) +
           "\" y=\"20\"/><shopItem tankItemId=\"Weed\"/><ground groundLine=\"5\"/><fog enabled=\"false\"/>"
           "<icon textureId=\"fern_icon\"/><layers><mesh textureId=\"" + picture +
           "\" x=\"0\" y=\"0\" bottomStaticLine=\"10\" meshWidth=\"1\" meshHeight=\"4\" maxShift=\"6.0\"/></layers>"
           "<disallowed centerX=\"20\" centerY=\"30\"/></ExtendedWaterPlantControl>";
}

// Only tabs and line breaks are removed; spaces inside and between tags stay.
std::string Flat(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }),
               text.end());
    return text;
}

ObjectSmartPointer<XmlElement> Parsed(const std::string& text) {
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
    // The element is built from the root before the document pointer is released at return.
    return ObjectSmartPointer<XmlElement>(new XmlElement(document->GetRoot()));
}

// Boxed notices are drained first, then plain ones, each followed by a newline. With neither
// queued the result is empty.
std::string TakeTold() {
    std::string text;
    PlayerNotice::Box box;
    while (PlayerNotice::TakeBox(&box)) text += box.text + "\n";
    std::string notice;
    while (PlayerNotice::Take(&notice)) text += notice + "\n";
    return text;
}

void FishTest::SetUp() {
    AquariumTest::SetUp();
    // The animations below all read fish.png, while every plain texture reads the 8 by 8
    // small.png.
    WritePicture("fish.png", FRAME_WIDTH, FRAME_HEIGHT, FRAME_WIDTH / 2);
    testing_support::WriteFile(dir + "fish.xml", PackedFrames(4, FRAME_WIDTH, FRAME_HEIGHT));
    WritePicture("small.png", 8, 8, 8);
    std::string animations;
    for (const char* id : {"fish_side", "fish_front", "fish_back", "fish_jump"}) {
        animations += std::string("<PackedOneTextureAnimation id=\"") + id +
                      "\"><texture upload=\"refcount\" storage=\"memory-keeping\" path=\"fish.png\"/>"
                      "</PackedOneTextureAnimation>";
    }
    std::string textures;
    for (const char* id : {"fish_shadow", "bubble_blue", "cloud_red", "cloud_red_1", "cloud_red_2", "cloud_green",
                           "cloud_green_1", "cloud_green_2", "cloud_purple", "cloud_purple_1", "cloud_purple_2",
                           "gold_wish", "fern_icon"}) {
        textures += std::string("<texture id=\"") + id + "\" path=\"small.png\"/>";
    }
    LoadResources("<Textures upload=\"refcount\" storage=\"memory-keeping\">" + textures + "</Textures><Animations>" +
                  animations + "</Animations>");
    // The effects carry only their names; the file exists so the library can resolve them by name.
    testing_support::WriteFile(dir + "fx.xml", "<Effects><Effect name=\"BubblesFishPath\"/><Effect name=\"LoveIsEffect\"/>"
                                               "<Effect name=\"FastHearts\"/></Effects>");
    GetParticleLibrary().LoadEffects(dir + "fx.xml");
}

void FishTest::TearDown() {
    tank = nullptr;
    container = nullptr;
    // The tank is dropped before the base teardown, and the depth check below runs only after
    // both.
    GetParticleLibrary().Clear();
    AquariumTest::TearDown();
    // Every fish is gone, and so is every depth it held.
    for (int depth = 0; depth < FishDepthTable::DEPTH_COUNT; ++depth) {
        EXPECT_EQ(0, FishDepthTable::HolderCount(depth)) << depth;
    }
}

void FishTest::BuildTank(const std::string& layout, bool gameMode, const std::string& attributes) {
    tank = nullptr;
    container = nullptr;
    // useStorage is false, so the tank starts from the given layout wrapped in defaultLayout and
    // not from stored records. gameMode true builds the background tank that the tests use.
    BuildScreen(DispatcherXml(TankXml(std::string("useStorage=\"false\" gameMode=\"") + (gameMode ? "true" : "false") +
                                          "\" " + attributes,
                                      "<defaultLayout>" + layout + "</defaultLayout>")));
}

void FishTest::BuildStoredTank(const std::string& records) {
    tank = nullptr;
    container = nullptr;
    // The records are stored under the tank's screen name before the screen is built, so the tank
    // reads them as its saved contents.
    PermanentStorage::SetLocalXml(ScreenNames::tank, Parsed("<ZOrderControlState>" + records + "</ZOrderControlState>"));
    Texture::BeginDeferredLoads();
    BuildScreen(DispatcherXml(TankXml("")));
    // FinishLoading runs while texture loads are still deferred, so every record is built before
    // EndDeferredLoads.
    if (tank != NULL) tank->FinishLoading();
    Texture::EndDeferredLoads();
    ASSERT_TRUE(tank != NULL);
}

std::vector<ObjectWeakPointer<FishControl>> FishTest::Fish() {
    std::vector<ObjectWeakPointer<FishControl>> fish;
    for (const ObjectSmartPointer<ZOrderClientControl>& child : tank->GetChildren()) {
        // Only children that are FishControl are listed; other tank items are skipped.
        if (child.InstanceOf<FishControl>()) fish.push_back(ObjectWeakPointer<FishControl>(child.Cast<FishControl>()));
    }
    return fish;
}

ObjectWeakPointer<FishControl> FishTest::FirstFish() {
    const std::vector<ObjectWeakPointer<FishControl>> fish = Fish();
    // Returns an empty pointer when the tank holds no fish, so callers assert on null.
    return fish.empty() ? ObjectWeakPointer<FishControl>() : fish.front();
}

// Each step passes the same dt, so Run(50, 0.02f) advances about one second of tank time.
void FishTest::Run(int n, float dt) {
    for (int i = 0; i < n; ++i) tank->Update(dt);
}

}  // namespace aquarium_test
