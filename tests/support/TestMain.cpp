// Test entry: every test program writes its log and files into a fresh folder of its own.
#include <gtest/gtest.h>

#include <clocale>

#include "core/Assert.h"
#include "core/DataFolder.h"
#include "tests/support/TestSupport.h"

namespace {

// Reports written once a run are written again in every test; a test's temporary folders go when
// it passed.
class EachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { ForgetReportedFailures(); }
    void OnTestEnd(const testing::TestInfo& test) override {
        testing_support::SettleTempDirs(false, !test.result()->Failed());
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    dataFolder = testing_support::MakeSharedTempDir("data");
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new EachTest);
    const int result = RUN_ALL_TESTS();
    testing_support::SettleTempDirs(true, result == 0);
    return result;
}
