/*
 * Objects are kept in a circular doubly linked list anchored at one root object, and each carries
 * a LinkInfo record that pointers count against. DestroyChecked marks the object dead, unlinks it
 * from the ring and frees its record or leaves it to remaining weak pointers. CheckAllDestroyed
 * then confirms the root stands alone.
 */
#include "core/Object.h"

#include "core/Assert.h"

const Object* Object::_rootObject = nullptr;

// The root starts as a ring of one: it links to itself and is remembered as the process's root.
Object::Object(RootTag) : _state(OK_STATE), _linkInfo(new LinkInfo) {
    _prevObject = this;
    _nextObject = this;
    _rootObject = this;
}

Object::Object(LastingTag) : _state(OK_STATE), _linkInfo(new LinkInfo) {}

void Object::DestroyChecked() {
    Assert(_state == OK_STATE);
    _state = 0;
    if (this == _rootObject) {
        // The last object of the process must be alone.
        Assert(_nextObject == this);
        Assert(_prevObject == this);
    } else {
        Assert(_nextObject != this);
        if (_nextObject && _nextObject != this) _nextObject->_prevObject = _prevObject;
        Assert(_prevObject != this);
        if (_prevObject && _prevObject != this) _prevObject->_nextObject = _nextObject;
    }
    Assert(_linkInfo != NULL);
    if (_linkInfo == nullptr) {
        return;
    }
    Assert(_linkInfo->_hardLinkCount == 0);
    Assert(_linkInfo->_weakLinkCount >= 0);
    // With weak pointers left, the record stays and a hard count of -1 tells them the object is
    // gone; the last weak release frees it.
    if (_linkInfo->_weakLinkCount <= 0) {
        delete _linkInfo;
    } else {
        _linkInfo->_hardLinkCount = -1;
    }
    _linkInfo = nullptr;
}

void Object::ReportBadState() const { Assert(_state == OK_STATE); }

void Object::CheckAllDestroyed() {
    Assert(Root()._nextObject == &Root(), "root-next-object-is-root");
    Assert(Root()._prevObject == &Root(), "root-prev-object-is-root");
}
