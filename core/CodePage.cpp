/*
 * Converts text between UTF-8 and the single-byte Windows-1251 code page. Bytes below 0x80 are
 * ASCII, and 0xC0..0xFF map by arithmetic onto one contiguous Cyrillic run. Only 0x80..0xBF go
 * through the HIGH_HALF table, in both directions. Toward Windows-1251, CodePointsFromUtf8 decodes
 * with Utf8SequenceLength checking each sequence, then Windows1251Letters tries the byte and falls
 * back to plain Latin letters taken from two space-separated word lists. Back to UTF-8, each byte
 * becomes a code point that AppendUtf8 encodes.
 */
#include "core/CodePage.h"

#include <cstring>

namespace {

// Code points of the bytes 0x80..0xBF (0 where the byte has none); 0xC0..0xFF are U+0410..U+044F.
const std::uint16_t HIGH_HALF[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// The plain letters of the Latin letters beyond ASCII, one word a code point from the first of
// the block; "-" where a character has none (a sign, or a letter no plain one stands for).
const char* const LATIN_LETTERS =  // U+00C0..U+0259
    "A A A A A A Ae C E E E E I I I I D N O O O O O - O U U U U Y Th ss "
    "a a a a a a ae c e e e e i i i i d n o o o o o - o u u u u y th y "
    "A a A a A a C c C c C c C c D d D d E e E e E e E e E e G g G g "
    "G g G g H h H h I i I i I i I i I i IJ ij J j K k k L l L l L l L "
    "l L l N n N n N n n N n O o O o O o Oe oe R r R r R r S s S s S s "
    "S s T t T t T t U u U u U u U u U u U u W w Y y Y Z z Z z Z z s "
    "b B - - - - O C c D D D d - E E E F f G - - - I K k l - - N n O "
    "O o - - P p - - - - - t T t T U u - V Y y Z z - - - - - - - - - "
    "- - - - DZ Dz dz LJ Lj lj NJ Nj nj A a I i O o U u U u U u U u U u e A a "
    "A a Ae ae G g G g K k O o O o - - j DZ Dz dz G g - - N n A a Ae ae O o "
    "A a A a E e E e I i I i O o O o R r R r U u U u S s T t - - H h "
    "- d - - - - A a E e O o O o O o O o Y y l n t j - - A C c L T s "
    "z - - B U - E e J j - - R r Y y a a o b o c d d e e";
// Laid out like LATIN_LETTERS: word k belongs to U+1E00 + k, and Windows1251Letters walks it the
// same way.
const char* const LATIN_ADDITIONAL_LETTERS =  // U+1E00..U+1EFF
    "A a B b B b B b C c D d D d D d D d D d E e E e E e E e E e F f "
    "G g H h H h H h H h H h I i I i K k K k K k L l L l L l L l M m "
    "M m M m N n N n N n N n O o O o O o O o P p P p R r R r R r R r "
    "S s S s S s S s S s T t T t T t T t U u U u U u U u U u V v V v "
    "W w W w W w W w W w X x X x Y y Z z Z z Z z h t w y a s - - SS - "
    "A a A a A a A a A a A a A a A a A a A a A a A a E e E e E e E e "
    "E e E e E e E e I i I i O o O o O o O o O o O o O o O o O o O o "
    "O o O o U u U u U u U u U u U u U u Y y Y y Y y Y y - - - - - -";

}  // namespace

// Picks 1 to 4 bytes by range. U+0416 is below 0x800, so it gives 0xC0 | 0x10 = 0xD0, then 0x80 |
// 0x16 = 0x96.
void AppendUtf8(std::uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | ((code >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// ASCII and the Cyrillic run are found by arithmetic, so U+0430 gives 0xC0 + 0x20 = 0xE0. Every
// other code point is found by a linear search of the 64 table entries.
int Windows1251FromCodePoint(std::uint32_t codePoint) {
    if (codePoint < 0x80) return static_cast<int>(codePoint);
    if (codePoint >= 0x0410 && codePoint <= 0x044F) return static_cast<int>(0xC0 + (codePoint - 0x0410));
    for (int i = 0; i < 64; ++i) {
        // The zero entry marks the byte without a character, so it must never be matched.
        if (HIGH_HALF[i] != 0 && HIGH_HALF[i] == codePoint) return 0x80 + i;
    }
    return -1;
}

std::uint32_t CodePointFromWindows1251(unsigned char byte) {
    if (byte < 0x80) return byte;
    // 0xC0..0xFF is one contiguous run, so 0xC5 gives U+0415.
    if (byte >= 0xC0) return 0x0410 + (byte - 0xC0u);
    // Only 0x80..0xBF reach this line, so the index is 0..63.
    return HIGH_HALF[byte - 0x80];
}

std::string Utf8FromWindows1251(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        const std::uint32_t code = CodePointFromWindows1251(c);
        // A zero code point from a non-zero byte means that byte has no character. A real NUL byte
        // still passes through as U+0000.
        AppendUtf8(code != 0 || c == 0 ? code : '?', out);
    }
    return out;
}

std::size_t Utf8SequenceLength(const std::string& text, std::size_t at) {
    // Positions past the end read as 0, which fails every range check. A sequence cut off by the
    // end of the text therefore gives 0 without reading out of bounds.
    const auto byte = [&text](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    if (at >= text.size()) return 0;
    const unsigned lead = byte(at);
    if (lead < 0x80) return 1;
    // The lead byte gives the length and the range of the second byte, which keeps out the
    // overlong forms, the surrogates and the code points past U+10FFFF; every further byte is
    // 80..BF.
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong two-byte forms, so two-byte leads start at 0xC2.
    // Continuation bytes 0x80..0xBF and leads 0xF5..0xFF fall to the final else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0, a second byte below A0 would be overlong; after ED, one above 9F would be a
        // surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After F0, a second byte below 90 is overlong; after F4, one above 8F passes U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(at + k) & 0xC0u) != 0x80u) return 0;
    }
    return length;
}

std::vector<std::uint32_t> CodePointsFromUtf8(const std::string& text) {
    std::vector<std::uint32_t> codes;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length == 0) {
            // Each bad byte yields one NOT_A_CHARACTER, and decoding resumes at the very next
            // byte. A broken sequence can thus give a marker followed by valid characters.
            codes.push_back(NOT_A_CHARACTER);
            ++i;
            continue;
        }
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte keeps 7 - length payload bits: mask 0x1F for 2 bytes, 0x0F for 3 and 0x07
        // for 4. For D0 96 the lead gives 0x10, then (0x10 << 6) | 0x16 = U+0416.
        std::uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        codes.push_back(code);
        i += length;
    }
    return codes;
}

std::string Windows1251Letters(std::uint32_t codePoint) {
    const int byte = Windows1251FromCodePoint(codePoint);
    // A Windows-1251 byte wins over plain letters, so a Latin letter the code page has stays one
    // byte.
    if (byte >= 0) return std::string(1, static_cast<char>(byte));
    const char* word = nullptr;
    std::uint32_t index = 0;
    if (codePoint >= 0x00C0 && codePoint <= 0x0259) {
        word = LATIN_LETTERS;
        index = codePoint - 0x00C0;
    } else if (codePoint >= 0x1E00 && codePoint <= 0x1EFF) {
        word = LATIN_ADDITIONAL_LETTERS;
        index = codePoint - 0x1E00;
    } else {
        // NOT_A_CHARACTER and every code point outside both blocks end here with no letters.
        return std::string();
    }
    // Steps over index space-separated words. U+00DF has index 31, which lands on "ss".
    for (; index > 0; --index) word = std::strchr(word, ' ') + 1;
    // The word runs up to the next space or the end of the list.
    const std::string letters(word, std::strcspn(word, " "));
    // "-" marks a code point with no plain letters; it is treated like one outside the blocks.
    return letters == "-" ? std::string() : letters;
}

std::string Windows1251FromUtf8(const std::string& text) {
    std::string out;
    for (const std::uint32_t code : CodePointsFromUtf8(text)) {
        const std::string letters = Windows1251Letters(code);
        // One character may become several bytes ("ss"), or the single replacement byte.
        out += letters.empty() ? std::string(1, WINDOWS_1251_REPLACEMENT) : letters;
    }
    return out;
}
