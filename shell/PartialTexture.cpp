/*
 * Implements textures that show part of another. TextureView counts references and holds a
 * UsingPointer on the base only while that count is above zero; it also forwards file and pixel
 * checks to the base. PartialTexture draws a sub-rectangle of its base by mapping each UV into the
 * base's 0..1 range. TransparentExtensionTexture places its base at an offset inside a larger
 * frame whose margin reads as transparent, and it draws only at a point. Draws and point tests
 * return early, or give false, when the base is not in use or the part falls outside the base.
 */
#include "shell/PartialTexture.h"

#include "core/Assert.h"
#include "shell/TextureFactory.h"
#include "shell/TextureRegistry.h"

// ---- use counting of views ----

void TextureView::AddReference() {
    // The first reference, taking the count from 0 to 1, takes a use of the base through Load;
    // later ones only count.
    Assert(_referenceCount >= 0);
    ++_referenceCount;
    Assert(_referenceCount > 0);
    if (_referenceCount == 1) Load();
}

void TextureView::RemoveReference() {
    Assert(_referenceCount > 0);
    // An extra remove returns here, so Unload runs only when the count drops from one to zero.
    if (_referenceCount <= 0) return;  // never below zero
    --_referenceCount;
    Assert(_referenceCount >= 0);
    if (_referenceCount == 0) Unload();
}

// The use is built from a weak pointer to the base and is held until Unload or CheckUnused drops
// it.
void TextureView::Load() {
    Assert(_using == NULL);
    _using = UsingPointer<Texture>(ObjectWeakPointer<Texture>(_base));
    Assert(_using != NULL);
}

void TextureView::Unload() {
    Assert(_using != NULL);
    _using = UsingPointer<Texture>();
}

// The argument is ignored. The use is dropped even when the count is not zero, so a view destroyed
// while referenced does not keep its base in use.
void TextureView::CheckUnused(const char*) {
    Assert(_referenceCount == 0);
    // Give the base its use back all the same.
    _using = UsingPointer<Texture>();
}

// Each forwarder answers with an empty string or false for a null base and does not need a use to
// be held.
std::string TextureView::UnreadableFile() { return _base == NULL ? std::string() : _base->UnreadableFile(); }

std::string TextureView::CheckPixels() { return _base == NULL ? std::string() : _base->CheckPixels(); }

bool TextureView::AskPixels() { return _base != NULL && _base->AskPixels(); }

std::string TextureView::FileName() { return _base == NULL ? std::string() : _base->FileName(); }

// Asserts, then returns false when no reference has loaded the view, so a draw on an unreferenced
// view does nothing.
bool TextureView::UsingBase() {
    Assert(_using != NULL);
    return _using != NULL;
}

// ---- partial ----

PartialTexture::PartialTexture(const ObjectSmartPointer<Texture>& base, const Rect& rect)
    : _x(rect.x), _y(rect.y), _width(rect.width), _height(rect.height) {
    // The base is only stored here; it is not in use until a reference loads the view.
    _base = base;
    Assert(_x >= 0);
    Assert(_y >= 0);
    Assert(_width > 0);
    Assert(_height > 0);
    Assert(_base != NULL);
}

PartialTexture::PartialTexture(const ObjectWeakPointer<XmlElement>& element) {
    _x = element->GetIntAttribute("x");
    _y = element->GetIntAttribute("y");
    _width = element->GetIntAttribute("width");
    _height = element->GetIntAttribute("height");
    Assert(_x >= 0);
    Assert(_y >= 0);
    Assert(_width > 0);
    Assert(_height > 0);
    // The base is looked up by its name attribute; the rectangle is checked against the base's
    // size only at draw time, in IsShown.
    _base = TextureRegistry::GetTexture(element->GetStringAttribute("base"));
}

PartialTexture::~PartialTexture() { CheckUnused("_referenceCount == 0"); }

Rect PartialTexture::GetRectangle() { return Rect(0, 0, _width, _height); }

// The comparison is written as width <= base.width - x: a 32-wide part at x=96 fits a 128-wide
// base, while at x=100 it does not.
bool PartialTexture::IsShown() {
    if (!UsingBase()) return false;
    const Rect base = _base->GetRectangle();
    return _x >= 0 && _y >= 0 && _width <= base.width - _x && _height <= base.height - _y;
}

