// Test entry: every test program writes its log and files into a fresh folder of its own.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "core/Assert.h"
#include "core/DataFolder.h"
#include "tests/support/TestSupport.h"

namespace {

// Reports written once a run are written again in every test; a test's temporary folders go at
// its end. With MARIVEL_NO_SKIP set (tools/run-tests.sh), a skipped test fails the program: what
// the test needs is there, so a skip hides a fault.
class EachTest : public testing::EmptyTestEventListener {
public:
    int skipped = 0;

private:
    void OnTestStart(const testing::TestInfo&) override { ForgetReportedFailures(); }
    void OnTestEnd(const testing::TestInfo& test) override {
        testing_support::SettleTempDirs(false, !test.result()->Failed());
        if (test.result()->Skipped() && testing_support::EnvironmentSet("MARIVEL_NO_SKIP")) {
            ++skipped;
            std::printf("Skipped where nothing may be: %s.%s\n", test.test_suite_name(), test.name());
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    dataFolder = testing_support::MakeSharedTempDir("data");
    testing::InitGoogleTest(&argc, argv);
    EachTest* const each = new EachTest;
    testing::UnitTest::GetInstance()->listeners().Append(each);
    const int result = RUN_ALL_TESTS() != 0 || each->skipped > 0 ? 1 : 0;
    testing_support::SettleTempDirs(true, result == 0);
    return result;
}
