#pragma once
// Where a native texture's pixels live while it is off the device, its size and its opacity map.

#include <string>
#include <vector>

#include "core/Object.h"
#include "core/ObjectSmartPointer.h"
#include "core/Rect.h"
#include "core/XmlElement.h"
#include "shell/ImagePrefetch.h"
#include "shell/NativeTextureLoader.h"

class NativeTextureStorage : public Interface {
public:
    NativeTextureStorage(const ObjectWeakPointer<XmlElement>& element, const ObjectSmartPointer<NativeTextureLoader>& loader);

    virtual void Load() = 0;
    virtual void Unload() = 0;
    // Has the picture decoded on the side for a load soon to come, where it can be.
    virtual void DecodeAhead() {}

    // Empty, without a check, for a picture that cannot be read.
    Rect GetRectangle();
    // The size as far as known now: empty before the first load of a picture read on query.
    Rect GetKnownRectangle() const { return Rect(0, 0, _width, _height); }
    // The file when the picture cannot be read (the loader told it), empty otherwise. A storage in
    // memory then loads nothing; one on disk reads the file again at each load, and once it reads,
    // this is empty again.
    const std::string& UnreadableFile() const { return _unreadableFile; }
    // The same, the pixels read now when no load has read them yet (NativeTexture::CheckPixels).
    virtual const std::string& CheckPixels() { return _unreadableFile; }
    // Has the pixels decoded on the side for the check (NativeTexture::AskPixels).
    virtual bool AskPixels() { return false; }
    const std::string& FileName() const { return _path; }
    bool IsPointOpaque(int x, int y);
    bool IsPointTransparent(int x, int y);
    void CheckSize(bool wrap);
    void BuildOpacityMap(const unsigned char* pixels);
    void UploadPixels(const unsigned char* pixels);

    const std::vector<unsigned char>& GetOpacityMap() const { return _opacityMap; }
    int GetOpacityLevel() const { return _opacityLevel; }
    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }

protected:
    std::vector<unsigned char> _opacityMap;
    int _opacityLevel = 128;
    ObjectSmartPointer<NativeTextureLoader> _loader;
    int _width = 0;
    int _height = 0;
    std::string _path;
    std::string _unreadableFile;
};

class NativeTextureMemoryStorage : public NativeTextureStorage {
public:
    NativeTextureMemoryStorage(const ObjectWeakPointer<XmlElement>& element,
                               const ObjectSmartPointer<NativeTextureLoader>& loader, bool wrap);
    const std::vector<unsigned char>& GetData() const { return _data; }

protected:
    std::vector<unsigned char> _data;
};

// The pixels live either in memory or on the device, never in both.
class NativeTextureReverseMemoryStorage : public NativeTextureMemoryStorage {
public:
    NativeTextureReverseMemoryStorage(const ObjectWeakPointer<XmlElement>& element,
                                      const ObjectSmartPointer<NativeTextureLoader>& loader, bool wrap);
    ~NativeTextureReverseMemoryStorage() override;
    void Load() override;
    void Unload() override;
};

// The pixels stay in memory all the time.
class NativeTextureKeepingMemoryStorage : public NativeTextureMemoryStorage {
public:
    NativeTextureKeepingMemoryStorage(const ObjectWeakPointer<XmlElement>& element,
                                      const ObjectSmartPointer<NativeTextureLoader>& loader, bool wrap);
    void Load() override;
    void Unload() override;
};

class NativeTextureDiskStorage : public NativeTextureStorage {
public:
    NativeTextureDiskStorage(const ObjectWeakPointer<XmlElement>& element, const ObjectSmartPointer<NativeTextureLoader>& loader);
    void Unload() override;
    void DecodeAhead() override;
    const std::string& CheckPixels() override;
    bool AskPixels() override;

protected:
    // Loads the picture (kept by a check, decoded ahead, or now into the picture buffer) and takes
    // its size; its pixels, null when it failed. They stay until FreeImage or the next load.
    const unsigned char* LoadImage();
    void FreeImage() { _decoded.Free(); }

private:
    // Pixels decoded on the side: taken by a load, or by a check, which keeps them for the load.
    ImagePrefetch::Pixels _decoded;
    // A load or a check has read the pixels.
    bool _pixelsRead = false;
};

// The size is read from the file header at construction.
class NativeTexturePreloadDiskStorage : public NativeTextureDiskStorage {
public:
    NativeTexturePreloadDiskStorage(const ObjectWeakPointer<XmlElement>& element,
                                    const ObjectSmartPointer<NativeTextureLoader>& loader, bool wrap);
    void Load() override;
};

// The size is known only while loaded.
class NativeTextureOnQueryDiskStorage : public NativeTextureDiskStorage {
public:
    NativeTextureOnQueryDiskStorage(const ObjectWeakPointer<XmlElement>& element,
                                    const ObjectSmartPointer<NativeTextureLoader>& loader, bool wrap);
    void Load() override;
    void Unload() override;

private:
    bool _wrap = false;
};
