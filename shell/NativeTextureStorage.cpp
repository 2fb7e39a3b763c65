#include "shell/NativeTextureStorage.h"

#include <cstring>

#include "core/Assert.h"
#include "shell/Image.h"
#include "shell/ImageLoader.h"

namespace {
// Reads the picture (or only its header); a file that cannot be read is told by the loader and
// left out, and cuts short no guarded work that uses the picture.
void ReadPicture(Image& image, const std::string& path, bool headerOnly) {
    ChecksLoggedOnly logged;
    if (headerOnly) {
        ImageLoader::LoadInfo(image, path);
    } else {
        ImageLoader::Load(image, path);
    }
}
}  // namespace

NativeTextureStorage::NativeTextureStorage(const ObjectWeakPointer<XmlElement>& element,
                                           const ObjectSmartPointer<NativeTextureLoader>& loader)
    : _loader(loader), _path(element->GetStringAttribute("path")) {
    _opacityLevel = element->GetIntAttributeOrDef("opacityLevel", 128);
    Assert(0 <= _opacityLevel && _opacityLevel <= 256);
}

Rect NativeTextureStorage::GetRectangle() {
    if (!_unreadableFile.empty()) return Rect(0, 0, 0, 0);
    Assert(_width > 0);
    Assert(_height > 0);
    return Rect(0, 0, _width, _height);
}

bool NativeTextureStorage::IsPointOpaque(int x, int y) {
    if (!_unreadableFile.empty()) return false;
    Assert(_opacityMap.size() != 0);
    if (_opacityMap.empty() || !Rect(0, 0, _width, _height).Contains(x, y)) return false;
    const std::size_t i = static_cast<std::size_t>(y) * _width + x;
    if (i / 8 >= _opacityMap.size()) return false;  // a map of another size
    return (_opacityMap[i / 8] >> (i % 8)) & 1;
}

bool NativeTextureStorage::IsPointTransparent(int x, int y) {
    if (!_unreadableFile.empty()) return false;
    Assert(_opacityMap.size() != 0);
    if (_opacityMap.empty() || !Rect(0, 0, _width, _height).Contains(x, y)) return false;
    const std::size_t i = static_cast<std::size_t>(y) * _width + x;
    if (i / 8 >= _opacityMap.size()) return false;  // a map of another size
    return !((_opacityMap[i / 8] >> (i % 8)) & 1);
}

void NativeTextureStorage::CheckSize(bool wrap) {
    Assert(_width > 0);
    Assert(_height > 0);
    if (wrap) {
        Assert((_width & (_width - 1)) == 0);
        Assert((_height & (_height - 1)) == 0);
    }
}

void NativeTextureStorage::BuildOpacityMap(const unsigned char* pixels) {
    Assert(_width > 0);
    Assert(_height > 0);
    if (!_opacityMap.empty() || _width <= 0 || _height <= 0) return;
    const std::size_t count = static_cast<std::size_t>(_width) * _height;
    _opacityMap.assign((count + 7) / 8, 0);
    // A byte of eight pixels at a time, without a branch: the gain is the branch gone (the compilers
    // we build with do not vectorise the loop).
    const int level = _opacityLevel;
    const std::size_t whole = count / 8;
    for (std::size_t byte = 0; byte < whole; ++byte) {
        const unsigned char* alpha = pixels + 32 * byte + 3;
        unsigned bits = 0;
        for (unsigned bit = 0; bit < 8; ++bit) bits |= static_cast<unsigned>(alpha[4 * bit] >= level) << bit;
        _opacityMap[byte] = static_cast<unsigned char>(bits);
    }
    for (std::size_t i = 8 * whole; i < count; ++i) {
        if (pixels[4 * i + 3] >= level) _opacityMap[i / 8] |= static_cast<unsigned char>(1u << (i % 8));
    }
}

void NativeTextureStorage::UploadPixels(const unsigned char* pixels) {
    BuildOpacityMap(pixels);
    _loader->CreateTexture(pixels, _width, _height);
}

// ---- memory ----

NativeTextureMemoryStorage::NativeTextureMemoryStorage(const ObjectWeakPointer<XmlElement>& element,
                                                       const ObjectSmartPointer<NativeTextureLoader>& loader, bool wrap)
    : NativeTextureStorage(element, loader) {
    Image image;
    ReadPicture(image, _path, false);
    if (image.components != 4) {
        _unreadableFile = _path;
        return;
    }
    _width = image.width;
    _height = image.height;
    CheckSize(wrap);
    const unsigned char* picture = ImageBuffers::Picture();
    _data.assign(picture, picture + static_cast<std::size_t>(_height) * image.components * _width);
}

NativeTextureReverseMemoryStorage::NativeTextureReverseMemoryStorage(const ObjectWeakPointer<XmlElement>& element,
                                                                     const ObjectSmartPointer<NativeTextureLoader>& loader,
                                                                     bool wrap)
    : NativeTextureMemoryStorage(element, loader, wrap) {}

NativeTextureReverseMemoryStorage::~NativeTextureReverseMemoryStorage() {
    if (_unreadableFile.empty()) Assert(_data.size() > 0);
}

void NativeTextureReverseMemoryStorage::Load() {
    if (!_unreadableFile.empty()) return;
    Assert(_data.size() > 0);
    if (_data.empty()) return;
    UploadPixels(_data.data());
    if (!_loader->HasTexture()) return;  // keep the pixels when the device refused them
    std::vector<unsigned char>().swap(_data);
}

