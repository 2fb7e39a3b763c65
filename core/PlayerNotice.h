#pragma once
// Texts the player must read in the game (a save that failed, a profile part set aside): posted by
// any layer, shown by the application one after another over the picture. Boxes are the texts the
// player must answer (broken content, a quit that would lose play): each waits over the picture
// until a click or a key closes it.

#include <functional>
#include <string>
#include <vector>

namespace PlayerNotice {

void Post(const std::string& text);
// Posts it and says it on the standard error stream as well (the log may be as full as the disk).
void Tell(const std::string& text);
// The oldest notice not yet taken, removed; false when there is none.
bool Take(std::string* text);
void Clear();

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
// The oldest box not yet taken, removed; false when there is none.
bool TakeBox(Box* box);

}  // namespace PlayerNotice
