/*
 * Keeps one point and asserts on reading that a point was set first.
 */
#include "core/MousePosRememberer.h"

#include "core/Assert.h"

void MousePosRememberer::SetMousePos(const Point& point) {
    _mousePos = point;
    _isSet = true;
}

Point MousePosRememberer::GetMousePos() const {
    Assert(_isSet, "is-set");
    return _mousePos;
}
