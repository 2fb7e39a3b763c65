// The player's notices and boxes: their state, their input and their drawing.
//
// Every size, colour and font of what is drawn here is named once at the top; BoxButtonRect is the
// one place that lays out a box's buttons, for the drawing and the input alike, so that a click
// lands on the button that is seen.
//
// Sections: sizes, colours and fonts; drawing helpers; text; notices; boxes; drawing on the device.

#include "shell/ScreenMessages.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/Color.h"
#include "shell/Application.h"
#include "shell/ApplicationRoot.h"
#include "shell/BuiltInFont.h"
#include "shell/RenderDevice.h"
#include "shell/RenderDeviceFonts.h"
#include "shell/TextureDevice.h"
#include "shell/WindowInput.h"
#include "shell/WindowMessage.h"

namespace {

// ---- sizes, colours and fonts

// The logical picture everything is laid out on (y up).
constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;
constexpr int SCREEN_CENTRE_X = SCREEN_WIDTH / 2;
constexpr int SCREEN_CENTRE_Y = SCREEN_HEIGHT / 2;

// The content's fonts (data/fonts): its small text font, and its title font, which the pause
// overlay shows at full size and which stands in, at half size, for a missing text font.
constexpr const char* CONTENT_TEXT_FONT = "demo";
constexpr const char* CONTENT_TITLE_FONT = "boom";
constexpr float TEXT_FONT_SCALE = 1.0f;
constexpr float TITLE_FONT_SCALE_AS_TEXT = 0.5f;
constexpr float PAUSE_TEXT_SCALE = 1.0f;
// Pixels between two lines of text.
constexpr int LINE_GAP = 2;
// RenderDeviceFonts::DrawString's alignments.
constexpr int ALIGN_LEFT = 0;
constexpr int ALIGN_CENTRE = 2;

constexpr float OPAQUE = 1.0f;
const Color DIM_COLOR(0, 0, 0, 255);
constexpr float PAUSE_DIM = 0.5f;
constexpr float BOX_DIM = 0.45f;
// The ground of a notice and of a box.
const Color MESSAGE_FILL(20, 24, 60, 255);

// A notice stays NOTICE_SECONDS and fades out over its last NOTICE_FADE_SECONDS, in a band across
// the picture that begins NOTICE_TOP below its top: under the screens' top bar. While a dialog is
// up it begins NOTICE_OVER_DIALOG_TOP below it, over the dialogs' place (from 100 down): three
// lines fit above it.
constexpr float NOTICE_SECONDS = 15.0f;
constexpr float NOTICE_FADE_SECONDS = 1.0f;
constexpr int NOTICE_TOP = 56;
constexpr int NOTICE_OVER_DIALOG_TOP = 8;
constexpr int NOTICE_MARGIN = 20;     // the band from the picture's sides
constexpr int NOTICE_PADDING_X = 10;  // the text from the band's sides
constexpr int NOTICE_PADDING_Y = 8;   // the text from the band's top and bottom
constexpr float NOTICE_OPACITY = 0.85f;

// A box: the caption at its top, the text under it, the buttons' row at the bottom.
constexpr int BOX_WIDTH = 520;
constexpr int BOX_PADDING = 20;      // the text from the sides, the buttons from the text and the bottom
constexpr int BOX_CAPTION_GAP = 16;  // between the text and the caption
constexpr int BOX_CAPTION_TOP = 12;  // the caption from the top
constexpr int BOX_BORDER = 3;
const Color BOX_BORDER_COLOR(200, 210, 235, 255);
constexpr int BUTTON_WIDTH_ALONE = 160;
constexpr int BUTTON_WIDTH_IN_ROW = 200;
constexpr int BUTTON_HEIGHT = 40;
constexpr int BUTTON_GAP = 24;
constexpr int BUTTON_ROW_Y = 206;
const Color BUTTON_COLOR(55, 80, 140, 255);
const Color BUTTON_LIT_COLOR(90, 130, 200, 255);

// ---- drawing helpers

// The content's small text font, else its title font; null when neither is loaded yet.
const char* TextFont() {
    for (const char* name : {CONTENT_TEXT_FONT, CONTENT_TITLE_FONT}) {
        if (Render::fonts.DoesFontExist(name)) return name;
    }
    return nullptr;
}

// A box must be seen: while the content has no font loaded (a start that broke before its fonts),
// the font built into the program; null while there is no device to draw with.
const char* BoxFont() {
    if (const char* font = TextFont()) return font;
    return BuiltInFont::Ensure() ? BuiltInFont::NAME : nullptr;
}

float TextScale(const char* font) {
    return std::string(font) == CONTENT_TITLE_FONT ? TITLE_FONT_SCALE_AS_TEXT : TEXT_FONT_SCALE;
}

int LineHeight(const char* font, float scale) {
    return static_cast<int>(Render::fonts.GetFontHeight(font) * scale) + LINE_GAP;
}

// A plain rectangle of one colour (logical coordinates), drawn without a texture.
void FillRect(int x, int y, int width, int height, const Color& color, float alpha) {
    RenderDevice& device = Render::device;
    if (device._d3dDevice) device._d3dDevice->SetTexture(0, NULL);
    device.PushColor(color);
    device.PushAlpha(alpha);
    device.DrawRect(x, y, width, height);
    device.PopAlpha();
    device.PopColor();
    if (device._d3dDevice) device._d3dDevice->SetTexture(0, device._currentTexture);
}

// Whether a line may end before text[at]: not inside a character of several bytes.
bool IsCharacterStart(const std::string& text, std::size_t at) {
    return PlayerNotice::IsCharacterStart(text, at, TextureDevice::UseUtf8());
}

}  // namespace

