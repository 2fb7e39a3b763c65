/*
 * Builds a bitmap font from a power-of-two picture and a text file of metrics, read from disk by
 * name or from bytes in memory. The picture becomes a shared texture uploaded to the device.
 * ReadMetricsFrom then parses a fixed header and one line per glyph into charInfo, turning the
 * file's figures into widths and positions in the picture, which is stored bottom row first.
 * GetInfo and GetCharInfo hand the results to the code that draws text.
 */
#include "shell/BitmapFont.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "core/Assert.h"
#include "core/Int.h"
#include "core/String.h"
#include "platform/FilePort.h"
#include "platform/render/PngFile.h"
#include "shell/CheckText.h"
#include "shell/ImageLoader.h"

namespace {

// The strict decimal form; false (after the parser's report) for any other text.
bool ParseNumber(const std::string& text, int& value) {
    // The round trip rejects any text a plain print of the number would not give back, e.g. "012"
    // parses to 12, prints as "12", and fails.
    value = Int::Parse(text);
    return Int::ToString(value) == text;
}

// One "key = value" header line.
bool ReadHeaderValue(std::FILE* f, const char* key, const char* checkText, int& value) {
    std::string line = String::ReadLine(f);
    // The key is cut off the line's head, so only the number is left for ParseNumber; a line
    // without the key is reported by the check and stops here.
    const bool cut = String::IsHeadCut(line, key);
    CHECK_TEXT(cut, checkText);
    if (!cut) return false;
    return ParseNumber(line, value);
}

// One field of a glyph line: the key, then the number up to the next ";".
bool ReadField(std::string& line, const char* key, const char* checkText, int& value) {
    const bool cut = String::IsHeadCut(line, key);
    CHECK_TEXT(cut, checkText);
    if (!cut) return false;
    // The field ends at its ";". For "char = 65; A = 1;" the cut leaves "65; A = 1;", semiPos is
    // 2, "65" is parsed, and erasing three characters leaves " A = 1;". That is why every later
    // key starts with a space.
    const std::size_t semiPos = line.find(';');
    Assert(semiPos != std::string::npos, "semi-pos-not-string-npos");
    if (semiPos == std::string::npos) return false;
    const bool ok = ParseNumber(line.substr(0, semiPos), value);
    line.erase(0, semiPos + 1);
    return ok;
}

}  // namespace

// The bool only tells this overload apart from the one that loads by name; the texture stays empty
// and no metrics are read.
BitmapFont::BitmapFont(int tracking, int spaceSize, const std::string& name, bool)
    : _name(name), _texture(std::make_shared<OldTexture>()), _tracking(tracking), _requestedSpaceSize(spaceSize) {}

BitmapFont BitmapFont::WithoutPicture(const std::string& name, int tracking, int spaceSize) {
    return BitmapFont(tracking, spaceSize, name, true);
}

BitmapFont::BitmapFont(const std::string& name, int tracking, int spaceSize)
    : _name(name), _texture(std::make_shared<OldTexture>()), _tracking(tracking), _requestedSpaceSize(spaceSize) {
    ImageLoader::Load(_texture->image, "fonts\\" + name + ".png");
    _texture->_linearFilter = 1;
    const int bitmapWidth = _texture->image.width;
    const int bitmapHeight = _texture->image.height;
    Assert(bitmapWidth > 0);
    // A power of two has a single bit set, so w & (w - 1) is 0, e.g. 256 & 255 == 0.
    Assert((bitmapWidth & (bitmapWidth - 1)) == 0);
    Assert(bitmapHeight > 0);
    Assert((bitmapHeight & (bitmapHeight - 1)) == 0);
    // No device texture for a picture that did not load.
    if (bitmapWidth > 0 && bitmapHeight > 0) _texture->Upload();
    ReadMetrics("fonts\\" + name + ".txt", bitmapWidth, bitmapHeight);
}

