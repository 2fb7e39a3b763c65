/*
 * Three handle types reach an Object through the LinkInfo record it carries. ObjectSmartPointer
 * adds to the record's hard count and deletes the object when that count falls to zero.
 * ObjectWeakPointer adds to the weak count and never deletes the object. UsingPointer wraps a weak
 * pointer and calls AddReference and RemoveReference on the object as it is made, copied and
 * dropped. ObjectPointerBase holds the shared object and record fields and checks the record
 * before any access. Once an object is destroyed while weak pointers remain, its hard count reads
 * -1, and the last weak release frees the record.
 */
#pragma once
// Hard (owning), weak and using references to Objects, every step checked.

#include <cstddef>
#include <cstdint>

#include "core/Assert.h"
#include "core/Object.h"

namespace PointerDetail {
// Reached after a failed check where going on would touch a missing or dead object.
[[noreturn, gnu::cold, gnu::noinline]] void RefuseAccess(const char* what);
}  // namespace PointerDetail

template <class T>
class ObjectPointerBase {
public:
    // Checked access; an empty or dead pointer is reported and never dereferenced.
    T* operator->() const {
        // CheckAlive either returns or ends in RefuseAccess, which never returns, so the pointer
        // handed out is non-null and its object not destroyed.
        CheckAlive();
        return _object;
    }

    T& operator*() const { return *operator->(); }

    template <class U>
    bool InstanceOf() const {
        // An empty pointer counts as an instance of every class, so only a dead object or a failed
        // cast gives false.
        if (_object == nullptr) {
            return true;
        }
        if (!IsReachable()) {
            return false;
        }
        return dynamic_cast<const U*>(_object) != nullptr;
    }

    // Only comparisons with NULL are offered.
    bool operator==(const void* second) const {
        // Any argument other than NULL is reported, but the result still only tells whether this
        // pointer is empty.
        Assert(second == NULL, "second-is-null");
        return _object == nullptr;
    }
    bool operator!=(const void* second) const {
        Assert(second == NULL, "second-is-null");
        return _object != nullptr;
    }

    template <class U>
    bool operator<(const ObjectPointerBase<U>& other) const {
        // Raw addresses, taken as integers, give a total order across pointers of different
        // classes, so pointers can be kept in ordered sets; a dead object's address still orders.
        return reinterpret_cast<std::uintptr_t>(AsObjectAddress()) <
               reinterpret_cast<std::uintptr_t>(other.AsObjectAddress());
    }

    // The raw address, unchecked: for ordering and identity only, never for access.
    const void* AsObjectAddress() const { return _object; }
    // Not empty and its object still lives: a weak pointer outlives its object, whose link tells.
    bool IsAlive() const { return _object != nullptr && _info != nullptr && _info->_hardLinkCount >= 0; }
    LinkInfo* GetLinkInfo() const { return _info; }

protected:
    template <class>
    friend class ObjectPointerBase;
    template <class>
    friend class ObjectSmartPointer;
    template <class>
    friend class ObjectWeakPointer;

    // Checks "_info != NULL", "_info->_hardLinkCount >= 0" and the object's marker.
    bool IsReachable() const {
        // The record is checked first, and the object's own state is read only while the count
        // shows it has not been destroyed.
        Assert(_info != NULL);
        if (_info == nullptr) return false;
        Assert(_info->_hardLinkCount >= 0, "info-hard-link-count-from-0");
        if (_info->_hardLinkCount < 0) return false;
        const Object* object = _object;
        object->CheckState();
        return object->IsStateOk();
    }

    void CheckAlive() const {
        Assert(_object != NULL, "pointer-not-empty");
        // The assert reports the empty pointer; RefuseAccess then stops the call before any
        // dereference.
        if (_object == nullptr) PointerDetail::RefuseAccess("empty pointer");
        if (!IsReachable()) PointerDetail::RefuseAccess("dead object");
    }

    // Both fields are null together or set together; Release and CopyFrom assert this pairing.
    T* _object = nullptr;
    LinkInfo* _info = nullptr;
};

template <class T>
class ObjectSmartPointer : public ObjectPointerBase<T> {
    using Base = ObjectPointerBase<T>;

public:
    ObjectSmartPointer() = default;
    ObjectSmartPointer(std::nullptr_t) {}

    // Adopts a freshly created object.
    explicit ObjectSmartPointer(T* object) { Adopt(object); }

    // A copy shares the source's record and raises its hard count by one.
    ObjectSmartPointer(const ObjectSmartPointer& copy) : Base() { CopyFrom(copy); }

    // U* must convert implicitly to T*, since CopyFrom assigns the source's object to a T*.
    template <class U>
    ObjectSmartPointer(const ObjectSmartPointer<U>& copy) {
        CopyFrom(copy);
    }

