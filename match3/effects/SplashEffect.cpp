/*
 * Draws the lightning run as a glowing strip of fixed tail length that travels along a polyline of
 * piece centres, with a dot at each visible end of every segment. One constructor asks the board
 * rules for the run order and timing of the given points. The other takes a ready path with its
 * times. Both reach Start, which loads the two pictures, sums the path length and starts the run
 * sound, which the destructor stops. Update moves the head so it covers the path plus the tail in
 * the total time, and re-rolls the texture phase every flicker period. Draw cuts each segment to
 * the window between tail and head.
 */
#include "match3/effects/SplashEffect.h"

#include <algorithm>
#include <cmath>

#include "content/ResourceManager.h"
#include "core/Math.h"
#include "core/Random.h"
#include "match3/board/LightningRun.h"
#include "match3/effects/EffectDrawing.h"
#include "shell/RenderDevice.h"
#include "shell/SoundSystem.h"

namespace {

const char* const RUN_SAMPLE = "lighting_run";
// Segments shorter than this are never drawn but count in the path.
constexpr float SHORTEST_SEGMENT = 1.0f;

// As the board rules measure the path, so that the head reaches every piece at its arrival time.
float Distance(const FPoint& a, const FPoint& b) {
    const float dx = b._x - a._x;
    const float dy = b._y - a._y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// points and times are outputs. points is rewritten in the run's visit order and times receives
// the run's arrival times. The direction of the run is picked at random.
SplashEffect::SplashEffect(float speed, std::vector<FPoint>& points, std::vector<float>& times) {
    Assert(!points.empty());
    std::vector<BoardFPoint> given;
    given.reserve(points.size());
    for (const FPoint& p : points) given.push_back(BoardFPoint{p._x, p._y});
    const bool descending = Random::Next() % 2 != 0;
    const LightningRun run = points.empty() ? LightningRun() : MakeLightningRun(speed, given, descending);
    std::vector<FPoint> ordered;
    ordered.reserve(run.order.size());
    for (int index : run.order) ordered.push_back(points[static_cast<std::size_t>(index)]);
    points = ordered;
    times = run.times;
    Start(run.path, run.totalTime);
}

SplashEffect::SplashEffect(const std::vector<BoardFPoint>& path, const std::vector<float>& times) {
    Assert(!path.empty());
    // There is one time per point plus one more, and the last is the run's total time.
    Assert(times.size() == path.size() + 1);
    Start(path, times.empty() ? 0.0f : times.back());
}

SplashEffect::~SplashEffect() { Sound::soundSystem.StopSample(RUN_SAMPLE); }

void SplashEffect::Start(const std::vector<BoardFPoint>& path, float totalTime) {
    _strip = ResourceManager::GetTextureOrFrame("splash_remover");
    _dot = ResourceManager::GetTextureOrFrame("splash_dot");
    for (const BoardFPoint& p : path) {
        const FPoint point(p.x, p.y);
        // _pathLength is the sum of the segment lengths, measured the same way the board rules
        // measure them.
        if (!_path.empty()) _pathLength += Distance(_path.back(), point);
        _path.push_back(point);
    }
    _totalTime = totalTime;
    _timeLeft = totalTime;
    _phase = RandomFloatRange(0.0f, 1.0f);
    _head = 0.0f;
    _flickerLeft = _flickerPeriod;
    Sound::soundSystem.PlaySampleEx(RUN_SAMPLE, Sound::DEFAULT_PAN, true);
}

void SplashEffect::Update(float dt) {
    if (IsFinished()) return;
    // The head is computed before the time is taken off, so it lags one step. It runs from 0 to
    // pathLength + tailLength, which carries the tail's end off the path exactly when the time
    // ends.
    _head = _totalTime > 0.0f ? (_pathLength + _tailLength) * (_totalTime - _timeLeft) / _totalTime : 0.0f;
    _timeLeft -= dt;
    _flickerLeft -= dt;
    if (_flickerLeft <= 0.0f) {
        _phase = RandomFloatRange(0.0f, 1.0f);
        _flickerLeft = _flickerPeriod;
    }
}

bool SplashEffect::IsFinished() { return _timeLeft <= 0.0f; }

void SplashEffect::Draw() {
    if (IsFinished() || _strip == NULL || _dot == NULL) return;
    // The visible window is [w, e]. For example, two segments of 50 with tail 30 and head 70 give
    // w 40 and e 70, so the first segment shows 40..50 and the second 0..20.
    const float w = std::max(0.0f, _head - _tailLength);
    const float e = std::min(_head, _pathLength);
    float a = 0.0f;
    for (std::size_t i = 0; i + 1 < _path.size(); ++i) {
        const float length = Distance(_path[i], _path[i + 1]);
        const float b = a + length;
        if (a <= e && w < b && length >= SHORTEST_SEGMENT) DrawSegment(i, a, length, w, e);
        a = b;
    }
}

void SplashEffect::DrawSegment(std::size_t i, float a, float length, float w, float e) {
    RenderDevice& device = Render::device;
    const Rect strip = _strip->GetRectangle();
    const int halfDot = _dot->GetRectangle().width / 2;
    const FPoint& from = _path[i];
    device.PushMatrix();
    device.MatrixTranslate(from._x, from._y, 0.0f);
    device.MatrixRotate(Render::Z_AXIS, (_path[i + 1] - from).GetAngle() / Math::PI * 180.0f);
    device.MatrixTranslate(0.0f, static_cast<float>(-(strip.height / 2)), 0.0f);
    device.SetBlendMode(effect_drawing::ADDITIVE_BLEND);
    // k is how many strip widths fit in the segment. The texture span covers k widths from the
    // phase, so the strip repeats instead of stretching.
    const float k = strip.width > 0 ? length / static_cast<float>(strip.width) : 0.0f;
    // The dot at a distance along the segment; its two ends are placed from their exact values.
    const auto dotAt = [halfDot](float x) { return static_cast<int>(x - static_cast<float>(halfDot)); };
    // atEnd truncates the length before subtracting, while dotAt truncates after: a length of 50.7
    // with halfDot 4 gives 46.
    const int atEnd = static_cast<int>(length) - halfDot;
    const int atStart = -halfDot;
    float x0 = 0.0f, x1 = 0.0f, u0 = 0.0f, u1 = 0.0f;
    int dot0 = 0, dot1 = 0;
    const float b = a + length;
    // There are four cases: the tail's end lies inside the segment, the head lies inside, both lie
    // inside, or the segment is fully covered. Each case sets the drawn span x0..x1, its texture
    // span and the two dot positions.
    if (a <= w && b <= e) {
        // The tail inside the segment.
        const float s = (w - a) / length;
        x0 = s * length;
        x1 = length;
        // The texture ends at _phase here, and a head or fully covered segment starts at _phase,
        // so neighbouring segments line up.
        u0 = _phase - (1.0f - s) * k;
        u1 = _phase;
        dot0 = dotAt(s * length);
        dot1 = atEnd;
    } else if (w < a && e < b) {
        // The head inside the segment.
        const float s = (e - a) / length;
        x1 = s * length;
        u0 = _phase;
        u1 = _phase + s * k;
        dot0 = dotAt(s * length);
        dot1 = atStart;
    } else if (a <= w && e < b) {
        const float s0 = (w - a) / length;
        const float s1 = (e - a) / length;
        x0 = s0 * length;
        x1 = s1 * length;
        u0 = _phase;
        u1 = _phase + (s1 - s0) * k;
        dot0 = dotAt(s0 * length);
        dot1 = dotAt(s1 * length);
    } else {
        x1 = length;
        u0 = _phase;
        u1 = _phase + k;
        dot0 = atEnd;
        dot1 = atStart;
    }
    _strip->Draw(FRect(x0, x1, 0.0f, static_cast<float>(strip.height)), FRect(u0, u1, 0.0f, 1.0f));
    _dot->Draw(Point(dot0, 0));
    _dot->Draw(Point(dot1, 0));
    device.SetBlendMode(effect_drawing::NORMAL_BLEND);
    device.PopMatrix();
}
