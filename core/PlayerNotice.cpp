/*
 * Collects messages for the player in two queues: plain texts taken by Take, and boxes taken by
 * TakeBox, with at most MAX_BOXES waiting. File faults are de-duplicated and merged into one
 * waiting box whose text is rebuilt as each fault arrives, until TakeBox hands that box out. Echo
 * mirrors texts to the standard error stream in UTF-8, cut by ShownText, and records their hashes
 * for IsEchoed. Clear resets both queues and the fault state but keeps the echo hashes.
 */
#include "core/PlayerNotice.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <functional>
#include <set>
#include <unordered_set>

#include "core/CodePage.h"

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

// The faults told so far, and those of the file-fault box that still waits (the last box); the
// keys of IsFirst.
struct FileFaults {
    std::set<std::string> told;
    std::set<std::string> keys;
    std::vector<std::string> waiting;
    bool isWaiting = false;
};
FileFaults& Faults() {
    static FileFaults faults;
    return faults;
}

// Lists at most MAX_FILE_FAULTS faults, one per line ending in a period; with two faults past the
// limit, the rest is summed up as "And 2 more faults."
std::string FaultBoxText(const std::vector<std::string>& faults) {
    std::string text;
    for (std::size_t i = 0; i < faults.size() && i < static_cast<std::size_t>(MAX_FILE_FAULTS); ++i) {
        text += faults[i] + ".\n";
    }
    if (faults.size() > static_cast<std::size_t>(MAX_FILE_FAULTS)) {
        const std::size_t more = faults.size() - MAX_FILE_FAULTS;
        text += "And " + std::to_string(more) + (more == 1 ? " more fault.\n" : " more faults.\n");
    }
    return text + "The game goes on without what could not be read; the log names every fault.";
}
bool isEchoed = true;

// Hashes of the texts said on the standard error stream.
std::unordered_set<std::size_t>& Echoed() {
    static std::unordered_set<std::size_t> echoed;
    return echoed;
}

// In UTF-8, which a terminal takes, cut as a box cuts it.
void Echo(const std::string& text) {
    if (!isEchoed) return;
    const std::string utf8 = Utf8FromWindows1251(text);
    // The hash is taken from the uncut UTF-8 text, so IsEchoed matches only when it is given that
    // converted text.
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, ShownText(utf8, true).c_str());
    Echoed().insert(std::hash<std::string>()(utf8));
}
}  // namespace

const char* const FILE_FAULTS_CAPTION = "Some game files are broken";

void Post(const std::string& text) { Queue().push_back(text); }

void SetEchoed(bool echoed) { isEchoed = echoed; }

void Tell(const std::string& text) {
    Post(text);
    Echo(text);
}

bool IsEchoed(const std::string& text) { return Echoed().count(std::hash<std::string>()(text)) != 0; }

// A position past the end, or any byte of non-UTF-8 text, counts as a start; in UTF-8 a
// continuation byte (10xxxxxx) does not.
bool IsCharacterStart(const std::string& text, std::size_t at, bool utf8) {
    return at >= text.size() || !utf8 || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

std::string ShownText(const std::string& text, bool utf8) {
    const char* const ellipsis = utf8 ? "..." : "\x85";
    std::string shown;
    std::size_t at = 0;
    while (at < text.size()) {
        // The cap is checked only before each word, so the result can pass MAX_SHOWN_TEXT by one
        // word, its separator and the ellipsis.
        if (shown.size() >= MAX_SHOWN_TEXT) return shown.append(ellipsis);
        const std::size_t wordEnd = std::min(text.find_first_of(" \n", at), text.size());
        std::size_t keep = wordEnd - at;
        // A long word is cut to MAX_SHOWN_WORD bytes, then backed off to a character start in
        // UTF-8 so that no character is split.
        if (keep > MAX_SHOWN_WORD) {
            keep = MAX_SHOWN_WORD;
            while (keep > 0 && !IsCharacterStart(text, at + keep, utf8)) --keep;
            shown.append(text, at, keep).append(ellipsis);
        } else {
            shown.append(text, at, keep);
        }
        // The separator, a space or a newline, is kept; after the last word wordEnd equals the
        // size, so at moves past the end and the loop stops.
        if (wordEnd < text.size()) shown.push_back(text[wordEnd]);
        at = wordEnd + 1;
    }
    return shown;
}

// A null text only drops the front entry.
bool Take(std::string* text) {
    if (Queue().empty()) return false;
    if (text != nullptr) *text = Queue().front();
    Queue().pop_front();
    return true;
}

void Clear() {
    Queue().clear();
    Boxes().clear();
    Faults() = FileFaults();
}

bool IsFirst(const std::string& key) { return Faults().keys.insert(key).second; }

void PostBox(const Box& box) {
    // Boxes beyond MAX_BOXES are dropped without notice; a box with no buttons gets a single "OK".
    if (static_cast<int>(Boxes().size()) >= MAX_BOXES) return;
    Boxes().push_back(box);
    if (Boxes().back().buttons.empty()) Boxes().back().buttons.push_back("OK");
}

void PostErrorBox(const std::string& caption, const std::string& text) {
    // Said on the standard error stream too: a box may wait behind another, or never be seen.
    Echo(caption + " " + text);
    Box box;
    box.caption = caption;
    box.text = text;
    PostBox(box);
}

void TellFileFault(const std::string& place, const std::string& what) {
    FileFaults& faults = Faults();
    const std::string fault = place + ": " + what;
    // A fault already told, even one whose box was taken, is neither echoed nor boxed again until
    // Clear.
    if (!faults.told.insert(fault).second) return;
    Echo(fault);
    // The fault joins the waiting box only while that box is still last in the queue and has the
    // file-fault caption; otherwise a new box starts a fresh list.
    if (faults.isWaiting && !Boxes().empty() && Boxes().back().caption == FILE_FAULTS_CAPTION) {
        faults.waiting.push_back(fault);
        Boxes().back().text = FaultBoxText(faults.waiting);
        return;
    }
    // With the box queue full, the fault has already been echoed and recorded as told, but it gets
    // no box.
    if (static_cast<int>(Boxes().size()) >= MAX_BOXES) return;
    faults.waiting.assign(1, fault);
    faults.isWaiting = true;
    Box box;
    box.caption = FILE_FAULTS_CAPTION;
    box.text = FaultBoxText(faults.waiting);
    PostBox(box);
}

bool TakeBox(Box* box) {
    if (Boxes().empty()) return false;
    // The file-fault box is shown: later faults make a new one.
    if (Boxes().size() == 1) Faults().isWaiting = false;
    // A null box only drops the front box.
    if (box != nullptr) *box = Boxes().front();
    Boxes().pop_front();
    return true;
}

}  // namespace PlayerNotice
