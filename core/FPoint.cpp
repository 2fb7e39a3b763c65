/*
 * Two-dimensional float point. Every construction, including each arithmetic result, asserts that
 * both coordinates lie within ±INT_FLOAT_RANGE. Angles are radians from atan2, and Round converts
 * the point to an integer Point.
 */
#include "core/FPoint.h"

#include <cmath>

#include "core/Assert.h"
#include "core/Math.h"

namespace {

void CheckIntRange(int _x, int _y) {
    Assert(-INT_FLOAT_RANGE <= _x && _x <= INT_FLOAT_RANGE, "int-float-range-upto-x-and-x-upto-int");
    Assert(-INT_FLOAT_RANGE <= _y && _y <= INT_FLOAT_RANGE, "int-float-range-upto-y-and-y-upto-int");
}

}  // namespace

void FPoint::CheckRange(float _x, float _y) {
    Assert(-INT_FLOAT_RANGE <= _x && _x <= INT_FLOAT_RANGE, "int-float-range-upto-x-and-x-upto-int");
    Assert(-INT_FLOAT_RANGE <= _y && _y <= INT_FLOAT_RANGE, "int-float-range-upto-y-and-y-upto-int");
}

FPoint::FPoint(float x, float y) : _x(x), _y(y) { CheckRange(_x, _y); }

FPoint::FPoint(int x, int y) : _x(static_cast<float>(x)), _y(static_cast<float>(y)) {
    CheckIntRange(x, y);
}

FPoint FPoint::operator+(const FPoint& other) const { return FPoint(_x + other._x, _y + other._y); }

FPoint FPoint::operator-(const FPoint& other) const { return FPoint(_x - other._x, _y - other._y); }

// Component-wise product, not a dot product.
FPoint FPoint::operator*(const FPoint& other) const { return FPoint(_x * other._x, _y * other._y); }

FPoint operator*(float k, const FPoint& p) { return FPoint(k * p._x, k * p._y); }

float FPoint::GetDistance(const FPoint& other) const {
    // Computed in double so that squaring large differences keeps precision before the square
    // root.
    const double dx = static_cast<double>(_x) - other._x;
    const double dy = static_cast<double>(_y) - other._y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

FPoint FPoint::Rotate(float angle) const {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Rotation by angle radians about the origin, using the usual matrix.
    return FPoint(_x * c - _y * s, _x * s + _y * c);
}

float FPoint::GetAngle() const {
    // The zero vector has no direction, so it asserts.
    Assert(_x != 0.0f || _y != 0.0f, "x-not-0-0-or-y-not-0-0");
    return std::atan2(_y, _x);
}

float FPoint::GetAngleTo(const FPoint& other) const {
    // The difference lies in (-2π, 2π), and the loops bring it into [0, 2π). From (0,1) to (1,0)
    // it is 0 - π/2, plus 2π, which gives 3π/2.
    float ans = other.GetAngle() - GetAngle();
    while (ans < 0) {
        ans += 2 * Math::PI;
    }
    while (ans >= 2 * Math::PI) {
        ans -= 2 * Math::PI;
    }
    Assert(0 <= ans && ans < Math::PI * 2);
    return ans;
}

Point FPoint::Round() const {
    CheckRange(_x, _y);
    return Point(Math::round(_x), Math::round(_y));
}
