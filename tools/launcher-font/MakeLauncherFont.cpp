// Writes the screensaver launcher's font (screensaver/OptionsFont.bin): the printable ASCII
// characters of DejaVu Sans at 13 pixels, rendered by FreeType, for the options box the launcher
// draws itself. The launcher links nothing but SDL, so the glyphs travel inside it.
//
// Format, all bytes: "MVF1", cell width, cell height, baseline (rows from the cell's top), first
// character, character count; then one advance width per character; then each character's cell,
// row by row from the top, one coverage byte (0..255) a pixel.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "make-launcher-font: %s\n", why.c_str());
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) Fail("usage: make-launcher-font FONT.ttf OUT.bin");
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) != 0) Fail("freetype init");
    if (FT_New_Face(lib, argv[1], 0, &face) != 0) Fail(std::string("cannot open ") + argv[1]);
    FT_Set_Pixel_Sizes(face, 0, 13);
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
    const int first = 32;
    const int count = 95;
    // The widest glyph's ink decides the cell width.
    int cellWidth = 1;
    for (int c = first; c < first + count; ++c) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0) Fail("no glyph " + std::to_string(c));
        const FT_GlyphSlot g = face->glyph;
        const int right = std::max(g->bitmap_left, 0) + static_cast<int>(g->bitmap.width);
        const int advance = static_cast<int>(g->advance.x >> 6);
        cellWidth = std::max(cellWidth, std::max(right, advance));
    }
    const int cellHeight = ascent + descent;
    std::vector<unsigned char> out = {'M', 'V', 'F', '1', static_cast<unsigned char>(cellWidth),
                                      static_cast<unsigned char>(cellHeight), static_cast<unsigned char>(ascent),
                                      static_cast<unsigned char>(first), static_cast<unsigned char>(count)};
    std::vector<unsigned char> cells;
    for (int c = first; c < first + count; ++c) {
        FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER);
        const FT_GlyphSlot g = face->glyph;
        out.push_back(static_cast<unsigned char>(g->advance.x >> 6));
        std::vector<unsigned char> cell(static_cast<std::size_t>(cellWidth * cellHeight), 0);
        for (int r = 0; r < static_cast<int>(g->bitmap.rows); ++r) {
            const int row = ascent - g->bitmap_top + r;
            if (row < 0 || row >= cellHeight) continue;
            for (int col = 0; col < static_cast<int>(g->bitmap.width); ++col) {
                const int x = std::max(g->bitmap_left, 0) + col;
                if (x >= cellWidth) continue;
                cell[static_cast<std::size_t>(row * cellWidth + x)] = g->bitmap.buffer[r * g->bitmap.pitch + col];
            }
        }
        cells.insert(cells.end(), cell.begin(), cell.end());
    }
    out.insert(out.end(), cells.begin(), cells.end());
    std::FILE* f = std::fopen(argv[2], "wb");
    if (f == nullptr || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        Fail(std::string("cannot write ") + argv[2]);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return 0;
}
