#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/StreamedMusic.h"
#include "platform/shell/Threads.h"
#include "tests/platform/WavFile.h"
#include "tests/support/TestSupport.h"

using testing_support::MakeTempDir;
using testing_support::WriteFile;
using testing_support::WriteToneWav;

namespace {

// Interleaved stereo frames written through the decoder library itself, in the format given.
testing::AssertionResult WriteStereo(const std::string& path, int format, int rate, const std::vector<float>& frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = format;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    if (out == nullptr) return testing::AssertionFailure() << sf_strerror(nullptr);
    const sf_count_t count = static_cast<sf_count_t>(frames.size() / 2);
    const sf_count_t written = sf_writef_float(out, frames.data(), count);
    sf_close(out);
    if (written != count) return testing::AssertionFailure() << "wrote " << written << " of " << count;
    return testing::AssertionSuccess();
}

// The output's frames a second.
int OutputRate() {
    int rate = 0;
    Mix_QuerySpec(&rate, nullptr, nullptr);
    return rate;
}

// Waits while the stream plays, until the output has mixed `seconds` from its position `from` at
// most (a stream that never ends): counted in the output's frames, not the clock's, which a busy
// machine stretches. The seconds of output mixed since `from`.
double OutputUntilEnd(MixerAudioBackend& audio, DWORD stream, QWORD from, double seconds) {
    const double rate = OutputRate();
    const auto mixed = [&] { return static_cast<double>(audio.GetOutputPosition() - from) / rate; };
    while (audio.ChannelIsActive(stream) == BASS_ACTIVE_PLAYING && mixed() < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return mixed();
}

class MixerBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        dir = MakeTempDir("audio");
        WriteToneWav(dir + "tone.wav", 440, 0.5);
        WriteToneWav(dir + "low.wav", 220, 0.5);
        ASSERT_EQ(TRUE, audio.Init(1, 44100, 0, nullptr, nullptr));
    }
    void TearDown() override { audio.Free(); }

    std::string File(const std::string& name) const { return dir + name; }

    std::string dir;
    MixerAudioBackend audio;
};