    // Takes over the source's hold: the count stays, the source is left empty.
    ObjectSmartPointer(ObjectSmartPointer&& source) noexcept : Base() { Steal(source); }

    template <class U>
    ObjectSmartPointer(ObjectSmartPointer<U>&& source) noexcept {
        Steal(source);
    }

    // The holder that brings the hard count to zero deletes the object.
    ~ObjectSmartPointer() { Release(); }

    ObjectSmartPointer& operator=(const ObjectSmartPointer& copy) {
        AssignFrom(copy);
        return *this;
    }

    template <class U>
    ObjectSmartPointer& operator=(const ObjectSmartPointer<U>& copy) {
        AssignFrom(copy);
        return *this;
    }

    ObjectSmartPointer& operator=(ObjectSmartPointer&& source) noexcept {
        MoveFrom(source);
        return *this;
    }

    template <class U>
    ObjectSmartPointer& operator=(ObjectSmartPointer<U>&& source) noexcept {
        MoveFrom(source);
        return *this;
    }

    ObjectSmartPointer& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    // Drops the hold (the object goes with the last one).
    void Reset() {
        // Release lowers the count but leaves the fields set, so they are cleared here.
        Release();
        this->_object = nullptr;
        this->_info = nullptr;
    }

    // A hard pointer of class U to the same object; empty if this one is empty.
    template <class U>
    ObjectSmartPointer<U> Cast() const {
        ObjectSmartPointer<U> result;
        if (this->_object == nullptr) {
            return result;
        }
        // A failed cast is reported, and an empty pointer is returned without touching any count.
        U* object = dynamic_cast<U*>(this->_object);
        Assert(object != NULL, "pointer-object-given");
        Assert(this->_info != NULL);
        if (object == nullptr || this->_info == nullptr) {
            return result;
        }
        // The count is at least 1 because this pointer itself holds one. For example, a count of 1
        // becomes 2, and each pointer later releases its own hold.
        const std::int32_t prevHardLinkCount = this->_info->_hardLinkCount;
        Assert(prevHardLinkCount > 0);
        result._object = object;
        result._info = this->_info;
        ++result._info->_hardLinkCount;
        Assert(result._info->_hardLinkCount > 0);
        return result;
    }

    T* Get() const { return this->_object; }

private:
    template <class>
    friend class ObjectSmartPointer;

    void Adopt(T* object) {
        if (object == nullptr) {
            return;
        }
        // The conversion to const Object* gives access to the state check and the record that
        // every handle shares.
        const Object* asObject = object;
        asObject->CheckState();
        this->_object = object;
        this->_info = asObject->GetLinkInfo();
        Assert(this->_info != NULL);
        // Without a record, the pointer stays empty and the object is not owned.
        if (this->_info == nullptr) {
            this->_object = nullptr;
            return;
        }
        // Only an object that no hard pointer holds yet may be adopted; after that, copies share
        // the count through the record.
        Assert(this->_info->_hardLinkCount == 0);
        ++this->_info->_hardLinkCount;
        Assert(this->_info->_hardLinkCount > 0);
    }

    template <class U>
    void CopyFrom(const ObjectSmartPointer<U>& copy) {
        if (copy._object == nullptr) {
            // An empty source must carry no record, and the copy becomes empty as well.
            Assert(copy._info == NULL);
            this->_object = nullptr;
            this->_info = nullptr;
            return;
        }
        Assert(copy._info != NULL);
        if (copy._info == nullptr) {
            this->_object = nullptr;
            this->_info = nullptr;
            return;
        }
        Assert(copy._info->_hardLinkCount >= 0);
        this->_object = copy._object;
        this->_info = copy._info;
        ++this->_info->_hardLinkCount;
        Assert(this->_info->_hardLinkCount > 0);
    }

    void Release() {
        if (this->_object == nullptr) {
            // An empty pointer holds nothing, so there is nothing to release.
            Assert(this->_info == NULL);
            return;
        }
        Assert(this->_info != NULL);
        if (this->_info == nullptr) return;
        Assert(this->_info->_hardLinkCount > 0);
        // A count already at zero or -1 is not lowered again, so the object cannot be deleted
        // twice.
        if (this->_info->_hardLinkCount <= 0) return;
        // For example, with two holders the count goes from 2 to 1, and the second release takes
        // it to 0 and deletes the object.
        if (--this->_info->_hardLinkCount == 0) {
            const Object* asObject = this->_object;
            asObject->CheckState();
            delete this->_object;
        }
    }

