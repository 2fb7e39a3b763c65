// The test entry (tests/support/TestMain.cpp) as the test runs rely on it: a test's temporary
// folders go at its end, pass or fail, and where MARIVEL_NO_SKIP is set a skipped test fails its
// program. Each case runs this program again on one disabled case, in a temporary folder of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace {

// The cases run only when this program starts itself on them.
TEST(TestEntryCase, DISABLED_FailsWithFilesInItsFolder) {
    testing_support::WriteFile(testing_support::MakeTempDir("failing") + "shot.png", "picture");
    FAIL() << "failing on purpose";
}

TEST(TestEntryCase, DISABLED_IsSkipped) { GTEST_SKIP() << "skipped on purpose"; }

// This program on the case with TMPDIR the folder and the environment entries given: its exit code.
int RunCase(const std::string& name, const std::string& tmp, const std::vector<std::string>& env) {
    std::vector<std::string> entries = env;
    entries.push_back("TMPDIR=" + tmp);
    return testing_support::RunTestCases("TestEntryCase." + name, entries, tmp + "../", tmp + "../out.txt");
}

// The names in a folder.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

}  // namespace

TEST(TestEntry, AFailedTestLeavesNoFolderBehind) {
    const std::string tmp = testing_support::MakeTempDir("entry") + "tmp/";
    std::filesystem::create_directory(tmp);
    EXPECT_EQ(1, RunCase("DISABLED_FailsWithFilesInItsFolder", tmp, {"MARIVEL_KEEP_TEST_FILES="}));
    EXPECT_EQ(std::vector<std::string>(), Names(tmp)) << testing_support::ReadFile(tmp + "../out.txt");
    // Kept for a look when asked.
    EXPECT_EQ(1, RunCase("DISABLED_FailsWithFilesInItsFolder", tmp, {"MARIVEL_KEEP_TEST_FILES=1"}));
    const std::vector<std::string> kept = Names(tmp);
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const std::string& name) {
        return name.rfind("marivel-failing-", 0) == 0;
    })) << testing_support::ReadFile(tmp + "../out.txt");
}

TEST(TestEntry, ASkippedTestFailsItsProgramWhereNothingMaySkip) {
    const std::string tmp = testing_support::MakeTempDir("entry") + "tmp/";
    std::filesystem::create_directory(tmp);
    EXPECT_EQ(0, RunCase("DISABLED_IsSkipped", tmp, {"MARIVEL_NO_SKIP="}));
    EXPECT_EQ(1, RunCase("DISABLED_IsSkipped", tmp, {"MARIVEL_NO_SKIP=1"}));
    const std::string output = testing_support::ReadFile(tmp + "../out.txt");
    EXPECT_NE(std::string::npos, output.find("Skipped where nothing may be: TestEntryCase.DISABLED_IsSkipped"))
        << output;
}