BitmapFont BitmapFont::FromMemory(const std::string& name, int tracking, int spaceSize, const unsigned char* png,
                                  std::size_t pngSize, const std::string& metrics) {
    BitmapFont font(tracking, spaceSize, name, true);
    render_layer::PngPicture picture;
    std::string error;
    const bool read = render_layer::ReadPngBytes(png, pngSize, &picture, &error);
    if (!read) ReportError("The picture of the font " + name + " cannot be read: " + error);
    const int width = static_cast<int>(picture.width);
    const int height = static_cast<int>(picture.height);
    // A picture that is unreadable, not a power of two, or larger than MAX_SQUARE gives the font
    // without a picture: an empty texture and no glyphs.
    if (!read || (width & (width - 1)) != 0 || (height & (height - 1)) != 0 || width * height > MAX_SQUARE) return font;
    // Into the picture buffer as a load leaves it: bottom row first.
    auto* words = reinterpret_cast<std::uint32_t*>(ImageBuffers::Picture());
    for (int y = 0; y < height; ++y) {
        // Row y lands at row height - 1 - y, so with a height of 4, row 0 becomes row 3.
        std::copy_n(&picture.pixels[static_cast<std::size_t>(y * width)], width, &words[(height - 1 - y) * width]);
    }
    Image& image = font._texture->image;
    image.width = width;
    image.height = height;
    image.components = 4;
    image.alphaChannel = true;
    font._texture->_linearFilter = 1;
    font._texture->Upload();
    // The metrics string is read in place as a file; ReadMetricsFrom closes it.
    std::FILE* f = fmemopen(const_cast<char*>(metrics.data()), metrics.size(), "rb");
    Assert(f != NULL);
    if (f != nullptr) font.ReadMetricsFrom(f, width, height);
    return font;
}

void BitmapFont::ReadMetrics(const std::string& path, int bitmapWidth, int bitmapHeight) {
    std::FILE* f = FilePort::Open(path, "rb");
    Assert(f != NULL);
    if (f == nullptr) return;
    ReadMetricsFrom(f, bitmapWidth, bitmapHeight);
}

