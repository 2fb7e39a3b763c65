/*
 * Builds rich static text from XML. A control holds a column of blocks (div); each block holds
 * lines and nested blocks, with a text format inherited and overridden down the tree, and each
 * line parses its brace markup into runs. Draw, AddBoundingPoints and OnMouseMove move one pen
 * down this tree: a block first raises the pen by its height minus its valign offset, each line
 * lowers it by its format height and places x by its alignment, and the runs advance x. Mouse
 * passes visit children last first, and the hit pass works out each child's start pen from pen
 * drops instead of carrying one pen through. A line's runs must be prepared before each of those
 * three passes, and the line does that itself through PrepareRuns.
 */
#include "widgets/StaticTextControl.h"

#include "content/ResourceManager.h"
#include "content/TemplateLib.h"
#include "controls/MouseEvents.h"
#include "core/Float.h"
#include "core/String.h"
#include "core/XmlElement.h"
#include "shell/CheckText.h"

namespace {

// Prefix of a run's text that names a resource string to show instead of the text; see the end of
// Parse.
const char* const TEXT_RESOURCE = "textResource:";
// Prefix of a block's resourceName whose rest is used directly as one line of markup, not as a
// template name.
const char* const HACK = "hack:";

// Applies a nested block's or a line's own font name, font scale and height scale, in that order.
ObjectSmartPointer<TextFormat> Override(const ObjectWeakPointer<XmlElement>& xml,
                                        const ObjectSmartPointer<TextFormat>& parentFormat) {
    ObjectSmartPointer<TextFormat> format = parentFormat;
    if (xml->HasAttribute("fontName")) format = format->CopyWithFontName(xml->GetStringAttribute("fontName"));
    if (xml->HasAttribute("fontScale")) format = format->CopyWithFontScale(xml->GetFloatAttribute("fontScale"));
    if (xml->HasAttribute("heightScale")) format = format->CopyWithHeightScale(xml->GetFloatAttribute("heightScale"));
    return format;
}

}  // namespace

// Line.

StaticTextLine::StaticTextLine(const ObjectWeakPointer<XmlElement>& xml,
                               const ObjectSmartPointer<TextFormat>& parentFormat) {
    Assert(xml->GetName() == "line");
    _format = Override(xml, parentFormat);
    // Text comes from the first child node, which must be a text node. With no child node the line
    // falls back to the resourceName attribute, and with neither it has no runs.
    const ObjectWeakPointer<XmlNode> node = xml->GetFirstChildNode();
    if (node != NULL) {
        if (!node.InstanceOf<XmlText>()) {
            // The fault is reported and the line keeps no runs.
            CHECK_TEXT(false, "p.InstanceOf<XmlText>()");
            return;
        }
        const std::string line = node.Cast<XmlText>()->GetValue();
        Assert(line.length() > 0);
        Parse(line);
    } else if (xml->HasAttribute("resourceName")) {
        Parse(ResourceManager::GetString(xml->GetStringAttribute("resourceName")));
    }
}

// Builds a line straight from markup with the given format left as it is; used for "hack:" blocks.
StaticTextLine::StaticTextLine(const std::string& markup, const ObjectSmartPointer<TextFormat>& format)
    : _format(format) {
    Parse(markup);
}

void StaticTextLine::AddRun(const std::string& tag, const std::string& text, const std::string& attributes) {
    // A refused text (empty, or holding a control byte) is reported and adds no run. Any tag other
    // than link and image becomes a span.
    if (!StaticTextSpanOrLink::IsRunText(text, true)) return;
    if (tag == "link") {
        _runs.push_back(ObjectSmartPointer<StaticTextSpanOrLink>(new StaticTextLink(text, attributes, _format)));
    } else if (tag == "image") {
        _runs.push_back(ObjectSmartPointer<StaticTextSpanOrLink>(new StaticTextImage(text, attributes, _format)));
    } else {
        _runs.push_back(ObjectSmartPointer<StaticTextSpanOrLink>(new StaticTextSpan(text, attributes, _format)));
    }
}