TEST(MixerBackendDevices, DefaultDeviceOpensOnceAndFreesOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    MixerAudioBackend audio;
    ASSERT_NE(nullptr, audio.GetDeviceDescription(1));
    EXPECT_EQ(nullptr, audio.GetDeviceDescription(0));
    EXPECT_EQ(nullptr, audio.GetDeviceDescription(1000));
    EXPECT_EQ(FALSE, audio.Init(1000, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ERROR_DEVICE, audio.ErrorGetCode());
    // Nothing loads before the output is open.
    EXPECT_EQ(0u, audio.SampleLoad(FALSE, "x.wav", 0, 0, 1, 0));
    EXPECT_EQ(BASS_ERROR_INIT, audio.ErrorGetCode());

    ASSERT_EQ(TRUE, audio.Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(FALSE, audio.Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ERROR_ALREADY, audio.ErrorGetCode());
    EXPECT_EQ(TRUE, audio.Free());
    EXPECT_EQ(FALSE, audio.Free());
    EXPECT_EQ(BASS_ERROR_INIT, audio.ErrorGetCode());
    // It opens again after being freed.
    ASSERT_EQ(TRUE, audio.Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(TRUE, audio.Free());
}

TEST(MixerBackendPaths, ContentPathsFindFilesWhateverTheirCase) {
    const std::string dir = MakeTempDir("paths");
    WriteFile(dir + "tone.wav", "x");
    std::filesystem::create_directories(dir + "Sound/Music");
    WriteFile(dir + "Sound/Music/Theme.wav", "x");
    EXPECT_EQ(dir + "Sound/Music/Theme.wav", ResolveAudioPath(dir + "sound\\MUSIC\\theme.WAV"));
    EXPECT_EQ(dir + "tone.wav", ResolveAudioPath(dir + "TONE.wav"));
    // A missing file keeps the name it was given.
    EXPECT_EQ(dir + "Sound/none.wav", ResolveAudioPath(dir + "sound\\none.wav"));
}

TEST_F(MixerBackendTest, FilesThatCannotBeReadGiveNoHandle) {
    EXPECT_EQ(0u, audio.SampleLoad(FALSE, File("missing.wav").c_str(), 0, 0, 1, 0));
    EXPECT_EQ(BASS_ERROR_FILEOPEN, audio.ErrorGetCode());
    EXPECT_EQ(0u, audio.StreamCreateFile(FALSE, File("missing.wav").c_str(), 0, 0, BASS_SAMPLE_LOOP));
    EXPECT_EQ(BASS_ERROR_FILEOPEN, audio.ErrorGetCode());
    WriteFile(File("text.wav"), "not a sound at all");
    WriteFile(File("broken.ogg"), std::string("OggS") + std::string(60, '\x01') + "vorbis");
    EXPECT_EQ(0u, audio.SampleLoad(FALSE, File("broken.ogg").c_str(), 0, 0, 1, 0));
    EXPECT_EQ(BASS_ERROR_FILEFORM, audio.ErrorGetCode());
    EXPECT_EQ(0u, audio.SampleLoad(FALSE, File("text.wav").c_str(), 0, 0, 1, 0));
    EXPECT_EQ(BASS_ERROR_FILEFORM, audio.ErrorGetCode());
    EXPECT_EQ(0u, audio.StreamCreateFile(FALSE, File("text.wav").c_str(), 0, 0, BASS_SAMPLE_LOOP));
    EXPECT_EQ(BASS_ERROR_FILEFORM, audio.ErrorGetCode());
    EXPECT_EQ(0u, audio.SampleLoad(FALSE, File("tone.wav").c_str(), 0, 0, 0, 0));
    EXPECT_EQ(BASS_ERROR_ILLPARAM, audio.ErrorGetCode());
}

// A sound is converted to the output's format when first played; its length in the output's
// bytes is known from the file's header before, at the output's rate or another.
TEST_F(MixerBackendTest, ASampleTellsItsLengthBeforeItIsFirstPlayed) {
    WriteToneWav(File("output_rate.wav"), 440, 0.5, 44100);
    // Ogg Vorbis: the length from the container, without a decoder (at the output's rate: the
    // mixer's own conversion from another rate ends a little short).
    std::vector<float> frames(44100);
    for (size_t i = 0; i < frames.size(); ++i) frames[i] = 0.3f * std::sin(static_cast<float>(i / 2) * 0.05f);
    ASSERT_TRUE(WriteStereo(File("half.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, frames));
    for (const char* name : {"tone.wav", "output_rate.wav", "half.ogg"}) {
        SCOPED_TRACE(name);
        const HSAMPLE sample = audio.SampleLoad(FALSE, File(name).c_str(), 0, 0, 1, 0);
        ASSERT_NE(0u, sample);
        BASS_SAMPLE before;
        ASSERT_EQ(TRUE, audio.SampleGetInfo(sample, &before));
        ASSERT_NE(0u, audio.SamplePlayEx(sample, 0, -1, 75, -101, FALSE));
        BASS_SAMPLE after;
        ASSERT_EQ(TRUE, audio.SampleGetInfo(sample, &after));
        // Float stereo: 8 bytes a frame.
        EXPECT_NEAR(44100.0 * 8 * 0.5, before.length, 16.0);
        EXPECT_NEAR(after.length, before.length, 16.0);
    }
}

TEST_F(MixerBackendTest, SamplePlaysAtMostMaxTimesAtOnceAndStopsEverywhere) {
    const HSAMPLE sample = audio.SampleLoad(FALSE, File("tone.wav").c_str(), 0, 0, 2, 0);
    ASSERT_NE(0u, sample);
    BASS_SAMPLE info;
    ASSERT_EQ(TRUE, audio.SampleGetInfo(sample, &info));
    EXPECT_EQ(2u, info.max);
    EXPECT_EQ(44100u, info.freq);
    EXPECT_GT(info.length, 0u);

    const HCHANNEL first = audio.SamplePlayEx(sample, 0, -1, 75, -101, TRUE);
    const HCHANNEL second = audio.SamplePlayEx(sample, 0, -1, 75, 50, TRUE);
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(0u, audio.SamplePlayEx(sample, 0, -1, 75, -101, TRUE));
    EXPECT_EQ(BASS_ERROR_NOCHAN, audio.ErrorGetCode());
    EXPECT_EQ(BASS_ACTIVE_PLAYING, audio.ChannelIsActive(first));
    EXPECT_EQ(TRUE, audio.ChannelSetAttributes(first, -1, 20, -101));

    EXPECT_EQ(TRUE, audio.SampleStop(sample));
    EXPECT_EQ(BASS_ACTIVE_STOPPED, audio.ChannelIsActive(first));
    EXPECT_EQ(BASS_ACTIVE_STOPPED, audio.ChannelIsActive(second));
    // A finished playback's channel is gone, even when its mixer channel is reused.
    const HCHANNEL third = audio.SamplePlayEx(sample, 0, -1, 75, -101, TRUE);
    ASSERT_NE(0u, third);
    EXPECT_EQ(FALSE, audio.ChannelSetAttributes(first, -1, 20, -101));
    EXPECT_EQ(BASS_ERROR_HANDLE, audio.ErrorGetCode());
    EXPECT_EQ(FALSE, audio.SampleStop(0));
}

TEST_F(MixerBackendTest, ChannelsGrowWhenAllAreBusy) {
    const HSAMPLE sample = audio.SampleLoad(FALSE, File("tone.wav").c_str(), 0, 0, 100, 0);
    ASSERT_NE(0u, sample);
    std::set<HCHANNEL> channels;
    for (int i = 0; i < 40; ++i) channels.insert(audio.SamplePlayEx(sample, 0, -1, 10, -101, TRUE));
    EXPECT_EQ(40u, channels.size());
    EXPECT_EQ(0u, channels.count(0));
    EXPECT_GE(audio.ChannelCount(), 40);
}

TEST_F(MixerBackendTest, StreamsKeepTheirChannelAndSoundTogether) {
    const HSTREAM a = audio.StreamCreateFile(FALSE, File("tone.wav").c_str(), 0, 0, BASS_SAMPLE_LOOP);
    const HSTREAM b = audio.StreamCreateFile(FALSE, File("low.wav").c_str(), 0, 0, BASS_SAMPLE_LOOP);
    ASSERT_NE(0u, a);
    ASSERT_NE(0u, b);
    EXPECT_EQ(BASS_ACTIVE_STOPPED, audio.ChannelIsActive(a));
    ASSERT_EQ(TRUE, audio.StreamPlay(a, TRUE, BASS_SAMPLE_LOOP));
    ASSERT_EQ(TRUE, audio.StreamPlay(b, TRUE, BASS_SAMPLE_LOOP));
    EXPECT_EQ(TRUE, audio.ChannelSetAttributes(a, -1, 30, -101));
    EXPECT_EQ(TRUE, audio.ChannelSetAttributes(b, -1, 60, -101));
    EXPECT_EQ(BASS_ACTIVE_PLAYING, audio.ChannelIsActive(a));
    EXPECT_EQ(BASS_ACTIVE_PLAYING, audio.ChannelIsActive(b));

    // Sample playbacks never take a stream's channel.
    const HSAMPLE sample = audio.SampleLoad(FALSE, File("tone.wav").c_str(), 0, 0, 100, 0);
    for (int i = 0; i < 40; ++i) ASSERT_NE(0u, audio.SamplePlayEx(sample, 0, -1, 10, -101, TRUE));
    EXPECT_EQ(BASS_ACTIVE_PLAYING, audio.ChannelIsActive(a));

    EXPECT_EQ(TRUE, audio.ChannelStop(a));
    EXPECT_EQ(BASS_ACTIVE_STOPPED, audio.ChannelIsActive(a));
    EXPECT_EQ(BASS_ACTIVE_PLAYING, audio.ChannelIsActive(b));
    // A stopped stream stays valid and plays again.
    EXPECT_EQ(TRUE, audio.ChannelSetAttributes(a, -1, 0, -101));
    EXPECT_EQ(TRUE, audio.StreamPlay(a, TRUE, 0));
    EXPECT_EQ(FALSE, audio.StreamPlay(12345, TRUE, 0));
    EXPECT_EQ(BASS_ERROR_HANDLE, audio.ErrorGetCode());
}

TEST_F(MixerBackendTest, StreamPlayedOnceEndsByItselfWhileALoopGoesOn) {
    WriteToneWav(File("short.wav"), 330, 0.2);
    const HSTREAM once = audio.StreamCreateFile(FALSE, File("short.wav").c_str(), 0, 0, BASS_SAMPLE_LOOP);
    const HSTREAM loop = audio.StreamCreateFile(FALSE, File("short.wav").c_str(), 0, 0, BASS_SAMPLE_LOOP);
    ASSERT_NE(0u, once);
    ASSERT_NE(0u, loop);
    const QWORD from = audio.GetOutputPosition();
    ASSERT_EQ(TRUE, audio.StreamPlay(once, TRUE, 0));
    ASSERT_EQ(TRUE, audio.StreamPlay(loop, TRUE, BASS_SAMPLE_LOOP));
    ASSERT_EQ(TRUE, audio.ChannelSetAttributes(once, -1, 50, -101));
    ASSERT_EQ(TRUE, audio.ChannelSetAttributes(loop, -1, 50, 100));
    OutputUntilEnd(audio, once, from, 2.0);
    EXPECT_EQ(BASS_ACTIVE_STOPPED, audio.ChannelIsActive(once));
    EXPECT_EQ(BASS_ACTIVE_PLAYING, audio.ChannelIsActive(loop));
    // Played again, the ended stream starts over.
    EXPECT_EQ(TRUE, audio.StreamPlay(once, TRUE, 0));
    EXPECT_EQ(BASS_ACTIVE_PLAYING, audio.ChannelIsActive(once));
}

TEST_F(MixerBackendTest, StreamsReadOggVorbisAndStereoFilesOfAnyRate) {
    // Written through the decoder library itself: a second of stereo at 48 kHz, as Ogg Vorbis and as
    // WAV of 16-bit and of float samples.
    const struct {
        const char* name;
        int format;
    } files[] = {{"stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                 {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                 {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        std::vector<float> frames(48000 * 2);
        for (size_t i = 0; i < frames.size(); ++i) frames[i] = 0.3f * std::sin(static_cast<float>(i / 2) * 0.05f);
        ASSERT_TRUE(WriteStereo(File(f.name), f.format, 48000, frames));
        const HSTREAM stream = audio.StreamCreateFile(FALSE, File(f.name).c_str(), 0, 0, BASS_SAMPLE_LOOP);
        ASSERT_NE(0u, stream) << audio.ErrorGetCode();
        ASSERT_EQ(TRUE, audio.StreamPlay(stream, TRUE, 0));
        EXPECT_EQ(BASS_ACTIVE_PLAYING, audio.ChannelIsActive(stream));
    }
}

TEST_F(MixerBackendTest, PauseHoldsEveryPlaybackUntilStart) {
    const HSTREAM stream = audio.StreamCreateFile(FALSE, File("tone.wav").c_str(), 0, 0, BASS_SAMPLE_LOOP);
    const HSAMPLE sample = audio.SampleLoad(FALSE, File("low.wav").c_str(), 0, 0, 4, 0);
    ASSERT_EQ(TRUE, audio.StreamPlay(stream, TRUE, BASS_SAMPLE_LOOP));
    ASSERT_EQ(TRUE, audio.Pause());
    EXPECT_EQ(BASS_ACTIVE_PAUSED, audio.ChannelIsActive(stream));
    const HCHANNEL channel = audio.SamplePlayEx(sample, 0, -1, 50, -101, TRUE);
    ASSERT_NE(0u, channel);
    EXPECT_EQ(BASS_ACTIVE_PAUSED, audio.ChannelIsActive(channel));
    ASSERT_EQ(TRUE, audio.Start());
    EXPECT_EQ(BASS_ACTIVE_PLAYING, audio.ChannelIsActive(stream));
    EXPECT_EQ(BASS_ACTIVE_PLAYING, audio.ChannelIsActive(channel));
}

// The game's own files: every sample decodes whole, every track of sound/music opens as a stream.
TEST_F(MixerBackendTest, TheGamesSoundsAllLoad) {
    const std::filesystem::path folder = std::filesystem::path(MARIVEL_SOURCE_DIR) / "data" / "sound";
    int samples = 0;
    int tracks = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        if (entry.path().parent_path().filename() == "music") {
            ++tracks;
            EXPECT_NE(0u, audio.StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_SAMPLE_LOOP)) << audio.ErrorGetCode();
            continue;
        }
        ++samples;
        const HSAMPLE sample = audio.SampleLoad(FALSE, path.c_str(), 0, 0, 1, 0);
        ASSERT_NE(0u, sample) << audio.ErrorGetCode();
        BASS_SAMPLE info;
        ASSERT_EQ(TRUE, audio.SampleGetInfo(sample, &info));
        EXPECT_GT(info.length, 0u);
    }
    EXPECT_GE(samples, 40);
    EXPECT_GE(tracks, 4);
}

// Starts the track's play here, as the backend's starter does; false when it did not start.
bool StartHere(StreamedMusic& music) {
    std::unique_ptr<StreamedMusic::Decoder> decoder = music.TakeToStart();
    if (decoder == nullptr) return false;
    const bool started = music.Start(*decoder);
    return music.GiveBack(std::move(decoder), started) == nullptr && started;
}

// A track of the file, playing from its start at full volume.
std::unique_ptr<StreamedMusic> PlayingStream(const std::string& path, bool loop) {
    int error = BASS_OK;
    std::unique_ptr<StreamedMusic> music = StreamedMusic::Open(path, 44100, error);
    EXPECT_NE(nullptr, music) << error;
    if (music == nullptr) return nullptr;
    music->SetVolume(100);
    music->Play(loop);
    EXPECT_TRUE(StartHere(*music));
    EXPECT_TRUE(music->IsPlaying());
    return music;
}

// A looping track runs on into its start: after its last frame come its first ones again, with no
// frame lost or repeated at the seam, whatever block the output asks for.
TEST_F(MixerBackendTest, ALoopingStreamRunsOnIntoItsStartWithoutAGap) {
    const struct {
        const char* name;
        int format;
    } files[] = {{"loop.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}, {"loop.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // 1.3 s of a rising tone at the output's rate, so that every frame differs from its neighbours.
        const int length = 57330;
        std::vector<float> frames(static_cast<std::size_t>(length) * 2);
        double phase = 0.0;
        for (int i = 0; i < length; ++i) {
            phase += 2.0 * M_PI * (200.0 + 600.0 * i / length) / 44100.0;
            frames[2 * static_cast<std::size_t>(i)] = static_cast<float>(0.5 * std::sin(phase));
            frames[2 * static_cast<std::size_t>(i) + 1] = static_cast<float>(0.4 * std::cos(phase));
        }
        ASSERT_TRUE(WriteStereo(File(f.name), f.format, 44100, frames));

        std::unique_ptr<StreamedMusic> music = PlayingStream(File(f.name), true);
        ASSERT_NE(nullptr, music);
        const int extra = 5000;
        std::vector<float> mixed(static_cast<std::size_t>(length + extra) * 2, 0.0f);
        for (int at = 0; at < length + extra; at += 1000) {
            music->MixInto(mixed.data() + 2 * static_cast<std::size_t>(at), std::min(1000, length + extra - at));
        }
        EXPECT_TRUE(music->IsPlaying());
        int differing = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(extra) * 2; ++i) {
            if (mixed[static_cast<std::size_t>(length) * 2 + i] != mixed[i]) ++differing;
        }
        EXPECT_EQ(0, differing);
        EXPECT_NE(0.0f, mixed[static_cast<std::size_t>(length) * 2 + 200]);
    }
}

// The audio thread reads no file: a play's start reads the file whole, and the track sounds on
// whatever becomes of its file meanwhile; played again, it starts over from its beginning. A file
// that no longer decodes when played ends the play at its start.
TEST_F(MixerBackendTest, APlayedStreamSoundsFromItsBytesWhateverBecomesOfItsFile) {
    WriteToneWav(File("again.wav"), 330, 0.5);
    const auto mix = [](StreamedMusic& music) {
        std::vector<float> block(2000, 0.0f);
        music.MixInto(block.data(), 1000);
        return block;
    };
    std::unique_ptr<StreamedMusic> music = PlayingStream(File("again.wav"), false);
    ASSERT_NE(nullptr, music);
    const std::vector<float> first = mix(*music);
    EXPECT_NE(std::vector<float>(2000, 0.0f), first);
    EXPECT_NE(first, mix(*music));
    music->Play(false);
    EXPECT_EQ(std::vector<float>(2000, 0.0f), mix(*music)) << "it sounded before its start";
    ASSERT_TRUE(StartHere(*music));
    EXPECT_EQ(first, mix(*music));

    // Through the backend: the file spoilt once the play has started, the whole half second sounds.
    const HSTREAM stream = audio.StreamCreateFile(FALSE, File("again.wav").c_str(), 0, 0, BASS_SAMPLE_LOOP);
    ASSERT_NE(0u, stream);
    const QWORD from = audio.GetOutputPosition();
    ASSERT_EQ(TRUE, audio.StreamPlay(stream, TRUE, 0));
    ASSERT_EQ(TRUE, audio.ChannelSetAttributes(stream, -1, 50, -101));
    audio.WaitForStarts();
    std::ofstream(File("again.wav"), std::ios::binary | std::ios::trunc) << "no longer a sound file";
    EXPECT_GT(OutputUntilEnd(audio, stream, from, 5.0), 0.4) << "it ended early";
    EXPECT_EQ(BASS_ACTIVE_STOPPED, audio.ChannelIsActive(stream));
    // Played now, the spoilt file gives nothing to play, here and through the backend.
    music->Play(false);
    EXPECT_FALSE(StartHere(*music));
    EXPECT_EQ(std::vector<float>(2000, 0.0f), mix(*music));
    EXPECT_FALSE(music->IsPlaying());
    ASSERT_EQ(TRUE, audio.StreamPlay(stream, TRUE, 0));
    audio.WaitForStarts();
    EXPECT_EQ(BASS_ACTIVE_STOPPED, audio.ChannelIsActive(stream));
}

// A play starts without the lock: the decoder taken out meanwhile mixes nothing, and given back it
// plays on from its start, unless a play or a stop came in between, which wins; one whose file no
// longer decodes ends the play.
TEST_F(MixerBackendTest, APlayStartedOutsideTheLockGivesWayToAPlayOrStopInBetween) {
    WriteToneWav(File("setup.wav"), 330, 0.5);
    const std::vector<float> silence(2000, 0.0f);
    const auto mix = [](StreamedMusic& music) {
        std::vector<float> block(2000, 0.0f);
        music.MixInto(block.data(), 1000);
        return block;
    };
    std::vector<float> first;
    {
        std::unique_ptr<StreamedMusic> music = PlayingStream(File("setup.wav"), false);
        ASSERT_NE(nullptr, music);
        first = mix(*music);
        ASSERT_NE(silence, first);
    }
    enum class Between { NOTHING, STOP, PLAY, SPOILT };
    for (const Between between : {Between::NOTHING, Between::STOP, Between::PLAY, Between::SPOILT}) {
        SCOPED_TRACE(static_cast<int>(between));
        WriteToneWav(File("setup.wav"), 330, 0.5);
        std::unique_ptr<StreamedMusic> music = PlayingStream(File("setup.wav"), false);
        ASSERT_NE(nullptr, music);
        music->Play(false);
        if (between == Between::SPOILT) std::ofstream(File("setup.wav"), std::ios::trunc) << std::string(64, 'x');
        std::unique_ptr<StreamedMusic::Decoder> decoder = music->TakeToStart();
        ASSERT_NE(nullptr, decoder);
        EXPECT_EQ(nullptr, music->TakeToStart());
        EXPECT_EQ(silence, mix(*music));
        EXPECT_TRUE(music->IsPlaying());
        const bool started = music->Start(*decoder);
        EXPECT_EQ(between != Between::SPOILT, started);
        if (between == Between::STOP) {
            EXPECT_EQ(nullptr, music->Stop());
        } else if (between == Between::PLAY) {
            EXPECT_EQ(nullptr, music->Play(false));
            EXPECT_TRUE(StartHere(*music));
        }
        std::unique_ptr<StreamedMusic::Decoder> back = music->GiveBack(std::move(decoder), started);
        EXPECT_EQ(between == Between::STOP || between == Between::PLAY, back != nullptr);
        EXPECT_EQ(between == Between::NOTHING || between == Between::PLAY, music->IsPlaying());
        EXPECT_EQ(between == Between::NOTHING || between == Between::PLAY ? first : silence, mix(*music));
        // Started, it is not taken again.
        EXPECT_EQ(nullptr, music->TakeToStart());
    }
}

// Bytes read by this thread's read calls so far (its I/O account); -1 where the system keeps none.
long long BytesReadHere() {
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return -1;
}

// A play's file is read by the starter (the thread "marivel-tracks"): the frame that starts a track
// (820 KB for the largest of the tanks') reads none of it, and the track sounds from its start once
// started.
TEST_F(MixerBackendTest, APlayReadsItsFileOffTheProgramsThread) {
    WriteToneWav(File("long.wav"), 330, 10.0, 44100);
    const long long size = static_cast<long long>(std::filesystem::file_size(File("long.wav")));
    const HSTREAM stream = audio.StreamCreateFile(FALSE, File("long.wav").c_str(), 0, 0, BASS_SAMPLE_LOOP);
    ASSERT_NE(0u, stream);
    const long long before = BytesReadHere();
    if (before < 0) GTEST_SKIP() << "this system keeps no I/O account of a thread (/proc/thread-self/io)";
    for (int play = 0; play < 3; ++play) {
        ASSERT_EQ(TRUE, audio.StreamPlay(stream, TRUE, BASS_SAMPLE_LOOP));
        audio.WaitForStarts();
        EXPECT_EQ(BASS_ACTIVE_PLAYING, audio.ChannelIsActive(stream)) << "the play " << play;
    }
    EXPECT_LT(BytesReadHere() - before, size / 10);
    const std::vector<std::string> names = testing_support::ThreadNames();
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "marivel-tracks"));
}

// Without a thread for the starter (the system gives none) the program's thread starts a play: the
// track sounds to its end, and plays again.
TEST_F(MixerBackendTest, WithoutAThreadForTheStarterThePlayStartsOnTheProgramsThread) {
    WriteToneWav(File("short.wav"), 330, 0.2);
    const HSTREAM stream = audio.StreamCreateFile(FALSE, File("short.wav").c_str(), 0, 0, BASS_SAMPLE_LOOP);
    ASSERT_NE(0u, stream);
    RefuseThreads(true);
    for (int play = 0; play < 2; ++play) {
        const QWORD from = audio.GetOutputPosition();
        ASSERT_EQ(TRUE, audio.StreamPlay(stream, TRUE, 0)) << "the play " << play;
        ASSERT_EQ(TRUE, audio.ChannelSetAttributes(stream, -1, 50, -101));
        EXPECT_GT(OutputUntilEnd(audio, stream, from, 2.0), 0.15) << "the play " << play;
        EXPECT_EQ(BASS_ACTIVE_STOPPED, audio.ChannelIsActive(stream)) << "the play " << play;
    }
    RefuseThreads(false);
}

}  // namespace
