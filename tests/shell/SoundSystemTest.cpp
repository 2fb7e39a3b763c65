/*
 * Drives Sound::SoundSystemImpl through a FakeAudioBackend that records each library call as text,
 * reports channel volumes and can be told to fail calls, miss files or lack free channels and
 * devices. Most tests use the SoundTest fixture, whose Rig starts the system with two tracks and
 * one sample and then clears the recorded calls, so each test sees only its own. Table-driven
 * tests build a fresh Rig per case instead. The expectations cover fade and envelope volumes step
 * by step, sample volume and pan scaling, name and alias lookup, the call observer, logged checks
 * for bad arguments, and the rule that one failed library call switches all sound off for the run.
 * Device tests build their own backend to check device choice and how a machine without a usable
 * device is reported.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/FakeAudioBackend.h"
#include "shell/SoundSystem.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;
using Calls = std::vector<std::string>;

namespace {

// A sound system started on the recording backend, with two tracks and a sample.
struct Rig {
    // Declared first so it exists before scope installs it; members are destroyed in reverse
    // order, so it also outlives both scope and sound.
    FakeAudioBackend fake;
    // Comes before sound, so the system is built and torn down while fake receives its library
    // calls.
    ScopedAudioBackend scope{fake};
    Sound::SoundSystemImpl sound;
    int window = 0;

    // Later expectations address channels by the handles noted beside each load: streams 201 and
    // 202, and sample 101.
    Rig() {
        sound.Init(&window);
        sound.AddTrack("menu", "Common", "menu.wav");  // stream 201
        sound.AddTrack("game", "Common", "game.wav");  // stream 202
        sound.AddSample("click", "click.wav", 4);      // sample 101
        // Keeps Init and the loads out of every test's expected call list.
        fake.ClearCalls();
    }
    // Dereferences without a check, so it is only used with the names loaded above.
    Sound::Track& Track(const std::string& name) { return *sound.FindTrack(name); }
};

class SoundTest : public ::testing::Test {
protected:
    // Declared before rig so the capture already listens while Rig's constructor loads files, and
    // any error there would count.
    LogCapture log;
    Rig rig;
    FakeAudioBackend& fake = rig.fake;
    Sound::SoundSystemImpl& sound = rig.sound;
};

TEST_F(SoundTest, FadeInReachesHalfWayAfterHalfTheTimeAndThenTheMusicVolume) {
    // True asks for a looping stream, which shows as flag 4 in StreamPlay; the fade opens by
    // setting the channel to volume 0.
    sound.FadeInTrack("menu", 2.0f, true);
    EXPECT_EQ((Calls{"BASS_StreamPlay(201, TRUE, 4)", "BASS_ChannelSetAttributes(201, -1, 0, -101)"}),
              fake.Calls());
    // The default music volume is 75. A quarter of the 2-second fade gives 75 × 0.25 = 18.75, set
    // as 18, and half way gives 37.5, set as 37.
    sound.Update(0.5f);
    EXPECT_EQ(18, fake.Volume(201));
    sound.Update(0.5f);
    EXPECT_EQ(37, fake.Volume(201));
    EXPECT_EQ(37u, rig.Track("menu").volume);
    EXPECT_EQ(Sound::FADING_IN, rig.Track("menu").state);
    // After the full 2 seconds the track settles at the music volume and becomes PLAYING.
    sound.Update(0.5f);
    sound.Update(0.5f);
    EXPECT_EQ(Sound::PLAYING, rig.Track("menu").state);
    EXPECT_EQ(75u, rig.Track("menu").volume);
    EXPECT_EQ("BASS_ChannelSetAttributes(201, -1, 75, -101)", fake.Calls().back());
    fake.ClearCalls();
    // A track that is simply playing needs no volume call on update.
    sound.Update(1.0f);
    EXPECT_TRUE(fake.Calls().empty());
    EXPECT_EQ(0, log.ErrorCount());
}

TEST_F(SoundTest, FadeOutDuringFadeInStartsFromTheCurrentVolume) {
    sound.FadeInTrack("menu", 2.0f, true);
    sound.Update(1.0f);
    ASSERT_EQ(37, fake.Volume(201));
    // The fade-out starts from the volume reached, 37, not from the music volume.
    sound.FadeOutTrack("menu", 1.0f);
    EXPECT_EQ(Sound::FADING_OUT, rig.Track("menu").state);
    EXPECT_EQ(37u, rig.Track("menu").fadeFrom);
    // Half of the 1-second fade-out gives 37 × 0.5 = 18.5, set as 18.
    sound.Update(0.5f);
    EXPECT_EQ(18, fake.Volume(201));
    fake.ClearCalls();
    // At the end the channel is set to 0 before it is stopped, and the track is left STOPPED with
    // volume 0.
    sound.Update(0.5f);
    EXPECT_EQ((Calls{"BASS_ChannelSetAttributes(201, -1, 0, -101)", "BASS_ChannelStop(201)"}), fake.Calls());
    EXPECT_EQ(Sound::STOPPED, rig.Track("menu").state);
    EXPECT_FALSE(rig.Track("menu").isPlaying);
    EXPECT_EQ(0u, rig.Track("menu").volume);
    fake.ClearCalls();
    sound.FadeOutTrack("menu", 1.0f);  // not playing: left alone
    sound.Update(1.0f);
    EXPECT_TRUE(fake.Calls().empty());
}

TEST_F(SoundTest, TracksLoopAsTheCallThatStartsThemSays) {
    // Each start takes its loop flag from its own call: false gives flag 0 and true gives 4, and a
    // later PlayTrack can change it.
    sound.FadeInTrack("menu", 1.0f, false);
    sound.FadeInTrack("game", 1.0f, true);
    EXPECT_EQ((Calls{"BASS_StreamPlay(201, TRUE, 0)", "BASS_StreamPlay(202, TRUE, 4)"}),
              fake.CallsOf("BASS_StreamPlay"));
    // One update as long as the fade stops both tracks, so the PlayTrack calls below start them
    // again.
    sound.FadeOutAllTracks(0.5f);
    sound.Update(0.5f);
    fake.ClearCalls();
    sound.PlayTrack("menu", true);
    sound.PlayTrack("game", false);
    EXPECT_EQ((Calls{"BASS_StreamPlay(201, TRUE, 4)", "BASS_StreamPlay(202, TRUE, 0)"}),
              fake.CallsOf("BASS_StreamPlay"));
}

TEST_F(SoundTest, PlayTrackStartsAtTheMusicVolume) {
    // Set while nothing plays, the volume makes no call and is used when the track starts.
    sound.SetMusicVolume(60);
    sound.PlayTrack("menu", true);
    EXPECT_EQ((Calls{"BASS_StreamPlay(201, TRUE, 4)", "BASS_ChannelSetAttributes(201, -1, 60, -101)"}),
              fake.Calls());
    EXPECT_EQ(Sound::PLAYING, rig.Track("menu").state);
    fake.ClearCalls();
    // A second PlayTrack on a playing track neither restarts it nor, with the following update,
    // sets any volume.
    sound.PlayTrack("menu", true);  // already playing
    sound.Update(1.0f);
    EXPECT_TRUE(fake.Calls().empty());
    // A playing track follows a new music volume at once.
    sound.SetMusicVolume(30);
    EXPECT_EQ(30, fake.Volume(201));
    EXPECT_EQ(30u, rig.Track("menu").volume);
}

TEST_F(SoundTest, DelayedStartStopsAtOnceThenFadesFromItsOwnVolume) {
    sound.PlayTrack("menu", true);
    fake.ClearCalls();
    // Delaying a playing track silences it and stops it straight away, leaving it WAITING while
    // Update counts the 3-second delay.
    sound.DelayPlayTrack("menu", 3.0f, 2.0f, true);
    EXPECT_EQ((Calls{"BASS_ChannelSetAttributes(201, -1, 0, -101)", "BASS_ChannelStop(201)"}), fake.Calls());
    EXPECT_EQ(Sound::WAITING, rig.Track("menu").state);
    fake.ClearCalls();
    sound.SetMusicVolume(40);  // reaches playing tracks only
    // These two steps use up the 3-second delay exactly without starting the track; the start
    // comes with the next step.
    sound.Update(1.5f);
    sound.Update(1.5f);
    EXPECT_TRUE(fake.Calls().empty());
    sound.Update(0.25f);
    EXPECT_EQ((Calls{"BASS_StreamPlay(201, TRUE, 4)", "BASS_ChannelSetAttributes(201, -1, 75, -101)"}),
              fake.Calls());
    EXPECT_EQ(Sound::FADING_IN, rig.Track("menu").state);
    // The fade runs from 75, the volume the track held before the delay, down to the new music
    // volume 40. Half of the 2 seconds gives 75 − 35 × 0.5 = 57.5, set as 57.
    sound.Update(1.0f);
    EXPECT_EQ(57, fake.Volume(201));
    sound.Update(1.0f);
    EXPECT_EQ(40, fake.Volume(201));
    EXPECT_EQ(Sound::PLAYING, rig.Track("menu").state);
}

TEST_F(SoundTest, FadingOutAWaitingTrackCancelsItWithoutLibraryCalls) {
    // A waiting track has no playing channel, so cancelling it only changes its state.
    sound.DelayPlayTrack("menu", 1.0f, 1.0f, true);
    sound.FadeOutTrack("menu", 1.0f);
    EXPECT_EQ(Sound::STOPPED, rig.Track("menu").state);
    sound.PlayTrack("game", true);
    sound.DelayPlayTrack("menu", 1.0f, 1.0f, true);
    fake.ClearCalls();
    // Cancels the waiting track at once and only marks the playing one FADING_OUT; its volume
    // calls come from Update.
    sound.FadeOutAllTracks(0.5f);
    EXPECT_TRUE(fake.Calls().empty());
    EXPECT_EQ(Sound::STOPPED, rig.Track("menu").state);
    EXPECT_EQ(Sound::FADING_OUT, rig.Track("game").state);
    // One update longer than the 0.5-second fade finishes it: volume 0, then stop.
    sound.Update(2.0f);
    EXPECT_EQ((Calls{"BASS_ChannelSetAttributes(202, -1, 0, -101)", "BASS_ChannelStop(202)"}), fake.Calls());
    EXPECT_FALSE(fake.IsPlaying(201));
}

TEST_F(SoundTest, LowVolumeEnvelopeRampsDownHoldsAndRampsUp) {
    sound.PlayTrack("menu", true);
    // Lowers the playing track for 5 seconds toward 0.3 of the music volume; 0.3 × 75 = 22.5 shows
    // up as the hold value 23.
    sound.SetLowVolumeTime(5.0f, 0.3f);
    // The channel volume set by the frame that finds the counter at each value; -1: none set.
    for (int frame = 0; frame <= 24; ++frame) {
        // Multiples of 0.25 are exact in binary floating point, so the exact comparisons below
        // match each counter value.
        const float counter = 5.0f - 0.25f * frame;
        int expected = -1;
        if (counter == 4.75f || counter == 0.75f) expected = 49;
        if (counter >= 1.5f && counter <= 4.5f) expected = 23;
        if (counter == 1.25f) expected = 31;
        if (counter == 1.0f) expected = 40;
        fake.ClearCalls();
        sound.Update(0.25f);
        SCOPED_TRACE("counter " + std::to_string(counter));
        // The frames at 0.5 and 0.25 are left unchecked.
        if (counter == 0.5f || counter == 0.25f) continue;
        if (expected < 0) {
            EXPECT_TRUE(fake.Calls().empty());
        } else {
            EXPECT_EQ((Calls{"BASS_ChannelSetAttributes(201, -1, " + std::to_string(expected) + ", -101)"}),
                      fake.Calls());
        }
    }
    // After the envelope the stored volume is back at the music volume.
    EXPECT_EQ(75u, rig.Track("menu").volume);
    EXPECT_EQ(0, log.ErrorCount());
}

TEST_F(SoundTest, ExtendedSamplesScaleVolumeAndPan) {
    struct Row {
        int volume, pan;
        float panFactor;
        int argumentPan, soundVolume;
        int playedVolume, playedPan;
    };
    // Columns: sample volume, sample pan, pan factor, pan argument, sound volume, then the
    // expected volume and pan. A volume of −1 plays at the sound volume. An argument of −101 falls
    // back to the sample's pan, and either pan is scaled by the factor, so −40 × 0.5 gives −20 and
    // 50 × 0.5 gives 25. For the third row, 75 × 33 × 0.01 = 24.75 becomes 24.
    const Row rows[] = {
        {100, -101, 1.0f, -101, 75, 74, -101},  // 75 x 100 x 0.01f, truncated
        {-1, -101, 1.0f, -101, 75, 75, -101},   {33, -101, 1.0f, -101, 75, 24, -101},
        {-1, -101, 0.5f, 50, 75, 75, 25},       {-1, -40, 0.5f, -101, 75, 75, -20},
        {-1, -40, 0.5f, 60, 75, 75, 30},        {-1, 100, 1.0f, -101, 40, 40, 100},
    };
    int index = 0;
    for (const Row& row : rows) {
        const std::string name = "ex" + std::to_string(index++);
        SCOPED_TRACE(name);
        // Each row loads a new sample under its own name, so rows share only the sound volume set
        // next.
        sound.AddSampleEx(name, "ex.wav", 1, row.volume, row.pan, row.panFactor);
        sound.SetSoundVolume(row.soundVolume);
        fake.ClearCalls();
        sound.PlaySampleEx(name, row.argumentPan, true);
        ASSERT_EQ(1u, fake.Calls().size());
        const std::string tail = ", 0, -1, " + std::to_string(row.playedVolume) + ", " +
                                 std::to_string(row.playedPan) + ", TRUE)";
        // Compares the text from the first comma on, leaving out the sample handle, which differs
        // per row.
        EXPECT_EQ(tail, fake.Calls()[0].substr(fake.Calls()[0].find(',')));
    }
    // A plain sample seen as extended: sound volume, the argument's pan unscaled.
    fake.ClearCalls();
    // The plain sample plays at the sound volume left by the last row, 40, and its pan argument
    // passes through unscaled, −101 included.
    sound.PlaySampleEx("click", 30, false);
    sound.PlaySampleEx("click", -101, false);
    EXPECT_EQ((Calls{"BASS_SamplePlayEx(101, 0, -1, 40, 30, FALSE)", "BASS_SamplePlayEx(101, 0, -1, 40, -101, FALSE)"}),
              fake.Calls());
    EXPECT_EQ(0, log.ErrorCount());
}

TEST_F(SoundTest, SamplesPlayByNameAndAliasesShareTheirSample) {
    // An alias plays the sample of the name it points to: tap uses 101, and fizz uses 102 at
    // bubble's volume of 100, which truncation turns into 74.
    sound.AddSampleAlias("tap", "click");
    sound.AddSampleEx("bubble", "bubble.wav", 2, 100, -101, 1.0f);
    sound.AddSampleAlias("fizz", "bubble");
    fake.ClearCalls();
    sound.PlaySample("tap");
    sound.PlaySampleEx("fizz", -101, false);
    // The name null is accepted by the play and stop calls without a library call or an error.
    sound.PlaySample("null");
    sound.PlaySampleEx("null", 0, false);
    sound.StopSample("null");
    EXPECT_EQ((Calls{"BASS_SamplePlayEx(101, 0, -1, 75, -101, FALSE)", "BASS_SamplePlayEx(102, 0, -1, 74, -101, FALSE)"}),
              fake.Calls());
    EXPECT_EQ(0, log.ErrorCount());

    fake.ClearCalls();
    // An unknown name fails a logged check but makes no call and does not switch sound off.
    sound.PlaySample("unknown");
    EXPECT_TRUE(log.Failed("i-not-samples-end"));
    EXPECT_TRUE(fake.Calls().empty());
    EXPECT_FALSE(sound.IsFailed());
}

// What a run's sound log is told: each sample that starts or cannot start, each stop and each
// track call, by name; "null" and unknown names tell nothing.
TEST_F(SoundTest, TheObserverHearsEveryCallThatPlaysOrStops) {
    Calls told;
    // The observer receives the kind of call and the name as given.
    sound.SetCallObserver(
        [&](const char* call, const std::string& name) { told.push_back(std::string(call) + " " + name); });
    sound.PlaySample("click");
    // With no free channel, the play is reported as unheard instead of as a sample.
    fake.noFreeChannel = true;
    sound.PlaySampleEx("click", -101, true);
    sound.StopSample("click");
    sound.PlaySample("null");
    sound.PlaySample("unknown");
    sound.PlayTrack("menu", true);
    sound.FadeInTrack("game", 1.0f, true);
    sound.FadeOutTrack("menu", 1.0f);
    // FadeOutAllTracks takes no name, so the observer gets an empty one; hence the trailing space
    // below.
    sound.FadeOutAllTracks(1.0f);
    sound.DelayPlayTrack("menu", 1.0f, 1.0f, false);
    EXPECT_EQ((Calls{"sample click", "unheard click", "stop click", "track menu", "fade-in game", "fade-out menu",
                     "fade-out-all ", "delay menu"}),
              told);
    // Clearing the observer before told goes out of scope leaves the fixture's system, which lives
    // on until teardown, with no reference to it.
    sound.SetCallObserver(nullptr);
}

TEST_F(SoundTest, SoundVolumeReachesLatestChannelsAndSkipsFinishedOnes) {
    sound.AddSample("pop", "pop.wav", 1);  // sample 102
    sound.PlaySample("click");             // channel 301
    sound.PlaySample("pop");               // channel 302
    sound.PlaySample("click");             // channel 303, now the one remembered for "click"
    // Channel 302 has ended, so the volume change skips it; channel 301 gets no call because only
    // click's latest channel, 303, is kept.
    fake.FinishChannel(302);
    fake.ClearCalls();
    sound.SetSoundVolume(40);
    EXPECT_EQ((Calls{"BASS_ChannelSetAttributes(303, -1, 40, -101)"}), fake.CallsOf("BASS_ChannelSetAttributes"));
    EXPECT_FALSE(sound.IsFailed());
    EXPECT_EQ(0, log.ErrorCount());

    fake.ClearCalls();
    // Stopping a sample is one call on the sample handle, and it also ends the channel started
    // from it.
    sound.StopSample("click");
    EXPECT_EQ((Calls{"BASS_SampleStop(101)"}), fake.Calls());
    EXPECT_FALSE(fake.IsPlaying(303));
    fake.ClearCalls();
    sound.SetSoundVolume(50);  // both channels forgotten
    EXPECT_TRUE(fake.CallsOf("BASS_ChannelSetAttributes").empty());

    // A playback the library refuses is simply not heard.
    fake.noFreeChannel = true;
    sound.PlaySample("click");
    EXPECT_FALSE(sound.IsFailed());
    EXPECT_EQ(0, log.ErrorCount());
}

TEST_F(SoundTest, MissingFilesAndZeroStepsLeaveTheRestPlaying) {
    // Loads look for files under sound\\, so these paths name the two files loaded next.
    fake.missingFiles = {"sound\\gone.wav", "sound\\lost.wav"};
    sound.AddTrack("gone", "Common", "gone.wav");
    sound.AddSample("lost", "lost.wav", 1);
    // Each missing file logs one error and its name stays known: later calls with it are silent
    // no-ops, not unknown-name failures, as the unchanged error count shows.
    EXPECT_TRUE(log.Contains("Cannot load sound\\gone.wav"));
    EXPECT_TRUE(log.Contains("Cannot load sound\\lost.wav"));
    EXPECT_EQ(2, log.ErrorCount());
    fake.ClearCalls();

    sound.FadeInTrack("gone", 1.0f, true);
    sound.Update(0.5f);
    sound.SetMusicVolume(50);
    // Zero and negative steps are accepted with no call and no error.
    sound.Update(0.0f);
    sound.Update(-1.0f);
    sound.FadeOutTrack("gone", 1.0f);
    sound.Update(2.0f);
    sound.PlayTrack("gone", true);
    sound.DelayPlayTrack("gone", 1.0f, 1.0f, true);
    sound.Update(2.0f);
    sound.PlaySample("lost");
    sound.PlaySampleEx("lost", 10, true);
    sound.StopSample("lost");
    EXPECT_TRUE(fake.Calls().empty());
    EXPECT_EQ(2, log.ErrorCount());
    EXPECT_FALSE(sound.IsFailed());

    // A step of 0 changes nothing: the fade goes on from where it was.
    sound.FadeInTrack("menu", 2.0f, true);
    sound.Update(1.0f);
    sound.Update(0.0f);
    EXPECT_EQ(25, fake.Volume(201));  // half way to the music volume of 50
    sound.Update(1.0f);
    EXPECT_EQ(Sound::PLAYING, rig.Track("menu").state);
    EXPECT_EQ(2, log.ErrorCount());
    EXPECT_FALSE(sound.IsFailed());
}

TEST_F(SoundTest, WrongArgumentsAreReportedWithoutSwitchingSoundOff) {
    struct Case {
        std::function<void(Sound::SoundSystemImpl&)> action;
        const char* check;
        // Most cases log one error; the zero-mix case logs two because the library refuses the
        // load as well.
        int errors = 1;
    };
    // Each case does one wrong thing and names the check expected to fail.
    const Case cases[] = {
        {[](auto& s) { s.AddTrack("menu", "Common", "again.wav"); },
         "find-tracks-begin-tracks-end-track-name"},
        {[](auto& s) { s.AddSample("null", "n.wav", 1); }, "sample-name-not-null"},
        // The library refuses a sample that may play no time at once.
        {[](auto& s) { s.AddSample("zero", "z.wav", 0); }, "mix-above-0", 2},
        {[](auto& s) { s.AddSample("click", "c.wav", 1); },
         "find-samples-begin-samples-end-sample"},
        {[](auto& s) { s.AddSample("ex", "c.wav", 1); },
         "find-samples-ex-begin-samples-ex-end"},
        {[](auto& s) { s.AddSampleEx("v", "v.wav", 1, 101, -101, 1.0f); },
         "min-volume-upto-volume-and-volume-upto"},
        {[](auto& s) { s.AddSampleEx("p", "p.wav", 1, -1, -102, 1.0f); },
         "min-pan-upto-pan-and-pan-upto-max-pan"},
        {[](auto& s) { s.AddSampleEx("f", "f.wav", 1, -1, -101, 1.5f); }, "0-f-upto-pan-factor-and-pan-factor-upto"},
        {[](auto& s) { s.AddSampleAlias("alias", "unknown"); }, "false"},
        {[](auto& s) { s.AddSampleAlias("ex", "click"); },
         "find-samples-ex-begin-samples-ex-end"},
        {[](auto& s) { s.FadeInTrack("nothing", 1.0f, true); }, "i-not-tracks-end"},
        {[](auto& s) { s.FadeInTrack("menu", 0.0f, true); }, "time-above-0"},
        {[](auto& s) { s.FadeOutAllTracks(-1.0f); }, "time-above-0"},
        {[](auto& s) { s.DelayPlayTrack("menu", 0.0f, 1.0f, true); }, "delay-time-above-0"},
        {[](auto& s) { s.DelayPlayTrack("menu", 1.0f, 0.0f, true); }, "fade-time-above-0"},
        {[](auto& s) { s.SetSoundVolume(101); }, "0-upto-volume-and-volume-upto-100"},
        {[](auto& s) { s.SetMusicVolume(-1); }, "0-upto-volume-and-volume-upto-100"},
        {[](auto& s) { s.StopSample("unknown"); }, "i-not-samples-end"},
    };
    // A fresh log and Rig per case keep one case's errors out of the next, and declaring the log
    // first lets it hear Rig's setup too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        LogCapture caseLog;
        Rig fresh;
        // Gives the duplicate-name cases a name held as an extended sample, which plain samples
        // and aliases may not reuse.
        fresh.sound.AddSampleEx("ex", "ex.wav", 1, -1, -101, 1.0f);
        c.action(fresh.sound);
        EXPECT_EQ(c.errors, caseLog.ErrorCount());
        // A check may be reported either as a failed check or as assertion text, and either form
        // is accepted.
        EXPECT_TRUE(caseLog.Failed(c.check) || caseLog.Contains(std::string("Assertion failed: ") + c.check));
        EXPECT_FALSE(fresh.sound.IsFailed());
    }
}

// Every operation of the system, for checking that a failed system makes no library call.
void EveryOperation(Sound::SoundSystemImpl& s) {
    // Init runs again too, so a failed system must ignore a second start; Shutdown comes last so
    // every other operation runs first.
    s.Init(nullptr);
    s.AddTrack("more", "Common", "more.wav");
    s.AddSample("more", "more.wav", 1);
    s.AddSampleEx("moreEx", "more.wav", 1, 50, 0, 1.0f);
    s.AddSampleAlias("alias", "click");
    s.PlaySample("click");
    s.PlaySampleEx("click", 0, false);
    s.StopSample("click");
    s.PlayTrack("menu", true);
    s.FadeInTrack("game", 1.0f, true);
    s.FadeOutTrack("menu", 1.0f);
    s.FadeOutAllTracks(1.0f);
    s.DelayPlayTrack("menu", 1.0f, 1.0f, true);
    s.SetSoundVolume(10);
    s.SetMusicVolume(10);
    s.SetLowVolumeTime(1.0f, 0.5f);
    s.Update(0.5f);
    s.PauseOutput();
    s.ResumeOutput();
    s.Shutdown();
}

TEST(SoundFailure, AFailedLibraryCallSwitchesSoundOffForTheRun) {
    struct Case {
        std::function<void(Sound::SoundSystemImpl&, FakeAudioBackend&)> action;
        const char* check;
    };
    // Makes the fake fail every later call of that name until the set is cleared.
    auto failing = [](FakeAudioBackend& f, const char* call) { f.failingCalls.insert(call); };
    // Each case makes one kind of library call fail at a given point, so each failure site shows
    // its own check name.
    const Case cases[] = {
        {[&](auto& s, auto& f) { failing(f, "BASS_StreamPlay"); s.PlayTrack("menu", true); },
         "bass-stream-play-handle-bass-sample-loop"},
        {[&](auto& s, auto& f) { failing(f, "BASS_StreamPlay"); s.FadeInTrack("menu", 1.0f, false); },
         "bass-stream-play-handle-0"},
        {[&](auto& s, auto& f) { failing(f, "BASS_ChannelSetAttributes"); s.FadeInTrack("menu", 1.0f, true); },
         "bass-volume"},
        {[&](auto& s, auto& f) {
             // Half way through a 1-second fade the failing call is a fade step; at 1.5 seconds it
             // is the final set to the music volume.
             s.FadeInTrack("menu", 1.0f, true);
             failing(f, "BASS_ChannelSetAttributes");
             s.Update(0.5f);
         },
         "bass-track-volume"},
        {[&](auto& s, auto& f) {
             s.FadeInTrack("menu", 1.0f, true);
             failing(f, "BASS_ChannelSetAttributes");
             s.Update(1.5f);
         },
         "bass-music-volume"},
        {[&](auto& s, auto& f) {
             // The envelope cases put the failing call at different points of the low-volume
             // envelope, using the timings traced in the envelope test.
             s.PlayTrack("menu", true);
             s.SetLowVolumeTime(5.0f, 0.3f);
             s.Update(0.25f);
             failing(f, "BASS_ChannelSetAttributes");
             s.Update(0.25f);
         },
         "bass-track-volume-raised"},
        {[&](auto& s, auto& f) {
             s.PlayTrack("menu", true);
             s.SetLowVolumeTime(2.0f, 0.3f);
             s.Update(1.0f);
             failing(f, "BASS_ChannelSetAttributes");
             s.Update(0.5f);
         },
         "bass-track-volume-lowered"},
        {[&](auto& s, auto& f) {
             s.PlayTrack("menu", true);
             s.SetLowVolumeTime(5.0f, 0.3f);
             s.Update(1.0f);
             failing(f, "BASS_ChannelSetAttributes");
             s.Update(1.0f);
         },
         "bass-track-low-volume"},
        {[&](auto& s, auto& f) {
             s.PlayTrack("menu", true);
             failing(f, "BASS_ChannelSetAttributes");
             s.SetMusicVolume(50);
         },
         "bass-track-volume-set"},
        {[&](auto& s, auto& f) {
             s.PlaySample("click");
             failing(f, "BASS_ChannelSetAttributes");
             s.SetSoundVolume(50);
         },
         "bass-sample-volume"},
        {[&](auto& s, auto& f) {
             // DelayPlayTrack stops a playing track at once, so this is where the stop call can
             // fail.
             s.PlayTrack("menu", true);
             failing(f, "BASS_ChannelStop");
             s.DelayPlayTrack("menu", 1.0f, 1.0f, true);
         },
         "bass-channel-stop-handle"},
        {[&](auto& s, auto& f) { failing(f, "BASS_SampleStop"); s.StopSample("click"); },
         "bass-sample-stop-sample-handle"},
        {[&](auto& s, auto& f) { failing(f, "BASS_Pause"); s.PauseOutput(); }, "bass-pause"},
        {[&](auto& s, auto& f) { failing(f, "BASS_Start"); s.ResumeOutput(); }, "bass-start"},
        {[&](auto& s, auto& f) { failing(f, "BASS_Free"); s.Shutdown(); }, "bass-free"},
    };
    // Clearing the failing set after the failure shows that the system itself blocks further
    // calls: every operation then makes no call and logs nothing more.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.check);
        LogCapture log;
        Rig rig;
        c.action(rig.sound, rig.fake);
        EXPECT_TRUE(rig.sound.IsFailed());
        EXPECT_EQ(1, log.ErrorCount());
        EXPECT_TRUE(log.Failed(c.check));
        rig.fake.failingCalls.clear();
        rig.fake.ClearCalls();
        EveryOperation(rig.sound);
        EXPECT_EQ(Calls{}, rig.fake.Calls());
        EXPECT_EQ(1, log.ErrorCount());
    }
}

TEST(SoundDevices, FirstWorkingDeviceIsUsed) {
    LogCapture log;
    FakeAudioBackend fake;
    ScopedAudioBackend scope(fake);
    fake.devices = {"Card A", "Card B"};
    // The fake refuses device 1 with a driver error, so Init moves on to device 2.
    fake.initErrors = {{1, BASS_ERROR_DRIVER}};
    Sound::SoundSystemImpl sound;
    int window = 0;
    sound.Init(&window);
    // Devices are numbered from 1. Each is described before it is opened at 44100, and a failed
    // open is followed by reading the error code.
    EXPECT_EQ((Calls{"BASS_GetDeviceDescription(1)", "BASS_Init(1, 44100, 0, window, null)", "BASS_ErrorGetCode()",
                     "BASS_GetDeviceDescription(2)", "BASS_Init(2, 44100, 0, window, null)"}),
              fake.Calls());
    EXPECT_FALSE(sound.IsFailed());
    EXPECT_EQ(0, log.ErrorCount());
    sound.PauseOutput();
    sound.ResumeOutput();
    sound.Shutdown();
    // Pause, start and free are the last three calls, in that order.
    EXPECT_EQ((Calls{"BASS_Pause()", "BASS_Start()", "BASS_Free()"}),
              Calls(fake.Calls().end() - 3, fake.Calls().end()));
    // Shutdown closes the backend without marking the system failed.
    EXPECT_FALSE(fake.IsOpen());
    EXPECT_FALSE(sound.IsFailed());
}

TEST(SoundDevices, NoWorkingDeviceSwitchesSoundOffAndTellsTheReasonsOnce) {
    struct Case {
        std::vector<std::string> devices;
        std::map<int, int> errors;
        std::string text;
        // An empty failure skips the GetDeviceFailure check, so the one-device cases test only the
        // logged text; a code with no name appears by its number, as 42 does.
        std::string failure = "";
    };
    const Case cases[] = {
        {{}, {}, "Sound devices not found", "no sound device was found"},
        {{"Card A", "Card B"},
         {{1, BASS_ERROR_DRIVER}, {2, 42}},
         "Sound device initialization error:\nCard A: BASS_ERROR_DRIVER\nCard B: BASS_ERROR_42\n",
         "no sound device could be opened (Card A: BASS_ERROR_DRIVER; Card B: BASS_ERROR_42)"},
        {{"C"}, {{1, 1}}, "C: BASS_ERROR_MEM\n"},
        {{"C"}, {{1, 6}}, "C: BASS_ERROR_FORMAT\n"},
        {{"C"}, {{1, 14}}, "C: BASS_ERROR_ALREADY\n"},
        {{"C"}, {{1, 21}}, "C: BASS_ERROR_NO3D\n"},
        {{"C"}, {{1, 23}}, "C: BASS_ERROR_DEVICE\n"},
        {{"C"}, {{1, -1}}, "C: BASS_ERROR_UNKNOWN\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        FakeAudioBackend fake;
        ScopedAudioBackend scope(fake);
        fake.devices = c.devices;
        fake.initErrors = c.errors;
        Sound::SoundSystemImpl sound;
        sound.Init(nullptr);
        // Without a usable device the system switches itself off, yet the log counts no error.
        EXPECT_TRUE(sound.IsFailed());
        // No sound device is no fault of the game: told, not an error.
        EXPECT_EQ(0, log.ErrorCount());
        EXPECT_TRUE(log.Contains(c.text)) << log.Text();
        if (!c.failure.empty()) {
            EXPECT_EQ(c.failure, sound.GetDeviceFailure());
        }
        // Once sound is off, loading and playing make no library call.
        fake.ClearCalls();
        sound.AddSample("click", "click.wav", 1);
        sound.PlaySample("click");
        EXPECT_TRUE(fake.Calls().empty());
    }
}

}  // namespace