void StaticTextLine::AddLiteral(const std::string& text) {
    // Unlike AddRun, a refused text is dropped without a report, since the fault that led here was
    // already reported.
    if (StaticTextSpanOrLink::IsRunText(text, false)) {
        _runs.push_back(ObjectSmartPointer<StaticTextSpanOrLink>(StaticTextSpan::Literal(text, _format)));
    }
}

// Reads plain text and {tag attrs}text{/tag} pieces from left to right, where tag is span, link or
// image. Tags do not nest, because the first brace after an opening tag must start its closing
// tag. E.g. "Hi {link a='b'}Go{/link}" gives a span "Hi " and then a link "Go" with the attribute
// text " a='b'".
void StaticTextLine::Parse(const std::string& markup) {
    const std::size_t end = markup.size();
    std::size_t pos = 0;
    // A fault is reported once; from the faulty piece on the line shows its text without markup.
    auto fail = [this, &markup](const char* check, std::size_t from) {
        CHECK_TEXT(false, check);
        AddLiteral(WithoutMarkup(markup.substr(from)));
    };
    while (pos < end) {
        std::size_t openBracePos = markup.find('{', pos);
        std::size_t closeBracePos = markup.find('}', pos);
        if (openBracePos == std::string::npos) {
            // A '}' with no '{' after pos is a fault.
            if (closeBracePos != std::string::npos) return fail("closeBracePos == std::string::npos", pos);
            AddRun("span", markup.substr(pos), "");
            return;
        }
        if (closeBracePos == std::string::npos) return fail("closeBracePos != std::string::npos", pos);
        // A '}' before the next '{' is a stray closing brace.
        if (!(openBracePos < closeBracePos)) return fail("openBracePos < closeBracePos", pos);
        // Plain text up to the next brace becomes a span, and the loop restarts at that brace.
        if (openBracePos > pos) {
            AddRun("span", markup.substr(pos, openBracePos - pos), "");
            pos = openBracePos;
            continue;
        }
        std::string tag;
        // This is a prefix match against '{' plus each name. The text between the name and '}'
        // becomes the attribute string, which ParseAttributes expects to begin with a blank.
        for (const char* name : {"span", "link", "image"}) {
            if (markup.compare(pos, std::string(name).size() + 1, std::string("{") + name) == 0) tag = name;
        }
        // Unknown tag name: e.g. "{bold}x" is reported and shows "x".
        if (tag.empty()) return fail("false", pos);
        // Faults from here on show the line from the opening tag onward, so the tag's own text is
        // not lost.
        const std::size_t piece = pos;
        const std::string attributes = markup.substr(pos + 1 + tag.size(), closeBracePos - pos - 1 - tag.size());
        pos = closeBracePos + 1;

        // The next brace pair must be exactly the closing tag of the same name.
        openBracePos = markup.find('{', pos);
        closeBracePos = markup.find('}', pos);
        if (openBracePos == std::string::npos) return fail("openBracePos != std::string::npos", piece);
        if (closeBracePos == std::string::npos) return fail("closeBracePos != std::string::npos", piece);
        if (!(openBracePos < closeBracePos)) return fail("openBracePos < closeBracePos", piece);
        const std::string closingTag = "{/" + tag + "}";
        if (markup.compare(openBracePos, closingTag.size(), closingTag) != 0) {
            return fail("line.substr(openBracePos, closingTag.length()) == closingTag", piece);
        }
        std::string text = markup.substr(pos, openBracePos - pos);
        pos = openBracePos + closingTag.size();
        // The run text may instead name a resource string: "{span}textResource:id{/span}" shows
        // the resource named id.
        if (StartsWith(text, TEXT_RESOURCE)) text = ResourceManager::GetString(text.substr(std::string(TEXT_RESOURCE).size()));
        AddRun(tag, text, attributes);
    }
}

