/*
 * Converts between ints and decimal or hexadecimal text. ToString and GetStringLength recurse on
 * value / 10 without negating, so INT_MIN needs no special case. Parse accepts only ToString's
 * form and builds the value in a 64-bit accumulator held to the int range.
 */
#include "core/Int.h"

#include "core/Assert.h"
#include "core/QuietTry.h"


std::string Int::ToString(int value) {
    if (-9 <= value && value <= -1) {
        return std::string("-") + static_cast<char>('0' - value);
    }
    if (0 <= value && value <= 9) {
        return std::string(1, static_cast<char>('0' + value));
    }
    const int remainder = value % 10;
    // Division truncates toward zero, so a negative value leaves a negative remainder whose
    // magnitude is the digit: -2147483648 gives -214748364 and 8.
    return ToString(value / 10) + static_cast<char>('0' + (remainder < 0 ? -remainder : remainder));
}

std::string Int::ToStringPositive(int value) {
    if (value <= 0) {
        return std::string();
    }
    // 305 gives ToStringPositive(30) + "5", which becomes "3" + "0" + "5"; the recursion stops at
    // 0 with the empty text.
    return ToStringPositive(value / 10) + static_cast<char>('0' + value % 10);
}

int Int::GetStringLength(int value) {
    if (0 <= value && value <= 9) return 1;
    if (-9 <= value && value <= -1) return 2;
    return 1 + GetStringLength(value / 10);
}

int Int::Parse(const std::string& image) {
    // One report per text, for its first departure: a long bad number costs one line. A value past
    // the range is clamped to its end; a character that is no digit ends the number.
    std::int64_t acc = 0;  // the value so far
    std::string::const_iterator i = image.begin();
    Assert(i != image.end(), "i-not-image-end");
    if (i == image.end()) {
        return 0;
    }
    if (*i == '-') {
        ++i;
        Assert(i != image.end(), "i-not-image-end");
        if (i == image.end()) {
            return 0;
        }
        Assert('1' <= *i && *i <= '9', "1-upto-i-and-i-upto-9");
        if (!('1' <= *i && *i <= '9')) return 0;
        // A negative number is built downward by subtracting digits, because INT_MIN's magnitude
        // has no positive int.
        acc = -(static_cast<std::int64_t>(*i) - '0');
        for (++i; i != image.end(); ++i) {
            Assert('0' <= *i && *i <= '9', "0-upto-i-and-i-upto-9");
            // Returning here skips the final comparison, so "-12x" costs one report, not two.
            if (!('0' <= *i && *i <= '9')) return static_cast<int>(acc);
            const std::int64_t d = static_cast<std::int64_t>(*i) - '0';
            // This holds exactly when acc * 10 - d would fall below MIN_VALUE. With acc
            // -214748364, d 8 passes and reaches INT_MIN, while d 9 fails because (MIN_VALUE + 9)
            // / 10 truncates to -214748363.
            if (acc < (MIN_VALUE + d) / 10) {
                ReportFailure("Assertion failed", "value >= (MIN_VALUE + d) / 10", __FILE__, __LINE__);
                return MIN_VALUE;
            }
            acc = acc * 10 - d;
        }
    } else if (*i == '0') {
        // A leading 0 stops the reading; the final comparison with "0" rejects anything after it,
        // such as "05".
        acc = 0;
    } else {
        Assert('1' <= *i && *i <= '9', "1-upto-i-and-i-upto-9");
        if (!('1' <= *i && *i <= '9')) return 0;
        acc = static_cast<std::int64_t>(*i) - '0';
        for (++i; i != image.end(); ++i) {
            Assert('0' <= *i && *i <= '9', "0-upto-i-and-i-upto-9");
            if (!('0' <= *i && *i <= '9')) return static_cast<int>(acc);
            const std::int64_t d = static_cast<std::int64_t>(*i) - '0';
            // With acc 214748364, d 7 gives INT_MAX, while d 8 is held because (MAX_VALUE - 8) /
            // 10 is 214748363.
            if (acc > (MAX_VALUE - d) / 10) {
                ReportFailure("Assertion failed", "value <= (MAX_VALUE - d) / 10", __FILE__, __LINE__);
                return MAX_VALUE;
            }
            acc = acc * 10 + d;
        }
    }
    const int value = static_cast<int>(acc);
    Assert(image == ToString(value), "image-is-to-string-value");
    return value;
}

bool Int::Read(const std::string& image, int& value) {
    return RunsWithoutFailedCheck([&]() { value = Parse(image); });
}

std::uint32_t Int::ParseHex(const std::string& image) {
    std::uint32_t value = 0;
    std::string::const_iterator i = image.begin();
    Assert(i != image.end(), "i-not-image-end");
    for (; i != image.end(); ++i) {
        // This is checked before each shift: a set top nibble means a ninth significant digit
        // would push bits out, while leading zeros keep the value at 0 and pass.
        Assert((value & 0xF0000000) == 0, "value-0-x-f-0000000-is-0");
        std::uint32_t digit = 0;
        const char c = *i;
        if ('0' <= c && c <= '9') {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if ('a' <= c && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if ('A' <= c && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            // A character that is not a hexadecimal digit fails the check and counts as digit 0,
            // so "1g" gives 0x10.
            Assert(false);
        }
        value = value * 16 + digit;
    }
    return value;
}

std::string Int::ToHexString(int value) {
    static const char digits[] = "0123456789ABCDEF";
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    std::string result(8, '0');
    for (int k = 0; k < 8; ++k) {
        // Digit k from the right holds bits 4k to 4k+3 of the pattern, so -1 gives "FFFFFFFF".
        result[7 - k] = digits[(bits >> (4 * k)) & 0xF];
    }
    return result;
}