// ---- text

std::string ScreenMessages::ShownText(const std::string& text) {
    return PlayerNotice::ShownText(text, TextureDevice::UseUtf8());
}

std::vector<std::string> ScreenMessages::WrapLines(const std::string& text, const char* font, float scale, int width,
                                                   std::size_t maxLines) {
    // Every width is the difference of two widths of leading parts, measured once.
    std::vector<int> widths;
    Render::fonts.GetPrefixWidths(text, font, widths);
    const auto fits = [&](std::size_t from, std::size_t to) {
        return static_cast<float>(widths[to] - widths[from]) * scale <= static_cast<float>(width);
    };
    std::vector<std::string> lines;
    const auto add = [&](std::size_t from, std::size_t to) {
        if (to > from && lines.size() < maxLines) lines.push_back(text.substr(from, to - from));
    };
    std::size_t paragraph = 0;
    while (paragraph < text.size() && lines.size() < maxLines) {
        const std::size_t end = std::min(text.find('\n', paragraph), text.size());
        const std::size_t before = lines.size();
        // The line is [lineStart, lineEnd): whole words and the blanks between them.
        std::size_t lineStart = paragraph;
        std::size_t lineEnd = paragraph;
        std::size_t at = paragraph;
        while (at < end && lines.size() < maxLines) {
            // Within the paragraph only: a search past its end would go over the text again.
            std::size_t wordEnd = at;
            for (; wordEnd < end && text[wordEnd] != ' '; ++wordEnd) ++_searchedCharacters;
            if (!fits(lineStart, wordEnd)) {
                if (at > lineStart) {
                    add(lineStart, lineEnd);
                    lineStart = at;
                }
                // A word wider than a line: as much of it on each line as fits, a character at least.
                while (!fits(lineStart, wordEnd) && lines.size() < maxLines) {
                    std::size_t cut = lineStart + 1;
                    while (!IsCharacterStart(text, cut)) ++cut;
                    for (std::size_t next = cut + 1; next < wordEnd; ++next) {
                        if (!fits(lineStart, next)) break;
                        if (IsCharacterStart(text, next)) cut = next;
                    }
                    if (cut >= wordEnd) break;
                    add(lineStart, cut);
                    lineStart = cut;
                }
            }
            lineEnd = wordEnd;
            at = wordEnd + 1;
        }
        add(lineStart, lineEnd);
        // An empty paragraph before a line feed is an empty line.
        if (lines.size() == before && end < text.size() && lines.size() < maxLines) lines.push_back(std::string());
        paragraph = end + 1;
    }
    return lines;
}

// ---- notices

void ScreenMessages::DrawNotice(ApplicationPorts& ports, float dt) {
    // The dialog drawn in this frame is known to this frame's notice alone.
    struct NextFrame {
        ~NextFrame() { _isDialogDrawn = false; }
    } nextFrame;
    if (_notice.empty()) {
        if (!PlayerNotice::Take(&_notice)) return;
        _notice = ShownText(_notice);
    }
    const float left = NOTICE_SECONDS - _noticeShown;
    if (!ports.DrawNotice(_notice, left < NOTICE_FADE_SECONDS ? left / NOTICE_FADE_SECONDS : OPAQUE)) return;
    _noticeShown += dt;
    if (_noticeShown >= NOTICE_SECONDS) {
        _notice.clear();
        _noticeShown = 0.0f;
    }
}