// Drops every {...} tag and every stray '}'. E.g. "a{b}c}d{e" gives "acd".
std::string StaticTextLine::WithoutMarkup(const std::string& text) {
    std::string plain;
    plain.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '{') {
            // A tag goes whole; one that never closes takes the rest with it.
            const std::size_t close = text.find('}', pos);
            if (close == std::string::npos) break;
            pos = close + 1;
            continue;
        }
        if (c != '}') plain += c;
        ++pos;
    }
    return plain;
}

// Prepares every run, which also readies each one for the single pass that follows, and sets total
// to their summed width. Returns how far left of the pen the line starts: 0 for left, total for
// right, half for anything else. E.g. total 41, centered, gives 20.
int StaticTextLine::PrepareRuns(int& total) {
    total = 0;
    for (const ObjectSmartPointer<StaticTextSpanOrLink>& run : _runs) run->PrepareDraw(total);
    if (_format->GetAlign() == "left") return 0;
    if (_format->GetAlign() == "right") return total;
    // Any other alignment was reported with the format and counts as "center".
    return total / 2;
}

void StaticTextLine::Draw(Point& pen) {
    int total = 0;
    const int shift = PrepareRuns(total);
    pen.x -= shift;
    pen.y -= _format->GetHeight();
    for (const ObjectSmartPointer<StaticTextSpanOrLink>& run : _runs) run->Draw(pen);
    // The runs moved pen.x right by total, so adding shift - total returns x to where it came in.
    // E.g. entry 100, total 40, centered: the line starts at 80, ends at 120 and comes back to
    // 100. y stays lowered for the next line.
    pen.x += shift - total;
}

// Moves the pen exactly as Draw does, so the corners match the drawn runs.
void StaticTextLine::AddBoundingPoints(std::vector<FPoint>& points, Point& pen) {
    int total = 0;
    const int shift = PrepareRuns(total);
    pen.x -= shift;
    pen.y -= _format->GetHeight();
    for (const ObjectSmartPointer<StaticTextSpanOrLink>& run : _runs) run->AddBoundingPoints(points, pen);
    pen.x += shift - total;
}

void StaticTextLine::OnMouseMove(Point& pen, ObjectWeakPointer<MouseMoveEvent> event) {
    int total = 0;
    const int shift = PrepareRuns(total);
    const int entryX = pen.x;
    // Starts at the line's right edge, because the runs are tested last first and each moves the
    // pen left by its width.
    pen.x += total - shift;
    pen.y -= _format->GetHeight();
    for (auto run = _runs.rbegin(); run != _runs.rend(); ++run) {
        // The line does not use whether a run is under the mouse; links act on it themselves.
        bool isUnderMouse = false;
        (*run)->OnMouseMove(pen, event, isUnderMouse);
    }
    // x is restored; y stays lowered by the line's height, as in Draw.
    pen.x = entryX;
}

void StaticTextLine::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    for (auto run = _runs.rbegin(); run != _runs.rend(); ++run) (*run)->OnMouseDown(event);
}

void StaticTextLine::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    for (auto run = _runs.rbegin(); run != _runs.rend(); ++run) (*run)->OnMouseUp(event);
}

// Block.

StaticTextDiv::StaticTextDiv(const ObjectWeakPointer<XmlElement>& xml) {
    Assert(xml->GetName() == "div");
    // A top-level block builds its format from its own attributes: fontScale and heightScale
    // default to 1, align to center and valign to bottom.
    _format = ObjectSmartPointer<TextFormat>(new TextFormat(
        xml->GetStringAttribute("fontName"), xml->GetFloatAttributeOrDef("fontScale", 1.0f),
        xml->GetFloatAttributeOrDef("heightScale", 1.0f), xml->GetStringAttributeOrDef("align", "center"),
        xml->GetStringAttributeOrDef("valign", "bottom")));
    ReadContent(xml);
}

