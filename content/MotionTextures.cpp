/*
 * Three texture helpers. TextureMesh splits a texture into a grid of cells and draws each cell as
 * a colored quad. Its corner points and alphas can be edited one by one, so the picture can be
 * bent or faded per vertex. SmoothTextureChanger shows one texture, cross-fades through a queue of
 * requested ones, and can pulse an extra texture over a chosen base while idle. PositionedTexture
 * pairs a texture looked up by id with a position read from XML.
 */
#include "content/MotionTextures.h"

#include <cmath>

#include "content/ResourceManager.h"
#include "core/Assert.h"
#include "core/Color.h"
#include "core/Math.h"
#include "core/XmlElement.h"
#include "shell/RenderDevice.h"
#include "shell/Texture.h"

// ---------------------------------------------------------------------------------------------
// TextureMesh

TextureMesh::TextureMesh(const ObjectWeakPointer<Texture>& texture, int columns, int rows, float uHigh, float vHigh)
    : _texture(texture), _uHigh(uHigh), _vHigh(vHigh) {
    Init(columns, rows);
}

TextureMesh::TextureMesh(const ObjectWeakPointer<Texture>& texture, int columns, int rows, float uLow, float uHigh,
                         float vLow, float vHigh)
    : _texture(texture), _uLow(uLow), _uHigh(uHigh), _vLow(vLow), _vHigh(vHigh) {
    Init(columns, rows);
}

void TextureMesh::Init(int columns, int rows) {
    // Counts below 1 are raised to 1 after the assert, and the arrays hold (columns+1) × (rows+1)
    // points: 3 columns and 2 rows give 12.
    Assert(columns > 0 && rows > 0);
    _columns = columns > 0 ? columns : 1;
    _rows = rows > 0 ? rows : 1;
    _vertices.assign(static_cast<std::size_t>(_columns + 1) * (_rows + 1), FPoint());
    _alphas.assign(_vertices.size(), 255);
    ResetGrid();
    // The bounds run from the origin to the far corner of the unedited grid, truncated to whole
    // pixels.
    const FPoint last = GetVertexPosition(_columns, _rows);
    _bounds = Rect(0, 0, static_cast<int>(last._x), static_cast<int>(last._y));
}

bool TextureMesh::CheckIndex(int i, int j) const {
    Assert(0 <= i && i <= _columns && 0 <= j && j <= _rows, "0-upto-i-and-i-upto-columns-and-0-upto");
    return 0 <= i && i <= _columns && 0 <= j && j <= _rows;
}

FPoint TextureMesh::GetVertexPosition(int i, int j) {
    if (!CheckIndex(i, j)) return FPoint();
    Rect rect;
    if (_texture != NULL) rect = _texture->GetRectangle();
    // The spacing comes from the texture size scaled by the used u or v span: a 256-pixel-wide
    // texture with 4 columns and u from 0 to 0.5 puts column i at 32 × i.
    return FPoint(static_cast<float>(rect.width) / _columns * (_uHigh - _uLow) * i,
                  static_cast<float>(rect.height) / _rows * (_vHigh - _vLow) * j);
}

FPoint& TextureMesh::GetVertexOffset(int i, int j) {
    // An out-of-range index gets a reference to a spare member, so a write through it changes
    // nothing that Draw reads.
    if (!CheckIndex(i, j)) return _outsideVertex;
    return _vertices[Index(i, j)];
}

std::uint8_t& TextureMesh::GetVertexAlpha(int i, int j) {
    // Alphas start at 255, so unedited corners are drawn fully opaque.
    if (!CheckIndex(i, j)) return _outsideAlpha;
    return _alphas[Index(i, j)];
}

void TextureMesh::ResetGrid() {
    for (int j = 0; j <= _rows; ++j) {
        for (int i = 0; i <= _columns; ++i) _vertices[Index(i, j)] = GetVertexPosition(i, j);
    }
}

void TextureMesh::SetAllVertexAlphas(std::uint8_t alpha) {
    for (std::uint8_t& a : _alphas) a = alpha;
}

void TextureMesh::SetTexture(const ObjectWeakPointer<Texture>& texture) {
    if (_texture != NULL && texture != NULL) {
        const Rect before = _texture->GetRectangle();
        const Rect after = ObjectWeakPointer<Texture>(texture)->GetRectangle();
        // The grid points were computed from the old size, so a replacement texture must match it.
        Assert(before.width == after.width && before.height == after.height);
    }
    _texture = UsingPointer<Texture>(texture);
}

