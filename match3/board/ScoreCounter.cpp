/*
 * Keeps a level's real score and a shown score that counts up to it. Add moves the real score at
 * once and restarts the count from the shown value. Update steps the shown value towards the real
 * one over MAX_LIFE_TIME, and Reset or SetAtRest put both at rest.
 */
#include "match3/board/ScoreCounter.h"

#include <cmath>

#include "core/Assert.h"
#include "core/Math.h"

void ScoreCounter::Add(int value) {
    // The total stops at the ends of the int range instead of wrapping (told once).
    _realScore = Math::AddClamped(_realScore, value, "A level's score or money");
    _lastAdded = value;
    _startScore = _score;
    _lifeTime = 0.0f;
}

bool ScoreCounter::Update(float dt) {
    // At rest; false tells the caller nothing moved.
    if (_lifeTime >= MAX_LIFE_TIME) return false;
    _lifeTime += dt;
    if (_lifeTime > MAX_LIFE_TIME) _lifeTime = MAX_LIFE_TIME;
    const double span = static_cast<double>(_realScore) - static_cast<double>(_startScore);
    // The difference is taken in double so it cannot overflow; going from 100 to 200, half the
    // time shows 150.
    _score = static_cast<int>(static_cast<double>(_startScore) +
                              std::trunc(span * static_cast<double>(_lifeTime / MAX_LIFE_TIME)));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
    Assert(_lifeTime < MAX_LIFE_TIME && _startScore <= _score && _score <= _realScore ||
           _lifeTime == MAX_LIFE_TIME && _score == _realScore);
#pragma GCC diagnostic pop
    return true;
}

void ScoreCounter::Reset() {
    _realScore = 0;
    _lastAdded = 0;
    _score = 0;
    _startScore = 0;
    _lifeTime = MAX_LIFE_TIME;
}

void ScoreCounter::SetAtRest(int value) {
    Reset();
    _realScore = value;
    _score = value;
}