StaticTextDiv::StaticTextDiv(const ObjectWeakPointer<XmlElement>& xml, const ObjectSmartPointer<TextFormat>& parentFormat) {
    Assert(xml->GetName() == "div");
    // A nested block inherits its parent's format and applies only its own overrides.
    _format = Override(xml, parentFormat);
    ReadContent(xml);
}

// Children come either from resourceName or from the child elements, never both. When resourceName
// is set, child elements are ignored.
void StaticTextDiv::ReadContent(const ObjectWeakPointer<XmlElement>& xml) {
    if (xml->HasAttribute("resourceName")) {
        const std::string resourceName = xml->GetStringAttribute("resourceName");
        if (StartsWith(resourceName, HACK)) {
            _lines.push_back(ObjectSmartPointer<StaticTextDivOrLine>(
                new StaticTextLine(resourceName.substr(std::string(HACK).size()), _format)));
        } else {
            // Otherwise resourceName names a template element, which becomes one nested block.
            ObjectWeakPointer<XmlElement> element = TemplateLib::GetTemplate(resourceName);
            ObjectSmartPointer<XmlElement> copy;
            if (element != NULL && xml->HasAttribute("fontName")) {
                // The referring block's font replaces the template's own.
                copy = ObjectSmartPointer<XmlElement>(new XmlElement(element));
                copy->SetStringAttribute("fontName", xml->GetStringAttribute("fontName"));
                element = copy;
            }
            // A template that is not found adds nothing, and the Assert below then fires when this
            // is the only content.
            if (element != NULL) {
                _lines.push_back(ObjectSmartPointer<StaticTextDivOrLine>(new StaticTextDiv(element, _format)));
            }
        }
    } else {
        for (ObjectWeakPointer<XmlElement> child = xml->GetFirstChildElement(); child != NULL;
             child = child->GetNextElement()) {
            const std::string name = child->GetName();
            if (name == "line") {
                _lines.push_back(ObjectSmartPointer<StaticTextDivOrLine>(new StaticTextLine(child, _format)));
            } else if (name == "div") {
                _lines.push_back(ObjectSmartPointer<StaticTextDivOrLine>(new StaticTextDiv(child, _format)));
            } else {
                // Only line and div elements may appear here.
                Assert(false);
            }
        }
    }
    Assert(_lines.size() > 0);
    for (const ObjectSmartPointer<StaticTextDivOrLine>& line : _lines) _height += line->GetHeight();
    // _penDrop is how much Draw leaves pen.y lower than it found it: Draw raises the pen by height
    // minus offset, and each child then lowers it by its own drop. E.g. with valign top and
    // children whose drops add up to the height h: 0 - h + h = 0.
    _penDrop = GetOffset() - _height;
    for (const ObjectSmartPointer<StaticTextDivOrLine>& line : _lines) _penDrop += line->GetPenDrop();
}

// Top gives 0, bottom the full height, anything else half. E.g. height 30 with middle gives 15, so
// Draw raises the pen by 30 - 15 = 15.
int StaticTextDiv::GetOffset() const {
    const int h = GetHeight();
    if (_format->GetValign() == "top") return 0;
    if (_format->GetValign() == "bottom") return h;
    // Any other alignment was reported with the format and counts as "middle".
    return h / 2;
}

void StaticTextDiv::Draw(Point& pen) {
    pen.y += GetHeight() - GetOffset();
    for (const ObjectSmartPointer<StaticTextDivOrLine>& line : _lines) line->Draw(pen);
}

void StaticTextDiv::AddBoundingPoints(std::vector<FPoint>& points, Point& pen) {
    pen.y += GetHeight() - GetOffset();
    for (const ObjectSmartPointer<StaticTextDivOrLine>& line : _lines) line->AddBoundingPoints(points, pen);
}

