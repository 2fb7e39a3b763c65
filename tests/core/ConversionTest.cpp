/*
 * Table-driven tests of text conversion: Int, Float and Bool parsing and formatting, string
 * helpers, Windows-1251 and UTF-8 conversion, and cleanup of player names. Each row holds an
 * input, the expected result and, for rejected input, the id or text of the check that must fail.
 * That report is looked up through Reported in a fresh LogCapture. Int::Parse accepts only the
 * form ToString writes, and faulty input is reported once and still yields a bounded value. The
 * exact float form pairs a decimal image with the raw bit pattern, so values come back bit for
 * bit.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/Bool.h"
#include "core/CodePage.h"
#include "core/Float.h"
#include "core/Int.h"
#include "core/PlayerName.h"
#include "core/String.h"
#include "tests/core/CheckReports.h"
#include "tests/core/FloatBits.h"

using check_reports::Reported;
using float_bits::Bits;
using float_bits::FromBits;
using testing_support::LogCapture;

namespace {

// A row: the text, the expected value, and the check it must report (none when accepted).
struct IntCase {
    // The text handed to Int::Parse.
    const char* text;
    // The expected result, compared only when report is null.
    int value;
    // The check expected to fail; null means the text must parse with no report at all.
    const char* report;
};

}  // namespace

TEST(IntConversion, ToStringAndLength) {
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "0"}, {7, "7"}, {-7, "-7"}, {-10, "-10"}, {10, "10"},
                 {Int::MAX_VALUE, "2147483647"}, {Int::MIN_VALUE, "-2147483648"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Int::ToString(c.value), c.text);
        EXPECT_EQ(Int::GetStringLength(c.value), static_cast<int>(std::strlen(c.text))) << c.text;
    }
    // ToStringPositive writes nothing for 0, unlike ToString.
    EXPECT_EQ(Int::ToStringPositive(0), "");
    EXPECT_EQ(Int::ToStringPositive(1203), "1203");
    EXPECT_EQ(Int::ToHexString(255), "000000FF");
    // The hex form is always eight zero-padded digits of the two's-complement bits.
    EXPECT_EQ(Int::ToHexString(-1), "FFFFFFFF");
    EXPECT_EQ(Int::ToHexString(-2), "FFFFFFFE");
}

TEST(IntConversion, ParseAcceptsOnlyTheCanonicalForm) {
    // Overflow is caught before the last digit is added. For "2147483648", value 214748364 is
    // above (2147483647 - 8) / 10 = 214748363.
    const IntCase cases[] = {
        {"0", 0, nullptr},
        {"-2147483648", Int::MIN_VALUE, nullptr},
        {"2147483647", Int::MAX_VALUE, nullptr},
        {"-15", -15, nullptr},
        {"2147483648", Int::MAX_VALUE, "value <= (MAX_VALUE - d) / 10"},
        {"-2147483649", Int::MIN_VALUE, "value >= (MIN_VALUE + d) / 10"},
        {"-0", 0, "1-upto-i-and-i-upto-9"},
        {"007", 0, "image-is-to-string-value"},
        {"00", 0, "image-is-to-string-value"},
        {"+5", 0, "1-upto-i-and-i-upto-9"},
        {" 5", 0, "1-upto-i-and-i-upto-9"},
        {"5 ", 0, "0-upto-i-and-i-upto-9"},
        {"1e3", 0, "0-upto-i-and-i-upto-9"},
        {"", 0, "i-not-image-end"},
        {"-", 0, "i-not-image-end"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each row, so that each row's reports are judged alone.
        LogCapture capture;
        const int value = Int::Parse(c.text);
        if (c.report) {
            EXPECT_TRUE(Reported(capture, c.report)) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(capture.ErrorCount(), 0) << c.text;
        }
    }
    // Leading zeros and a lone zero with a sign fail the final comparison too.
    LogCapture capture;
    // "-0" and "007" fail the final comparison of the text with ToString of the value, as well as
    // any check they failed earlier.
    Int::Parse("-0");
    Int::Parse("007");
    EXPECT_TRUE(capture.Failed("image-is-to-string-value"));
}

TEST(IntConversion, AFaultyNumberIsClampedOrCutWithOneReport) {
    // Each faulty number still returns a usable value with exactly one report. Overflow clamps to
    // the nearest limit, even across a million digits. A non-digit ends the number, so "1e9" gives
    // 1 and "12" followed by letters gives 12.
    const struct {
        std::string text;
        int value;
    } cases[] = {
        {"2147483648", Int::MAX_VALUE},
        {"99999999999", Int::MAX_VALUE},
        {"-99999999999", Int::MIN_VALUE},
        {std::string(1000000, '9'), Int::MAX_VALUE},
        {"1e9", 1},
        {"1e30", 1},
        {"12" + std::string(100000, 'x'), 12},
        {"007", 0},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        EXPECT_EQ(Int::Parse(c.text), c.value) << c.text.substr(0, 20);
        EXPECT_EQ(capture.ErrorCount(), 1) << c.text.substr(0, 20);
    }
}

TEST(FloatConversion, ALongDecimalIsReportedOnceAndStaysInRange) {
    LogCapture capture;
    // A million integer digits saturate at FLT_MAX with a single report.
    EXPECT_EQ(Float::Parse(std::string(1000000, '9') + ".5"), FLT_MAX);
    EXPECT_EQ(capture.ErrorCount(), 1);
    LogCapture fraction;
    // A million fraction digits still come close to one third, with one report rather than one for
    // each extra digit.
    EXPECT_NEAR(Float::Parse("0." + std::string(1000000, '3')), 1.0f / 3.0f, 1e-7f);
    EXPECT_EQ(fraction.ErrorCount(), 1);
}

TEST(IntConversion, ParseHexTable) {
    const struct {
        const char* text;
        std::uint32_t value;
        const char* report;
    } cases[] = {
        {"ff", 255, nullptr},
        {"FF", 255, nullptr},
        {"00000000FF", 255, nullptr},
        {"FFFFFFFF", 0xFFFFFFFFu, nullptr},
        {"1FFFFFFFF", 0xFFFFFFFFu, "value-0-x-f-0000000-is-0"},
        {"0x10", 0x10, "false"},
        {"-1", 1, "false"},
        {"", 0, "i-not-image-end"},
    };
    // Upper- and lower-case digits and leading zeros are accepted. A value needing more than 32
    // bits reports and yields 0xFFFFFFFF.
    for (const auto& c : cases) {
        LogCapture capture;
        EXPECT_EQ(Int::ParseHex(c.text), c.value) << c.text;
        if (c.report) {
            EXPECT_TRUE(Reported(capture, c.report)) << c.text;
        } else {
            EXPECT_EQ(capture.ErrorCount(), 0) << c.text;
        }
    }
}

TEST(BoolConversion, OnlyTheExactWords) {
    EXPECT_EQ(Bool::ToString(true), "true");
    EXPECT_EQ(Bool::ToString(false), "false");
    LogCapture clean;
    EXPECT_TRUE(Bool::Parse("true"));
    EXPECT_FALSE(Bool::Parse("false"));
    EXPECT_TRUE(Bool::ParseZeroOne("1"));
    EXPECT_FALSE(Bool::ParseZeroOne("0"));
    EXPECT_EQ(clean.ErrorCount(), 0);
    // Parse accepts only the exact lower-case words. Capitals, a leading space, a digit or empty
    // text each report and give false.
    for (const char* bad : {"True", " true", "1", ""}) {
        LogCapture capture;
        EXPECT_FALSE(Bool::Parse(bad));
        EXPECT_TRUE(Reported(capture, "false")) << bad;
    }
    // ParseZeroOne accepts only "0" and "1"; a word or a multi-digit text is refused.
    for (const char* bad : {"true", "2", "01"}) {
        LogCapture capture;
        EXPECT_FALSE(Bool::ParseZeroOne(bad));
        EXPECT_TRUE(Reported(capture, "false")) << bad;
    }
}

TEST(FloatConversion, ExponentHasThreeDigits) {
    // The exponent is signed and padded to three digits even when it is zero, where printf's %e
    // may write just two.
    EXPECT_EQ(Float::ToStringE(1.0f), "1.000000e+000");
    EXPECT_EQ(Float::ToStringE(0.5f), "5.000000e-001");
    EXPECT_EQ(Float::ToStringE(0.0f), "0.000000e+000");
    EXPECT_EQ(Float::ToStringE(-1.5e30f), "-1.500000e+030");
    // ToString adds "/0x" and the eight hex digits of the bit pattern after the E form.
    EXPECT_EQ(Float::ToString(1.0f), "1.000000e+000/0x3F800000");
    EXPECT_EQ(Float::ToString(0.5f), "5.000000e-001/0x3F000000");
}

TEST(FloatConversion, ExactFormRoundTripsBitForBit) {
    const std::uint32_t patterns[] = {
        0x3F800000u,  // 1.0
        Bits(0.1f),
        0x7FC00001u,  // a quiet NaN with payload
        0xFFC00000u,  // a negative NaN
        0x00000001u,  // the smallest denormal
        0x80000000u,  // -0.0
        0x7F800000u,  // infinity
        0x7F7FFFFFu,  // the largest float
    };
    // Each pattern must come back with identical bits: NaNs with payload and sign, -0.0, a
    // denormal and infinity. A decimal image alone could not give that.
    for (std::uint32_t bits : patterns) {
        LogCapture capture;
        const std::string text = Float::ToString(FromBits(bits));
        EXPECT_EQ(Bits(Float::Parse(text)), bits) << text;
        EXPECT_EQ(capture.ErrorCount(), 0) << text;
        // The last eleven characters are "/0x" and the same eight digits that Int::ToHexString
        // gives for the bits.
        EXPECT_EQ(text.substr(text.size() - 11), "/0x" + Int::ToHexString(static_cast<int>(bits)));
    }
    EXPECT_EQ(Float::ToString(FromBits(1)), "1.401298e-045/0x00000001");
    EXPECT_EQ(Float::Parse("1.000000e+000/0x3F800000"), 1.0f);
}

TEST(FloatConversion, ExactFormTrustsTheBitsAndComparesTheText) {
    LogCapture capture;
    // The bits after the slash decide the value. The decimal part is only compared with ToStringE
    // of that value, here 2.0 against 1.0, and a mismatch reports.
    EXPECT_EQ(Float::Parse("2.000000e+000/0x3F800000"), 1.0f);
    EXPECT_TRUE(capture.Failed("float-image-is-to-string-e-value"));
    LogCapture twoDigits;
    // A two-digit exponent differs from ToStringE's three digits, so it reports too, while the
    // value still comes from the bits.
    EXPECT_EQ(Float::Parse("1.000000e+00/0x3F800000"), 1.0f);
    EXPECT_TRUE(twoDigits.Failed("float-image-is-to-string-e-value"));
}

TEST(FloatConversion, DecimalFormTable) {
    const struct {
        const char* text;
        float value;
        const char* report;
    } cases[] = {
        {"0.5", 0.5f, nullptr},
        {"-0.25", -0.25f, nullptr},
        {"123.4567", 123.4567f, nullptr},
        {"0.1", 0.1f, nullptr},
        {"007.5", 7.5f, nullptr},
        {"9999999.0", 0, "n-digits-upto-7"},  // eight digits
        {"123.45678", 0, "n-digits-upto-7"},
        {"-0.0", 0, "answer-not-0-0"},
        {"1", 0, "i-not-image-end-and-i-is-dot"},
        {"1.", 0, "i-not-image-end-and-0-upto-i-and-i-upto"},
        {".5", 0, "i-not-image-end-and-0-upto-i-and-i-upto"},
        {"", 0, "i-not-image-end-and-0-upto-i-and-i-upto"},
        {"-", 0, "i-not-image-end-and-0-upto-i-and-i-upto"},
        {"+1.0", 0, "i-not-image-end-and-0-upto-i-and-i-upto"},
        {"1.0e3", 0, "i-is-image-end"},
        {"1.0 ", 0, "i-is-image-end"},
        {"1,5", 0, "i-not-image-end-and-i-is-dot"},
    };
    // The decimal form needs a digit before and after a single point, and at most seven digits in
    // all. "123.4567" passes with seven, and "123.45678" fails with eight. The form also refuses
    // any sign but a minus, an exponent, trailing text and negative zero, while leading zeros such
    // as "007.5" are allowed, unlike in Int::Parse.
    for (const auto& c : cases) {
        LogCapture capture;
        const float value = Float::Parse(c.text);
        if (c.report) {
            EXPECT_TRUE(Reported(capture, c.report)) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(capture.ErrorCount(), 0) << c.text;
        }
    }
    LogCapture capture;
    EXPECT_EQ(Float::Parse("1,5"), 1.5f);  // the odd point is skipped after its report
}

TEST(StringOperations, IsHeadCut) {
    std::string line = "ascent = 12";
    // On a mismatch the line is left untouched; on a match the head is removed in place.
    EXPECT_FALSE(String::IsHeadCut(line, "descent = "));
    EXPECT_EQ(line, "ascent = 12");
    EXPECT_TRUE(String::IsHeadCut(line, "ascent = "));
    EXPECT_EQ(line, "12");
    // A head longer than the line does not match.
    EXPECT_FALSE(String::IsHeadCut(line, "123"));
    EXPECT_EQ(line, "12");
    LogCapture capture;
    // A null head reports and returns false.
    EXPECT_FALSE(String::IsHeadCut(line, nullptr));
    EXPECT_TRUE(capture.Failed("head-not-null"));
}

TEST(StringOperations, ToLowerTouchesOnlyAsciiLetters) {
    // Only A to Z change; bytes above 127 are left as they are.
    EXPECT_EQ(ToLower("AbZ-09\xC0\xDF"), "abz-09\xC0\xDF");
}

TEST(StringOperations, ReadLineSplitsAtLfAndCrLf) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    // Lines end at LF or CR LF, and a CR that is not followed by LF stays in the line.
    std::fputs("a\nb\r\nc\rd\r", f);
    std::rewind(f);
    LogCapture capture;
    EXPECT_EQ(String::ReadLine(f), "a");
    EXPECT_EQ(String::ReadLine(f), "b");
    EXPECT_EQ(capture.ErrorCount(), 0);
    EXPECT_EQ(String::ReadLine(f), "c\rd\r");  // a lone CR is kept and reported
    EXPECT_TRUE(capture.Failed("c-not-13"));
    EXPECT_EQ(capture.ErrorCount(), 1);  // both carriage returns fail the one check: written once
    EXPECT_TRUE(std::feof(f));
    // Once the end of the file is reached, ReadLine returns empty text.
    EXPECT_EQ(String::ReadLine(f), "");
    std::fclose(f);
}

TEST(StringOperations, ReadLineWithoutFinalNewline) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::string longLine(300, 'x');
    std::fputs(("a\n" + longLine + "\nb").c_str(), f);
    std::rewind(f);
    EXPECT_EQ(String::ReadLine(f), "a");
    // A 300-character line comes back whole.
    EXPECT_EQ(String::ReadLine(f), longLine);
    // The last line is returned even without a newline; only the call after it gives empty text.
    EXPECT_EQ(String::ReadLine(f), "b");
    EXPECT_EQ(String::ReadLine(f), "");
    EXPECT_TRUE(std::feof(f));
    std::fclose(f);
    LogCapture capture;
    // A null file reports "f-not-null" and gives empty text.
    EXPECT_EQ(String::ReadLine(nullptr), "");
    EXPECT_TRUE(capture.Failed("f-not-null"));
}

// Every character of the code page goes out as UTF-8 and comes back as its byte; the one byte
// without a character goes out as '?'.
TEST(CodePageConversion, EveryCharacterRoundTripsThroughUtf8) {
    // Each byte from 1 to 255 is converted as text through UTF-8 and as a single code point, and
    // both ways must give the byte back.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string text(1, static_cast<char>(byte));
        // This byte maps to code point 0 and is written as '?', so it is excluded from the round
        // trip.
        if (byte == 0x98) {
            EXPECT_EQ(0u, CodePointFromWindows1251(0x98));
            EXPECT_EQ("?", Utf8FromWindows1251(text));
            continue;
        }
        EXPECT_EQ(text, Windows1251FromUtf8(Utf8FromWindows1251(text))) << byte;
        EXPECT_EQ(byte, Windows1251FromCodePoint(CodePointFromWindows1251(static_cast<unsigned char>(byte)))) << byte;
    }
    // Four code-page bytes become four two-byte UTF-8 sequences.
    EXPECT_EQ("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", Utf8FromWindows1251("\xC8\xE2\xE0\xED"));
}

// A character the code page has is its byte; a Latin letter it lacks its plain letters; anything
// else has none (never a stand-in).
TEST(CodePageConversion, LatinLettersBeyondTheCodePageBecomeTheirPlainLetters) {
    const struct {
        std::uint32_t codePoint;
        const char* letters;
    } cases[] = {
        {'a', "a"},        {0x0416, "\xC6"},  // Cyrillic Zhe
        {0x00B5, "\xB5"},  // micro sign, in the code page
        {0x00C5, "A"},     {0x00DC, "U"},     {0x00E9, "e"},  {0x00DF, "ss"}, {0x0142, "l"},   {0x00C6, "Ae"},
        {0x00D8, "O"},     {0x00DE, "Th"},    {0x0131, "i"},  {0x0130, "I"},  {0x0218, "S"},   {0x018F, "E"},
        {0x0259, "e"},     {0x01C6, "dz"},    {0x1EC7, "e"},  {0x1E9E, "SS"}, {0x00D7, ""},    // multiplication sign
        {0x00BF, ""},      {0x03B1, ""},      {0x9B5A, ""},   {0x1F41F, ""},  {0x01B7, ""},    // Ezh
        {NOT_A_CHARACTER, ""},
    };
    // A code point maps to its code-page byte when there is one, to plain Latin letters for an
    // accented or special Latin letter, and otherwise to empty text. Some letters need two
    // letters, as "ss" and "Ae" show.
    for (const auto& c : cases) EXPECT_EQ(c.letters, Windows1251Letters(c.codePoint)) << std::hex << c.codePoint;
    // "Åsa Ünal 魚" and a broken sequence.
    EXPECT_EQ("Asa Unal _\xC8_", Windows1251FromUtf8("\xC3\x85sa \xC3\x9Cnal \xE9\xAD\x9A\xD0\x98\xE9"));
}

// Only well-formed UTF-8 is read as characters: an overlong form, a surrogate, a code point past
// U+10FFFF and a sequence cut short are bytes that begin no character, each told by Utf8Fault.
TEST(CodePageConversion, OnlyWellFormedUtf8IsReadAsCharacters) {
    // A short alias so that the table rows stay readable.
    const std::uint32_t NOT = NOT_A_CHARACTER;
    const struct {
        const char* text;
        std::vector<std::uint32_t> codes;
        const char* fault;
    } cases[] = {
        {"a\xC3\x85\xE9\xAD\x9A\xF0\x9F\x90\x9F", {'a', 0xC5, 0x9B5A, 0x1F41F}, ""},
        {"\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF", {0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0x10FFFF}, ""},
        {"\xC0\xAF", {NOT, NOT}, "the bytes C0 AF, which begin no UTF-8 character"},  // "/" overlong
        {"\xC1\xBF", {NOT, NOT}, "the bytes C1 BF, which begin no UTF-8 character"},
        {"\xE0\x80\xAF", {NOT, NOT, NOT}, "the bytes E0 80 AF, which begin no UTF-8 character"},
        {"\xF0\x80\x80\xAF", {NOT, NOT, NOT, NOT}, "the bytes F0 80 80 AF, which begin no UTF-8 character"},
        {"\xED\xA0\x80x", {NOT, NOT, NOT, 'x'}, "the bytes ED A0 80, which begin no UTF-8 character"},  // U+D800
        {"\xF4\x90\x80\x80", {NOT, NOT, NOT, NOT}, "the bytes F4 90 80 80, which begin no UTF-8 character"},
        {"\xF5\x80\x80\x80", {NOT, NOT, NOT, NOT}, "the bytes F5 80 80 80, which begin no UTF-8 character"},
        {"A\xC3", {'A', NOT}, "the byte C3, which begins no UTF-8 character"},
        {"\xE9\xAD", {NOT, NOT}, "the bytes E9 AD, which begin no UTF-8 character"},
        {"\x80\x80\x80\x80\x80\x80\x80\x80\x80", std::vector<std::uint32_t>(9, NOT),
         "the bytes 80 80 80 80 80 80 80 80 ..., which begin no UTF-8 character"},
    };
    // Each byte of a rejected sequence becomes its own NOT_A_CHARACTER, and decoding goes on at
    // the next byte, so the 'x' after the surrogate is read. Utf8Fault is empty for well-formed
    // text. Otherwise it names the bad bytes, at most eight of them followed by "...".
    for (const auto& c : cases) {
        EXPECT_EQ(c.codes, CodePointsFromUtf8(c.text)) << c.text;
        EXPECT_EQ(c.fault, Utf8Fault(c.text)) << c.text;
    }
}

// The storage tool's arguments become names as the name box writes them or not at all; a stored
// name the game did not write is read in UTF-8 only when it is UTF-8 beyond ASCII, and a shown name
// is never longer than the name box makes one.
TEST(PlayerNames, NamesComeInAsTheNameBoxWritesThemAndAreShownNoLongerThanItMakesThem) {
    const struct {
        // The argument text as given to the storage tool.
        const char* text;
        // The expected name, which is empty when the text is refused.
        const char* name;
        // The code point that PlayerNameFromUtf8 passes back through its out-parameter when it
        // refuses the text.
        std::uint32_t refused;
    } arguments[] = {
        {"\xC3\x85sa \xC3\x9Cnal", "Asa Unal", 0},
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD Gau\xC3\x9F", "\xC8\xE2\xE0\xED Gauss", 0},
        {"\xC3\x85sa \xE9\xAD\x9A", "", 0x9B5A},
        {"Tab\there", "", '\t'},
        {"A\xC3", "", NOT_A_CHARACTER},
    };
    for (const auto& a : arguments) {
        std::uint32_t refused = 0;
        // Latin letters outside the code page become plain letters. A character with no letters, a
        // tab or broken UTF-8 refuses the whole name.
        EXPECT_EQ(a.name, PlayerNameFromUtf8(a.text, refused)) << a.text;
        // refused is compared only for refused names.
        if (*a.name == '\0') {
            EXPECT_EQ(a.refused, refused) << a.text;
        }
    }
    const struct {
        const char* stored;
        const char* mended;
    } stored[] = {
        {"Ann", "Ann"},
        {"\xC8\xE2\xE0\xED", "\xC8\xE2\xE0\xED"},                  // Windows-1251, kept
        {"\xC2\xA8\xC8\xE2\xE0\xED \xA9", "\xC2\xA8\xC8\xE2\xE0\xED \xA9"},  // begins like UTF-8, is not
        {"\xC3\x85sa \xC3\x9Cnal \xE9\xAD\x9A", "Asa Unal "},        // UTF-8
        {"A\tB\x98" "C\x7F", "ABC"},                                 // characters the game does not show
        {"\xC2\xA8", "\xC2\xA8"},                                    // "ВЁ": UTF-8 of a sign without letters
        {"\xC2\t\xA8", "\xC2\xA8"},
        {"\xD0\x92\xD0\x81", "\xC2\xA8"},                              // UTF-8 of "ВЁ"
        {"\xD0\x94\xD1\x91", "\xC4\xB8"},  // "Дё", whose letters read as UTF-8: its mark keeps them
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xC8\xE2\xE0\xED"},       // UTF-8 of "Иван", 0x98 in its "И"
        {"Bo\xC0\xAF", "Bo\xC0\xAF"},                                // "BoАЇ": an overlong "/" is no UTF-8
    };
    // Valid UTF-8 beyond ASCII is converted and loses characters that have no letters, so the last
    // row of that kind ends in "Asa Unal ". Text that is not UTF-8 keeps its bytes, and the
    // characters the game does not show are removed.
    for (const auto& s : stored) EXPECT_EQ(s.mended, MendedPlayerName(s.stored)) << s.stored;

    // A name of exactly MAX_PLAYER_NAME_LENGTH characters is shown unchanged.
    const std::string longest(MAX_PLAYER_NAME_LENGTH, 'W');
    EXPECT_EQ(longest, ShownPlayerName(longest));
    // A longer name, even one of a megabyte, is cut to the limit and gets the single byte 0x85
    // added.
    EXPECT_EQ(longest + "\x85", ShownPlayerName(longest + "W"));
    EXPECT_EQ(longest + "\x85", ShownPlayerName(std::string(1 << 20, 'W')));
}