// ---- boxes

ScreenMessages::ButtonRect ScreenMessages::BoxButtonRect(int count, int index) {
    ButtonRect rect;
    rect.width = count > 1 ? BUTTON_WIDTH_IN_ROW : BUTTON_WIDTH_ALONE;
    rect.height = BUTTON_HEIGHT;
    const int row = count * rect.width + (count - 1) * BUTTON_GAP;
    rect.x = SCREEN_CENTRE_X - row / 2 + index * (rect.width + BUTTON_GAP);
    rect.y = BUTTON_ROW_Y;
    return rect;
}

void ScreenMessages::ShowBoxFirst(const PlayerNotice::Box& box) {
    if (_hasBox) PlayerNotice::PostBox(_box);
    Show(box);
}

void ScreenMessages::Show(const PlayerNotice::Box& box) {
    // Cut once, for every frame that draws it.
    _box = box;
    _box.text = ShownText(box.text);
    _hasBox = true;
    _pressedButton = -1;
    _heldKey = 0;
}

void ScreenMessages::DrawBox(ApplicationPorts& ports) {
    if (!_hasBox) {
        PlayerNotice::Box box;
        if (!PlayerNotice::TakeBox(&box)) return;
        Show(box);
    }
    int hovered = -1;
    const int count = static_cast<int>(_box.buttons.size());
    for (int i = 0; i < count; ++i) {
        if (BoxButtonRect(count, i).Contains(MouseInput::x, MouseInput::y)) hovered = i;
    }
    if (ports.DrawBox(_box, hovered)) return;
    // No font to draw it with: the desktop shows it, and the last answer is taken.
    ports.ShowDesktopBox(_box.caption, _box.text);
    AnswerBox(count - 1);
}

void ScreenMessages::AnswerBox(int button) {
    const std::function<void(int)> answered = _box.answered;
    _box = PlayerNotice::Box();
    _hasBox = false;
    _pressedButton = -1;
    _heldKey = 0;
    if (answered) answered(button);
}

bool ScreenMessages::TakeBoxInput(ApplicationPorts& ports, const WindowMessage& message) {
    const int count = static_cast<int>(_box.buttons.size());
    auto buttonAt = [&]() {
        for (int i = 0; i < count; ++i) {
            if (BoxButtonRect(count, i).Contains(MouseInput::x, MouseInput::y)) return i;
        }
        return -2;
    };
    switch (message.type) {
        case WindowMessage::MOUSEMOVE:
            ports.MovePointerOnly(message.x, message.y);
            return true;
        case WindowMessage::LBUTTONDOWN:
        case WindowMessage::LBUTTONDBLCLK:
            _pressedButton = buttonAt();
            return true;
        case WindowMessage::LBUTTONUP: {
            // Only a press made while the box is up answers it.
            if (_pressedButton == -1) return true;
            const int at = buttonAt();
            if (count == 1) {
                AnswerBox(0);
            } else if (at >= 0 && at == _pressedButton) {
                AnswerBox(at);
            }
            _pressedButton = -1;
            return true;
        }
        case WindowMessage::KEYDOWN:
        case WindowMessage::SYSKEYDOWN:
            if (_heldKey == 0) _heldKey = message.code;
            return true;
        case WindowMessage::KEYUP:
            // A key pressed while the box is up answers it when it is let go: Escape the first button,
            // Enter or Space the first too, any key a box of one button.
            if (_heldKey != 0 && _heldKey == message.code &&
                (count == 1 || message.code == VK_ESCAPE || message.code == VK_RETURN || message.code == ' ')) {
                AnswerBox(0);
            }
            if (_heldKey == message.code) _heldKey = 0;
            return true;
        case WindowMessage::CHAR:
        case WindowMessage::RBUTTONDOWN:
        case WindowMessage::RBUTTONUP:
        case WindowMessage::RBUTTONDBLCLK:
        case WindowMessage::MOUSEWHEEL:
            return true;
        default:
            return false;
    }
}

// ---- drawing on the device

void ScreenMessages::DrawPauseOnDevice() {
    FillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, DIM_COLOR, PAUSE_DIM);
    Render::fonts.SetFont(CONTENT_TITLE_FONT);
    const auto& getString = GetContentHooks().getString;
    Render::fonts.DrawString(SCREEN_CENTRE_X, SCREEN_CENTRE_Y, getString ? getString("Paused") : std::string("Paused"),
                             PAUSE_TEXT_SCALE, ALIGN_CENTRE, true);
}