    template <class U>
    void AssignFrom(const ObjectSmartPointer<U>& copy) {
        // Targets are compared after conversion to T*, so assigning a pointer to the object
        // already held leaves the counts unchanged.
        T* converted = copy._object;
        if (this->_object != converted) {
            Assert(this->_info != copy._info);
            // The source is held before the old target goes: the old target may own it.
            ObjectSmartPointer<T> old;
            // The old hold is moved into a local without changing any count. Its destructor
            // releases the hold only after CopyFrom has raised the new count.
            old._object = this->_object;
            old._info = this->_info;
            CopyFrom(copy);
        } else {
            Assert(this->_info == copy._info);
        }
    }

    template <class U>
    void Steal(ObjectSmartPointer<U>& source) {
        this->_object = source._object;
        this->_info = source._info;
        source._object = nullptr;
        source._info = nullptr;
    }

    template <class U>
    void MoveFrom(ObjectSmartPointer<U>& source) {
        T* converted = source._object;
        if (this->_object == converted) {
            Assert(this->_info == source._info);
            // Two holds of one object become one.
            if (static_cast<void*>(this) != static_cast<void*>(&source)) source.Reset();
            return;
        }
        // As in AssignFrom, the local releases the previous hold once Steal has moved the source's
        // hold over without touching the count.
        ObjectSmartPointer<T> old;
        old._object = this->_object;
        old._info = this->_info;
        Steal(source);
    }
};

template <class T>
class ObjectWeakPointer : public ObjectPointerBase<T> {
    using Base = ObjectPointerBase<T>;

public:
    ObjectWeakPointer() = default;
    ObjectWeakPointer(std::nullptr_t) {}

    // Any live object, also one that no hard pointer holds.
    explicit ObjectWeakPointer(T* object) { FromRaw(object); }

    ObjectWeakPointer(const ObjectWeakPointer& copy) : Base() { CopyFrom(copy); }

    template <class U>
    ObjectWeakPointer(const ObjectWeakPointer<U>& copy) {
        CopyFrom(copy);
    }

    // A weak pointer made from a hard one raises only the weak count and does not keep the object
    // alive.
    template <class U>
    ObjectWeakPointer(const ObjectSmartPointer<U>& copy) {
        CopyFrom(copy);
    }

    ObjectWeakPointer(ObjectWeakPointer&& source) noexcept : Base() { Steal(source); }

    template <class U>
    ObjectWeakPointer(ObjectWeakPointer<U>&& source) noexcept {
        Steal(source);
    }

    ~ObjectWeakPointer() { Release(); }

    ObjectWeakPointer& operator=(const ObjectWeakPointer& copy) {
        AssignFrom(copy);
        return *this;
    }

    template <class U>
    ObjectWeakPointer& operator=(const ObjectPointerBase<U>& copy) {
        AssignFrom(copy);
        return *this;
    }

    ObjectWeakPointer& operator=(ObjectWeakPointer&& source) noexcept {
        MoveFrom(source);
        return *this;
    }

    template <class U>
    ObjectWeakPointer& operator=(ObjectWeakPointer<U>&& source) noexcept {
        MoveFrom(source);
        return *this;
    }

    ObjectWeakPointer& operator=(std::nullptr_t) {
        // Release also clears both fields, so the pointer is left empty.
        Release();
        return *this;
    }

    // A weak pointer of class U to the same object; empty if empty, dead or not a U.
    template <class U>
    ObjectWeakPointer<U> Cast() const {
        if (this->_object == nullptr) {
            return ObjectWeakPointer<U>();
        }
        // A dead object gives an empty result instead of reaching dynamic_cast.
        if (!this->IsReachable()) {
            return ObjectWeakPointer<U>();
        }
        U* object = dynamic_cast<U*>(this->_object);
        Assert(object != NULL, "pointer-object-given");
        // The raw constructor adds a weak count to the shared record; a failed cast passes null
        // and yields an empty pointer.
        return ObjectWeakPointer<U>(object);
    }

    T* Get() const { return this->_object; }

private:
    void FromRaw(T* object) {
        if (object == nullptr) {
            return;
        }
        const Object* asObject = object;
        asObject->CheckState();
        LinkInfo* info = asObject->GetLinkInfo();
        Assert(info != NULL);
        if (info == nullptr) return;
        // Unlike Adopt, any hard count from zero up is accepted, so an object no hard pointer
        // holds can still be watched.
        Assert(info->_hardLinkCount >= 0);
        Assert(info->_weakLinkCount >= 0);
        this->_object = object;
        this->_info = info;
        ++info->_weakLinkCount;
        Assert(this->_info->_weakLinkCount > 0);
    }

