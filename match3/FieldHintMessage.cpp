/*
 * Loads named hint texts from an XML file, already broken into box-width lines, and shows one at a
 * time as a box built from a UI template. LoadHints keeps the last reading in a function-level
 * static shared by every instance and reuses it while the file stamp and font height are
 * unchanged. ShowHint checks the hint and the template, copies the template, sizes the text from
 * the template's font, applies the lines as a change document, and drives GameFieldScreen through
 * messages while a temporary copy of the template is registered. Missing hints, empty hints and a
 * missing template are each reported once per key.
 */
#include "match3/FieldHintMessage.h"

#include <algorithm>

#include "content/TemplateLib.h"
#include "core/Assert.h"
#include "core/Float.h"
#include "core/Math.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/PlayerNotice.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "core/XmlNode.h"
#include "core/XmlRead.h"
#include "match3/StoredValues.h"
#include "match3/board/BoardFiles.h"
#include "shell/RenderDeviceFonts.h"
#include "shell/SoundSystem.h"
#include "widgets/StoredValues.h"
#include "widgets/TextCuter.h"

namespace {

const char* const HINT_TEMPLATE = "GameFieldHintTemplate";
const char* const HINT_COPY = "nemb-template";
const char* const HINT_SCREEN = "GameFieldScreen";

// A new element owned by a smart pointer.
ObjectSmartPointer<XmlElement> Element(const std::string& name) {
    return ObjectSmartPointer<XmlElement>(new XmlElement(name));
}

}  // namespace

FieldHintMessage::FieldHintMessage() { LoadHints("local\\FieldHints.xml"); }

// Clearing first means a failed read leaves no hints.
void FieldHintMessage::LoadHints(const std::string& fileName) {
    _hintOpen = false;
    _hintsMap.clear();
    // The texts of the last reading, used again while the file and the font are unchanged: a long
    // file costs one reading, not one at every level.
    static struct {
        // Shared by every instance.
        FileStamp stamp;
        int fontHeight = 0;
        std::map<std::string, std::vector<std::string>> hints;
    } last;
    const FileStamp stamp = StampOf(fileName);
    const int fontHeight = Render::fonts.GetFontHeight("white_text_14");
    // stamp.found is required, so a missing file is never served from the cache.
    if (stamp.found && stamp == last.stamp && fontHeight == last.fontHeight) {
        _hintsMap = last.hints;
        return;
    }
    // Cleared before reading, so a failed read leaves nothing to reuse.
    last = {};
    ObjectSmartPointer<XmlDocument> doc = LoadXmlDocument(fileName);
    if (doc.Get() == nullptr || doc->GetRoot().Get() == nullptr) return;
    doc->GetRoot()->MarkVisitedTree();
    const int maxLines = MaxHintLines(fontHeight);
    int cut = 0;
    std::string first;
    for (ObjectWeakPointer<XmlElement> e = doc->GetRoot()->GetFirstChildElement(); e.Get() != nullptr;
         e = e->GetNextElement()) {
        std::vector<std::string> lines;
        // An element with no child nodes keeps an empty line list, which ShowHint reports as
        // having no text.
        if (e->HasChildNodes()) {
            // A text longer than a box can show is cut: the rest could never be seen.
            std::string text = e->GetText();
            const std::size_t length = text.size();
            if (length > MAX_HINT_TEXT) text.resize(MAX_HINT_TEXT);
            TextCuter::CutText(240, "white_text_14", text, lines);
            if (length > MAX_HINT_TEXT || static_cast<int>(lines.size()) > maxLines) {
                // Only the first cut hint is named, with its length before cutting.
                if (cut++ == 0) first = e->GetName() + " (" + std::to_string(length) + " characters)";
                if (static_cast<int>(lines.size()) > maxLines) lines.resize(static_cast<std::size_t>(maxLines));
            }
        }
        // When two elements share a name, the later one replaces the earlier.
        _hintsMap[e->GetName()] = lines;
    }
    // One report per reading for all cut hints: three of them give "3 hint texts … cut".
    if (cut > 0) {
        const std::string what = std::to_string(cut) + " hint text" + (cut > 1 ? "s" : "") +
                                 " longer than a box can show (" + std::to_string(maxLines) + " lines) cut; the first: " +
                                 first;
        ReportError(fileName + ": " + what);
        PlayerNotice::TellFileFault(fileName, what);
    }
    // Stored only after a reading that found the file's root.
    last.stamp = stamp;
    last.fontHeight = fontHeight;
    last.hints = _hintsMap;
}

// Without a font height the answer is 8. Otherwise one line plus as many more as fit between BOX_Y
// and the screen's bottom once a one-line box (HintHeight(h, 1) = 129) is taken away. The answer
// is never below 1.
int FieldHintMessage::MaxHintLines(int fontHeight) {
    constexpr int SCREEN_HEIGHT = 600;
    if (fontHeight <= 0) return 8;
    return std::max(1, 1 + (SCREEN_HEIGHT - BOX_Y - HintHeight(fontHeight, 1)) / fontHeight);
}

