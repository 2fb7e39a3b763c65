/*
 * Holds how text is set: font name, font scale, line height, vertical offset and horizontal and
 * vertical alignment. The scale-taking constructor checks its inputs and derives the height from
 * the font's own height. The other constructor stores values as given and backs the Copy methods,
 * each of which returns a new format that differs in one field.
 */
#include "widgets/TextFormat.h"

#include "core/ContentValues.h"
#include "core/Assert.h"
#include "shell/CheckText.h"
#include "shell/RenderDeviceFonts.h"

namespace {

// Checked through CHECKED_FLOAT against 0 .. MAX_SCALE, with 1.0f given as its fallback.
float CheckedFontScale(float scale) {
    return CHECKED_FLOAT(scale, 0.0f, TextFormat::MAX_SCALE, 1.0f, "0.0f <= fontScale && fontScale <= 16.0f");
}

}  // namespace

TextFormat::TextFormat(const std::string& fontName, float fontScale, float heightScale, const std::string& align,
                       const std::string& valign)
    : _fontName(fontName), _fontScale(CheckedFontScale(fontScale)), _align(align), _valign(valign) {
    // Unknown align or valign texts are reported but stored as given.
    Assert(align == "left" || align == "center" || align == "right");
    heightScale = CHECKED_FLOAT(heightScale, 0.0f, MAX_SCALE, 1.0f, "0.0f <= heightScale && heightScale <= 16.0f");
    Assert(valign == "top" || valign == "middle" || valign == "bottom");
    // Truncated, not rounded: the single-precision 1.55 lies below 1.55, so 20 x 1.55 gives 30.
    _height = static_cast<int>(static_cast<double>(Render::fonts.GetFontHeight(fontName)) *
                               static_cast<double>(heightScale));
}

// No checks here: callers pass values that are already checked or taken from an existing format.
TextFormat::TextFormat(const std::string& fontName, float fontScale, int height, int dy, const std::string& align,
                       const std::string& valign)
    : _fontName(fontName), _fontScale(fontScale), _height(height), _dy(dy), _align(align), _valign(valign) {}

ObjectSmartPointer<TextFormat> TextFormat::CopyWithFontName(const std::string& fontName) const {
    // A missing font is reported, but the copy is still made with that name.
    CHECK_TEXT(Render::fonts.DoesFontExist(fontName), "Render::device.DoesFontExist(newFontName)");
    return ObjectSmartPointer<TextFormat>(new TextFormat(fontName, _fontScale, _height, _dy, _align, _valign));
}

ObjectSmartPointer<TextFormat> TextFormat::CopyWithFontScale(float fontScale) const {
    return ObjectSmartPointer<TextFormat>(
        new TextFormat(_fontName, CheckedFontScale(fontScale), _height, _dy, _align, _valign));
}

ObjectSmartPointer<TextFormat> TextFormat::CopyWithDy(int dy) const {
    dy = CHECKED_INT(dy, -MAX_DY, MAX_DY, "-10000 <= dy && dy <= 10000");
    return ObjectSmartPointer<TextFormat>(new TextFormat(_fontName, _fontScale, _height, dy, _align, _valign));
}

ObjectSmartPointer<TextFormat> TextFormat::CopyWithHeightScale(float heightScale) const {
    Assert(_dy == 0, "dy-is-0");
    // Goes through the height-scale constructor, which recomputes the height from the font and
    // takes no dy, so a nonzero dy would be lost.
    return ObjectSmartPointer<TextFormat>(new TextFormat(_fontName, _fontScale, heightScale, _align, _valign));
}
