/*
 * Small integer and float helpers: rounding, sign, an abs that guards INT_MIN, lerp overloads that
 * keep unsigned differences non-negative, and clamping that reports a held value through
 * IsFirstReportOf.
 */
#include "core/Math.h"

#include <climits>
#include <string>

#include "core/Assert.h"
#include "core/Color.h"
#include "core/Int.h"

namespace Math {

int round(float value) {
    if (value >= 0) {
        // Adds a half and truncates toward zero: 2.5 gives 3 and -2.5 gives -3.
        return static_cast<int>(value + 0.5f);
    }
    return static_cast<int>(value - 0.5f);
}

int sign(float value) {
    if (value < 0) return -1;
    if (value > 0) return 1;
    // Only NaN reaches this line, since it compares false both ways.
    Assert(value == 0, "value-is-0");
    return 0;
}

int abs(int value) {
    Assert(value != Int::MIN_VALUE, "value-not-int-min-value");
    if (value == Int::MIN_VALUE) {
        return value;
    }
    return value < 0 ? -value : value;
}

int min(int a, int b) { return a < b ? a : b; }

int max(int a, int b) { return a > b ? a : b; }

}  // namespace Math

namespace math {

namespace {

template <class T>
T LerpUnsigned(T a, T b, float t) {
    // Swapping the ends and flipping t keeps the same point while b - a cannot wrap: a 200, b 100,
    // t 0.25 becomes a 100, b 200, t 0.75, which gives 175 either way.
    if (a > b) {
        const T swap = a;
        a = b;
        b = swap;
        t = 1 - t;
    }
    return static_cast<T>(a + static_cast<T>((b - a) * t));
}

}  // namespace

float lerp(float a, float b, float t) { return a + (b - a) * t; }

std::uint32_t lerp(const std::uint32_t& a, const std::uint32_t& b, float t) {
    return LerpUnsigned<std::uint32_t>(a, b, t);
}

std::uint8_t lerp(const std::uint8_t& a, const std::uint8_t& b, float t) {
    return LerpUnsigned<std::uint8_t>(a, b, t);
}

Color lerp(const Color& a, const Color& b, float t) {
    return Color(lerp(a.red, b.red, t), lerp(a.green, b.green, t), lerp(a.blue, b.blue, t),
                 lerp(a.alpha, b.alpha, t));
}

}  // namespace math

long long Math::Clamped(long long value, long long low, long long high, const char* name) {
    const long long held = value < low ? low : value > high ? high : value;
    if (held != value && name != nullptr && IsFirstReportOf(std::string("clamp: ") + name)) {
        ReportError(std::string(name) + " would be " + std::to_string(value) + ", " +
                    (value > high ? "past the largest value " : "below the smallest value ") + std::to_string(held) +
                    "; " + std::to_string(held) + " is used");
    }
    return held;
}

int Math::AddClamped(int a, int b, const char* name) {
    // The sum is formed in long long, so INT_MAX + 1 is 2147483648 and is then held to INT_MAX
    // rather than wrapping.
    return static_cast<int>(Clamped(static_cast<long long>(a) + b, INT_MIN, INT_MAX, name));
}
