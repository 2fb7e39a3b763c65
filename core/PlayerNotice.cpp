#include "core/PlayerNotice.h"

#include <cerrno>
#include <cstdio>
#include <deque>

namespace PlayerNotice {

namespace {
std::deque<std::string>& Queue() {
    static std::deque<std::string> queue;
    return queue;
}

std::deque<Box>& Boxes() {
    static std::deque<Box> boxes;
    return boxes;
}
}  // namespace

void Post(const std::string& text) { Queue().push_back(text); }

void Tell(const std::string& text) {
    Post(text);
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
}

bool Take(std::string* text) {
    if (Queue().empty()) return false;
    if (text != nullptr) *text = Queue().front();
    Queue().pop_front();
    return true;
}

void Clear() {
    Queue().clear();
    Boxes().clear();
}

void PostBox(const Box& box) {
    if (static_cast<int>(Boxes().size()) >= MAX_BOXES) return;
    Boxes().push_back(box);
    if (Boxes().back().buttons.empty()) Boxes().back().buttons.push_back("OK");
}

void PostErrorBox(const std::string& caption, const std::string& text) {
    // Said on the standard error stream too: a box may wait behind another, or never be seen.
    std::fprintf(stderr, "%s: %s %s\n", program_invocation_short_name, caption.c_str(), text.c_str());
    Box box;
    box.caption = caption;
    box.text = text;
    PostBox(box);
}

bool TakeBox(Box* box) {
    if (Boxes().empty()) return false;
    if (box != nullptr) *box = Boxes().front();
    Boxes().pop_front();
    return true;
}

}  // namespace PlayerNotice
