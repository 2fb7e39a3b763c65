// What a player hears: the game program runs headless in real time (its frames keep to the sound
// output, and the recording to the frames) with SDL's disk audio driver writing the mixed output to
// a file and a log of every sound played, through the first start, the main menu, level 1 (won by
// the campaign's script of real moves) and the aquarium, and through the late level 12 on the
// profile the campaign leaves before it. The recordings are checked as a listener would: music
// all along, each screen's own track told from the track files by correlation, and on a meter
// (ITU-R BS.1770) each level and its results near their loudness, the results no louder than the
// level, no true peak above -3 dBTP, and no sample more than a third of a screen's sounds; in level
// 12, whose cascades clear several matches a frame, every match and the start of each wave of
// landings are heard. The screensaver and zero volumes are silent.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/GameFolder.h"
#include "tests/support/Loudness.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::FixturePath;
using testing_support::ReadFile;

constexpr double RATE = 44100.0;
// Correlation works on mono at an eighth of the rate: melody and bass are well inside it. Two
// seconds tell the pieces apart: over one, two of them holding the same chord can look alike.
constexpr int DOWN = 8;
constexpr double SNIPPET = 2.0;

struct Recording {
    std::vector<float> samples;  // interleaved stereo

    std::size_t Frames() const { return samples.size() / 2; }
    double Seconds() const { return static_cast<double>(Frames()) / RATE; }
    std::size_t Frame(double seconds) const {
        return std::min(Frames(), static_cast<std::size_t>(std::max(0.0, seconds) * RATE));
    }
};

Recording ReadRecording(const std::string& path) {
    const std::string bytes = ReadFile(path);
    Recording r;
    r.samples.resize(bytes.size() / sizeof(float));
    if (!r.samples.empty()) std::memcpy(r.samples.data(), bytes.data(), r.samples.size() * sizeof(float));
    return r;
}

// Whether the log tells that the main loop kept its frames to the sound output.
bool KeptToTheSound(const std::string& log) { return log.find("Frames keep to the sound output: frame ") != std::string::npos; }

// The second of the sound output at which each frame of the main loop was presented (the program's
// --frame-times with --real-time): a machine that falls behind the sound shows its frames later.
std::map<int, double> HeardAt(const std::string& frameTimes) {
    std::map<int, double> heard;
    std::istringstream lines(frameTimes);
    for (std::string line; std::getline(lines, line);) {
        int frame = 0;
        double ms = 0.0;
        char phase[16] = {};
        double second = 0.0;
        if (std::sscanf(line.c_str(), "%d %lf %15s %lf", &frame, &ms, phase, &second) == 4 &&
            std::strcmp(phase, "run") == 0) {
            heard[frame] = second;
        }
    }
    return heard;
}

// In place, the length a power of two.
void Fft(std::vector<std::complex<double>>& a, bool inverse) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2.0 * M_PI / static_cast<double>(len) * (inverse ? 1.0 : -1.0);
        const std::complex<double> root(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= root;
            }
        }
    }
    if (inverse) {
        for (auto& x : a) x /= static_cast<double>(n);
    }
}

// Mono, averaged over blocks of DOWN frames.
std::vector<double> Downsample(const float* interleaved, std::size_t frames, int channels) {
    std::vector<double> out(frames / DOWN);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double sum = 0.0;
        for (int k = 0; k < DOWN; ++k) {
            for (int c = 0; c < channels; ++c) sum += interleaved[(i * DOWN + k) * channels + c];
        }
        out[i] = sum / (DOWN * channels);
    }
    return out;
}

// A music track as the correlation sees it, with its spectrum for a snippet shorter than the track.
struct Track {
    std::string name;
    std::vector<double> signal;
    std::vector<std::complex<double>> spectrum;
    std::vector<double> energy;  // running sums of the squares, over the track played twice
};

