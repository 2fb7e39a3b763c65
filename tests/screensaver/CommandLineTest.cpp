// The screensaver command line: every request is told from the line as one whole text.
#include <gtest/gtest.h>

#include "screensaver/CommandLine.h"

using screensaver::WindowHandle;

namespace {

// None stands for a line that no parser accepts.
enum class Request { None, Options, Run, Preview, Password };

// Gives each request a word, so a failed comparison prints words rather than enum values. The
// default branch covers None.
const char* Name(Request r) {
    switch (r) {
        case Request::Options: return "options";
        case Request::Run: return "run";
        case Request::Preview: return "preview";
        case Request::Password: return "password";
        default: return "none";
    }
}

// Which parsers accept the line (at most one may), and the handle the accepting one wrote.
struct Answer {
    Request request = Request::None;
    // 77 is the sentinel the cases expect whenever no parser writes a handle.
    WindowHandle handle = 77;
    // Counts the parsers that returned true; more than one would make a line ambiguous.
    int accepted = 0;
};

// Runs all four parsers on the same line in a fixed order, and the last one that accepts sets the
// request. Every parser that takes a handle writes into one shared variable. A parser that rejects
// the line but still writes the handle would move it off 77 and fail the case.
Answer Ask(const std::string& line) {
    Answer answer;
    WindowHandle handle = 77;
    auto note = [&answer](bool accepted, Request request) {
        if (!accepted) return;
        answer.request = request;
        ++answer.accepted;
    };
    note(screensaver::ParseConfigSwitch(line, handle), Request::Options);
    // The run switch takes no handle, so it cannot disturb the shared value.
    note(screensaver::IsRunSwitch(line), Request::Run);
    note(screensaver::ParsePreviewSwitch(line, handle), Request::Preview);
    note(screensaver::ParsePasswordSwitch(line, handle), Request::Password);
    answer.handle = handle;
    return answer;
}

}  // namespace

TEST(CommandLineTest, EachLineIsOneRequestOrNone) {
    struct Case {
        const char* line;
        Request request;
        WindowHandle handle;  // 77: left as it was
    };
    // An empty line counts as the options request with handle 0, the same as a bare "/c". A
    // trailing blank, a leading zero or a value above 4294967295 makes the whole line no request
    // at all.
    const Case cases[] = {
        {"", Request::Options, 0},
        {"/c", Request::Options, 0},
        {"-C", Request::Options, 0},
        {"/c:1234", Request::Options, 1234},
        {"/c 1234", Request::Options, 1234},
        {"-C:0", Request::Options, 0},
        {"/c:", Request::None, 77},
        {"/cx", Request::None, 77},
        {"/c:12a", Request::None, 77},
        {"/c:1234 ", Request::None, 77},
        {"/s", Request::Run, 77},
        {"-S", Request::Run, 77},
        {"/s ", Request::None, 77},
        {"/screensaver", Request::None, 77},
        {"s", Request::None, 77},
        {"/p 4567", Request::Preview, 4567},
        {"/P:4567", Request::Preview, 4567},
        {"-l 4567", Request::Preview, 4567},
        {"/p 4294967295", Request::Preview, 4294967295u},
        {"/p 0x1e00007", Request::Preview, 0x1e00007},
        {"-l:0X1E00007", Request::Preview, 0x1e00007},
        {"/c 0x1e00007", Request::Options, 0x1e00007},
        {"/p 0x", Request::None, 77},
        {"/p 4567 ", Request::None, 77},
        {"/p 04567", Request::None, 77},
        {"/p 0123", Request::None, 77},
        {"/p ", Request::None, 77},
        {"/p  ", Request::None, 77},
        {"/p 4294967296", Request::None, 77},
        {"/p-4567", Request::None, 77},
        {"+p 4567", Request::None, 77},
        {"/a 12", Request::Password, 12},
        {"/A:12", Request::Password, 12},
        {"/a", Request::None, 77},
        {"/x 12", Request::None, 77},
    };
    for (const Case& c : cases) {
        const Answer answer = Ask(c.line);
        // Checked for every line, whatever its expected request, so an overlap between parsers is
        // caught even when the last parser's answer happens to match.
        EXPECT_LE(answer.accepted, 1) << '"' << c.line << '"';
        EXPECT_EQ(Name(c.request), std::string(Name(answer.request))) << '"' << c.line << '"';
        EXPECT_EQ(c.handle, answer.handle) << '"' << c.line << '"';
    }
}

// Decimal as the screensaver protocol gives it, hexadecimal as X11's tools (xwininfo) print window
// ids: the same ids either way, up to X11's largest.
TEST(CommandLineTest, WindowHandleIsAStrictDecimalOrHexadecimalUpToX11sLargestId) {
    const std::pair<const char*, WindowHandle> good[] = {
        {"0", 0},           {"7", 7},       {"4567", 4567},         {"100000000", 100000000}, {"999999999", 999999999},
        {"1000000000", 1000000000}, {"4294967295", 0xffffffffu}, {"0x1e00007", 0x1e00007}, {"0X1E00007", 0x1e00007},
        {"0x10", 16}, {"0x0", 0}, {"0xffffffff", 0xffffffffu}, {"0x000000010", 16}};
    for (const auto& g : good) {
        WindowHandle handle = 77;
        EXPECT_TRUE(screensaver::ParseWindowHandle(g.first, handle)) << g.first;
        EXPECT_EQ(g.second, handle) << g.first;
    }
    // Leading zeros are refused in decimal ("00", "01"), yet "0x000000010" is accepted, so zeros
    // after the hex prefix are allowed. "4294967296" and "0x100000000" are both 2^32, one past the
    // largest id.
    for (const char* bad : {"", "00", "01", "4294967296", "9999999999", "42949672950", "12a", "-1", "+1", " 1", "1 ",
                            "0x", "0x1g", "0x100000000", "0x123456789", "0x 1", "x10", "00x10"}) {
        // The 77 checked afterwards shows that a refused text leaves the handle untouched.
        WindowHandle handle = 77;
        EXPECT_FALSE(screensaver::ParseWindowHandle(bad, handle)) << '"' << bad << '"';
        EXPECT_EQ(77u, handle) << '"' << bad << '"';
    }
}

TEST(CommandLineTest, ArgumentsAreJoinedWithSingleBlanks) {
    const char* none[] = {"marivel-screensaver"};
    const char* trailing[] = {"marivel-screensaver", "/s", ""};
    const char* handle[] = {"marivel-screensaver", "/p", "4567"};
    // The arguments after the first entry are joined, so a count of 1 gives an empty line, and a
    // count of 0 gives one too.
    EXPECT_EQ("", screensaver::JoinCommandLine(1, none));
    EXPECT_EQ("", screensaver::JoinCommandLine(0, none));
    // An empty last argument still adds its blank, giving "/s ", which the run parser refuses.
    EXPECT_EQ("/s ", screensaver::JoinCommandLine(3, trailing));
    EXPECT_EQ("/p 4567", screensaver::JoinCommandLine(3, handle));
}