    template <class U>
    void CopyFrom(const ObjectPointerBase<U>& copy) {
        if (copy._object == nullptr) {
            Assert(copy._info == NULL);
            return;
        }
        Assert(copy._info != NULL);
        if (copy._info == nullptr) return;
        Assert(copy._info->_weakLinkCount >= 0);
        this->_object = copy._object;
        this->_info = copy._info;
        ++this->_info->_weakLinkCount;
        Assert(this->_info->_weakLinkCount > 0);
    }

    void Release() {
        // The record is kept in a local because the fields are cleared before it may be freed.
        LinkInfo* info = this->_info;
        if (info == nullptr) {
            return;
        }
        Assert(info->_weakLinkCount > 0);
        --info->_weakLinkCount;
        this->_object = nullptr;
        this->_info = nullptr;
        // The record is freed only when the object is gone (-1) and this was the last weak
        // pointer. For example, if an object is destroyed with two weak pointers left, the first
        // release leaves weak count 1 and the second frees the record.
        if (info->_weakLinkCount == 0 && info->_hardLinkCount == -1) {
            delete info;
        }
    }

    template <class U>
    void AssignFrom(const ObjectPointerBase<U>& copy) {
        // Records are compared rather than addresses; pointers to one object share one record.
        if (this->_info != copy._info) {
            // The new record is counted before the old one may go.
            ObjectWeakPointer<T> old;
            // The local takes over the previous hold and releases it on leaving the block, after
            // CopyFrom has counted the new record.
            old._object = this->_object;
            old._info = this->_info;
            this->_object = nullptr;
            this->_info = nullptr;
            CopyFrom(copy);
        } else {
            T* converted = copy._object;
            Assert(this->_object == converted);
        }
    }

    template <class U>
    void Steal(ObjectWeakPointer<U>& source) {
        this->_object = source._object;
        this->_info = source._info;
        source._object = nullptr;
        source._info = nullptr;
    }

    template <class U>
    void MoveFrom(ObjectWeakPointer<U>& source) {
        if (this->_info == source._info) {
            T* converted = source._object;
            Assert(this->_object == converted);
            // If both pointers share one record, the source's own weak count is dropped. For
            // example, a weak count of 2 becomes 1, held by this pointer.
            if (static_cast<void*>(this) != static_cast<void*>(&source)) source.Release();
            return;
        }
        ObjectWeakPointer<T> old;
        old._object = this->_object;
        old._info = this->_info;
        Steal(source);
    }
};

// A weak reference that also counts as one use (AddReference/RemoveReference) of its object.
template <class T>
class UsingPointer {
public:
    UsingPointer() = default;
    UsingPointer(std::nullptr_t) {}

    // AddReference goes through the weak pointer's checked operator->, so a dead object is refused
    // access there.
    explicit UsingPointer(const ObjectWeakPointer<T>& pointer) : _pointer(pointer) {
        if (_pointer != NULL) _pointer->AddReference();
    }

    UsingPointer(const UsingPointer& copy) : _pointer(copy._pointer) {
        if (_pointer != NULL) _pointer->AddReference();
    }

    ~UsingPointer() {
        if (_pointer != NULL) {
            _pointer->RemoveReference();
            _pointer = ObjectWeakPointer<T>();
        }
    }

    UsingPointer& operator=(const UsingPointer& copy) {
        // Assigning the same object changes nothing, so there is no RemoveReference and
        // AddReference pair on it.
        if (_pointer.AsObjectAddress() == copy._pointer.AsObjectAddress()) {
            return *this;
        }
        // The new object is held weakly before the old one's RemoveReference runs, so its record
        // stays valid during that call.
        ObjectWeakPointer<T> next = copy._pointer;
        if (_pointer != NULL) _pointer->RemoveReference();
        _pointer = next;
        if (_pointer != NULL) _pointer->AddReference();
        return *this;
    }

    // Returned by value, so a chained -> continues into the weak pointer's checked operator->.
    ObjectWeakPointer<T> operator->() const {
        Assert(_pointer != NULL);
        return _pointer;
    }

    const ObjectWeakPointer<T>& GetPointer() const { return _pointer; }

    bool operator==(const void* second) const {
        Assert(second == NULL, "second-is-null");
        // Only the raw address is compared, so a pointer whose object has been destroyed still
        // compares unequal to NULL.
        return _pointer.AsObjectAddress() == nullptr;
    }
    bool operator!=(const void* second) const {
        Assert(second == NULL, "second-is-null");
        return _pointer.AsObjectAddress() != nullptr;
    }

    // Ordered by object address, for use in sets.
    bool operator<(const UsingPointer& other) const { return _pointer < other._pointer; }

private:
    ObjectWeakPointer<T> _pointer;
};
