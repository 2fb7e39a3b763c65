// Plays samples and tracks through SDL's disk audio driver and reads back what was written. The
// driver writes in about real time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/MixerAudioBackend.h"
#include "shell/SoundSystem.h"
#include "tests/platform/WavFile.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr double RATE = 44100.0;
constexpr double FRAME_BYTES = 8.0;  // float stereo
constexpr double LATENCY = 0.15;     // at most between a call and its first sound in the file

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::string& dir) : _old(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedWorkingDir() { std::filesystem::current_path(_old); }

private:
    std::filesystem::path _old;
};

double AudioSeconds(const std::string& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return 0.0;
    return static_cast<double>(st.st_size) / FRAME_BYTES / RATE;
}

// Left channel of float stereo.
std::vector<float> LeftChannel(const std::string& bytes) {
    std::vector<float> out(bytes.size() / 8);
    for (std::size_t i = 0; i < out.size(); ++i) std::memcpy(&out[i], bytes.data() + i * 8, 4);
    return out;
}

struct SampleSpan {
    std::size_t begin, end;
};

SampleSpan Seconds(const std::vector<float>& samples, double from, double to) {
    const auto clampIndex = [&](double s) {
        return std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, s) * RATE));
    };
    return {clampIndex(from), clampIndex(to)};
}

// Amplitude of one frequency in a window (Goertzel with a Hann window).
double Amplitude(const std::vector<float>& samples, SampleSpan w, double frequency) {
    const std::size_t n = w.end - w.begin;
    if (n < 64) return 0.0;
    const double k = 2.0 * std::cos(2.0 * M_PI * frequency / RATE);
    double s1 = 0.0, s2 = 0.0, weight = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / (n - 1));
        weight += hann;
        const double s0 = samples[w.begin + i] * hann + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return 2.0 * std::sqrt(std::max(0.0, power)) / weight;
}

double Peak(const std::vector<float>& samples, SampleSpan w) {
    double peak = 0.0;
    for (std::size_t i = w.begin; i < w.end; ++i) peak = std::max(peak, std::fabs(double(samples[i])));
    return peak;
}

// A fresh folder with a sound folder in it.
std::string SoundFolder(const char* hint) {
    const std::string dir = testing_support::MakeTempDir(hint);
    std::filesystem::create_directories(dir + "sound");
    return dir;
}

// The driver's file made a pipe of one buffer that the test reads: the driver writes no further than
// a buffer or two past what was read, however long the test's thread is kept from running (the
// audio thread runs at a far higher priority). Made before the driver opens the file.
class OutputPipe {
public:
    static constexpr std::size_t BUFFER_BYTES = 1024 * 8;