void PartialTexture::MapUV(float& u, float& v) {
    const Rect base = _base->GetRectangle();
    if (base.width <= 0 || base.height <= 0) return;  // a picture that cannot be read draws nothing
    // For a part at x=32 with width 64 in a 128-wide base, u=0 maps to 0.25, u=0.5 to 0.5 and u=1
    // to 0.75.
    u = (static_cast<float>(_x) + u * static_cast<float>(_width)) / static_cast<float>(base.width);
    v = (static_cast<float>(_y) + v * static_cast<float>(_height)) / static_cast<float>(base.height);
}

FRect PartialTexture::MapSource(const FRect& src) {
    // src is in the part's own 0..1 space; each corner is mapped on its own because the mapping is
    // linear and increasing.
    Assert(0.0f <= src.xStart && src.xStart <= src.xEnd && src.xEnd <= 1.0f);
    Assert(0.0f <= src.yStart && src.yStart <= src.yEnd && src.yEnd <= 1.0f);
    FRect mapped = src;
    MapUV(mapped.xStart, mapped.yStart);
    MapUV(mapped.xEnd, mapped.yEnd);
    return mapped;
}

void PartialTexture::DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float u1, float v1,
                                  float u2, float v2, float u3, float v3) {
    if (!IsShown()) return;
    MapUV(u1, v1);
    MapUV(u2, v2);
    MapUV(u3, v3);
    // UVs are mapped one vertex at a time, and the screen coordinates pass through unchanged.
    _base->DrawTriangle(x1, y1, x2, y2, x3, y3, u1, v1, u2, v2, u3, v3);
}

void PartialTexture::DrawColoredQuad(const ColoredPoint& p1, const ColoredPoint& p2, const ColoredPoint& p3,
                                     const ColoredPoint& p4, const FRect& src) {
    if (!IsShown()) return;
    _base->DrawColoredQuad(p1, p2, p3, p4, MapSource(src));
}

void PartialTexture::DrawQuad(const FPoint& p1, const FPoint& p2, const FPoint& p3, const FPoint& p4, const FRect& src) {
    if (!IsShown()) return;
    _base->DrawQuad(p1, p2, p3, p4, MapSource(src));
}

void PartialTexture::Draw(const FRect& dst, const FRect& src) {
    if (!IsShown()) return;
    _base->Draw(dst, MapSource(src));
}

void PartialTexture::Draw(const Rect& dst, const FRect& src) {
    if (!IsShown()) return;
    _base->Draw(dst, MapSource(src));
}

void PartialTexture::Draw(const FPoint& p) {
    // Draws at the part's own pixel size with the whole part as source, going through the checked
    // overload above.
    Draw(FRect(p._x, p._x + static_cast<float>(_width), p._y, p._y + static_cast<float>(_height)),
         FRect(0.0f, 1.0f, 0.0f, 1.0f));
}

void PartialTexture::Draw(const Point& p) { Draw(Rect(p.x, p.y, _width, _height), FRect(0.0f, 1.0f, 0.0f, 1.0f)); }

void PartialTexture::DrawSilhouette(const Rect& dst, const FRect& src) {
    if (!IsShown()) return;
    _base->DrawSilhouette(dst, MapSource(src));
}

void PartialTexture::DrawSilhouette(const Point& p) {
    DrawSilhouette(Rect(p.x, p.y, _width, _height), FRect(0.0f, 1.0f, 0.0f, 1.0f));
}

bool PartialTexture::IsPointOpaque(const Point& p) {
    if (!IsShown()) return false;
    // Points are in the part's own coordinates: (5,3) on a part at (32,16) asks the base about
    // (37,19).
    if (!Rect(0, 0, _width, _height).Contains(p.x, p.y)) return false;
    return _base->IsPointOpaque(Point(p.x + _x, p.y + _y));
}

bool PartialTexture::IsPointTransparent(const Point& p) {
    if (!IsShown()) return false;
    if (!Rect(0, 0, _width, _height).Contains(p.x, p.y)) return false;
    return _base->IsPointTransparent(Point(p.x + _x, p.y + _y));
}

// ---- transparent extension ----

TransparentExtensionTexture::TransparentExtensionTexture(const ObjectSmartPointer<Texture>& base, const Rect& innerRect,
                                                         const Rect& wholeRect)
    : _x(innerRect.x),
      _y(innerRect.y),
      _wholeWidth(wholeRect.width),
      _wholeHeight(wholeRect.height),
      _innerWidth(innerRect.width),
      _innerHeight(innerRect.height) {
    _base = base;
    Assert(_x >= 0);
    Assert(_y >= 0);
    Assert(_innerWidth > 0);
    Assert(_innerHeight > 0);
    Assert(_wholeWidth > 0);
    Assert(_wholeHeight > 0);
    // The whole frame always starts at the origin, so only its size is kept.
    Assert(wholeRect.x == 0);
    Assert(wholeRect.y == 0);
    Assert(_base != NULL);
}

