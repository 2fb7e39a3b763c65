/*
 * Builds and evaluates TimedSpline curves. Keys come from addKey or Load, and CalculateGradient
 * sorts them by time and fills each key's in and out tangents. getValueAt and getGradientAt find
 * the segment holding t and mix its two keys through the Hermite basis of Spline.h. The static
 * Tangents, ValueAt and GradientAt take any key array, so keys held elsewhere are handled the same
 * way. ease is a separate piecewise curve.
 */
#include "content/Spline.h"

#include "core/XmlElement.h"

void TimedSpline::addKey(float time, float value) {
    Key key;
    key.value = value;
    key.value2 = value;
    key.time = time;
    keys.push_back(key);
}

int TimedSpline::CalculateGradient(bool cyclic) {
    SortByTime(keys);
    // Without keys nothing changes and -1 is returned.
    if (keys.empty()) return -1;
    // A cyclic curve gets a copy of its first key at the end: 3 keys become 4 and 3 is returned,
    // the number of segments.
    if (cyclic) keys.push_back(keys[0]);
    Tangents(keys.data(), keys.size());
    return static_cast<int>(keys.size()) - 1;
}

void TimedSpline::Tangents(Key* keys, std::size_t n) {
    if (n < 2) return;
    // End keys get a one-sided difference, halved and multiplied by that segment's time span.
    keys[0].outTangent = 0.5f * (keys[1].value - keys[0].value) * (keys[1].time - keys[0].time);
    keys[n - 1].inTangent = 0.5f * (keys[n - 1].value - keys[n - 2].value) * (keys[n - 1].time - keys[n - 2].time);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        // For times 0, 1, 3 and values 0, 2, 6 the middle key has c = 3 and span = 3, so inTangent
        // = 2 and outTangent = 4, weighted by each side's share of time.
        const float c = (keys[i + 1].value - keys[i - 1].value) / 2.0f;
        const float span = keys[i + 1].time - keys[i - 1].time;
        // Two keys at one time share no span: flat tangents instead of a division by zero.
        if (span == 0.0f) {
            keys[i].inTangent = 0.0f;
            keys[i].outTangent = 0.0f;
            continue;
        }
        keys[i].inTangent = 2.0f * (keys[i].time - keys[i - 1].time) / span * c;
        keys[i].outTangent = 2.0f * (keys[i + 1].time - keys[i].time) / span * c;
    }
}

std::size_t TimedSpline::Segment(const Key* keys, std::size_t n, float t, float& u) {
    std::size_t segment = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Open on the left and closed on the right, so t equal to a key's time belongs to the
        // segment that ends there.
        if (keys[i].time < t && t <= keys[i + 1].time) {
            segment = i;
            break;
        }
    }
    // A t that falls in no interval keeps segment 0, and u then lies outside 0..1.
    const float length = keys[segment + 1].time - keys[segment].time;
    // A segment of zero length gives u = 0, the start key's value.
    u = length != 0.0f ? (t - keys[segment].time) / length : 0.0f;
    return segment;
}

float TimedSpline::getValueAt(float t) const { return ValueAt(keys.data(), keys.size(), t); }

float TimedSpline::getGradientAt(float t) const { return GradientAt(keys.data(), keys.size(), t); }

float TimedSpline::ValueAt(const Key* keys, std::size_t n, float t) {
    if (n == 0) return 0.0f;
    if (n == 1) return keys[0].value;
    float u = 0.0f;
    const std::size_t i = Segment(keys, n, t, u);
    float h00, h01, h10, h11;
    SplineDetail::Basis(u, h00, h01, h10, h11);
    return h00 * keys[i].value + h01 * keys[i + 1].value + h10 * keys[i].outTangent + h11 * keys[i + 1].inTangent;
}

float TimedSpline::GradientAt(const Key* keys, std::size_t n, float t) {
    if (n < 2) return 0.0f;
    float u = 0.0f;
    const std::size_t i = Segment(keys, n, t, u);
    float d00, d01, d10, d11;
    SplineDetail::SlopeBasis(u, d00, d01, d10, d11);
    return d00 * keys[i].value + d01 * keys[i + 1].value + d10 * keys[i].outTangent + d11 * keys[i + 1].inTangent;
}

void TimedSpline::Load(const ObjectWeakPointer<XmlElement>& xe) {
    keys.clear();
    for (ObjectWeakPointer<XmlElement> key = xe->GetFirstChildElement("key"); key != NULL; key = key->GetNextElement()) {
        const float time = key->GetFloatAttribute("time");
        const float value = key->GetFloatAttribute("value");
        addKey(time, value);
    }
    CalculateGradient(false);
}

float ease(float t, float a, float b) {
    Assert(0.0f <= t && t <= 1.0f, "0-0-upto-t-and-t-upto-1-0");
    Assert(0.0f <= a && a <= 1.0f);
    Assert(0.0f <= b && b <= 1.0f);
    Assert(a + b <= 1.0f, "a-b-upto-1-0");
    // With a = b = 0.2, k = 0.625: t = 0.1 gives 0.03125, t = 0.2 gives 0.125 from both branches,
    // t = 0.5 gives 0.5 and t = 1 gives 1.
    const float k = 1.0f / (2.0f - a - b);
    if (t < a && a > 0.0f) return k * t * t / a;
    if (t > 1.0f - b && b > 0.0f) return 1.0f - k * (1.0f - t) * (1.0f - t) / b;
    return k * (2.0f * t - a);
}