    explicit OutputPipe(const std::string& path) {
        if (mkfifo(path.c_str(), 0600) != 0) return;
        _fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (_fd >= 0) fcntl(_fd, F_SETPIPE_SZ, static_cast<int>(BUFFER_BYTES));
    }
    ~OutputPipe() {
        if (_drain.joinable()) _drain.join();
        if (_fd >= 0) close(_fd);
    }
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    bool IsOpen() const { return _fd >= 0; }
    // Reads at most a buffer of what is there; false when nothing was.
    bool ReadSome() {
        char buffer[BUFFER_BYTES];
        const ssize_t got = read(_fd, buffer, sizeof buffer);
        if (got <= 0) return false;
        _bytes.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    double Seconds() const { return static_cast<double>(_bytes.size()) / FRAME_BYTES / RATE; }
    // Reads the rest on another thread until the driver closes the file, which it can only do once
    // its last write is taken.
    void DrainToEnd() {
        if (_fd < 0 || _drain.joinable()) return;
        fcntl(_fd, F_SETFL, fcntl(_fd, F_GETFL) & ~O_NONBLOCK);
        _drain = std::thread([this] {
            char buffer[BUFFER_BYTES];
            for (ssize_t got; (got = read(_fd, buffer, sizeof buffer)) != 0;) {
                if (got > 0) {
                    _bytes.append(buffer, static_cast<std::size_t>(got));
                } else if (errno != EINTR) {
                    return;
                }
            }
        });
    }
    // Everything written, once the driver has closed the file.
    std::string TakeAll() {
        if (_drain.joinable()) _drain.join();
        return std::move(_bytes);
    }

private:
    int _fd = -1;
    std::string _bytes;
    std::thread _drain;
};

// Drains the pipe when it goes out of scope, before the sound system it is made after closes its
// device (a driver blocked on a full pipe would keep the device from closing).
struct DrainOnExit {
    OutputPipe& pipe;
    ~DrainOnExit() { pipe.DrainToEnd(); }
};

// A sound system over SDL's disk driver, which writes to out.raw of the folder, the current folder
// (files are opened as "sound\" + path) while it lasts; afterDeviceStart runs in the backend's Init
// once the device plays.
struct DiskOutput {
    explicit DiskOutput(const std::string& dir, std::function<void()> afterDeviceStart = {})
        : output(dir + "out.raw"), cwd(dir), driver("SDL_AUDIODRIVER", "disk"), file("SDL_DISKAUDIOFILE", output),
          scope(backend) {
        backend.SetAfterDeviceStart(std::move(afterDeviceStart));
        sound.Init(nullptr);
    }
    const std::string output;
    ScopedWorkingDir cwd;
    ScopedEnv driver;
    ScopedEnv file;
    MixerAudioBackend backend;
    ScopedAudioBackend scope;
    Sound::SoundSystemImpl sound;
};

// Each step's time is the output's own count, read with the output held, and the step (and the
// fades' update to that time) is made before it is let go: what it starts sounds from there. The
// output runs on only as far as the test reads it, so the fades' volumes are never more than a few
// buffers behind the count, whatever the load.
TEST(SoundDiskOutput, SampleAndCrossFadeSoundWhereTheyShouldAndNowhereElse) {
    const std::string dir = SoundFolder("disk");
    testing_support::WriteToneWav(dir + "sound/beep.wav", 880, 0.4);
    testing_support::WriteToneWav(dir + "sound/low.wav", 220, 1.0);
    testing_support::WriteToneWav(dir + "sound/high.wav", 660, 1.0);
    OutputPipe pipe(dir + "out.raw");
    ASSERT_TRUE(pipe.IsOpen()) << "no pipe for the driver's file";
    DiskOutput disk(dir);
    DrainOnExit drain{pipe};
    Sound::SoundSystemImpl& sound = disk.sound;
    ASSERT_FALSE(sound.IsFailed()) << "the disk audio driver did not start";
    sound.AddSample("beep", "beep.wav", 1);
    sound.AddTrack("low", "Common", "LOW.wav");
    sound.AddTrack("high", "Common", "high.wav");

    // Each step runs once the output has played at least `at` seconds (and its window after the step
    // before); the time it ran at is kept and the windows are checked against it.
    struct Step {
        double at;
        double after;
        std::function<void()> action;
        double ranAt = 0.0;
    };
    std::vector<Step> steps = {
        {0.2, 0.0, [&] { sound.PlaySample("beep"); }},
        {1.0, 0.75, [&] { sound.FadeInTrack("low", 0.2f, true); }},
        {1.8, 0.7, [&] {
             sound.FadeOutTrack("low", 0.8f);
             sound.FadeInTrack("high", 0.8f, true);
         }},
        {3.15, 1.3, [&] { sound.FadeOutAllTracks(0.2f); }},
        {0.0, 0.65, [] {}},
    };
    const auto start = std::chrono::steady_clock::now();
    double clock = 0.0;
    for (std::size_t next = 0; next < steps.size();) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "audio stalled";
        if (!pipe.ReadSome()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sound.HoldOutput(true);
        const double now = sound.OutputSeconds();
        if (now > clock) {
            sound.Update(static_cast<float>(now - clock));
            clock = now;
        }
        Step& step = steps[next];
        const double previous = next == 0 ? 0.0 : steps[next - 1].ranAt;
        if (clock >= step.at && clock >= previous + step.after) {
            step.ranAt = clock;
            step.action();
            ++next;
        }
        sound.HoldOutput(false);
    }
    // The output's own count of what it has played keeps to what the driver wrote.
    sound.HoldOutput(true);
    EXPECT_NEAR(pipe.Seconds(), sound.OutputSeconds(), 0.1);
    sound.HoldOutput(false);
    pipe.DrainToEnd();
    sound.Shutdown();
    ASSERT_FALSE(sound.IsFailed());

    const std::vector<float> samples = LeftChannel(pipe.TakeAll());
    // The file begins with the silence SDL writes before the mixer lets the device play, a buffer or
    // two, and the limiter's look-ahead delays all: the beep, the first sound, tells by how much.
    std::size_t first = 0;
    while (first < samples.size() && std::fabs(samples[first]) < 1e-4f) ++first;
    const double delay = static_cast<double>(first) / RATE - steps[0].ranAt;
    ASSERT_GE(delay, 0.0) << "sound before the beep";
    ASSERT_LT(delay, 3 * 1024 / RATE) << "the beep came late";
    for (Step& step : steps) step.ranAt += delay;
    ASSERT_GE(samples.size() / RATE, steps.back().ranAt - 0.05);
    const double beep = steps[0].ranAt, fadeIn = steps[1].ranAt, crossFade = steps[2].ranAt,
                 fadeOut = steps[3].ranAt;

    struct Expectation {
        const char* what;
        double from, to;
        bool beep, low, high;
    };
    const Expectation expectations[] = {
        {"before anything plays", 0.02, std::min(0.15, beep), false, false, false},
        {"the sample", beep + LATENCY, beep + 0.38, true, false, false},
        {"after the sample", beep + 0.6, fadeIn, false, false, false},
        {"the first track", fadeIn + 0.2 + LATENCY, fadeIn + 0.7, false, true, false},
        {"the cross-fade", crossFade + 0.2, crossFade + 0.55, false, true, true},
        {"the second track", crossFade + 0.8 + LATENCY, crossFade + 1.3, false, false, true},
        {"after the fade-out", fadeOut + 0.2 + LATENCY + 0.05, fadeOut + 0.6, false, false, false},
    };
    for (const Expectation& e : expectations) {
        SCOPED_TRACE(std::string(e.what) + " from " + std::to_string(e.from) + " to " + std::to_string(e.to));
        const SampleSpan w = Seconds(samples, e.from, e.to);
        ASSERT_GT(w.end, w.begin + 1000);
        if (!e.beep && !e.low && !e.high) {
            EXPECT_LT(Peak(samples, w), 0.001);
            continue;
        }
        const double tones[] = {Amplitude(samples, w, 880), Amplitude(samples, w, 220), Amplitude(samples, w, 660)};
        const bool expected[] = {e.beep, e.low, e.high};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("tone " + std::to_string(i) + " amplitude " + std::to_string(tones[i]));
            if (expected[i]) {
                EXPECT_GT(tones[i], 0.02);
            } else {
                EXPECT_LT(tones[i], 0.005);
            }
        }
    }
}