bool ScreenMessages::DrawNoticeOnDevice(const std::string& text, float alpha) {
    const char* font = TextFont();
    if (font == nullptr) return false;
    const float scale = TextScale(font);
    const int textX = NOTICE_MARGIN + NOTICE_PADDING_X;
    const std::vector<std::string> lines = WrapLines(text, font, scale, SCREEN_WIDTH - 2 * textX);
    const int lineHeight = LineHeight(font, scale);
    const int height = lineHeight * static_cast<int>(lines.size()) + 2 * NOTICE_PADDING_Y;
    // Below the screens' top bar, so that what it shows (the money, Done) stays in sight; above a
    // dialog, so that its title and rows do.
    const int top = SCREEN_HEIGHT - (_isDialogDrawn ? NOTICE_OVER_DIALOG_TOP : NOTICE_TOP);
    FillRect(NOTICE_MARGIN, top - height, SCREEN_WIDTH - 2 * NOTICE_MARGIN, height, MESSAGE_FILL,
             NOTICE_OPACITY * alpha);
    RenderDevice& device = Render::device;
    device.PushAlpha(alpha);
    Render::fonts.SetFont(font);
    int y = top - NOTICE_PADDING_Y - lineHeight / 2;
    for (const std::string& l : lines) {
        Render::fonts.DrawString(textX, y, l, scale, ALIGN_LEFT, true);
        y -= lineHeight;
    }
    device.PopAlpha();
    return true;
}

bool ScreenMessages::DrawBoxOnDevice(const PlayerNotice::Box& box, int hovered) {
    const char* font = BoxFont();
    if (font == nullptr) return false;
    const float scale = TextScale(font);
    const int lineHeight = LineHeight(font, scale);
    const int count = static_cast<int>(box.buttons.size());
    const ButtonRect first = BoxButtonRect(count, 0);
    // A text taller than the picture is cut (the log holds all of it).
    const int room = SCREEN_HEIGHT - BOX_BORDER - BOX_CAPTION_TOP - lineHeight - BOX_CAPTION_GAP -
                     (first.y + first.height + BOX_PADDING);
    const std::size_t fits = static_cast<std::size_t>(std::max(1, room / lineHeight));
    std::vector<std::string> lines = WrapLines(box.text, font, scale, BOX_WIDTH - 2 * BOX_PADDING, fits + 1);
    if (lines.size() > fits) {
        lines.resize(fits);
        lines.back() += " ...";
    }
    // From the buttons' row up: the text, then the caption.
    const int left = SCREEN_CENTRE_X - BOX_WIDTH / 2;
    const int bottom = first.y - BOX_PADDING;
    const int textTop = first.y + first.height + BOX_PADDING + lineHeight * static_cast<int>(lines.size());
    const int top = textTop + BOX_CAPTION_GAP + lineHeight + BOX_CAPTION_TOP;
    FillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, DIM_COLOR, BOX_DIM);
    FillRect(left - BOX_BORDER, bottom - BOX_BORDER, BOX_WIDTH + 2 * BOX_BORDER, top - bottom + 2 * BOX_BORDER,
             BOX_BORDER_COLOR, OPAQUE);
    FillRect(left, bottom, BOX_WIDTH, top - bottom, MESSAGE_FILL, OPAQUE);
    Render::fonts.SetFont(font);
    Render::fonts.DrawString(SCREEN_CENTRE_X, top - BOX_CAPTION_TOP - lineHeight / 2, box.caption, scale, ALIGN_CENTRE,
                             true);
    int y = textTop - lineHeight / 2;
    for (const std::string& l : lines) {
        Render::fonts.DrawString(left + BOX_PADDING, y, l, scale, ALIGN_LEFT, true);
        y -= lineHeight;
    }
    for (int i = 0; i < count; ++i) {
        const ButtonRect r = BoxButtonRect(count, i);
        FillRect(r.x, r.y, r.width, r.height, i == hovered ? BUTTON_LIT_COLOR : BUTTON_COLOR, OPAQUE);
        Render::fonts.DrawString(r.x + r.width / 2, r.y + r.height / 2, box.buttons[static_cast<std::size_t>(i)], scale,
                                 ALIGN_CENTRE, true);
    }
    return true;
}
