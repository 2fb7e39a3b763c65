#pragma once
// Texts the player must read in the game (a save that failed, a profile part set aside): posted by
// any layer, shown by the application one after another over the picture. Boxes are the texts the
// player must answer (broken content, a quit that would lose play): each waits over the picture
// until a click or a key closes it. Their texts are in the game's characters (core/CodePage.h); the
// standard error stream gets them in UTF-8.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace PlayerNotice {

void Post(const std::string& text);
// Whether what the player is told is said on the standard error stream as well (true); a tool that
// prints the faults itself turns it off.
void SetEchoed(bool echoed);
// Posts it and says it on the standard error stream as well (the log may be as full as the disk).
void Tell(const std::string& text);
// Whether the text (UTF-8) was said on the standard error stream as something the player is told.
bool IsEchoed(const std::string& text);

// A word (a run without a blank or a line feed) longer than MAX_SHOWN_WORD bytes is shown cut
// there, ending in an ellipsis, and a text ends after the word that reaches MAX_SHOWN_TEXT bytes,
// in a notice, a box and on the standard error stream alike: a path or a value read from a file
// can be a megabyte.
constexpr std::size_t MAX_SHOWN_WORD = 256;
constexpr std::size_t MAX_SHOWN_TEXT = 4096;
// The text so; the ellipsis is three dots in UTF-8 text (whose ellipsis no font of ours holds),
// else the code page's. A text read from a file (a settings fault's words, a tank's name) is cut so
// once, where it is taken to be shown or told, in UTF-8's way (its three dots are the same bytes in
// the code page): what shows it, draws it or logs it has it short and alike. A path the game opens
// stays whole.
std::string ShownText(const std::string& text, bool utf8);
// Whether text may be cut before text[at]: not inside a character of several bytes of UTF-8 text.
bool IsCharacterStart(const std::string& text, std::size_t at, bool utf8);
// The oldest notice not yet taken, removed; false when there is none.
bool Take(std::string* text);
void Clear();
// Whether the key comes for the first time since the start (or Clear); it is noted. What is told
// once a run, however often its cause comes up and in whatever words, asks with its own key.
bool IsFirst(const std::string& key);

struct Box {
    std::string caption;
    std::string text;
    // The buttons, left to right; none means one "OK". Escape answers the first.
    std::vector<std::string> buttons;
    // Called with the index of the button that closed the box (when a box cannot be shown at
    // all, with the last one).
    std::function<void(int)> answered;
};
// At most MAX_BOXES wait at a time; later ones are dropped (their faults are in the log).
constexpr int MAX_BOXES = 8;
void PostBox(const Box& box);
// A box of broken content: its caption and text, one "OK"; said on the standard error stream as well.
void PostErrorBox(const std::string& caption, const std::string& text);
// A fault of a game file that the game goes on past, told once in a box over the game: place is
// the file, with ", line N" when there is one; what says what is wrong and what the game does
// instead. Faults told while their box still waits join it, the first MAX_FILE_FAULTS in words and
// the rest counted; each is said on the standard error stream as well. A fault told before is not
// told again.
constexpr int MAX_FILE_FAULTS = 5;
void TellFileFault(const std::string& place, const std::string& what);
// The caption of the boxes of TellFileFault.
extern const char* const FILE_FAULTS_CAPTION;
// The oldest box not yet taken, removed; false when there is none.
bool TakeBox(Box* box);

}  // namespace PlayerNotice