// The output counts what the device plays from its first buffer on: the program's thread held in the
// backend's Init once the device plays (as a busy machine may hold it) leaves no buffer of that time
// out of the count, which paces a recording. Held, the recording takes nothing in: the count and the
// file then differ by a buffer at most either way, mixed and not written yet, or the silence SDL
// writes for the device in the moment before the mixer lets it play.
TEST(SoundDiskOutput, TheOutputIsCountedFromTheDevicesFirstBuffer) {
    const std::string dir = SoundFolder("disk-first");
    const std::string output = dir + "out.raw";
    constexpr double HELD_IN_INIT = 0.4;
    const auto waitFor = [](const std::function<bool()>& done) {
        const auto start = std::chrono::steady_clock::now();
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    };
    bool playedWhileHeld = false;
    DiskOutput disk(dir, [&] { playedWhileHeld = waitFor([&] { return AudioSeconds(output) >= HELD_IN_INIT; }); });
    Sound::SoundSystemImpl& sound = disk.sound;
    ASSERT_FALSE(sound.IsFailed()) << "the disk audio driver did not start";
    ASSERT_TRUE(playedWhileHeld) << "audio stalled";
    ASSERT_TRUE(waitFor([&] { return AudioSeconds(output) >= HELD_IN_INIT + 0.2; })) << "audio stalled";
    sound.HoldOutput(true);
    const double counted = sound.OutputSeconds();
    const double written = AudioSeconds(output);
    sound.HoldOutput(false);
    sound.Shutdown();
    // Whole buffers of 1024 frames: half a buffer more tells one from two.
    EXPECT_NEAR(written, counted, 1.5 * 1024 / RATE) << "buffers played and not counted";
}

