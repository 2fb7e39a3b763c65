/*
 * Keeps one map from id to an Entry that owns the resource, with its file path, its load group and
 * a loaded flag. The LoadResource, ReleaseResource and DeleteResource overloads matching T do the
 * work; the OldAnimation ones load and release nothing. Add registers an entry. Upload and
 * UploadGroup load entries, ReleaseGroup releases them, and the flag means each resource loads
 * once until it is released. ReleaseAll and the destructor delete every object.
 */
#pragma once
// Resources of one older kind by id, each with its file, its load group and whether it is loaded.

#include <map>
#include <string>
#include <utility>

#include "core/Assert.h"

// How each kind loads and releases; kinds without these are never loaded through the registry.
class RectangleTexture;
class FileSequenceAnimation;
class OldAnimation;
// Upload, ReleaseGroup and DeleteAll pick these overloads by the type of the entry's pointer.
void LoadResource(RectangleTexture* resource, const std::string& path);
void ReleaseResource(RectangleTexture* resource);
void LoadResource(FileSequenceAnimation* resource, const std::string& path);
void ReleaseResource(FileSequenceAnimation* resource);
// For OldAnimation an upload or release only flips the entry's flag.
inline void LoadResource(OldAnimation*, const std::string&) {}
inline void ReleaseResource(OldAnimation*) {}
void DeleteResource(RectangleTexture* resource);
void DeleteResource(FileSequenceAnimation* resource);
void DeleteResource(OldAnimation* resource);

template <class T>
class ResourceMap {
public:
    struct Entry {
        T* resource = nullptr;  // owned
        // Set before LoadResource runs and cleared before ReleaseResource runs.
        bool loaded = false;
        std::string path;
        std::string group;
    };

    ResourceMap() = default;
    // Entries own raw pointers, so a copied map would delete each object twice.
    ResourceMap(const ResourceMap&) = delete;
    ResourceMap& operator=(const ResourceMap&) = delete;
    ~ResourceMap() { DeleteAll(); }

    // Error "Resource '<id>' not found" and null for an unknown id.
    T* Get(const std::string& id) {
        auto found = _resource.find(id);
        if (found == _resource.end()) {
            ReportError("Resource '" + id + "' not found");
            return nullptr;
        }
        return found->second.resource;
    }

    // The first registration of an id stays; a rejected object is deleted. True when added.
    bool Add(const std::pair<std::string, T*>& resource, const std::string& path, const std::string& group) {
        // When assertions do not stop the run, a repeated id keeps the first object and the new
        // one is deleted at once.
        Assert(_resource.find(resource.first) == _resource.end(), "resource-find-resource-first-is");
        if (_resource.find(resource.first) != _resource.end()) {
            DeleteResource(resource.second);
            return false;
        }
        Entry& entry = _resource[resource.first];
        entry.resource = resource.second;
        entry.path = path;
        entry.group = group;
        return true;
    }

    void Upload(const std::string& id) {
        auto found = _resource.find(id);
        // An unknown id or an entry already loaded does nothing.
        if (found == _resource.end() || found->second.loaded) return;
        // Marked before loading, so an Upload of the same id reached during the load returns at
        // once.
        found->second.loaded = true;
        LoadResource(found->second.resource, found->second.path);
    }

    void UploadGroup(const std::string& group) {
        for (auto& item : _resource) {
            Entry& entry = item.second;
            // Groups are compared as exact strings, so an entry added with an empty group belongs
            // to the group "".
            if (entry.group != group || entry.loaded) continue;
            entry.loaded = true;
            LoadResource(entry.resource, entry.path);
        }
    }

    void ReleaseGroup(const std::string& group) {
        for (auto& item : _resource) {
            Entry& entry = item.second;
            if (entry.group != group || !entry.loaded) continue;
            entry.loaded = false;
            ReleaseResource(entry.resource);
        }
    }

    // True for any entry of the group, loaded or not.
    bool HasGroup(const std::string& group) const {
        for (const auto& item : _resource) {
            if (item.second.group == group) return true;
        }
        return false;
    }

    bool IsLoaded(const std::string& id) const {
        auto found = _resource.find(id);
        return found != _resource.end() && found->second.loaded;
    }

    // Releases what is loaded and deletes every object, in id order.
    void ReleaseAll() {
        for (auto& item : _resource) {
            if (item.second.loaded) {
                item.second.loaded = false;
                ReleaseResource(item.second.resource);
            }
        }
        // Objects are deleted only after every loaded one was released.
        DeleteAll();
    }

    std::size_t size() const { return _resource.size(); }

    template <class F>
    void ForEach(F f) {
        for (auto& item : _resource) f(item.first, item.second);
    }

private:
    void DeleteAll() {
        // Each entry leaves the map before its object is deleted, so a lookup during the deletion
        // no longer finds it.
        while (!_resource.empty()) {
            T* resource = _resource.begin()->second.resource;
            _resource.erase(_resource.begin());
            DeleteResource(resource);
        }
    }

    std::map<std::string, Entry> _resource;
};
