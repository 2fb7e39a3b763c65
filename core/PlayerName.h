#pragma once
// Player names: written in the game's characters (core/CodePage.h), whichever way they come in
// (the name box, the storage tool, a profile written by hand), and shown no longer than the name
// box makes them.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

// The most characters of a name: as many of the narrowest letters (4 units wide) as the name box,
// 360 units wide, holds.
constexpr std::size_t MAX_PLAYER_NAME_LENGTH = 90;

// Whether the game shows the byte as a character: not a control byte, not the byte without one.
bool IsShownCharacter(unsigned char byte);
// The characters that show as a space: the space and the no-break space (0xA0, typed as U+00A0),
// whose glyph in the screens' font holds no ink; every other glyph of it does, and the bytes it
// lacks are those the game does not show. A name is made without them at either end, and where
// names are compared each of them is a space.
constexpr const char* BLANK_CHARACTERS = " \xA0";
// A name from UTF-8 text (the storage tool's arguments), each character in its letters
// (Windows1251Letters). Empty, with the first character it cannot take in `refused`
// (NOT_A_CHARACTER for a byte that begins no character), when a character has no letters or the
// game does not show them.
std::string PlayerNameFromUtf8(const std::string& text, std::uint32_t& refused);
// What keeps the text from being UTF-8, in words ("the bytes C0 AF, which begin no UTF-8
// character"); empty for UTF-8 text.
std::string Utf8Fault(const std::string& text);
// A new name as it is kept: without the BLANK_CHARACTERS at either end.
std::string PlayerNameAsMade(const std::string& typed);
// Of the players, one whose name shows as this one's (alike but for the BLANK_CHARACTERS at either
// end, which of them stands where and how many in a row, or cut to the same beginning); empty when
// there is none.
std::string LookAlikePlayer(const std::string& name, const std::set<std::string>& players);
// What the name shows as: the same text for the names LookAlikePlayer finds alike.
std::string PlayerNameLook(const std::string& name);
// The name as it shows (each run of BLANK_CHARACTERS one space, none at either end), cut so that
// with " " and the number after it it has at most MAX_PLAYER_NAME_LENGTH characters: each number
// gives a name that shows otherwise ("Bo\xA0x" 2 is "Bo x 2").
std::string NumberedPlayerName(const std::string& name, int number);

// The mark the game saves beside a player's name: a stored name whose mark still fits it was
// written by the game in its own letters and is read as it stands. Names saved before the game
// marked them carry none and are read as MendedPlayerName reads them: one whose letters read as
// UTF-8 ("Max \xC4\xB8", "Max Дё" typed in an older build) is renamed ("Max k"), and the player is
// told so at that load; the next save marks the new name.
std::string PlayerNameMark(const std::string& name);
// A stored name that the game did not write (no mark fits it) as the game writes it: without the
// characters the game does not show, and one in UTF-8 (valid UTF-8 with a character beyond ASCII)
// in its characters' letters, unless none are left. Its letters may read as UTF-8 again ("Дё"): the
// mark saved beside it keeps it from being mended twice.
std::string MendedPlayerName(const std::string& stored);
// Why a stored name that is partly UTF-8 (a character beyond ASCII in UTF-8 beside bytes that
// begin none) is not read as UTF-8, in Utf8Fault's words; empty for any other name.
std::string StoredNameUtf8Fault(const std::string& stored);
// The name as the screens show it: past MAX_PLAYER_NAME_LENGTH characters it is cut and ends in an
// ellipsis.
std::string ShownPlayerName(const std::string& name);
