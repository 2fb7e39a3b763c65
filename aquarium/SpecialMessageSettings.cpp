/*
 * Builds the guide's speech panels from templates and asks a panel receiver to put them up.
 * TipMessages reads a tip's text and arrow from a messages file. TipPanel::Show copies the named
 * template, applies a generated change set that places the wrapped lines and the arrow, registers
 * the result under a fixed name and sends the receiver the messages that instantiate it.
 * SpecialMessageSettings::Show ties these together for one special message: it looks up the key,
 * wraps the text to its width in the template's font, shows the panel, then removes the panel
 * template again.
 */
#include "aquarium/SpecialMessageSettings.h"

#include "content/TemplateLib.h"
#include "core/Assert.h"
#include "core/Float.h"
#include "core/Int.h"
#include "core/Math.h"
#include "core/MessageServer.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "shell/RenderDeviceFonts.h"
#include "shell/SoundSystem.h"
#include "widgets/TextCuter.h"

namespace {
// Both names are reused on every show, so a later panel replaces the templates an earlier one
// registered.
const char* const PANEL_TEMPLATE = "nemb-template";
const char* const TEXT_TEMPLATE = "nemb-template-text";

// The line as element text.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // These four characters become entities so that a line or an arrow name holding them does
        // not break the generated XML, where text sits in elements and double-quoted attributes;
        // e.g. "a<b" becomes "a&lt;b". Every other byte is copied as is.
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string LinesXml(const std::vector<std::string>& lines) {
    std::string out;
    // Each line becomes one <line> element after a tab; an empty list gives an empty string and so
    // an empty div.
    for (const std::string& line : lines) out += "\t<line>" + Escaped(line) + "</line>";
    return out;
}

ObjectSmartPointer<XmlElement> Parse(const std::string& text) {
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
    const ObjectWeakPointer<XmlElement> root = document->GetRoot();
    // A text that yields no root gives a null pointer, which the callers test before use.
    if (root == NULL) return ObjectSmartPointer<XmlElement>();
    root->MarkVisitedTree();
    // The returned element is built from the root while the local pointer still holds the
    // document.
    return ObjectSmartPointer<XmlElement>(new XmlElement(root));
}
}  // namespace

TipMessages::Tip TipMessages::Read(const ObjectWeakPointer<XmlElement>& element) {
    Tip tip;
    tip.text = element->GetText();
    tip.arrow = element->GetStringAttributeOrDef("arrow", "");
    return tip;
}

bool TipMessages::GetSpecial(const std::string& fileName, const std::string& key, Tip& tip) {
    // The file is read anew on every call. A missing root or Special section fails an assertion
    // and returns false; a missing key is reported and returns false. The tree is marked visited
    // only on success.
    XmlDocumentRead document(fileName);
    const ObjectWeakPointer<XmlElement> root = document.GetRoot();
    Assert(root != NULL);
    if (root == NULL) return false;
    const ObjectWeakPointer<XmlElement> special = root->GetFirstChildElement("Special");
    Assert(special != NULL);
    if (special == NULL) return false;
    const ObjectWeakPointer<XmlElement> element = special->GetFirstChildElement(key);
    if (element == NULL) {
        ReportError("No special message \"" + key + "\" in " + fileName);
        return false;
    }
    tip = Read(element);
    root->MarkVisitedTree();
    return true;
}

std::string TipPanel::GetTemplateFont(const std::string& templateName) {
    // An unknown template gives an empty font before any copy is made.
    if (!TemplateLib::HasTemplate(templateName)) return std::string();
    const ObjectSmartPointer<XmlElement> copy = TemplateLib::CopyTemplate(templateName);
    copy->MarkVisitedTree();
    // The path is followed one step at a time; a missing step at any level, or a div without
    // fontName, gives an empty font.
    ObjectWeakPointer<XmlElement> e = copy->GetFirstChildElement("children");
    if (e != NULL) e = e->GetFirstChildElement("StaticTextControl");
    if (e != NULL) e = e->GetFirstChildElement("div");
    if (e == NULL || !e->HasAttribute("fontName")) return std::string();
    return e->GetStringAttribute("fontName");
}

