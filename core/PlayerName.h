#pragma once
// Player names: written in the game's characters (core/CodePage.h), whichever way they come in
// (the name box, the storage tool, a profile written by hand), and shown no longer than the name
// box makes them.

#include <cstddef>
#include <cstdint>
#include <string>

// The most characters of a name: as many of the narrowest letters (4 units wide) as the name box,
// 360 units wide, holds.
constexpr std::size_t MAX_PLAYER_NAME_LENGTH = 90;

// Whether the game shows the byte as a character: not a control byte, not the byte without one.
bool IsShownCharacter(unsigned char byte);
// A name from UTF-8 text (the storage tool's arguments), each character in its letters
// (Windows1251Letters). Empty, with the first character it cannot take in `refused`
// (NOT_A_CHARACTER for a byte of a broken sequence), when a character has no letters or the game
// does not show them.
std::string PlayerNameFromUtf8(const std::string& text, std::uint32_t& refused);
// A stored name as the game writes it: without the characters the game does not show, and one in
// UTF-8 (valid UTF-8 with a character beyond ASCII, which a name in Windows-1251 practically never
// is) in its characters' letters, unless none are left or they read as UTF-8 again. A mended name
// mends to itself.
std::string MendedPlayerName(const std::string& stored);
// The name as the screens show it: past MAX_PLAYER_NAME_LENGTH characters it is cut and ends in an
// ellipsis.
std::string ShownPlayerName(const std::string& name);
