/*
 * Keeps one process-wide registry of player-change listeners, ordered by object address; each
 * listener joins it when constructed and leaves when destroyed. PlayerChangeServer sends
 * before-change and after-change calls through Notify, which walks a copy of the registry, so a
 * listener may add or remove listeners during a call. A listener must call AllowDestructor before
 * it is destroyed, and that call gives it one last BeforePlayerChange.
 */
#include "core/PlayerChangeListener.h"

#include <functional>
#include <vector>

#include "core/Assert.h"

namespace {

// A transparent comparator lets the set be searched with a raw address as well as with a weak
// pointer. Both sides reduce to the object address, and std::less gives a total order over
// pointers.
struct AddressOrder {
    using is_transparent = void;
    static const void* Address(const ObjectWeakPointer<PlayerChangeListener>& p) { return p.AsObjectAddress(); }
    static const void* Address(const void* p) { return p; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return std::less<const void*>()(Address(a), Address(b));
    }
};

using ListenerSet = std::set<ObjectWeakPointer<PlayerChangeListener>, AddressOrder>;

// A function-local static is built on first use, so the set exists whenever the first listener
// constructor calls AddListener.
ListenerSet& Listeners() {
    static ListenerSet listeners;
    return listeners;
}

// Calls the operation on a copy of the set; a listener removed meanwhile, or one that died and
// whose address was taken by a newcomer, is skipped.
void Notify(void (PlayerChangeListener::*operation)()) {
    const std::vector<ObjectWeakPointer<PlayerChangeListener>> snapshot(Listeners().begin(), Listeners().end());
    for (const ObjectWeakPointer<PlayerChangeListener>& listener : snapshot) {
        const ListenerSet::const_iterator live = Listeners().find(listener.AsObjectAddress());
        if (live == Listeners().end() || live->GetLinkInfo() != listener.GetLinkInfo()) {
            continue;
        }
        // A listener whose link info is null or has a negative hard link count receives no call.
        if (listener.GetLinkInfo() == nullptr || listener.GetLinkInfo()->_hardLinkCount < 0) {
            continue;
        }
        (listener.Get()->*operation)();
    }
}

}  // namespace

// A second registration of the same address is reported and ignored, so each object has at most
// one entry.
void PlayerChangeServer::AddListener(const ObjectWeakPointer<PlayerChangeListener>& listener) {
    ListenerSet& _listeners = Listeners();
    if (_listeners.find(listener.AsObjectAddress()) != _listeners.end()) {
        ReportFailure("Assertion failed", "_listeners.find(listener) == _listeners.end()", __FILE__, __LINE__);
        return;
    }
    _listeners.insert(listener);
}

void PlayerChangeServer::RemoveListener(const ObjectWeakPointer<PlayerChangeListener>& listener) {
    ListenerSet& _listeners = Listeners();
    const ListenerSet::iterator i = _listeners.find(listener.AsObjectAddress());
    Assert(i != _listeners.end());
    if (i != _listeners.end()) {
        _listeners.erase(i);
    }
}

void PlayerChangeServer::NotifyBeforeChange() { Notify(&PlayerChangeListener::BeforePlayerChange); }

void PlayerChangeServer::NotifyAfterChange() { Notify(&PlayerChangeListener::AfterPlayerChange); }

void PlayerChangeServer::CheckNoListeners() {
    const ListenerSet& _listeners = Listeners();
    Assert(_listeners.size() == 0, "listeners-size-is-0");
}

std::size_t PlayerChangeServer::GetListenerCount() { return Listeners().size(); }

PlayerChangeListener::PlayerChangeListener() {
    PlayerChangeServer::AddListener(ObjectWeakPointer<PlayerChangeListener>(this));
}

// Removing by this address keeps destroyed objects out of the registry; destruction without
// AllowDestructor fails the assertion but still removes the entry.
PlayerChangeListener::~PlayerChangeListener() {
    Assert(_isDestructorAllowed, "is-destructor-allowed");
    PlayerChangeServer::RemoveListener(ObjectWeakPointer<PlayerChangeListener>(this));
}

// Sends this listener BeforePlayerChange one last time before it may be destroyed; a second call
// fails the assertion.
void PlayerChangeListener::AllowDestructor() {
    Assert(!_isDestructorAllowed);
    BeforePlayerChange();
    _isDestructorAllowed = true;
}