// insert reports true only the first time, so each key is reported once per object.
void FieldHintMessage::ReportHintOnce(const std::string& key, const std::string& text) {
    if (_reportedHints.insert(key).second) ReportError(text);
}

// 100 for one line, plus one font height per further line: height 14 with 3 lines gives 128.
// Height 0 always gives 100.
int FieldHintMessage::HintTextY(int fontHeight, int lines) {
    return Math::round(static_cast<float>(fontHeight) * static_cast<float>(lines - 1)) + 100;
}

// The text's y plus 29: 157 in the example above.
int FieldHintMessage::HintHeight(int fontHeight, int lines) { return HintTextY(fontHeight, lines) + 29; }

// Returns false without any report while a hint is open or hints are turned off.
bool FieldHintMessage::ShowHint(int x, int y, const std::string& name, int arrowX, int arrowY, float angle) {
    if (_hintOpen || !Values::SHOW_GAME_FIELD_HINTS.GetOrDef()) return false;
    const auto found = _hintsMap.find(name);
    if (found == _hintsMap.end()) {
        ReportHintOnce(name, "Hint '" + name + "' not found");
        return false;
    }
    const std::vector<std::string>& message = found->second;
    if (message.empty()) {
        ReportHintOnce(name, "Hint '" + name + "' has no text");
        return false;
    }
    // The key "template …" keeps this report apart from any hint name.
    if (!TemplateLib::HasTemplate(HINT_TEMPLATE)) {
        ReportHintOnce(std::string("template ") + HINT_TEMPLATE, std::string("Template ") + HINT_TEMPLATE + " not found");
        return false;
    }
    SendMessage(HINT_SCREEN, "clear children list");
    // Works on a copy, so the library's template stays unchanged.
    ObjectSmartPointer<XmlElement> t = TemplateLib::CopyTemplate(HINT_TEMPLATE);
    std::string fontName;
    // Each step may be missing. Then fontName stays empty, the height is 0 and the text sits at
    // 100.
    ObjectWeakPointer<XmlElement> children = t->GetFirstChildElement("children");
    ObjectWeakPointer<XmlElement> text =
        children.Get() != nullptr ? children->GetFirstChildElement("StaticTextControl") : ObjectWeakPointer<XmlElement>();
    ObjectWeakPointer<XmlElement> div =
        text.Get() != nullptr ? text->GetFirstChildElement("div") : ObjectWeakPointer<XmlElement>();
    if (div.Get() != nullptr) fontName = div->GetStringAttribute("fontName");
    const int lines = static_cast<int>(message.size());
    const int fontHeight = fontName.empty() ? 0 : Render::fonts.GetFontHeight(fontName);
    const int textY = HintTextY(fontHeight, lines);

    // The change document, built through the element model so the texts are escaped on output.
    ObjectSmartPointer<XmlElement> changes = Element("changes");
    // The text's x is fixed at 136.
    changes->SetIntAttribute("textX", 136);
    changes->SetIntAttribute("textY", textY);
    ObjectSmartPointer<XmlElement> define = Element("defineElement");
    define->SetStringAttribute("template", "_text_");
    ObjectSmartPointer<XmlElement> block = Element("div");
    for (const std::string& line : message) {
        ObjectSmartPointer<XmlElement> lineElement = Element("line");
        lineElement->AppendChild(ObjectSmartPointer<XmlNode>(new XmlText(line)));
        block->AppendChild(lineElement);
    }
    define->AppendChild(block);
    changes->AppendChild(define);
    TemplateLib::ApplyChanges(t, changes);
    // Registered under HINT_COPY just before the screen is told to use it, and removed once the
    // instance has been created.
    TemplateLib::AddTemplate(t, HINT_COPY);

    SendMessage(HINT_SCREEN, std::string("template ") + HINT_COPY);
    // textY + 29 equals HintHeight(fontHeight, lines).
    SendMessage(HINT_SCREEN, "defineText [height] " + std::to_string(textY + 29));
    SendMessage(HINT_SCREEN, "defineText [x] " + std::to_string(x));
    SendMessage(HINT_SCREEN, "defineText [y] " + std::to_string(y));
    SendMessage(HINT_SCREEN, "defineText [arrowX] " + std::to_string(arrowX));
    SendMessage(HINT_SCREEN, "defineText [arrowY] " + std::to_string(arrowY));
    SendMessage(HINT_SCREEN, "defineText [angle] " + Float::ToString(angle));
    SendMessage(HINT_SCREEN, "create top instance");
    _shownHint = ShownHint{name, arrowX, arrowY, angle};
    SendMessage("GameFieldHint", "show");
    Sound::soundSystem.PlaySample("hint_show");
    // Marks the hint as seen in two places: a local int 1 under the value's name here, and the
    // value set to true below.
    PermanentStorage::SetLocalInt(Values::HINT.For(name).Name(), 1);
    TemplateLib::RemoveTemplate(HINT_COPY);
    Values::HINT.For(name).Set(true);
    return true;
}