Track LoadTrack(const std::string& name) {
    Track t;
    t.name = name;
    const std::string path = std::string(MARIVEL_SOURCE_DIR) + "/data/sound/music/" + name + ".ogg";
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(nullptr, file) << path;
    if (file == nullptr) return t;
    std::vector<float> data(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(file, data.data(), info.frames);
    sf_close(file);
    t.signal = Downsample(data.data(), static_cast<std::size_t>(info.frames), info.channels);
    std::size_t size = 1;
    while (size < 2 * t.signal.size()) size <<= 1;
    // The loop played twice, so that a snippet across its seam is found as well.
    t.spectrum.assign(size, 0.0);
    for (std::size_t i = 0; i < 2 * t.signal.size(); ++i) t.spectrum[i] = t.signal[i % t.signal.size()];
    t.energy.assign(2 * t.signal.size() + 1, 0.0);
    for (std::size_t i = 0; i < 2 * t.signal.size(); ++i) {
        const double v = t.signal[i % t.signal.size()];
        t.energy[i + 1] = t.energy[i] + v * v;
    }
    Fft(t.spectrum, false);
    return t;
}

// The best normalised correlation of the snippet with the track at any offset: near 1 where the
// track sounds in it, near 0 for another piece.
double Match(const std::vector<double>& snippet, const Track& track) {
    const std::size_t n = snippet.size();
    std::vector<std::complex<double>> s(track.spectrum.size(), 0.0);
    double norm = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = snippet[i];
        norm += snippet[i] * snippet[i];
    }
    Fft(s, false);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = track.spectrum[i] * std::conj(s[i]);
    Fft(s, true);
    double best = 0.0;
    for (std::size_t k = 0; k < track.signal.size(); ++k) {
        const double energy = track.energy[k + n] - track.energy[k];
        if (energy <= 0.0 || norm <= 0.0) continue;
        best = std::max(best, s[k].real() / std::sqrt(energy * norm));
    }
    return best;
}

std::vector<double> Snippet(const Recording& r, double from, double seconds) {
    const std::size_t a = r.Frame(from);
    const std::size_t b = r.Frame(from + seconds);
    return Downsample(r.samples.data() + 2 * a, b - a, 2);
}

// The track whose music the recording holds from `from` on, with its score and the next best one.
std::string Identify(const Recording& r, double from, const std::vector<Track>& tracks, double& score, double& next) {
    const std::vector<double> snippet = Snippet(r, from, SNIPPET);
    std::string best;
    score = 0.0;
    next = 0.0;
    for (const Track& t : tracks) {
        const double m = Match(snippet, t);
        if (m > score) {
            next = score;
            score = m;
            best = t.name;
        } else {
            next = std::max(next, m);
        }
    }
    return best;
}

// The longest stretch between the seconds whose 50 ms windows all stay below -55 dBFS RMS.
double LongestSilence(const Recording& r, double from, double to) {
    const std::size_t window = static_cast<std::size_t>(0.05 * RATE);
    const double floor = std::pow(10.0, -55.0 / 20.0);
    double longest = 0.0;
    double run = 0.0;
    for (std::size_t a = r.Frame(from); a + window <= r.Frame(to); a += window) {
        double sum = 0.0;
        for (std::size_t i = 2 * a; i < 2 * (a + window); ++i) sum += static_cast<double>(r.samples[i]) * r.samples[i];
        const bool silent = std::sqrt(sum / (2.0 * window)) < floor;
        run = silent ? run + 0.05 : 0.0;
        longest = std::max(longest, run);
    }
    return longest;
}

int FullScale(const Recording& r) {
    return static_cast<int>(std::count_if(r.samples.begin(), r.samples.end(),
                                          [](float v) { return std::fabs(v) >= 1.0f; }));
}

// One line of the sound log: the output's second where the sound begins, the call and the name.
struct SoundCall {
    int frame = 0;
    double second = 0.0;
    std::string call;
    std::string name;
};

std::vector<SoundCall> ReadSoundLog(const std::string& path) {
    std::vector<SoundCall> calls;
    std::istringstream lines(ReadFile(path));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        SoundCall c;
        if (words >> c.frame >> c.second >> c.call >> c.name) calls.push_back(c);
    }
    return calls;
}

bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// A stretch of the recording in seconds, from the call that opens a screen to the one that opens the next.
struct Screen {
    double from = -1.0;
    double to = -1.0;
    std::string track;  // the music that opened it
};

// A level's screens as its music tells them: the level from the fade-in of its track, its results
// from the cue of its end, the aquarium from the fade-in of the tank's track.
struct LevelScreens {
    Screen level, results, aquarium;
};

LevelScreens FindScreens(const std::vector<SoundCall>& calls, double end) {
    LevelScreens s;
    for (const SoundCall& c : calls) {
        if (c.call == "fade-in" && StartsWith(c.name, "Level") && s.level.from < 0.0) {
            s.level = {c.second, end, c.name};
        } else if (c.call == "delay" && (c.name == "Win" || c.name == "Lose") && s.level.from >= 0.0 &&
                   s.results.from < 0.0) {
            s.level.to = c.second;
            s.results = {c.second, end, c.name};
        } else if (c.call == "fade-in" && StartsWith(c.name, "Home") && s.results.from >= 0.0 &&
                   s.aquarium.from < 0.0) {
            s.results.to = c.second;
            s.aquarium = {c.second, end, c.name};
        }
    }
    return s;
}