TransparentExtensionTexture::TransparentExtensionTexture(const ObjectWeakPointer<XmlElement>& element) {
    _x = element->GetIntAttribute("x");
    _y = element->GetIntAttribute("y");
    _wholeWidth = element->GetIntAttribute("wholeWidth");
    _wholeHeight = element->GetIntAttribute("wholeHeight");
    _innerWidth = element->GetIntAttribute("innerWidth");
    _innerHeight = element->GetIntAttribute("innerHeight");
    Assert(_x >= 0);
    Assert(_y >= 0);
    Assert(_wholeWidth > 0);
    Assert(_wholeHeight > 0);
    Assert(_innerWidth > 0);
    Assert(_innerHeight > 0);
    // The inner rectangle must lie inside the frame: x=4 with an inner width of 60 needs a
    // wholeWidth of at least 64.
    Assert(_x + _innerWidth <= _wholeWidth);
    Assert(_y + _innerHeight <= _wholeHeight);
    const ObjectWeakPointer<XmlElement> inner = element->GetFirstChildElement("texture");
    Assert(inner != NULL);
    // The base is built from the first child texture element; without one, _base stays unset and
    // the forwarders give their empty answers.
    if (inner != NULL) _base = TextureFactory::Create(inner);
}

TransparentExtensionTexture::~TransparentExtensionTexture() { CheckUnused("_referenceCount == 0"); }

Rect TransparentExtensionTexture::GetRectangle() { return Rect(0, 0, _wholeWidth, _wholeHeight); }

Rect TransparentExtensionTexture::GetInnerRectangle() { return Rect(_x, _y, _innerWidth, _innerHeight); }

void TransparentExtensionTexture::DrawTriangle(float, float, float, float, float, float, float, float, float, float,
                                               float, float) {
    // These rect and UV forms assert and draw nothing; only draws and silhouettes at a point are
    // handled.
    Assert(false);
}

void TransparentExtensionTexture::DrawColoredQuad(const ColoredPoint&, const ColoredPoint&, const ColoredPoint&,
                                                  const ColoredPoint&, const FRect&) {
    Assert(false);
}

void TransparentExtensionTexture::DrawQuad(const FPoint&, const FPoint&, const FPoint&, const FPoint&, const FRect&) {
    Assert(false);
}

void TransparentExtensionTexture::Draw(const FRect&, const FRect&) { Assert(false); }

void TransparentExtensionTexture::Draw(const Rect&, const FRect&) { Assert(false); }

void TransparentExtensionTexture::Draw(const FPoint& p) {
    if (!UsingBase()) return;
    // Draws the base at its own size, offset by the inner corner; the margin is left undrawn.
    _base->Draw(FPoint(p._x + static_cast<float>(_x), p._y + static_cast<float>(_y)));
}

void TransparentExtensionTexture::Draw(const Point& p) {
    if (!UsingBase()) return;
    _base->Draw(Point(p.x + _x, p.y + _y));
}

void TransparentExtensionTexture::DrawSilhouette(const Rect&, const FRect&) { Assert(false); }

void TransparentExtensionTexture::DrawSilhouette(const Point& p) {
    if (!UsingBase()) return;
    _base->DrawSilhouette(Point(p.x + _x, p.y + _y));
}

bool TransparentExtensionTexture::IsPointOpaque(const Point& p) {
    if (!UsingBase()) return false;
    // Nothing outside the frame or in the margin is opaque. Inside the inner rectangle, a point is
    // shifted back into the base: (10,7) with the inner corner at (4,2) asks the base about (6,5).
    if (!Rect(0, 0, _wholeWidth, _wholeHeight).Contains(p.x, p.y)) return false;
    if (!Rect(_x, _y, _innerWidth, _innerHeight).Contains(p.x, p.y)) return false;
    return _base->IsPointOpaque(Point(p.x - _x, p.y - _y));
}

bool TransparentExtensionTexture::IsPointTransparent(const Point& p) {
    if (!UsingBase()) return false;
    if (!Rect(0, 0, _wholeWidth, _wholeHeight).Contains(p.x, p.y)) return false;
    // The margin counts as transparent, whereas a point outside the frame is neither transparent
    // nor opaque.
    if (!Rect(_x, _y, _innerWidth, _innerHeight).Contains(p.x, p.y)) return true;
    return _base->IsPointTransparent(Point(p.x - _x, p.y - _y));
}
