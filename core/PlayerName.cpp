#include "core/PlayerName.h"

#include <vector>

#include "core/CodePage.h"

namespace {

const char ELLIPSIS = '\x85';
const unsigned char NO_CHARACTER = 0x98;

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

}  // namespace

bool IsShownCharacter(unsigned char byte) { return byte >= 0x20 && byte != 0x7F && byte != NO_CHARACTER; }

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

std::string MendedPlayerName(const std::string& stored) {
    const std::string name = WithoutHiddenCharacters(stored);
    const std::vector<std::uint32_t> codes = CodePointsFromUtf8(name);
    if (!IsUtf8BeyondAscii(codes)) return name;
    std::string letters;
    for (const std::uint32_t code : codes) letters += Windows1251Letters(code);
    letters = WithoutHiddenCharacters(letters);
    // Read so, it must not read so again: a mended name stays as it is at the next load.
    if (letters.empty() || IsUtf8BeyondAscii(CodePointsFromUtf8(letters))) return name;
    return letters;
}

std::string ShownPlayerName(const std::string& name) {
    if (name.size() <= MAX_PLAYER_NAME_LENGTH) return name;
    return name.substr(0, MAX_PLAYER_NAME_LENGTH) + ELLIPSIS;
}