void NativeTextureReverseMemoryStorage::Unload() {
    if (!_unreadableFile.empty()) return;
    _loader->CopyToMemoryAndRelease(_data, _width, _height);
}

NativeTextureKeepingMemoryStorage::NativeTextureKeepingMemoryStorage(const ObjectWeakPointer<XmlElement>& element,
                                                                     const ObjectSmartPointer<NativeTextureLoader>& loader,
                                                                     bool wrap)
    : NativeTextureMemoryStorage(element, loader, wrap) {
    if (_unreadableFile.empty()) Assert(_data.size() > 0);
}

void NativeTextureKeepingMemoryStorage::Load() {
    if (_data.empty()) return;
    UploadPixels(_data.data());
}

void NativeTextureKeepingMemoryStorage::Unload() {
    if (_loader->HasTexture() || _unreadableFile.empty()) _loader->ReleaseTexture();
}

// ---- disk ----

NativeTextureDiskStorage::NativeTextureDiskStorage(const ObjectWeakPointer<XmlElement>& element,
                                                   const ObjectSmartPointer<NativeTextureLoader>& loader)
    : NativeTextureStorage(element, loader) {}

const unsigned char* NativeTextureDiskStorage::LoadImage() {
    if (!_decoded.Empty()) {
        _width = _decoded.Width();
        _height = _decoded.Height();
        return _decoded.Data();
    }
    // A picture decoded ahead is the one the loader would decode unless the other form comes first.
    if (ImagePrefetch::Take(_path, _decoded) && !ImageLoader::_preferJpegForm) {
        _width = _decoded.Width();
        _height = _decoded.Height();
        _unreadableFile.clear();
        _pixelsRead = true;
        return _decoded.Data();
    }
    _decoded.Free();
    Image image;
    ReadPicture(image, _path, false);
    if (image.components != 4) {
        _unreadableFile = _path;
        return nullptr;
    }
    _width = image.width;
    _height = image.height;
    _unreadableFile.clear();
    _pixelsRead = true;
    return ImageBuffers::Picture();
}

const std::string& NativeTextureDiskStorage::CheckPixels() {
    if (_pixelsRead || !_unreadableFile.empty()) return _unreadableFile;
    // What the check learns is whether they read; the size stays as the header or the load gave it.
    const int width = _width;
    const int height = _height;
    // Pixels decoded on the side wait for the load; those decoded here, in the shared buffer, go.
    if (LoadImage() == nullptr || _decoded.Empty()) FreeImage();
    _width = width;
    _height = height;
    return _unreadableFile;
}

bool NativeTextureDiskStorage::AskPixels() {
    if (_pixelsRead || !_unreadableFile.empty()) return false;
    DecodeAhead();
    return true;
}

void NativeTextureDiskStorage::Unload() {
    if (_loader->HasTexture() || _unreadableFile.empty()) _loader->ReleaseTexture();
}

// The thread decodes the file under its own name only: with the other form first, the load decodes.
void NativeTextureDiskStorage::DecodeAhead() {
    if (_decoded.Empty() && !ImageLoader::_preferJpegForm) ImagePrefetch::Ask(_path);
}

NativeTexturePreloadDiskStorage::NativeTexturePreloadDiskStorage(const ObjectWeakPointer<XmlElement>& element,
                                                                 const ObjectSmartPointer<NativeTextureLoader>& loader,
                                                                 bool wrap)
    : NativeTextureDiskStorage(element, loader) {
    Image image;
    ReadPicture(image, _path, true);
    if (image.width <= 0 || image.height <= 0) {
        // No header read: the whole picture (or its JPEG form) is read now, and the player told
        // when it cannot be.
        if (LoadImage() == nullptr) return;
        FreeImage();
        CheckSize(wrap);
        return;
    }
    _width = image.width;
    _height = image.height;
    CheckSize(wrap);
}

void NativeTexturePreloadDiskStorage::Load() {
    const int oldWidth = _width;
    const int oldHeight = _height;
    const bool wasRead = _unreadableFile.empty();
    const unsigned char* pixels = LoadImage();
    if (pixels == nullptr) return;
    if (wasRead) {
        Assert(_width == oldWidth);
        Assert(_height == oldHeight);
    }
    // The opacity map was laid out for the old size: a picture that changed gets a new one.
    if (_width != oldWidth || _height != oldHeight) _opacityMap.clear();
    UploadPixels(pixels);
    FreeImage();
}

NativeTextureOnQueryDiskStorage::NativeTextureOnQueryDiskStorage(const ObjectWeakPointer<XmlElement>& element,
                                                                 const ObjectSmartPointer<NativeTextureLoader>& loader,
                                                                 bool wrap)
    : NativeTextureDiskStorage(element, loader), _wrap(wrap) {}

void NativeTextureOnQueryDiskStorage::Load() {
    Assert(_width == 0);
    Assert(_height == 0);
    const unsigned char* pixels = LoadImage();
    if (pixels == nullptr) return;
    CheckSize(_wrap);
    UploadPixels(pixels);
    FreeImage();
    Assert(_width > 0);
    Assert(_height > 0);
}

void NativeTextureOnQueryDiskStorage::Unload() {
    if (!_unreadableFile.empty()) return;
    Assert(_width > 0);
    Assert(_height > 0);
    if (_loader->HasTexture()) NativeTextureDiskStorage::Unload();
    _width = 0;
    _height = 0;
}