void BitmapFont::ReadMetricsFrom(std::FILE* f, int bitmapWidth, int bitmapHeight) {
    charInfo.clear();

    int ascent = 0, descent = 0, height = 0, xOffset = 0, numChars = 0;
    // The headers must come in this order. One that is missing or does not parse leaves its value
    // at 0, and reading goes on with the next line.
    if (ReadHeaderValue(f, "ascent = ", "String::IsHeadCut(line, \"ascent = \")", ascent)) {
        CHECK_TEXT(0 < ascent && ascent <= bitmapHeight, "0 < value && value <= bitmapHeight");
    }
    if (ReadHeaderValue(f, "descent = ", "String::IsHeadCut(line, \"descent = \")", descent)) {
        CHECK_TEXT(0 <= descent && descent < bitmapHeight, "0 <= value && value < bitmapHeight");
    }
    if (ReadHeaderValue(f, "height = ", "String::IsHeadCut(line, \"height = \")", height)) {
        CHECK_TEXT(0 < height && height <= bitmapHeight, "0 < value && value <= bitmapHeight");
    }
    if (ReadHeaderValue(f, "xOffset = ", "String::IsHeadCut(line, \"xOffset = \")", xOffset)) {
        CHECK_TEXT(0 <= xOffset && xOffset < bitmapWidth, "0 <= value && value < bitmapWidth");
    }
    if (ReadHeaderValue(f, "yOffset = ", "String::IsHeadCut(line, \"yOffset = \")", _yOffset)) {
        CHECK_TEXT(0 <= _yOffset && _yOffset < bitmapHeight, "0 <= value && value < bitmapHeight");
    }
    if (ReadHeaderValue(f, "numChars = ", "String::IsHeadCut(line, \"numChars = \")", numChars)) {
        CHECK_TEXT(numChars > 0, "value > 0");
    }
    _fontHeight = height;
    Assert(_fontHeight == ascent + descent + 2 * _yOffset, "font-height-is-ascent-descent-2-y-offset");

    for (int n = 0; n < numChars; ++n) {
        std::string line = String::ReadLine(f);
        CharInfo info;
        int a = 0, b = 0, c = 0, x = 0, y = 0;
        bool ok = ReadField(line, "char = ", "String::IsHeadCut(line, \"char = \")", info.code);
        ok = ok && ReadField(line, " A = ", "String::IsHeadCut(line, \" A = \")", a);
        ok = ok && ReadField(line, " B = ", "String::IsHeadCut(line, \" B = \")", b);
        ok = ok && ReadField(line, " C = ", "String::IsHeadCut(line, \" C = \")", c);
        ok = ok && ReadField(line, " x = ", "String::IsHeadCut(line, \" x = \")", x);
        ok = ok && ReadField(line, " y = ", "String::IsHeadCut(line, \" y = \")", y);
        if (ok) {
            // After the last ";" only the line's trailing space may remain.
            Assert(line == " ", "line-is-space");
        }
        if (!ok) {
            // A line that does not parse gives no glyph; a file shorter than it says ends here.
            if (std::feof(f)) break;
            continue;
        }
        CHECK_TEXT(info.code >= 0, "value >= 0");
        // Code 32 never gets a glyph; the width of a space comes from _spaceSize.
        CHECK_TEXT(info.code != 32, "value != 32");
        CHECK_TEXT(-bitmapWidth < a && a < bitmapWidth, "-bitmapWidth < value && value < bitmapWidth");
        CHECK_TEXT(0 < b && b < bitmapWidth, "0 < value && value < bitmapWidth");
        CHECK_TEXT(-bitmapWidth < c && c < bitmapWidth, "-bitmapWidth < value && value < bitmapWidth");
        CHECK_TEXT(-bitmapWidth < x && x < bitmapWidth, "-bitmapWidth < value && value < bitmapWidth");
        CHECK_TEXT(0 < y && y < bitmapHeight, "0 < value && value < bitmapHeight");
        // Codes the tables cannot hold are left out.
        CHECK_TEXT(info.code <= MAX_CODE, "value <= MAX_CODE");
        if (info.code < 0 || info.code == 32 || info.code > MAX_CODE) continue;
        // The glyph box is widened by xOffset on each side, and A and C shrink to match, so the
        // advance stays the same: (a - x) + (b + 2x) + (c - x) = a + b + c.
        info.aWidth = a - xOffset;
        info.bWidth = b + 2 * xOffset;
        info.cWidth = c - xOffset;
        info.x = x;
        // The picture is stored bottom row first, so y is counted from the bottom. With
        // bitmapHeight 256, yOffset 1, descent 3 and y 20: 256 - 2 - 3 - 20 - 1 = 230.
        info.y = bitmapHeight - 2 * _yOffset - descent - y - 1;
        charInfo.push_back(info);
    }
    // At this point _fontHeight still holds the full cell height, offsets included, so each
    // glyph's whole cell must fit inside the picture.
    for (const CharInfo& i : charInfo) {
        CHECK_TEXT(i.x >= 0, "i->x >= 0");
        CHECK_TEXT(i.x + i.bWidth <= bitmapWidth, "i->x + i->bWidth <= bitmapWidth");
        CHECK_TEXT(i.y >= 0, "i->y >= 0");
        CHECK_TEXT(i.y + _fontHeight <= bitmapHeight, "i->y + _fontHeight <= bitmapHeight");
    }
    const std::string last = String::ReadLine(f);
    CHECK_TEXT(last.empty(), "line == \"\"");
    // Every reader of the metrics hands its file here, and the file is closed here.
    CHECK_TEXT(std::fclose(f) == 0, "fclose(f) == 0");
    // The offsets come off only after the checks above. For example, height 20 with yOffset 2
    // gives 16, and without a requested size the space is 16 / 4 = 4.
    _fontHeight = height - 2 * _yOffset;
    _spaceSize = _requestedSpaceSize > 0 ? _requestedSpaceSize : _fontHeight / 4;
}

BitmapFont::Info BitmapFont::GetInfo() const {
    Info info;
    info.name = _name;
    // The texture pointer is shared with the font, so the picture itself is not copied.
    info.texture = _texture;
    info.height = _fontHeight;
    info.tracking = _tracking;
    info.spaceSize = _spaceSize;
    info.yOffset = _yOffset;
    return info;
}

int BitmapFont::GetNumChars() const { return static_cast<int>(charInfo.size()); }

CharInfo BitmapFont::GetCharInfo(int index) const {
    Assert(index >= 0);
    Assert(index < (int)charInfo.size());
    // An index out of range gives a default CharInfo after the asserts report it.
    if (index < 0 || index >= static_cast<int>(charInfo.size())) return CharInfo();
    return charInfo[static_cast<std::size_t>(index)];
}