void StaticTextDiv::OnMouseMove(Point& pen, ObjectWeakPointer<MouseMoveEvent> event) {
    // Each child where drawing puts it (a nested block need not lower the pen by its height),
    // then the children last first.
    std::vector<int> entries;
    entries.reserve(_lines.size());
    // Same start as Draw.
    int y = pen.y + GetHeight() - GetOffset();
    for (const ObjectSmartPointer<StaticTextDivOrLine>& line : _lines) {
        entries.push_back(y);
        y -= line->GetPenDrop();
    }
    // Each child gets its own copy of the pen, so whatever one child does to it cannot shift the
    // others.
    for (std::size_t i = _lines.size(); i-- > 0;) {
        Point childPen(pen.x, entries[i]);
        _lines[i]->OnMouseMove(childPen, event);
    }
    // Leaves the pen where Draw would: y lowered by the pen drop.
    pen.y = y;
}

void StaticTextDiv::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    for (auto line = _lines.rbegin(); line != _lines.rend(); ++line) (*line)->OnMouseDown(event);
}

void StaticTextDiv::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    for (auto line = _lines.rbegin(); line != _lines.rend(); ++line) (*line)->OnMouseUp(event);
}

// Control.

StaticTextControl::StaticTextControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : InscribableControl(parent, xml) {
    // valign is read here as a bool; true starts the pen higher by half the total height.
    _centerVertically = xml->GetBoolAttributeOrDef("valign", false);
    ObjectWeakPointer<XmlElement> divXml = xml->GetFirstChildElement("div");
    // At least one div is expected; with none the fault is reported and the control shows nothing.
    CHECK_TEXT(divXml != NULL, "divXml != NULL");
    for (; divXml != NULL; divXml = divXml->GetNextElement("div")) {
        _divs.push_back(ObjectSmartPointer<StaticTextDiv>(new StaticTextDiv(divXml)));
    }
    for (const ObjectSmartPointer<StaticTextDiv>& div : _divs) _totalHeight += div->GetHeight();
}

// Start pen of each block as Draw would reach it, so the hit pass can go last first and still test
// each block where it was drawn.
std::vector<Point> StaticTextControl::BlockPens() {
    std::vector<Point> pens;
    Point pen = GetAbsolutePos();
    if (_centerVertically) pen.y += _totalHeight / 2;
    for (const ObjectSmartPointer<StaticTextDiv>& div : _divs) {
        pens.push_back(pen);
        pen.y -= div->GetPenDrop();
    }
    return pens;
}

void StaticTextControl::Draw() {
    Point pen = GetAbsolutePos();
    if (_centerVertically) pen.y += _totalHeight / 2;
    // One pen runs through all blocks, and each block leaves it lower by its pen drop.
    for (const ObjectSmartPointer<StaticTextDiv>& div : _divs) div->Draw(pen);
}

void StaticTextControl::AddBoundingPoints(std::vector<FPoint>& points) {
    Point pen = GetAbsolutePos();
    if (_centerVertically) pen.y += _totalHeight / 2;
    for (const ObjectSmartPointer<StaticTextDiv>& div : _divs) div->AddBoundingPoints(points, pen);
}

void StaticTextControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    const std::vector<Point> pens = BlockPens();
    // Last block first, so the block drawn last is asked first.
    for (std::size_t i = _divs.size(); i-- > 0;) {
        Point pen = pens[i];
        _divs[i]->OnMouseMove(pen, event);
    }
}

void StaticTextControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    for (auto div = _divs.rbegin(); div != _divs.rend(); ++div) (*div)->OnMouseDown(event);
}

void StaticTextControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    for (auto div = _divs.rbegin(); div != _divs.rend(); ++div) (*div)->OnMouseUp(event);
}

// Nothing to do per frame; spans refresh their text in PrepareDraw.
void StaticTextControl::Update(float) {}
