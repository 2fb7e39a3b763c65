#pragma once
// Game folders for headless runs of the game program: a copy of the content in a fresh temporary
// folder (removed at the test's end, see MakeTempDir) with the test's own files over it, runs there
// with a fixed step and seed, scripted input and a screenshot, and the log and profile they leave.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/ScreenCompare.h"

namespace testing_support {

// Skips the test when the game program is not built. The fixtures of program runs derive from it
// (and return from their own SetUp when IsSkipped()).
class ProgramTest : public testing::Test {
protected:
    void SetUp() override;
};

// The game program's arguments for one run; what is not set is not passed.
class RunOptions {
public:
    // Arguments before the options ("/screensaver").
    RunOptions& First(const std::vector<std::string>& arguments);
    RunOptions& Step(int milliseconds);
    RunOptions& Seed(int seed);
    RunOptions& Frames(int frames);
    RunOptions& Events(const std::string& path);
    RunOptions& Screenshot(const std::string& path);
    // The frames keep to the sound output's clock, as the ear hears them (with a step), and a
    // recording to the frames.
    RunOptions& RealTime();
    // The CPU time of every presented frame written to the file (with RealTime, also its second of
    // the sound output).
    RunOptions& FrameTimes(const std::string& path);
    // Every sound played or stopped, written to the file (see --sound-log).
    RunOptions& SoundLog(const std::string& path);
    // Every frame rasterised, for a run whose frames are read as it draws them (a preloaded
    // library): by default only those written as pictures are (--shots-only).
    RunOptions& EveryFrameRasterised();
    std::vector<std::string> Arguments() const;

private:
    std::vector<std::string> _first;
    std::vector<std::string> _options;
    bool _everyFrame = false;
};

// The data home to give a run in a game folder where the profile's path shows in a picture: the
// folder's root reached from the program's working folder (data/), a path that is the same wherever
// the temporary folder lies, so that the texts naming it wrap alike in every run.
const std::string SHOWN_HOME = "/proc/self/cwd/../";

// A copy of the game's content to run the program on, and the data home of its runs.
class GameFolder {
public:
    // data/ of the source tree copied to data/ of a fresh temporary folder; a shared one outlives
    // the test that makes it (see MakeSharedTempDir).
    explicit GameFolder(const std::string& hint, bool shared = false);

    // Over the copy: the text as the file at the path relative to data/, or a file copied there.
    void Write(const std::string& relative, const std::string& text) const;
    void CopyIn(const std::string& file, const std::string& relative) const;
    // The developer menu at once, as the game shows it on F12 when Values::DEV is true.
    void StartOnMenu() const;
    // A settings.ini that keeps the profile under the data home and starts a fresh log, with dev.
    void WriteSettings(bool dev) const;
    // "dev=false" of the copied settings.ini made "dev=true": the developer's keys and menu.
    testing::AssertionResult EnableDeveloperKeys() const;

    // The profile folder under a data home (root unless another is named), its log and its profile.
    std::string Profile(const std::string& home = std::string()) const;
    std::string Log(const std::string& home = std::string()) const;
    std::string Stored(const std::string& home = std::string()) const;
    // The log holds no error; otherwise the failure shows it.
    testing::AssertionResult LogIsClean(const std::string& home = std::string()) const;

    // root + name + ".txt" holding the events; gives its path.
    std::string Events(const std::string& name, const std::string& events) const;
    // Runs the program in the game folder over the data home (root unless named): its exit code,
    // -1 when it does not start or hangs.
    int Run(const RunOptions& options, const std::string& home = std::string()) const;
    // A run of the events (written to <name>.txt) with a screenshot root + name + ".png", which it
    // gives; the run must end with 0.
    std::string RunShot(const std::string& name, const std::string& events, RunOptions options,
                        const std::string& home = std::string()) const;
    // Runs the program as Run does with SDL's disk audio driver, which writes the mixed sound
    // (44100 Hz, float stereo) to the file named; the exit code, -1 when it does not start or hangs.
    int RunRecorded(const RunOptions& options, const std::string& recording,
                    const std::string& home = std::string()) const;

    const std::string root;  // the temporary folder, the data home of the runs, ends with '/'
    const std::string data;  // root + "data/", the game folder
};

// The texts of a log's error entries, in order.
std::vector<std::string> LogErrors(const std::string& log);

// Of a stored profile's text: the value of the first variable of the name (a player's or the
// globals'), empty when missing; as an int (-1 when missing); a float's number before the slash
// ("1.500000e+001/0x41700000", -1 when missing); and the whole element of the variable inside the
// part that starts with opening, up to its first closing tag (empty when missing).
std::string StoredValue(const std::string& stored, const std::string& name);
int StoredInt(const std::string& stored, const std::string& name);
double StoredFloat(const std::string& stored, const std::string& name);
std::string StoredVariable(const std::string& stored, const std::string& opening, const std::string& name);

// The screenshot matches the reference within the tolerance (see CompareWithReference); the failure
// names the reference and gives the comparison's report.
testing::AssertionResult LooksLike(const std::string& shot, const std::string& reference, int tolerance,
                                   std::size_t outliers, const PixelRegion& region = PixelRegion());

}  // namespace testing_support
