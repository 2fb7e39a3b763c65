#pragma once
// What the shell itself shows the player over the game's picture: the notices (PlayerNotice) and
// the boxes that wait for an answer, with the input a box takes while it is up, and how the running
// program draws them and the pause overlay. Application owns one and forwards to it.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "core/PlayerNotice.h"

class ApplicationPorts;
struct WindowMessage;

class ScreenMessages {
public:
    // Where a box's buttons lie (logical coordinates, y up): index of count.
    struct ButtonRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    };
    static ButtonRect BoxButtonRect(int count, int index);

    // The player's notices, one after another, each for NOTICE_SECONDS of frames (dt 0 while
    // paused).
    void DrawNotice(ApplicationPorts& ports, float dt);
    // A dialog is drawn in this frame (by the tree, before the notice): the notice goes above the
    // dialogs' place, at the picture's top, where the screens' top bar lies under the dialog's veil.
    static void NoteDialogDrawn() { _isDialogDrawn = true; }
    // The oldest box over everything; one that cannot be drawn goes to the desktop.
    void DrawBox(ApplicationPorts& ports);
    // Input while a box is shown: true when the box took the message. A click on a button (or, with
    // one button, anywhere) or a key answers it; the screen below sees none of it.
    bool TakeBoxInput(ApplicationPorts& ports, const WindowMessage& message);
    // A box shown at once; one shown now waits behind it.
    void ShowBoxFirst(const PlayerNotice::Box& box);
    // A box is waiting for the player's answer.
    bool HasBox() const { return _hasBox; }

    // The drawing of the running program's ports, on the render device (logical coordinates).
    // The picture dimmed with "Paused" (the content's text for it) in the middle.
    static void DrawPauseOnDevice();
    // A notice (opacity 0..1) below the screens' top bar; false when no font can show it yet. Its
    // text as shown (ShownText, cut when the notice was taken).
    static bool DrawNoticeOnDevice(const std::string& text, float alpha);
    // A box over the dimmed picture, the button under the pointer (hovered, -1 for none) lit, in
    // the content's text font or, while it has none, the font built into the program; false when
    // there is no device to draw it on. Its text as shown, as DrawNoticeOnDevice's.
    static bool DrawBoxOnDevice(const PlayerNotice::Box& box, int hovered);

    // The text as a notice or a box shows it in the device's characters (PlayerNotice::ShownText).
    static constexpr std::size_t MAX_SHOWN_WORD = PlayerNotice::MAX_SHOWN_WORD;
    static std::string ShownText(const std::string& text);
    // The text's lines in the font within the width: whole words, a word wider than a line cut
    // into pieces that fit (a character at least); a line feed begins a new line. The first
    // maxLines lines only. Linear in the text's length: the widths of its leading parts are
    // measured once, whatever the words.
    static std::vector<std::string> WrapLines(const std::string& text, const char* font, float scale, int width,
                                              std::size_t maxLines = std::numeric_limits<std::size_t>::max());
    // Characters the word searches of WrapLines stepped over so far: what the wrap costs besides the
    // widths, counted.
    static inline std::size_t _searchedCharacters = 0;

private:
    // The box up from now on, its text cut as shown.
    void Show(const PlayerNotice::Box& box);
    void AnswerBox(int button);

    // NoteDialogDrawn in this frame.
    static inline bool _isDialogDrawn = false;
    std::string _notice;
    float _noticeShown = 0.0f;
    PlayerNotice::Box _box;
    bool _hasBox = false;
    // The button a press went down on (-1: none yet; -2: outside every button) and the key held.
    int _pressedButton = -1;
    int _heldKey = 0;
};
