/*
 * Tests failure reporting and the HTML log. A failed check reaches ReportFailure, which builds its
 * text with ComposeFailureText and writes it to HtmlLog. Outside an AssertThrowGuard execution
 * carries on, and inside one the failure also throws AssertionFailedException. Guards nest through
 * a depth counter that must come back down as the stack unwinds, and ChecksLoggedOnly hides the
 * guards for its own scope. The LogTest fixture swaps HtmlLog's clock for a fixed time so that
 * stamps are reproducible. The last test checks the limits on repeated reports, entry length and
 * file size.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Assert.h"
#include "core/Color.h"
#include "core/DataFolder.h"
#include "core/HtmlLog.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;

namespace {

// tm_year counts from 1900 and tm_mon from 0, hence the offsets; the weekday and day-of-year
// fields stay zero.
std::tm FixedTime(int year, int mon, int day, int h, int m, int s) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    return t;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed clock gives the same time stamps on every run, which the golden-file comparison
        // depends on.
        HtmlLog::SetClock([] { return FixedTime(2026, 12, 8, 9, 5, 3); });
    }
    // Clears the replacement clock so that the fixed time does not carry over into other tests.
    void TearDown() override { HtmlLog::SetClock(nullptr); }
};

TEST_F(LogTest, WholeLogMatchesGoldenFile) {
    LogCapture capture;
    // Open(true) recreates the log. The capture then holds the header, each entry, the failure
    // report and the footer written by Close, all compared as one text.
    HtmlLog::Open(true);
    HtmlLog::WriteLineColor("Application start!", "Green");
    // The markup characters in this entry must appear escaped in the file.
    HtmlLog::WriteLine("a <b> & c");
    ReportFailure("Error", "Sound devices not found", "shell/Sound.cpp", 42);
    HtmlLog::Close();
    EXPECT_EQ(capture.Text(), testing_support::ReadFile(testing_support::FixturePath("core/fixtures/log_golden.htm")));
}

TEST_F(LogTest, StampPadsEveryFieldAndKeepsFullYear) {
    // An early time in the first days of the year shows the zero padding of day, month, minute and
    // second, and the four-digit year.
    HtmlLog::SetClock([] { return FixedTime(2027, 1, 1, 0, 5, 7); });
    EXPECT_EQ(HtmlLog::TimeStamp(),
              "<B><Font Size = 2 Color = DarkGreen Face = Verdana><01.01.2027 - 00:05:07> \n</Font></B>");
}

TEST_F(LogTest, OpenWithoutRecreateAppendsSecondHeader) {
    LogCapture capture;
    HtmlLog::Open(true);
    // Open(false) does not truncate the log but still writes a header, so the capture holds two.
    HtmlLog::Open(false);
    const std::string header = "<Html><Title>Log File</Title>\r\n<Body BgColor = Cornsilk>\r\n";
    EXPECT_EQ(capture.Text(), header + header);
}

TEST(HtmlLogEscape, EscapesOnlyMarkupCharacters) {
    // Only <, > and & are replaced; quotes, newlines and bytes above 127 pass through unchanged.
    EXPECT_EQ(HtmlLog::Escape("<B>x & \"y\"\n\xE9</B>"), "&lt;B&gt;x &amp; \"y\"\n\xE9&lt;/B&gt;");
}

TEST(HtmlLogFile, EmptyDataFolderWritesToCurrentDirectory) {
    const std::string saved = dataFolder;
    dataFolder.clear();
    // With no data folder, the log file name has no directory part.
    EXPECT_EQ(HtmlLog::FileName(), "log.htm");
    dataFolder = saved;
}

TEST(HtmlLogFile, UnwritableFolderLosesEntrySilently) {
    const std::string saved = dataFolder;
    // Writing into a folder that cannot exist must not throw; the entry is simply dropped.
    dataFolder = "/nonexistent-folder-for-marivel/";
    EXPECT_NO_THROW(HtmlLog::WriteLine("lost"));
    EXPECT_NO_THROW(ReportFailure("Error", "lost too", __FILE__, __LINE__));
    dataFolder = saved;
}

TEST(Failure, ComposedText) {
    EXPECT_EQ(ComposeFailureText("Error", "Sound devices not found", "a/b.cpp", 7),
              "Error: Sound devices not found\n\na/b.cpp, line 7");
    // Paths relative to a build folder are named from the project's top.
    EXPECT_EQ(ComposeFailureText("Error", "x", "../../core/b.cpp", 7), "Error: x\n\ncore/b.cpp, line 7");
    // Only whole "./" and "../" steps are removed. A name that merely begins with dots, such as
    // "..b.cpp", is kept, and a path made only of ".." stays as given.
    EXPECT_EQ(ComposeFailureText("Error", "x", "./../a/..b.cpp", 7), "Error: x\n\na/..b.cpp, line 7");
    EXPECT_EQ(ComposeFailureText("Error", "x", "..", 7), "Error: x\n\n.., line 7");
}

TEST(Failure, OutsideGuardLogsAndCarriesOn) {
    LogCapture capture;
    bool reachedNext = false;
    // With no guard alive, the failed check is logged with its expression text and control reaches
    // the next statement.
    Assert(1 + 1 == 3);
    reachedNext = true;
    EXPECT_TRUE(reachedNext);
    EXPECT_EQ(capture.ErrorCount(), 1);
    EXPECT_TRUE(capture.Contains("Assertion failed: 1 + 1 == 3\n\n"));
}

TEST(Failure, InsideGuardThrowsAndDepthIsRestored) {
    LogCapture capture;
    std::string text;
    try {
        AssertThrowGuard guard;
        EXPECT_EQ(AssertThrowGuard::Depth(), 1);
        // The throw destroys the guard, so Depth is back at 0 by the time the handler runs.
        Assert(false);
        ADD_FAILURE() << "not thrown";
    } catch (const AssertionFailedException& e) {
        text = e.GetText();
        EXPECT_EQ(AssertThrowGuard::Depth(), 0);
    }
    // rfind from position 0 tests that the text begins with the prefix.
    EXPECT_EQ(text.rfind("Assertion failed: false\n\n", 0), 0u);
    EXPECT_EQ(capture.ErrorCount(), 1);
}

TEST(Failure, NestedGuardsUnwindToNearestHandler) {
    AssertThrowGuard outer;
    int depthInHandler = -1;
    try {
        AssertThrowGuard inner;
        // The exception passes the destroyed inner guard and is caught while the outer one is
        // still alive, so Depth in the handler is 1.
        ReportError("inner failure");
    } catch (const AssertionFailedException&) {
        depthInHandler = AssertThrowGuard::Depth();
    }
    EXPECT_EQ(depthInHandler, 1);
}

// Inside a guard (and quiet checks), a scope of checks logged only logs and carries on; a guard
// opened inside it throws again, and the outer guard throws once the scope ends.
TEST(Failure, ChecksLoggedOnlyCarryOnInsideAGuard) {
    LogCapture capture;
    AssertThrowGuard outer;
    QuietChecks quiet;
    bool reachedNext = false;
    {
        ChecksLoggedOnly logged;
        // ChecksLoggedOnly makes Depth read 0 for its scope, so the error below is only logged.
        EXPECT_EQ(AssertThrowGuard::Depth(), 0);
        ReportError("a picture cannot be read");
        reachedNext = true;
        EXPECT_THROW(
            {
                AssertThrowGuard inner;
                Assert(false);
            },
            AssertionFailedException);
    }
    EXPECT_TRUE(reachedNext);
    EXPECT_EQ(AssertThrowGuard::Depth(), 1);
    EXPECT_TRUE(capture.Contains("Error: a picture cannot be read"));
    // The two reports are the logged error and the Assert that failed inside the inner guard.
    EXPECT_EQ(capture.ErrorCount(), 2);
    // Once the scope has ended, the outer guard is in force again and a failed check throws.
    EXPECT_THROW(Assert(false), AssertionFailedException);
    EXPECT_EQ(capture.ErrorCount(), 2);
}

struct FailsInDestructor {
    // The check fails during stack unwinding, where a throw from a destructor would terminate the
    // program.
    ~FailsInDestructor() { Assert(false); }
};

TEST(Failure, CheckDuringUnwindingIsSilent) {
    LogCapture capture;
    AssertThrowGuard guard;
    try {
        FailsInDestructor f;
        throw std::runtime_error("unwinding");
    } catch (const std::runtime_error&) {
    }
    // A failure raised while unwinding is neither thrown nor logged.
    EXPECT_EQ(capture.ErrorCount(), 0);
}

TEST(Failure, LogNamesSourceFilesRelativeToTheProject) {
    testing_support::LogCapture capture;
    // An invalid color name makes Color report from its own source, which exposes the path form
    // that the log uses.
    Color::FromString("bad");
    const std::string text = capture.Text();
    EXPECT_NE(std::string::npos, text.find("\ncore/Color.cpp, line ")) << text;
    // The absolute source directory must not appear anywhere in the log text.
    EXPECT_EQ(std::string::npos, text.find(MARIVEL_SOURCE_DIR)) << text;
    // A compiler handed paths relative to the build folder: the steps up are dropped.
    for (const char* path : {"../../core/Color.cpp", "./core/Color.cpp", "core/Color.cpp"}) {
        EXPECT_EQ("E: t\n\ncore/Color.cpp, line 3", ComposeFailureText("E", "t", path, 3)) << path;
    }
}

// However much is reported, the log stays under its limit and says once that it stopped; an
// entry's text is cut; each fault and place is written once, and a place that reports ever new
// texts at most a hundred times.
TEST(HtmlLogFile, FloodsStayUnderTheLimitAndEachFaultIsWrittenOnce) {
    {
        LogCapture log;
        // The same text from the same place is written once, however often it is reported.
        for (int i = 0; i < 1000; ++i) ReportFailure("Error", "the same fault", __FILE__, __LINE__);
        EXPECT_EQ(log.ErrorCount(), 1);
        // New texts from one place are written a hundred times, fault 0 to fault 99, followed by
        // one notice of the rest: 1 + 100 + 1 entries.
        for (int i = 0; i < 1000; ++i) ReportFailure("Error", "fault " + std::to_string(i), __FILE__, __LINE__);
        EXPECT_EQ(log.ErrorCount(), 1 + 100 + 1);
        EXPECT_TRUE(log.Contains("are left out"));
        EXPECT_TRUE(log.Contains("fault 99\n"));
        EXPECT_FALSE(log.Contains("fault 100\n"));
    }
    {
        LogCapture log;
        // One oversize entry is cut, and the note that follows gives the number of bytes left out.
        HtmlLog::WriteLine(std::string(100000, 'x'));
        const std::string text = log.Text();
        EXPECT_LT(text.size(), HtmlLog::MAX_ENTRY_TEXT + 400);
        EXPECT_TRUE(log.Contains("(95904 more bytes left out)"));
    }
    LogCapture log;
    const std::string line(HtmlLog::MAX_ENTRY_TEXT, 'y');
    // Two thousand entries of maximum length go past MAX_FILE_SIZE, so writing stops near the
    // limit with a single notice.
    for (int i = 0; i < 2000; ++i) HtmlLog::WriteLine(line);
    // A short entry that would fit in what is left after the closing line is left out as well.
    HtmlLog::WriteLine("short");
    HtmlLog::Close();
    const std::string text = log.Text();
    EXPECT_LE(text.size(), static_cast<std::size_t>(HtmlLog::MAX_FILE_SIZE) + 1000);
    // The bounds let writing stop up to two entries short of the limit, plus the notice and the
    // closing lines.
    EXPECT_GT(text.size(), static_cast<std::size_t>(HtmlLog::MAX_FILE_SIZE) - 2 * HtmlLog::MAX_ENTRY_TEXT);
    EXPECT_EQ(testing_support::CountOf(text, "The log has reached its limit"), 1);
    EXPECT_EQ(text.find("short"), std::string::npos);
    // Even after the limit was reached, Close still ends the file with the closing tags.
    EXPECT_EQ(text.substr(text.size() - 17), "</Body> </Html>\r\n");
    // An emptied log takes entries again.
    LogCapture again;
    HtmlLog::WriteLine("after");
    EXPECT_TRUE(again.Contains("after"));
}

}  // namespace
