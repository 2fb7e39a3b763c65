#pragma once
// When a native texture is on the device: while used, always, or while used or a group of it is loaded.

#include <string>

#include "core/Assert.h"
#include "core/XmlElement.h"
#include "shell/NativeTexture.h"

template <class T>
class ReferenceCountingTexture : public T {
public:
    explicit ReferenceCountingTexture(const ObjectWeakPointer<XmlElement>& element) : T(element) {}
    ~ReferenceCountingTexture() override {
        Assert(_referenceCount == 0);
        // A texture that dies in use still leaves the device.
        _referenceCount = 0;
        if (_loaded) this->Unload();
        _loaded = false;
    }

    // The first use loads the texture, unless it waits for its step of a group uploaded in steps
    // (then the step loads it: a screen is built without waiting for its pictures) or loads are
    // deferred (then it loads once they end).
    void AddReference() override {
        Assert(_referenceCount >= 0);
        ++_referenceCount;
        Assert(_referenceCount > 0);
        if (!_loaded && !Texture::WaitsForStep(this) && !Texture::DefersLoad(this)) LoadNow();
    }

    void RemoveReference() override {
        Assert(_referenceCount > 0);
        if (_referenceCount <= 0) return;  // never below zero
        --_referenceCount;
        Assert(_referenceCount >= 0);
        if (_referenceCount == 0 && _loaded) {
            _loaded = false;
            this->Unload();
        }
    }

    void LoadIfInUse() override {
        if (_referenceCount > 0 && !_loaded) LoadNow();
    }

    // A hit test cannot wait for the step: it loads a used picture at once.
    bool IsPointOpaque(const Point& p) override {
        LoadIfInUse();
        return T::IsPointOpaque(p);
    }
    bool IsPointTransparent(const Point& p) override {
        LoadIfInUse();
        return T::IsPointTransparent(p);
    }

    int GetReferenceCount() const { return _referenceCount; }

private:
    void LoadNow() {
        _loaded = true;
        this->Load();
    }

    int _referenceCount = 0;
    bool _loaded = false;
};

template <class T>
class AlwaysLoadedTexture : public T {
public:
    static const int STATE_CONSTRUCTING = 0;
    static const int STATE_LOADED = 1;
    static const int STATE_UNLOADED = 2;

    explicit AlwaysLoadedTexture(const ObjectWeakPointer<XmlElement>& element) : T(element) {
        _state = STATE_CONSTRUCTING;
        this->Load();
        _state = STATE_LOADED;
    }
    ~AlwaysLoadedTexture() override {
        Assert(_state == STATE_LOADED);
        this->Unload();
        _state = STATE_UNLOADED;
    }

    void AddReference() override {}
    void RemoveReference() override {}
    int GetState() const { return _state; }

private:
    int _state = STATE_CONSTRUCTING;
};

template <class T>
class GroupLoadingTexture : public ReferenceCountingTexture<T> {
public:
    explicit GroupLoadingTexture(const ObjectWeakPointer<XmlElement>& element) : ReferenceCountingTexture<T>(element) {
        _groups = element->GetStringAttribute("groups");
        WalkGroups(true);
    }
    ~GroupLoadingTexture() override { WalkGroups(false); }

    const std::string& GetGroups() const { return _groups; }

private:
    void WalkGroups(bool join) {
        std::size_t startPos = 0;
        while (startPos < _groups.length()) {
            std::size_t semiPos = _groups.find(';', startPos);
            if (semiPos == std::string::npos) semiPos = _groups.length();
            Assert(startPos < semiPos);
            const std::string name = _groups.substr(startPos, semiPos - startPos);
            if (join) {
                this->JoinGroup(name);
            } else {
                this->LeaveGroup(name);
            }
            startPos = semiPos + 1;
        }
    }

    std::string _groups;
};
