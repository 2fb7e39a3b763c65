/*
 * Implements the simple texture kinds: OldTexture passes itself to the device for upload, binding
 * and release, and RectangleTexture adds a picture that may sit at the origin of a larger texture.
 * A RectangleTexture is filled by Load (pixels) or LoadInfo (size only) and then uploaded. When
 * built to keep data in memory, its upload also builds a one-bit-per-pixel opacity map that
 * IsOpaqueInMap reads, and Draw maps only the picture's share of the texture.
 */
#include "shell/OldTexture.h"

#include <cstring>

#include "core/Assert.h"
#include "shell/ImageLoader.h"

// Only the image data is freed here; the device texture goes through Release.
OldTexture::~OldTexture() { image.FreeData(); }

void OldTexture::Upload() {
    // Both sides must be nonzero powers of two, such as 256x64; a zero size fails too.
    Assert(image.width > 0 && (image.width & (image.width - 1)) == 0);
    Assert(image.height > 0 && (image.height & (image.height - 1)) == 0);
    TextureDevice::UploadTexture(*this);
    // The pixels are dropped once they are on the device, so a second Upload needs the image
    // loaded again.
    image.FreeData();
}

void OldTexture::Bind() const { TextureDevice::BindTexture(*this); }

void OldTexture::BindAsMask() { TextureDevice::BindTextureAsMask(*this); }

void OldTexture::Release() { TextureDevice::ReleaseTexture(*this); }

RectangleTexture::RectangleTexture(bool needInMemory) : _needInMemory(needInMemory) {
    if (needInMemory) _opacityLevel = 128;
}

RectangleTexture::RectangleTexture(const std::string& path) { Load(path); }

RectangleTexture::~RectangleTexture() {
    image.FreeData();
    delete[] _opacityMap;
    _opacityMap = nullptr;
}

void RectangleTexture::Load(const std::string& path) {
    ImageLoader::Load(image, path);
    _imageWidth = image.width;
    _imageHeight = image.height;
    // The image fields record the picture size before any expansion and the texture fields the
    // size after; Draw divides one by the other for its UV extent.
    if (TextureDevice::NeedPow2Textures()) Image::ExpandToPowerOfTwo(image);
    _textureWidth = image.width;
    _textureHeight = image.height;
    image.alphaChannel = true;
}

namespace {
// Gives the smallest power of two at or above the value, capped at 4096: 100 gives 128, 5000 gives
// 4096, and 0 or a negative value gives 1.
int PowerOfTwoUpTo4096(int value) {
    int result = 1;
    while (result < value && result < 4096) result <<= 1;
    return result;
}
}  // namespace

void RectangleTexture::LoadInfo(const std::string& path) {
    ImageLoader::LoadInfo(image, path);
    _imageWidth = image.width;
    _imageHeight = image.height;
    // With only a header read, the texture size is computed rather than expanded, and it is a
    // power of two whether or not the device needs one.
    _textureWidth = PowerOfTwoUpTo4096(_imageWidth);
    _textureHeight = PowerOfTwoUpTo4096(_imageHeight);
}

void RectangleTexture::Upload() {
    TextureDevice::UploadTexture(*this);
    if (!_needInMemory) {
        image.FreeData();
        return;
    }
    // The map is built once; later uploads keep the first one.
    if (_opacityMap != nullptr) return;
    if (_imageWidth <= 0 || _imageHeight <= 0) return;
    // Rows are padded to whole bytes: a 10-pixel-wide picture uses 2 bytes per row.
    _opacityMapStride = (_imageWidth + 7) / 8;
    const std::size_t size = static_cast<std::size_t>(_opacityMapStride) * _imageHeight;
    _opacityMap = new unsigned char[size];
    std::memset(_opacityMap, 0, size);
    Assert(image.alphaChannel == true);
    Assert(image.components == 4);
    // Reads the shared picture buffer, so Upload must follow the load that filled it. Buffer rows
    // are texture-width long: at (3,2) in a 128-wide texture, the alpha byte is (2*128+3)*4+3 =
    // 1039.
    const unsigned char* pixels = ImageBuffers::Picture();
    for (int y = 0; y < _imageHeight; ++y) {
        for (int x = 0; x < _imageWidth; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * _textureWidth + x;
            if (pixels[index * 4 + 3] >= _opacityLevel) {
                // Pixel 10 of row 1, with a stride of 2, sets bit 2 of byte 3.
                _opacityMap[y * _opacityMapStride + x / 8] |= static_cast<unsigned char>(1u << (x % 8));
            }
        }
    }
}

void RectangleTexture::Draw(const Point& point) {
    const Rect rect = GetImageRect().MovedTo(point.x, point.y);
    // A 100x60 picture in a 128x64 texture draws u up to 0.78125 and v up to 0.9375; a zero
    // texture size gives 0 instead of dividing by zero.
    const float uRight = _textureWidth > 0 ? static_cast<float>(_imageWidth) / static_cast<float>(_textureWidth) : 0.0f;
    const float vTop = _textureHeight > 0 ? static_cast<float>(_imageHeight) / static_cast<float>(_textureHeight) : 0.0f;
    TextureDevice::DrawRectUV(rect, 0.0f, uRight, 0.0f, vTop);
}

bool RectangleTexture::IsOpaqueInMap(int x, int y) const {
    // Every point reads as not opaque before an in-memory Upload has built the map.
    if (_opacityMap == nullptr || !GetImageRect().Contains(x, y)) return false;
    return (_opacityMap[y * _opacityMapStride + x / 8] >> (x % 8)) & 1;
}
