/*
 * Converts, checks and normalises player names in the game's single-byte characters. UTF-8 input
 * goes through CodePointsFromUtf8 and Windows1251Letters, stored names that read as UTF-8 are
 * mended the same way, and Utf8Fault describes the bytes that keep a text from being UTF-8. Names
 * are compared and numbered by how they show: runs of blanks are collapsed by WithSpacesAsShown,
 * and ShownPlayerName cuts long names.
 */
#include "core/PlayerName.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "core/CodePage.h"
#include "core/Digest.h"

namespace {

const char ELLIPSIS = '\x85';
const unsigned char NO_CHARACTER = 0x98;

// Returns false as soon as any code is NOT_A_CHARACTER, so a text with one bad byte never counts.
// Otherwise it returns true only when some code is 0x80 or above, so plain ASCII does not count.
bool IsUtf8BeyondAscii(const std::vector<std::uint32_t>& codes) {
    bool beyond = false;
    for (const std::uint32_t code : codes) {
        if (code == NOT_A_CHARACTER) return false;
        if (code >= 0x80) beyond = true;
    }
    return beyond;
}

std::string WithoutHiddenCharacters(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        if (IsShownCharacter(static_cast<unsigned char>(c))) shown += c;
    }
    return shown;
}

// The letters of a stored name that reads as UTF-8 beyond ASCII: read whole first, since a byte
// the game does not show (0x98) may be part of a character, then without such bytes. False when
// it does not read so, or no letters are left.
bool ReadsAsUtf8(const std::string& stored, std::string& letters) {
    // The two texts are tried in order; the first one whose codes pass IsUtf8BeyondAscii decides
    // the result, even when its letters come out empty.
    for (const std::string& text : {stored, WithoutHiddenCharacters(stored)}) {
        const std::vector<std::uint32_t> codes = CodePointsFromUtf8(text);
        if (!IsUtf8BeyondAscii(codes)) continue;
        letters.clear();
        for (const std::uint32_t code : codes) letters += Windows1251Letters(code);
        letters = WithoutHiddenCharacters(letters);
        return !letters.empty();
    }
    return false;
}

// Every run of characters that show as a space as one space, none at either end.
std::string WithSpacesAsShown(const std::string& name) {
    std::string plain;
    for (const char c : name) {
        // A blank at the start or after a space is dropped: two spaces, "a", a no-break space, a
        // space, "b" and a space give "a b" once the trailing space is removed.
        if (std::string_view(BLANK_CHARACTERS).find(c) == std::string_view::npos) {
            plain += c;
        } else if (!plain.empty() && plain.back() != ' ') {
            plain += ' ';
        }
    }
    if (!plain.empty() && plain.back() == ' ') plain.pop_back();
    return plain;
}

}  // namespace

bool IsShownCharacter(unsigned char byte) { return byte >= 0x20 && byte != 0x7F && byte != NO_CHARACTER; }

// Stops at the first character that yields no letters, or a letter the game does not show, and
// sets refused; on success refused is left untouched.
std::string PlayerNameFromUtf8(const std::string& text, std::uint32_t& refused) {
    std::string name;
    for (const std::uint32_t code : CodePointsFromUtf8(text)) {
        const std::string letters = Windows1251Letters(code);
        bool isShown = !letters.empty();
        for (const unsigned char c : letters) isShown = isShown && IsShownCharacter(c);
        if (!isShown) {
            refused = code;
            return std::string();
        }
        name += letters;
    }
    return name;
}

std::string Utf8Fault(const std::string& text) {
    const std::size_t MAX_NAMED = 8;
    std::string bytes;
    std::size_t count = 0;
    // A valid sequence is skipped whole, while each position that begins none advances one byte
    // and is counted; only the first eight such bytes are named in hex.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, i);
        if (length > 0) {
            i += length;
            continue;
        }
        if (++count <= MAX_NAMED) {
            // Four bytes hold a space, two hex digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(text[i]));
            bytes += hex;
        }
        ++i;
    }
    if (count == 0) return std::string();
    if (count > MAX_NAMED) bytes += " ...";
    return count == 1 ? "the byte" + bytes + ", which begins no UTF-8 character"
                      : "the bytes" + bytes + ", which begin no UTF-8 character";
}

std::string PlayerNameAsMade(const std::string& typed) {
    const std::size_t first = typed.find_first_not_of(BLANK_CHARACTERS);
    if (first == std::string::npos) return std::string();
    // find_last_not_of cannot return npos here, because a non-blank was already found; the length
    // runs from first through the last non-blank.
    return typed.substr(first, typed.find_last_not_of(BLANK_CHARACTERS) - first + 1);
}

// Each player name is reduced by PlayerNameLook too; the first match in the set's order is
// returned.
std::string LookAlikePlayer(const std::string& name, const std::set<std::string>& players) {
    const std::string shown = PlayerNameLook(name);
    for (const std::string& player : players) {
        if (PlayerNameLook(player) == shown) return player;
    }
    return std::string();
}

std::string PlayerNameLook(const std::string& name) { return ShownPlayerName(WithSpacesAsShown(name)); }

std::string NumberedPlayerName(const std::string& name, int number) {
    const std::string suffix = " " + std::to_string(number);
    std::string base = WithSpacesAsShown(name);
    // Only the base is cut. A 95-character base with " 12" keeps 87 characters, and a space left
    // at the cut is dropped so that the suffix never follows two spaces.
    if (base.size() + suffix.size() > MAX_PLAYER_NAME_LENGTH) {
        base.erase(MAX_PLAYER_NAME_LENGTH > suffix.size() ? MAX_PLAYER_NAME_LENGTH - suffix.size() : 0);
        if (!base.empty() && base.back() == ' ') base.pop_back();
    }
    return base + suffix;
}

std::string PlayerNameMark(const std::string& name) {
    Digest digest;
    digest.Add(name);
    return digest.Hex();
}

// Letters from a UTF-8 reading win; otherwise only the bytes the game does not show are removed.
std::string MendedPlayerName(const std::string& stored) {
    std::string letters;
    return ReadsAsUtf8(stored, letters) ? letters : WithoutHiddenCharacters(stored);
}

std::string StoredNameUtf8Fault(const std::string& stored) {
    std::string letters;
    if (ReadsAsUtf8(stored, letters)) return std::string();
    bool beyond = false;
    // A character past ASCII decoded among bad bytes makes the name partly UTF-8; plain ASCII, or
    // text with no valid character past ASCII, gets no fault.
    for (const std::uint32_t code : CodePointsFromUtf8(stored)) beyond = beyond || (code >= 0x80 && code != NOT_A_CHARACTER);
    return beyond ? Utf8Fault(stored) : std::string();
}

std::string ShownPlayerName(const std::string& name) {
    // The ellipsis byte comes after the full limit, so a cut name has MAX_PLAYER_NAME_LENGTH + 1
    // bytes.
    if (name.size() <= MAX_PLAYER_NAME_LENGTH) return name;
    return name.substr(0, MAX_PLAYER_NAME_LENGTH) + ELLIPSIS;
}
