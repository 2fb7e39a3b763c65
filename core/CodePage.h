#pragma once
// The game's character set: single bytes in the Windows-1251 code page (Cyrillic in its upper
// half). Typed text arrives as UTF-8 and is turned into these bytes; the program's own text goes
// out as UTF-8. The fonts draw every byte as the character it stands for here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a character without letters of the game becomes where text is only shown (a path in a
// notice): visible, and accepted by every filter of the edit boxes.
constexpr char WINDOWS_1251_REPLACEMENT = '_';
// The code of a typed character without letters of the game in the character events: past every
// byte, so that no control takes it for one; the edit boxes refuse it where the player sees it.
constexpr int UNWRITABLE_CHARACTER = 0x100;
// A byte of UTF-8 text that begins no whole character.
constexpr std::uint32_t NOT_A_CHARACTER = 0xFFFFFFFFu;

// The Windows-1251 byte of a code point; -1 when it has none.
int Windows1251FromCodePoint(std::uint32_t codePoint);
// The code point a byte stands for; 0 for the one byte without a character (0x98).
std::uint32_t CodePointFromWindows1251(unsigned char byte);
// The game's letters for a character: its Windows-1251 byte; for a Latin letter the code page
// lacks, its plain letters (Å "A", é "e", ß "ss", ł "l"); else nothing.
std::string Windows1251Letters(std::uint32_t codePoint);
// The length of the UTF-8 character that begins at text[at]; 0 when none does (a byte of a broken
// sequence, an overlong form, a surrogate, past U+10FFFF, or past the text's end).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at);
// The characters of UTF-8 text; each byte that begins no character is NOT_A_CHARACTER.
std::vector<std::uint32_t> CodePointsFromUtf8(const std::string& text);
// UTF-8 text in the game's letters; a character without any becomes WINDOWS_1251_REPLACEMENT.
std::string Windows1251FromUtf8(const std::string& text);
// A code point appended to UTF-8 text.
void AppendUtf8(std::uint32_t codePoint, std::string& out);
// Windows-1251 text as UTF-8; the byte without a character becomes '?'.
std::string Utf8FromWindows1251(const std::string& text);
