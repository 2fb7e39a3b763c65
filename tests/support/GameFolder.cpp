/*
 * Builds the game program's command lines and runs it on a private copy of the source tree's data
 * folder. RunOptions collects arguments in the order its setters are called, after those given to
 * First, and adds --shots-only unless every frame is to be rasterised. GameFolder copies data/
 * into a fresh temporary root and lets a test overwrite files there. It runs the program with
 * data/ as the game folder and root, or another home, as the data home, then reads back the log
 * and Storage.xml the run leaves. The free functions pick values out of those texts by plain
 * string search.
 */
#include "tests/support/GameFolder.h"

#include <filesystem>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

void ProgramTest::SetUp() {
    // GTEST_SKIP here marks the test skipped but cannot stop a deriving fixture's SetUp, which
    // must check IsSkipped itself.
    if (!FileExists(ProgramPath())) GTEST_SKIP() << "not built: " << ProgramPath();
}

RunOptions& RunOptions::First(const std::vector<std::string>& arguments) {
    // Replaces any earlier First arguments; they come before every option whenever First is
    // called.
    _first = arguments;
    return *this;
}

RunOptions& RunOptions::Step(int milliseconds) {
    // Each setter appends its flag and value, so calling one twice passes the flag twice, in call
    // order.
    _options.insert(_options.end(), {"--fixed-step", std::to_string(milliseconds)});
    return *this;
}

RunOptions& RunOptions::Seed(int seed) {
    _options.insert(_options.end(), {"--seed", std::to_string(seed)});
    return *this;
}

RunOptions& RunOptions::Frames(int frames) {
    _options.insert(_options.end(), {"--frames", std::to_string(frames)});
    return *this;
}

RunOptions& RunOptions::Events(const std::string& path) {
    _options.insert(_options.end(), {"--events", path});
    return *this;
}

RunOptions& RunOptions::Screenshot(const std::string& path) {
    _options.insert(_options.end(), {"--screenshot", path});
    return *this;
}

RunOptions& RunOptions::RealTime() {
    _options.push_back("--real-time");
    return *this;
}

RunOptions& RunOptions::FrameTimes(const std::string& path) {
    _options.insert(_options.end(), {"--frame-times", path});
    return *this;
}

RunOptions& RunOptions::SoundLog(const std::string& path) {
    _options.insert(_options.end(), {"--sound-log", path});
    return *this;
}

RunOptions& RunOptions::EveryFrameRasterised() {
    _everyFrame = true;
    return *this;
}

std::vector<std::string> RunOptions::Arguments() const {
    std::vector<std::string> arguments = _first;
    arguments.insert(arguments.end(), _options.begin(), _options.end());
    // --shots-only goes last, after every option set.
    if (!_everyFrame) arguments.push_back("--shots-only");
    return arguments;
}

GameFolder::GameFolder(const std::string& hint, bool shared)
    : root(shared ? MakeSharedTempDir(hint) : MakeTempDir(hint)), data(root + "data/") {
    // MARIVEL_SOURCE_DIR is a string literal joined to "/data" at compile time;
    // std::filesystem::copy throws on failure, so the constructor does not return over a failed
    // copy.
    std::filesystem::copy(MARIVEL_SOURCE_DIR "/data", data, std::filesystem::copy_options::recursive);
}

void GameFolder::Write(const std::string& relative, const std::string& text) const { WriteFile(data + relative, text); }

void GameFolder::CopyIn(const std::string& file, const std::string& relative) const {
    // overwrite_existing lets a test replace a file that came with the copy of data/.
    std::filesystem::copy_file(file, data + relative, std::filesystem::copy_options::overwrite_existing);
}

void GameFolder::StartOnMenu() const {
    Write("start0.lua", "dofile(\"menu.lua\")\n");
    Write("start.lua", "ShowMenu()\n");
}

void GameFolder::WriteSettings(bool dev) const {
    // Replaces the whole settings.ini; only the dev value differs between the two texts.
    Write("settings.ini", std::string("path=.\nuseAppData=true\nrecreateLog=true\ndev=") + (dev ? "true" : "false") +
                              "\nadvertisement=false\nadVisible=true\n");
}

testing::AssertionResult GameFolder::EnableDeveloperKeys() const {
    std::string settings = ReadFile(data + "settings.ini");
    // Only the first "dev=false" changes; 9 is its length, replaced by "dev=true". Without it the
    // failure shows the whole file.
    const std::size_t dev = settings.find("dev=false");
    if (dev == std::string::npos) return testing::AssertionFailure() << "no dev=false in settings.ini:\n" << settings;
    settings.replace(dev, 9, "dev=true");
    Write("settings.ini", settings);
    return testing::AssertionSuccess();
}

