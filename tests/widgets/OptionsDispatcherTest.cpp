// The options dialog: arming and reporting, the settings put back by cancel, and the volumes
// applied on the frame after a change.

#include <gtest/gtest.h>

#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "shell/SoundSystem.h"
#include "shell/StoredValues.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/DialogTestSupport.h"
#include "widgets/OptionsDispatcherControl.h"
#include "widgets/StoredValues.h"

using namespace dialog_test;

namespace {

class OptionsDispatcherTest : public DialogTest {
protected:
    // Every value starts at a known setting, so a test can tell a restored setting from one left
    // as the widgets wrote it. "Options mover" and "Owner" record the messages they receive.
    void SetUp() override {
        DialogTest::SetUp();
        Values::SCREENSAVER_MODE.Set(false);
        Values::IS_FULL_SCREEN.Set<Global>(false);
        Values::IS_CURSOR_CUSTOM.Set<Global>(true);
        Values::SOUND_VOLUME.Set<Global>(0.5f);
        Values::MUSIC_VOLUME.Set<Global>(0.25f);
        AddReceiver("Options mover");
        AddReceiver("Owner");
        BuildScreen("<OptionsDispatcherControl><position x=\"0\" y=\"0\"/>"
                    "<messageReceiver name=\"Options\"/></OptionsDispatcherControl>");
    }
    void Say(const std::string& message) { SendMessage("Options", message); }
    // Arms the dialog, reporting to Owner with "options closed", before showing it.
    void Open() {
        Say("report finish to Owner");
        Say("set finish message options closed");
        Say("Show dialog");
    }
};

TEST_F(OptionsDispatcherTest, FirstFrameAppliesBothVolumesRoundingHalvesUp) {
    Values::SOUND_VOLUME.Set<Global>(0.125f);
    Values::MUSIC_VOLUME.Set<Global>(1.0f);
    // The first frame applies both volumes as percentages: 0.125 gives 12.5, rounded up to 13, and
    // 1.0 gives 100.
    Frame(0.02f);
    EXPECT_EQ(13, Sound::soundSystem.GetSoundVolume());
    EXPECT_EQ(100, Sound::soundSystem.GetMusicVolume());
}

TEST_F(OptionsDispatcherTest, CancelPutsEverySettingBackAndTheVolumeFollowsNextFrame) {
    // This frame applies the starting sound volume, 0.5, as 50.
    Frame(0.02f);
    testing_support::LogCapture log;
    Open();
    EXPECT_EQ((std::vector<std::string>{"Options mover < report arrival to null",
                                        "Options mover < set arrival message null", "Options mover < move to in"}),
              TraceOf("Options mover"));
    // The widgets write the variables while the dialog is open.
    Values::SOUND_VOLUME.Set<Local>(0.9f);
    Values::IS_CURSOR_CUSTOM.Set<Local>(false);
    Values::SHOW_GAME_FIELD_HINTS.Set(false);
    Values::SHOW_SHOP_TIPS.Set(false);
    // The changed volume reaches the sound system only on the next frame: 0.9 gives 90.
    Frame(0.02f);
    EXPECT_EQ(90, Sound::soundSystem.GetSoundVolume());
    Say("Options cancel");
    // Cancel restores 0.5, and the frame after it applies 50. Owner gets the finish message once,
    // and the mover is sent out.
    Frame(0.02f);
    EXPECT_EQ(50, Sound::soundSystem.GetSoundVolume());
    EXPECT_FLOAT_EQ(0.5f, Values::SOUND_VOLUME.Get<Local>());
    EXPECT_TRUE(Values::IS_CURSOR_CUSTOM.Get<Local>());
    EXPECT_TRUE(Values::SHOW_GAME_FIELD_HINTS.Get());
    EXPECT_TRUE(Values::SHOW_SHOP_TIPS.Get());
    EXPECT_EQ((std::vector<std::string>{"Owner < options closed"}), TraceOf("Owner"));
    EXPECT_EQ("Options mover < move to out", TraceOf("Options mover").back());
    EXPECT_EQ(0, log.ErrorCount()) << log.Text();
}

// Each switch gets a value of its own (one on, the others off, and the reverse), so that a switch
// put back from another one's saved value shows.
TEST_F(OptionsDispatcherTest, CancelPutsBackEachOfTheSixSettingsWhicheverValueItHad) {
    const std::string bools[] = {Values::IS_FULL_SCREEN.Name(), Values::IS_CURSOR_CUSTOM.Name(),
                                 Values::SHOW_GAME_FIELD_HINTS.Name(), Values::SHOW_SHOP_TIPS.Name()};
    // Two starting values times four positions of the odd switch make eight rounds. Each round
    // flips the four switches and sets both volumes to other values before cancelling, so any
    // switch put back from the wrong saved value fails.
    for (const bool start : {true, false}) {
        for (std::size_t odd = 0; odd < 4; ++odd) {
            const auto startOf = [&](std::size_t i) { return i == odd ? start : !start; };
            for (std::size_t i = 0; i < 4; ++i) PermanentStorage::SetLocalBool(bools[i], startOf(i));
            Values::SOUND_VOLUME.Set<Local>(start ? 0.25f : 0.75f);
            Values::MUSIC_VOLUME.Set<Local>(start ? 0.5f : 0.125f);
            TraceOf("Owner");
            Open();
            for (std::size_t i = 0; i < 4; ++i) PermanentStorage::SetLocalBool(bools[i], !startOf(i));
            Values::SOUND_VOLUME.Set<Local>(1.0f);
            Values::MUSIC_VOLUME.Set<Local>(0.0f);
            Say("Options cancel");
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(startOf(i), PermanentStorage::GetLocalBool(bools[i]))
                    << bools[i] << " with " << bools[odd] << " the odd one, " << start;
            }
            EXPECT_FLOAT_EQ(start ? 0.25f : 0.75f, Values::SOUND_VOLUME.Get<Local>()) << start;
            EXPECT_FLOAT_EQ(start ? 0.5f : 0.125f, Values::MUSIC_VOLUME.Get<Local>()) << start;
        }
    }
}

TEST_F(OptionsDispatcherTest, OkKeepsTheSettingsAndDisarms) {
    Open();
    Values::MUSIC_VOLUME.Set<Local>(0.75f);
    // OK keeps the music volume at 0.75, and the next frame applies it as 75. Owner receives one
    // message.
    Say("Options ok");
    Frame(0.02f);
    EXPECT_EQ(75, Sound::soundSystem.GetMusicVolume());
    EXPECT_EQ(1u, TraceOf("Owner").size());
    testing_support::LogCapture log;
    // OK disarmed the dialog, so showing it again without re-arming gives two reports.
    Say("Show dialog");  // not armed again
    EXPECT_EQ(2, log.ErrorCount()) << log.Text();
}

TEST_F(OptionsDispatcherTest, ProtocolErrorsAreReported) {
    struct Case {
        const char* name;
        std::vector<std::string> messages;
        int errors;
    };
    const Case cases[] = {
        {"ok while closed", {"Options ok"}, 1},
        {"arming twice", {"report finish to Owner", "report finish to Owner"}, 1},
        {"empty receiver", {"report finish to "}, 1},
        {"unknown message", {"Options maybe"}, 1},
    };
    for (const Case& c : cases) {
        // Tearing down and setting up again gives each case a fresh dialog, so no case inherits
        // another's arming.
        TearDown();
        SetUp();
        testing_support::LogCapture log;
        for (const std::string& m : c.messages) Say(m);
        EXPECT_EQ(c.errors, log.ErrorCount()) << c.name << "\n" << log.Text();
    }
}

}  // namespace