// A looping sample that is stopped fades out over a few milliseconds instead of being cut in mid-
// wave. While the output is held the recording takes nothing in, so what is done meanwhile sounds
// exactly where the hold began.
TEST(SoundDiskOutput, AStoppedLoopFadesOutAndAHeldRecordingWaits) {
    const std::string dir = SoundFolder("disk-hold");
    // 441 whole periods a second: the loop has no seam of its own.
    testing_support::WriteToneWav(dir + "sound/hum.wav", 441, 1.0, 44100);
    DiskOutput disk(dir);
    Sound::SoundSystemImpl& sound = disk.sound;
    ASSERT_FALSE(sound.IsFailed()) << "the disk audio driver did not start";
    sound.AddSample("hum", "hum.wav", 1);
    sound.PlaySampleEx("hum", Sound::DEFAULT_PAN, true);

    const auto waitFor = [&](double seconds) {
        const auto start = std::chrono::steady_clock::now();
        while (sound.OutputSeconds() < seconds) {
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    };
    ASSERT_TRUE(waitFor(0.6)) << "audio stalled";
    sound.HoldOutput(true);
    const double held = sound.OutputSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(held, sound.OutputSeconds()) << "the output ran on while held";
    sound.StopSample("hum");
    sound.HoldOutput(false);
    ASSERT_TRUE(waitFor(held + 0.3)) << "the output did not run on when let go";
    sound.Shutdown();

    const std::vector<float> samples = LeftChannel(testing_support::ReadFile(disk.output));
    const double playing = Peak(samples, Seconds(samples, held - 0.1, held - 0.05));
    ASSERT_GT(playing, 0.1);
    // The end of the tone: silent from there on.
    std::size_t end = samples.size();
    while (end > 0 && std::fabs(samples[end - 1]) < 0.001f) --end;
    ASSERT_GT(samples.size(), end + static_cast<std::size_t>(0.2 * RATE)) << "the tone did not stop";
    const double ended = static_cast<double>(end) / RATE;
    // It ends where the output was held (within a buffer and the fade), after a fade of about 10 ms.
    EXPECT_NEAR(held + 0.01, ended, 0.03);
    EXPECT_GT(Peak(samples, Seconds(samples, ended - 0.011, ended - 0.008)), 0.6 * playing);
    EXPECT_LT(Peak(samples, Seconds(samples, ended - 0.002, ended)), 0.25 * playing);
    // No step larger than the tone's own: a cut would drop from the wave to silence at once.
    float step = 0.0f;
    for (std::size_t i = end - 2000; i < end + 2000; ++i) step = std::max(step, std::fabs(samples[i + 1] - samples[i]));
    EXPECT_LT(step, 0.1f * playing) << "a click where the loop was stopped";
}

// Four copies of a tone near full scale, started together at full volume, sum to 3.6 times full
// scale: the mix keeps that sum whole for the limiter, which brings it below its ceiling as the same
// tone. Mixed in 16 bits, the sum would be clipped (flat tops) before the limiter saw it; without
// the limiter, it would go out past full scale.
TEST(SoundDiskOutput, FourLoudCopiesInPhaseComeOutBelowTheCeilingUnbent) {
    const std::string dir = SoundFolder("disk-loud");
    testing_support::WriteToneWav(dir + "sound/loud.wav", 441, 1.0, 44100, 0.9);
    DiskOutput disk(dir);
    Sound::SoundSystemImpl& sound = disk.sound;
    ASSERT_FALSE(sound.IsFailed()) << "the disk audio driver did not start";
    sound.AddSample("loud", "loud.wav", 4);
    sound.SetSoundVolume(100);
    // Held, so that the four start in the same frame of the output.
    sound.HoldOutput(true);
    for (int i = 0; i < 4; ++i) sound.PlaySample("loud");
    const double started = sound.OutputSeconds();
    sound.HoldOutput(false);
    const auto start = std::chrono::steady_clock::now();
    while (sound.OutputSeconds() < started + 0.6) {
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "audio stalled";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    sound.Shutdown();

    const std::vector<float> samples = LeftChannel(testing_support::ReadFile(disk.output));
    // From a tenth of a second in, where the limiter's gain holds: 176 whole periods of the tone.
    const auto from = static_cast<std::size_t>((started + 0.1) * RATE);
    const SampleSpan w{from, from + 17600};
    ASSERT_LE(w.end, samples.size());
    const double peak = Peak(samples, w);
    EXPECT_LE(peak, 0.631) << "above the ceiling";
    EXPECT_GT(peak, 0.6) << "held below the ceiling";
    // The tone's share of the window's energy: a clipped sum puts a tenth or more into its overtones.
    const double tone = Amplitude(samples, w, 441);
    double energy = 0.0;
    for (std::size_t i = w.begin; i < w.end; ++i) energy += double(samples[i]) * samples[i];
    const double rest = energy / double(w.end - w.begin) - tone * tone / 2.0;
    EXPECT_LT(std::sqrt(std::max(0.0, rest)) / (tone / std::sqrt(2.0)), 0.01) << "the tone is bent";
}

}  // namespace