// An empty home means root, the data home runs get unless another is named.
std::string GameFolder::Profile(const std::string& home) const { return ProfileFolder(home.empty() ? root : home); }

std::string GameFolder::Log(const std::string& home) const { return ReadFile(Profile(home) + "log.htm"); }

std::string GameFolder::Stored(const std::string& home) const { return ReadFile(Profile(home) + "Storage.xml"); }

testing::AssertionResult GameFolder::LogIsClean(const std::string& home) const {
    const std::string log = Log(home);
    // Any "ERROR" anywhere in the log fails, with the whole log as the message.
    if (log.find("ERROR") == std::string::npos) return testing::AssertionSuccess();
    return testing::AssertionFailure() << log;
}

std::string GameFolder::Events(const std::string& name, const std::string& events) const {
    WriteFile(root + name + ".txt", events);
    return root + name + ".txt";
}

int GameFolder::Run(const RunOptions& options, const std::string& home) const {
    return RunProgram(data, home.empty() ? root : home, options.Arguments());
}

int GameFolder::RunRecorded(const RunOptions& options, const std::string& recording, const std::string& home) const {
    // Two extra environment entries select SDL's disk audio driver and the file it writes.
    ProgramRun run(data, home.empty() ? root : home, options.Arguments(), std::string(),
                   {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + recording});
    // A recording keeps to the frames (see RunOptions::RealTime), so a busy machine makes it slow.
    return run.Started() ? run.Wait(1200) : -1;
}

std::string GameFolder::RunShot(const std::string& name, const std::string& events, RunOptions options,
                                const std::string& home) const {
    const std::string shot = root + name + ".png";
    // options is a copy, so adding Events and Screenshot leaves the caller's unchanged; EXPECT_EQ
    // does not end the test, so the shot's path is returned even after a failed run.
    EXPECT_EQ(0, Run(options.Events(Events(name, events)).Screenshot(shot), home)) << name;
    return shot;
}

std::vector<std::string> LogErrors(const std::string& log) {
    const std::string head = "ERROR : </B></Font><Font Size = 2 Color = Black Face = Verdana>";
    std::vector<std::string> errors;
    // Each search starts one past the last match, so every entry is found, in order.
    for (std::size_t at = log.find(head); at != std::string::npos; at = log.find(head, at + 1)) {
        const std::size_t from = at + head.size();
        // The text runs to the next "</Font>"; if none follows, npos minus from exceeds the rest
        // and substr takes the log to its end.
        errors.push_back(log.substr(from, log.find("</Font>", from) - from));
    }
    return errors;
}

std::string StoredValue(const std::string& stored, const std::string& name) {
    // The space after the closing quote keeps a name from matching a longer one it begins, such as
    // "a" in "ab".
    const std::size_t at = stored.find("<Variable name=\"" + name + "\" ");
    if (at == std::string::npos) return std::string();
    const std::size_t value = stored.find(" value=\"", at);
    if (value == std::string::npos) return std::string();
    // 8 is the length of ` value="`; the value runs to the next quote.
    const std::size_t from = value + 8;
    return stored.substr(from, stored.find('"', from) - from);
}

int StoredInt(const std::string& stored, const std::string& name) {
    const std::string value = StoredValue(stored, name);
    // -1 stands for a missing variable, so a stored -1 reads the same as none.
    return value.empty() ? -1 : std::stoi(value);
}

double StoredFloat(const std::string& stored, const std::string& name) {
    const std::string value = StoredValue(stored, name);
    // Only the text before '/' is parsed: "1.500000e+001/0x41700000" gives 15.
    return value.empty() ? -1.0 : std::stod(value.substr(0, value.find('/')));
}

std::string StoredVariable(const std::string& stored, const std::string& opening, const std::string& name) {
    const std::size_t part = stored.find(opening);
    if (part == std::string::npos) return "";
    // The search ends at the first closing tag after opening, so a variable of the name in a later
    // part is not taken.
    const std::size_t end = stored.find("</", part);
    const std::size_t at = stored.find("<Variable name=\"" + name + "\"", part);
    if (at == std::string::npos || at > end) return "";
    // The element from its start up to and including "/>".
    return stored.substr(at, stored.find("/>", at) + 2 - at);
}

testing::AssertionResult LooksLike(const std::string& shot, const std::string& reference, int tolerance,
                                   std::size_t outliers, const PixelRegion& region) {
    const ScreenComparison comparison = CompareWithReference(shot, reference, tolerance, outliers, region);
    // A match also carries the report as its message.
    if (comparison.matches) return testing::AssertionSuccess() << comparison.report;
    return testing::AssertionFailure() << reference << ": " << comparison.report;
}

}  // namespace testing_support