// The sample started most often in the stretch, and its share of the samples started there.
std::string MostFrequent(const std::vector<SoundCall>& calls, const Screen& screen, double& share) {
    std::map<std::string, int> counts;
    int total = 0;
    for (const SoundCall& c : calls) {
        if (c.call != "sample" || c.second < screen.from || c.second >= screen.to) continue;
        ++counts[c.name];
        ++total;
    }
    const auto top = std::max_element(counts.begin(), counts.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    share = top == counts.end() ? 0.0 : static_cast<double>(top->second) / total;
    return top == counts.end() ? std::string() : top->first;
}

// On the meter: a level's screen near its loudness, its results as well and no louder than it,
// nothing from the menu on above the peak limit, no sample more than a third of a screen's sounds.
constexpr double LEVEL_LOUDNESS = -20.0;    // LUFS
constexpr double RESULTS_LOUDNESS = -21.5;  // LUFS
constexpr double LOUDNESS_TOLERANCE = 1.5;  // LU
constexpr double PEAK_LIMIT = -3.0;         // dBTP
constexpr double SHARE_LIMIT = 1.0 / 3.0;

void CheckOnTheMeter(const Recording& r, const std::vector<SoundCall>& calls, const LevelScreens& screens,
                     const char* level) {
    SCOPED_TRACE(level);
    ASSERT_GE(screens.results.from, 0.0) << "no level and results in the sound log";
    const auto loudness = [&](const Screen& s) {
        return testing_support::IntegratedLoudness(r.samples, r.Frame(s.from), r.Frame(s.to), RATE);
    };
    const double levelLoudness = loudness(screens.level);
    const double resultsLoudness = loudness(screens.results);
    EXPECT_NEAR(LEVEL_LOUDNESS, levelLoudness, LOUDNESS_TOLERANCE) << "the level";
    EXPECT_NEAR(RESULTS_LOUDNESS, resultsLoudness, LOUDNESS_TOLERANCE) << "the results";
    EXPECT_LE(resultsLoudness, levelLoudness) << "the results are louder than the level";
    const double peak = testing_support::TruePeak(r.samples, 0, r.Frames());
    EXPECT_LE(peak, PEAK_LIMIT) << "true peak";
    double levelShare = 0.0;
    double resultsShare = 0.0;
    const std::string levelTop = MostFrequent(calls, screens.level, levelShare);
    const std::string resultsTop = MostFrequent(calls, screens.results, resultsShare);
    EXPECT_LE(levelShare, SHARE_LIMIT) << levelTop << " in the level";
    EXPECT_LE(resultsShare, SHARE_LIMIT) << resultsTop << " in the results";
    std::printf("%s: the level %.1f LUFS (%s %.0f %%), the results %.1f LUFS (%s %.0f %%), true peak %.1f dBTP\n",
                level, levelLoudness, levelTop.c_str(), 100.0 * levelShare, resultsLoudness, resultsTop.c_str(),
                100.0 * resultsShare, peak);
}

// Sound that follows the board: every match the player sees is heard (no "unheard" match in the
// level), and each wave of landings is heard as it starts: a landing after a pause of more than a
// quarter second starts a wave, and one of the wave's landings is heard within 0.1 s of its first.
constexpr double WAVE_PAUSE = 0.25;  // s
constexpr double WAVE_HEARD = 0.1;   // s

void CheckTheBoardIsHeard(const std::vector<SoundCall>& calls, const Screen& level, const char* name) {
    SCOPED_TRACE(name);
    int matches = 0;
    int unheardMatches = 0;
    std::vector<const SoundCall*> landings;
    for (const SoundCall& c : calls) {
        if (c.second < level.from || c.second >= level.to || (c.call != "sample" && c.call != "unheard")) continue;
        if (c.name == "match") {
            ++matches;
            if (c.call == "unheard") ++unheardMatches;
        } else if (c.name == "item_fall") {
            landings.push_back(&c);
        }
    }
    EXPECT_EQ(0, unheardMatches) << "of " << matches << " matches";
    int waves = 0;
    int heardAsTheyStart = 0;
    for (std::size_t i = 0; i < landings.size(); ++i) {
        if (i > 0 && landings[i]->second - landings[i - 1]->second <= WAVE_PAUSE) continue;
        ++waves;
        bool heard = false;
        for (std::size_t k = i; k < landings.size() && landings[k]->second <= landings[i]->second + WAVE_HEARD; ++k) {
            heard = heard || landings[k]->call == "sample";
        }
        if (heard) {
            ++heardAsTheyStart;
        } else {
            ADD_FAILURE() << "the wave of landings at " << landings[i]->second << " s is not heard as it starts";
        }
    }
    EXPECT_GE(waves, 10) << "too few waves of landings to tell";
    std::printf("%s: %d of %d matches heard, %d of %d waves of landings heard as they start\n", name,
                matches - unheardMatches, matches, heardAsTheyStart, waves);
}

// The meter itself: a 1 kHz tone at -20 dBFS in both channels reads -20 LUFS; a tone at a quarter
// of the rate whose samples all miss its crests peaks 3 dB above them.
TEST(SoundMeter, ReadsTonesAsTheRecommendationDoes) {
    const auto tone = [](double frequency, double level, double phase) {
        std::vector<float> samples;
        for (int i = 0; i < 5 * static_cast<int>(RATE); ++i) {
            const auto v = static_cast<float>(level * std::sin(2.0 * M_PI * frequency * i / RATE + phase));
            samples.insert(samples.end(), {v, v});
        }
        return samples;
    };
    const std::vector<float> quiet = tone(1000.0, 0.1, 0.0);
    EXPECT_NEAR(-20.0, testing_support::IntegratedLoudness(quiet, 0, quiet.size() / 2, RATE), 0.1);
    const std::vector<float> between = tone(RATE / 4.0, 0.5, M_PI / 4.0);
    EXPECT_NEAR(-6.02, testing_support::TruePeak(between, 0, between.size() / 2), 0.15);
}

class SoundRunTest : public testing_support::ProgramTest {
protected:
    // The loops a screen may play, as the correlation sees them; loaded once.
    static const std::vector<Track>& Tracks() {
        static const std::vector<Track> tracks = [] {
            std::vector<Track> loaded;
            for (const char* name : {"menu", "menu2", "menu3", "home1", "home2", "home3", "level_calm", "level_drift",
                                     "level_fast", "level_current"}) {
                loaded.push_back(LoadTrack(name));
            }
            return loaded;
        }();
        return tracks;
    }

    // The music heard for two seconds from `from` is the track's, by far.
    static void ExpectTrack(const Recording& r, double from, const char* track, const char* screen) {
        double score = 0.0;
        double next = 0.0;
        const std::string heard = Identify(r, from, Tracks(), score, next);
        EXPECT_EQ(track, heard) << screen << " at " << from << " s: " << score << " against " << next;
        EXPECT_GT(score, 0.5) << screen;
        EXPECT_LT(next, score - 0.25) << screen;
    }

    // A recorded run of the campaign's script of the level: the sound, its log, the second each
    // frame of the main loop was heard at, and the frame of the script's close.
    struct Heard {
        Recording recording;
        std::vector<SoundCall> calls;
        std::map<int, double> heardAt;
        int closeFrame = 0;
    };

    // The campaign's script of the level run recorded, on the game folder's profile.
    static Heard Listen(const testing_support::GameFolder& game, int level) {
        char name[64];
        std::snprintf(name, sizeof name, "game/fixtures/campaign/level%02d.txt", level);
        const std::string script = FixturePath(name);
        const std::string text = ReadFile(script);
        const std::size_t closeAt = text.rfind(" close");
        Heard h;
        EXPECT_NE(std::string::npos, closeAt) << "the script does not close the window";
        if (closeAt != std::string::npos) h.closeFrame = std::atoi(text.c_str() + text.rfind('\n', closeAt) + 1);
        const std::string recording = game.root + "sound.raw";
        const std::string log = game.root + "sound.log";
        const std::string frameTimes = game.root + "times.txt";
        EXPECT_EQ(0, game.RunRecorded(testing_support::RunOptions()
                                          .Step(100)
                                          .Seed(5)
                                          .Frames(5000)
                                          .Events(script)
                                          .RealTime()
                                          .FrameTimes(frameTimes)
                                          .SoundLog(log),
                                      recording));
        EXPECT_TRUE(game.LogIsClean());
        EXPECT_TRUE(KeptToTheSound(game.Log())) << "the run did not keep to the sound output";
        h.recording = ReadRecording(recording);
        h.calls = ReadSoundLog(log);
        h.heardAt = HeardAt(ReadFile(frameTimes));
        return h;
    }
};

TEST_F(SoundRunTest, MenuLevelAndAquariumEachPlayTheirOwnMusicWithoutGapsOrClipping) {
    // The campaign's first level from a fresh profile: the name at frame 15, Play at 42, the level
    // won by real moves, its results clicked away, the aquarium for the script's last three seconds.
    const testing_support::GameFolder game("sound");
    const Heard h = Listen(game, 1);
    const Recording& r = h.recording;
    ASSERT_FALSE(h.heardAt.empty()) << "no frame times";
    // Each frame where it was heard; how far behind the sound a machine falls is bench_game_sound's.
    const auto at = [&](int frame) {
        const auto found = h.heardAt.lower_bound(frame);
        return found != h.heardAt.end() ? found->second : h.heardAt.rbegin()->second;
    };
    const int firstFrame = h.heardAt.begin()->first;
    const int closeFrame = h.closeFrame;
    // The frames wait for the sound, so the recording runs at least to the last frame.
    ASSERT_GE(r.Seconds(), at(closeFrame - 2));

    EXPECT_EQ(0, FullScale(r)) << "samples at full scale: the mix clips";
    // From the menu's music faded in (it starts before the first frame) to the window's close.
    EXPECT_LE(LongestSilence(r, at(firstFrame + 12), at(closeFrame - 2)), 0.5);
    ExpectTrack(r, at(20), "menu", "the main menu");
    ExpectTrack(r, at(95), "level_calm", "the level");
    ExpectTrack(r, at(170), "level_calm", "the level");
    ExpectTrack(r, at(closeFrame - 22), "home1", "the aquarium");
    CheckOnTheMeter(r, h.calls, FindScreens(h.calls, r.Seconds()), "level 1");
}

// Level 12 on the profile the campaign's first eleven levels leave: a busy board of locks, gold
// and bombs, cascades of matches and landings heard as the board moves, the fourth of the levels'
// tracks, and its results.
TEST_F(SoundRunTest, ALateLevelAndItsResultsSoundAsTheFirstDo) {
    const testing_support::GameFolder game("sound-late");
    game.Write("Storage.xml", ReadFile(FixturePath("game/fixtures/campaign/before-level12.xml")));
    const Heard h = Listen(game, 12);
    const Recording& r = h.recording;
    const LevelScreens screens = FindScreens(h.calls, r.Seconds());
    EXPECT_EQ("LevelCurrent", screens.level.track);
    EXPECT_EQ(0, FullScale(r)) << "samples at full scale: the mix clips";
    EXPECT_LE(LongestSilence(r, screens.level.from + 1.0, screens.aquarium.from), 0.5);
    ExpectTrack(r, screens.level.from + 20.0, "level_current", "the level");
    CheckOnTheMeter(r, h.calls, screens, "level 12");
    CheckTheBoardIsHeard(h.calls, screens.level, "level 12");
}

// Nothing sounds in screensaver mode (its launcher's options offer none), not even the working
// compressor in the tank; nor anything with both of the options' volumes at zero, from the start on.
TEST_F(SoundRunTest, TheScreensaverAndZeroVolumesAreSilent) {
    const struct {
        const char* what;
        bool screensaver;
        const char* volume;
    } cases[] = {{"the screensaver", true, "1.0"}, {"zero volumes", false, "0.0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const testing_support::GameFolder game("silent");
        const std::string volume = std::string("\" type=\"float\" value=\"") + c.volume + "\"/>";
        game.Write("Storage.xml", "<Storage><Globals><Variable name=\"Sound Volume" + volume +
                                      "<Variable name=\"Music Volume" + volume +
                                      "</Globals><Player name=\"Di\">"
                                      "<Variable name=\"LevelNumber\" type=\"int\" value=\"2\"/>"
                                      "<Variable name=\"1 Compressor\" type=\"string\" value=\"Bought\"/>"
                                      "</Player><ActivePlayer name=\"Di\"/></Storage>");
        game.WriteSettings(false);
        const std::string recording = game.root + "sound.raw";
        testing_support::RunOptions options;
        if (c.screensaver) options.First({"/screensaver"});
        ASSERT_EQ(0, game.RunRecorded(options.Step(100).Frames(30).RealTime(), recording));
        EXPECT_TRUE(game.LogIsClean());
        const Recording r = ReadRecording(recording);
        EXPECT_GT(r.Seconds(), 2.5);
        const auto loudest = std::max_element(r.samples.begin(), r.samples.end(),
                                              [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_EQ(0.0f, loudest == r.samples.end() ? 0.0f : *loudest)
            << "sound at " << static_cast<double>(loudest - r.samples.begin()) / 2 / RATE << " s";
    }
}

}  // namespace
