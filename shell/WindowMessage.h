#pragma once
// What the window procedure receives: the window messages the program handles, made from the
// desktop's events (or replayed from a file).

struct WindowMessage {
    enum Type {
        NONE,
        ACTIVATE,       // code: WA_INACTIVE, WA_ACTIVE or WA_CLICKACTIVE; minimized
        PAINT,
        CLOSE,
        QUIT,           // code: the signal of a stop request (SIGTERM, SIGINT); 0 from the desktop
        SETTINGCHANGE,
        KEYDOWN,        // code: virtual key
        KEYUP,
        SYSKEYDOWN,     // code: virtual key (a key with Alt held)
        CHAR,           // code: character
        MOUSEMOVE,      // x, y: window pixels
        LBUTTONDOWN,
        LBUTTONUP,
        LBUTTONDBLCLK,
        RBUTTONDOWN,
        RBUTTONUP,
        RBUTTONDBLCLK,
        MOUSEWHEEL,     // code: signed delta (120 a step); shiftOrControl
        SIZE,           // x, y: the window's new size in pixels (the desktop resized it)
        FULLSCREEN,     // code: 1 when the desktop put the window to full screen, 0 when it took it out
        // Replayed requests to the desktop, as a player makes them with the window's frame: the
        // window's size x, y in pixels; its place x, y (its own top-left on the desktop);
        // maximised; back from maximised; and into or out of the window manager's full screen, as
        // its key does. Each waits a moment for the desktop's answer.
        ASK_SIZE,
        ASK_PLACE,
        ASK_MAXIMIZE,
        ASK_RESTORE,
        ASK_FULLSCREEN,
        // Replayed only: code, a stop request (SIGTERM, SIGINT) sent to the program as another
        // program sends it, or SIGSTOP, which holds it still until another program sends SIGCONT.
        STOP_SIGNAL,
    };
    Type type = NONE;
    int x = 0;
    int y = 0;
    int code = 0;
    bool minimized = false;
    bool shiftOrControl = false;
};

constexpr int WA_INACTIVE = 0;
constexpr int WA_ACTIVE = 1;
constexpr int WA_CLICKACTIVE = 2;