void TextureMesh::Draw() {
    if (_texture == NULL) return;
    // Each cell takes an equal slice of the u and v span, and its corners use the stored points
    // and alphas, so neighbouring cells share their edge vertices.
    const float du = (_uHigh - _uLow) / _columns;
    const float dv = (_vHigh - _vLow) / _rows;
    for (int j = 0; j < _rows; ++j) {
        for (int i = 0; i < _columns; ++i) {
            auto corner = [&](int ci, int cj) {
                const FPoint& p = _vertices[Index(ci, cj)];
                return ColoredPoint(p._x, p._y, Color(255, 255, 255, _alphas[Index(ci, cj)]));
            };
            const FRect src(_uLow + du * i, _uLow + du * (i + 1), _vLow + dv * j, _vLow + dv * (j + 1));
            _texture->DrawColoredQuad(corner(i, j), corner(i + 1, j), corner(i, j + 1), corner(i + 1, j + 1), src);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// SmoothTextureChanger

SmoothTextureChanger::SmoothTextureChanger(const ObjectWeakPointer<Texture>& startTexture, float period)
    : _changeSpeed(period > 0.0f ? 1.0f / period : 1.0f), _currentTexture(startTexture) {
    Assert(startTexture != NULL);
    Assert(_nextTextures.size() == 0);
}

bool SmoothTextureChanger::IsCurrent(const ObjectWeakPointer<Texture>& texture) const {
    // Identity is decided by object address, not by texture contents.
    return _currentTexture.GetPointer().AsObjectAddress() == texture.AsObjectAddress();
}

bool SmoothTextureChanger::IsFlashBase(const UsingPointer<Texture>& texture) const {
    return _flashBase != NULL && texture.GetPointer().AsObjectAddress() == _flashBase.GetPointer().AsObjectAddress();
}

void SmoothTextureChanger::SetFlash(const ObjectWeakPointer<Texture>& base, const ObjectWeakPointer<Texture>& extra,
                                    float period, float maxAlpha) {
    Assert(base != NULL);
    Assert(extra != NULL);
    Assert(base.AsObjectAddress() != extra.AsObjectAddress());
    Assert(period > 0.0f);
    Assert(0.0f < maxAlpha && maxAlpha < 1.0f);
    _flashBase = UsingPointer<Texture>(base);
    _flashExtra = UsingPointer<Texture>(extra);
    _flashPeriod = period;
    _maxAlpha = maxAlpha;
}

float SmoothTextureChanger::GetFlashAlpha() const {
    // Rises from 0 at _flashTime 0 to _maxAlpha at 0.5 and falls back to 0 at 1, then repeats each
    // whole unit; with maxAlpha 0.6, a time of 0.25 gives 0.3.
    return (1.0f - std::cos(2.0f * Math::PI * _flashTime)) * _maxAlpha / 2.0f;
}

void SmoothTextureChanger::Update(float dt) {
    bool wrapped = false;
    // _flashPhase runs whenever a flash is set, and its wrapping past 1 is what lets an idle base
    // start pulsing, so pulses begin only on a period boundary.
    if (_flashBase != NULL && _flashPeriod > 0.0f) {
        _flashPhase += dt / _flashPeriod;
        while (_flashPhase >= 1.0f) {
            _flashPhase -= 1.0f;
            wrapped = true;
        }
    }
    if (_nextTextures.empty()) {
        Assert(_currentTextureShare == 1.0f);
        if (IsFlashBase(_currentTexture)) {
            // Once started, _flashTime keeps running for as long as the base stays idle and shown.
            if (_flashTime > 0.0f || wrapped) {
                _flashTime += dt / _flashPeriod;
            } else {
                Assert(_flashTime == 0.0f);
            }
        }
        return;
    }
    // A pending change stops the pulse, and the current share falls by dt/period: a period of 0.5
    // with dt 0.1 takes five updates, and a period of 0 or less makes a change last one time unit.
    _flashTime = 0.0f;
    Assert(dt > 0);
    _currentTextureShare -= dt * _changeSpeed;
    // Any share left below zero is dropped when the next texture takes over at full share.
    if (_currentTextureShare <= 0.0f) {
        _currentTexture = _nextTextures.front();
        _nextTextures.pop_front();
        _currentTextureShare = 1.0f;
    }
}

void SmoothTextureChanger::Draw(int x, int y) {
    const Point at(x, y);
    if (_nextTextures.empty()) {
        if (_currentTexture == NULL) return;
        _currentTexture->Draw(at);
        if (IsFlashBase(_currentTexture) && _flashExtra != NULL) {
            Render::device.PushAlpha(GetFlashAlpha());
            _flashExtra->Draw(at);
            Render::device.PopAlpha();
        }
        return;
    }
    Assert(_nextTextures.size() >= 1);
    const UsingPointer<Texture>& next = _nextTextures.front();
    // The texture with the larger share is drawn solid and the other is laid over it: a share of
    // 0.7 draws the current one fully and the next at 0.3.
    if (_currentTextureShare >= 0.5f) {
        _currentTexture->Draw(at);
        Render::device.PushAlpha(1.0f - _currentTextureShare);
        next->Draw(at);
        Render::device.PopAlpha();
    } else {
        next->Draw(at);
        Render::device.PushAlpha(_currentTextureShare);
        _currentTexture->Draw(at);
        Render::device.PopAlpha();
    }
}

void SmoothTextureChanger::ChangeTexture(const ObjectWeakPointer<Texture>& newTexture) {
    Assert(newTexture != NULL);
    if (newTexture == NULL) return;
    if (_nextTextures.empty()) {
        if (IsCurrent(newTexture)) return;
        if (IsFlashBase(_currentTexture) && _flashExtra != NULL) {
            // The flash turns into a fade from the flash picture back through the base.
            const float share = GetFlashAlpha();
            _nextTextures.push_back(_currentTexture);
            _currentTexture = _flashExtra;
            _currentTextureShare = share;
            _flashTime = 0.0f;
        }
    }
    // Asking again for a queued texture cuts it and everything after it, then appends it, so it
    // becomes the final target: queue A, B, C plus B gives A, B.
    for (auto it = _nextTextures.begin(); it != _nextTextures.end(); ++it) {
        if (it->GetPointer().AsObjectAddress() == newTexture.AsObjectAddress()) {
            _nextTextures.erase(it, _nextTextures.end());
            break;
        }
    }
    _nextTextures.push_back(UsingPointer<Texture>(newTexture));
}

// ---------------------------------------------------------------------------------------------
// PositionedTexture

PositionedTexture::PositionedTexture(const ObjectWeakPointer<XmlElement>& xe)
    : position(xe->GetIntAttribute("x"), xe->GetIntAttribute("y")),
      texture(ResourceManager::GetTextureOrFrame(xe->GetStringAttribute("textureId"))) {}