bool TipPanel::Show() const {
    if (!TemplateLib::HasTemplate(templateName)) {
        ReportError("No template \"" + templateName + "\" for the tip panel");
        return false;
    }
    const ObjectSmartPointer<XmlElement> copy = TemplateLib::CopyTemplate(templateName);
    const std::string font = GetTemplateFont(templateName);
    Assert(!font.empty());
    // h is the text's height past its first line: the font height times one less than the line
    // count. A font 18 high with 4 lines gives 54, so textY becomes 54 + 85 = 139; one line, no
    // lines or no font give 0.
    const int lineCount = static_cast<int>(lines.size());
    const int h = font.empty() || lineCount == 0
                      ? 0
                      : Math::round(static_cast<float>(Render::fonts.GetFontHeight(font)) *
                                    static_cast<float>(lineCount - 1));
    std::string div;
    // In the tip form the lines are registered as their own template and the div only names it; an
    // earlier text template is removed first, so the new text replaces it.
    if (isTip) {
        const ObjectSmartPointer<XmlElement> text = Parse("<div>" + LinesXml(lines) + "\t</div>");
        if (TemplateLib::HasTemplate(TEXT_TEMPLATE)) TemplateLib::RemoveTemplate(TEXT_TEMPLATE);
        if (text != NULL) TemplateLib::AddTemplate(text, TEXT_TEMPLATE);
        div = std::string("<div resourceName=\"") + TEXT_TEMPLATE + "\"/>";
    } else {
        div = "<div>" + LinesXml(lines) + "\t</div>";
    }
    // A tip without an arrow, or whose arrow no template holds (told), points at nothing.
    const std::string arrowChange =
        !arrow.empty() && TemplateLib::GetTemplate(arrow) != NULL
            ? "<defineElement template=\"_arrow_\" instanceTemplateName=\"" + Escaped(arrow) + "\"/>"
            : "<defineElement template=\"_arrow_\" remove=\"true\"/>";
    // The change set sets textX and textY on the copy, fills the element _text_ with the div, and
    // either points _arrow_ at the arrow's template or removes it; it is applied to the copy
    // before the copy is registered.
    const std::string changesText = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\t<changes textX=\"123\" textY=\"" +
                                    Int::ToString(h + 85) + "\">\t<defineElement template=\"_text_\">\t" + div +
                                    "\t</defineElement>\t" + arrowChange + "\t</changes>";
    const ObjectSmartPointer<XmlElement> changes = Parse(changesText);
    Assert(changes != NULL);
    if (changes != NULL) {
        TemplateLib::ApplyChanges(copy, changes);
        changes->MarkVisitedTree();
    }
    // An earlier panel template of the same name is removed first, so the registered one is this
    // copy.
    if (TemplateLib::HasTemplate(PANEL_TEMPLATE)) TemplateLib::RemoveTemplate(PANEL_TEMPLATE);
    TemplateLib::AddTemplate(copy, PANEL_TEMPLATE);

    // The receiver is told the template first, then the values it fills in, and last to create the
    // instance. With the example above it gets [height] 177 and [welcomeHeight] 167.
    SendMessage(receiver, std::string("template ") + PANEL_TEMPLATE);
    SendMessage(receiver, "defineText [height] " + Int::ToString(h + 123));
    SendMessage(receiver, "defineText [welcomeHeight] " + Int::ToString(h + 113));
    SendMessage(receiver, "defineText [x] " + Int::ToString(x));
    SendMessage(receiver, "defineText [y] " + Int::ToString(y));
    SendMessage(receiver, "defineText [visibleTime] " + Float::ToString(visibleTime));
    SendMessage(receiver, "defineText [parent] " + parentText);
    SendMessage(receiver, "create top instance");
    return true;
}

// Each setting is read from the attribute of the same name on the settings element.
SpecialMessageSettings::SpecialMessageSettings(const ObjectWeakPointer<XmlElement>& xml) {
    messagesFileName = xml->GetStringAttribute("messagesFileName");
    textWidth = xml->GetIntAttribute("textWidth");
    x = xml->GetIntAttribute("x");
    y = xml->GetIntAttribute("y");
    visibleTime = xml->GetFloatAttribute("visibleTime");
}

void SpecialMessageSettings::Show(const std::string& key, int yOffset) const {
    // Only one special message is up at a time: while a receiver named "SpecialMessage" exists,
    // the call does nothing.
    if (IsReceiver("SpecialMessage")) return;  // one is on screen
    TipMessages::Tip tip;
    if (!TipMessages::GetSpecial(messagesFileName, key, tip)) return;
    TipPanel panel;
    // The special form (isTip false) puts the lines straight into the div; only y takes the
    // caller's offset.
    panel.templateName = "SpecialMessageTemplate";
    panel.receiver = "ShopTipsScreen2";
    panel.parentText = "ShopTipsScreen2";
    panel.isTip = false;
    panel.x = x;
    panel.y = y + yOffset;
    panel.visibleTime = visibleTime;
    panel.arrow = tip.arrow;
    // When the template names no font, the text is not wrapped and the panel goes up with no
    // lines.
    const std::string font = TipPanel::GetTemplateFont(panel.templateName);
    if (!font.empty()) TextCuter::CutText(textWidth, font, tip.text, panel.lines);
    if (!panel.Show()) return;
    // The message is told to show, and the sound played, only after the panel was built; a failed
    // Show skips both.
    SendMessage("SpecialMessage", "show");
    Sound::soundSystem.PlaySample("tip_show");
    // The panel template is removed once its messages are sent; the next panel registers its own
    // copy.
    TemplateLib::RemoveTemplate(PANEL_TEMPLATE);
}
