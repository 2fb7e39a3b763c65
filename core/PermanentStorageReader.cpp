/*
 * Turns a stored profile's XML into a Profile in one of three ways: Read walks a tree that is
 * already parsed, ReadFile streams the file tag by tag so that large XML values are taken item by
 * item, and Salvage rebuilds from broken text whatever elements still parse. Each part that cannot
 * be used goes through SetAside, SetAsideText or SetAsideItem into the `_parts` collector, and a
 * report of it is held. KeepPending later writes those parts to the set-aside file and reports
 * them; ReportPending only reports them, for a read-only look. The StoredNumber functions read
 * number text and say whether it was taken exactly, changed, or refused. One item filter, set with
 * SetItemFilter, limits the items of XML values.
 */
#include "core/PermanentStorageReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/Assert.h"
#include "core/Float.h"
#include "core/Int.h"
#include "core/PlayerName.h"
#include "core/ReportLine.h"
#include "core/XmlDocument.h"
#include "core/XmlRead.h"
#include "core/XmlTagStream.h"
#include "platform/FilePort.h"

namespace StoredNumber {

namespace {

bool IsDigit(char c) { return '0' <= c && c <= '9'; }

// A decimal number of any length: sign, digits, an optional fraction and exponent. Its value is
// kept as its first significant digits and a power of ten, which is all a clamp needs.
struct Decimal {
    bool negative = false;
    long double mantissa = 0.0L;  // 0.d1d2... of the first significant digits
    long long exponent = 0;       // value = mantissa * 10^exponent
    bool isZero = true;
};

// Fills `d` and returns true only when the whole text is one number: an optional sign, digits with
// at most one point, and an optional exponent. At least one digit must come before or after the
// point, so "." and "-" are refused, as is any trailing character.
bool ScanDecimal(const std::string& text, Decimal& d) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
    const std::size_t intBegin = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    const std::size_t intEnd = i;
    std::size_t fracBegin = i;
    std::size_t fracEnd = i;
    if (i < text.size() && text[i] == '.') {
        fracBegin = ++i;
        while (i < text.size() && IsDigit(text[i])) ++i;
        fracEnd = i;
    }
    // Neither a whole part nor a fraction was found, as for "e5" or "+".
    if (intEnd == intBegin && fracEnd == fracBegin) return false;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negativeExponent = text[i++] == '-';
        if (i == text.size() || !IsDigit(text[i])) return false;
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            // Exponent digits past this bound are still consumed but no longer added, so a very
            // long exponent cannot overflow; ValueOf treats such a magnitude as far out of range
            // anyway.
            if (exponent < 1000000000LL) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return false;
    // The significant digits: the whole part without its leading zeros, then the fraction.
    std::size_t first = intBegin;
    while (first < intEnd && text[first] == '0') ++first;
    // Worked example: "123.45" gives position 3 and digits "12345", so the mantissa is 0.12345 and
    // the exponent is 3. For "0.005", the zeros after the point lower the position to -2 and the
    // digits become "5", giving 0.5 × 10^-2.
    long long position = static_cast<long long>(intEnd - first);  // digits before the point
    std::string digits = text.substr(first, intEnd - first);
    if (digits.empty()) {
        std::size_t f = fracBegin;
        while (f < fracEnd && text[f] == '0') {
            ++f;
            --position;
        }
        digits = text.substr(f, fracEnd - f);
    } else {
        digits += text.substr(fracBegin, fracEnd - fracBegin);
    }
    long double mantissa = 0.0L;
    long double scale = 0.1L;
    // Only the first 24 significant digits count. That is enough for a clamp and the float cast,
    // and it keeps the sum short for a text of any length.
    for (std::size_t k = 0; k < digits.size() && k < 24; ++k, scale /= 10.0L) mantissa += (digits[k] - '0') * scale;
    // A text of zeros only, such as "000.000e99", counts as zero whatever its exponent.
    d.isZero = mantissa == 0.0L;
    d.mantissa = mantissa;
    d.exponent = position + exponent;
    return true;
}

// `limit` is needed only for magnitudes too large to compute. Twice the limit is returned there,
// so the caller's clamp still sees a value past the range and keeps its sign.
long double ValueOf(const Decimal& d, long double limit) {
    if (d.isZero) return 0.0L;
    // Past the limit whatever the digits: no power of ten is computed for it.
    if (d.exponent > 60) return d.negative ? -limit * 2 : limit * 2;
    // The value is below any value an int or a float clamp can hold apart from zero here, so it
    // reads as zero.
    if (d.exponent < -60) return 0.0L;
    const long double magnitude = d.mantissa * std::pow(10.0L, static_cast<long double>(d.exponent));
    return d.negative ? -magnitude : magnitude;
}

// True only for the exact text Int::ToString writes for an in-range int. "007", "+7", "-0" and
// "2147483648" all fail, so they are read as CHANGED through the decimal path.
bool IsOwnIntForm(const std::string& text) {
    // Eleven characters is the longest an int's text can be: a sign and ten digits.
    if (text.empty() || text.size() > 11) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (!IsDigit(text[k])) return false;
    }
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // The text is compared with Int::ToString of the value, which refuses leading zeros and "-0"
    // even though their value is in range.
    return value >= Int::MIN_VALUE && value <= Int::MAX_VALUE && Int::ToString(static_cast<int>(value)) == text;
}

// Accepts hex digits only, with at least one, and at most 8 of them after any leading zeros, so
// the value fits 32 bits. "00000000ABCDEF12" passes; "1ABCDEF12" does not.
bool IsHexText(const std::string& text) {
    std::size_t significant = 0;
    bool leading = true;
    if (text.empty()) return false;
    for (char c : text) {
        const bool hex = IsDigit(c) || ('a' <= c && c <= 'f') || ('A' <= c && c <= 'F');
        if (!hex) return false;
        if (leading && c == '0') continue;
        leading = false;
        ++significant;
    }
    return significant <= 8;
}

// The short decimal form the program reads: digits, a point, digits, seven digits at most.
bool IsOwnDecimalForm(const std::string& text) {
    std::size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    int digits = 0;
    const std::size_t intBegin = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (i == intBegin || i == text.size() || text[i] != '.') return false;
    const std::size_t fracBegin = ++i;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    // "-0.0" is kept out of the exact form so that it is read as CHANGED.
    const bool negativeZero = text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos;
    // Examples: "1.5" and "123.4567" pass. "1." and ".5" fail because each side of the point needs
    // a digit. "1234.5678" fails because it has eight digits.
    return i == text.size() && i > fracBegin && digits <= 7 && !negativeZero;
}

}  // namespace

// EXACT means the text was already in the program's own form. CHANGED means it was a number stored
// differently and `value` holds its rounded, clamped reading. REFUSED means it is no number at
// all, and `value` is left untouched.
Reading ReadInt(const std::string& text, int& value) {
    if (IsOwnIntForm(text)) {
        value = Int::Parse(text);
        return Reading::EXACT;
    }
    Decimal d;
    if (!ScanDecimal(text, d)) return Reading::REFUSED;
    // Worked example: "12.6" rounds to 13. "1e20" lands past the ValueOf limit and is clamped to
    // Int::MAX_VALUE below. Either way the reading is CHANGED.
    const long double v = std::round(ValueOf(d, Int::MAX_VALUE));
    if (v > Int::MAX_VALUE) {
        value = Int::MAX_VALUE;
    } else if (v < Int::MIN_VALUE) {
        value = Int::MIN_VALUE;
    } else {
        value = static_cast<int>(v);
    }
    return Reading::CHANGED;
}

// Three forms are tried in order: a text carrying the float's bits after "/0x", the short decimal
// form, and then any decimal, which is clamped to ±FLT_MAX.
Reading ReadFloat(const std::string& text, float& value) {
    // When "/0x" is present, the hex part after it decides the value and the decimal before it is
    // only compared. A bad hex part refuses the whole text even if the decimal before it is valid.
    const std::size_t bitsAt = text.find("/0x");
    if (bitsAt != std::string::npos) {
        const std::string hex = text.substr(bitsAt + 3);
        if (!IsHexText(hex)) return Reading::REFUSED;
        const std::uint32_t bits = Int::ParseHex(hex);
        float read = 0.0f;
        std::memcpy(&read, &bits, sizeof read);
        // A NaN bit pattern reads as 0 and is reported as CHANGED.
        if (std::isnan(read)) {
            value = 0.0f;
            return Reading::CHANGED;
        }
        value = read;
        // EXACT only when the text before "/0x" is exactly what Float::ToStringE writes for those
        // bits; any other prefix still yields the bits' value, marked CHANGED.
        return text.compare(0, bitsAt, Float::ToStringE(read)) == 0 ? Reading::EXACT : Reading::CHANGED;
    }
    if (IsOwnDecimalForm(text)) {
        value = Float::Parse(text);
        return Reading::EXACT;
    }
    Decimal d;
    if (!ScanDecimal(text, d)) return Reading::REFUSED;
    const long double v = ValueOf(d, FLT_MAX);
    // Out-of-range decimals are clamped to the largest finite float of their sign, so a float read
    // from text is never infinite.
    value = v > FLT_MAX ? FLT_MAX : v < -FLT_MAX ? -FLT_MAX : static_cast<float>(v);
    return Reading::CHANGED;
}

}  // namespace StoredNumber

namespace {

// Values quoted in reports are cut: a report never carries a whole long value.
std::string Quoted(const std::string& text) {
    const std::size_t MAX = 64;
    if (text.size() <= MAX) return "\"" + text + "\"";
    // For a 100-character value this gives its first 64 characters, then `..."` and " (100
    // characters)".
    return "\"" + text.substr(0, MAX) + "...\" (" + std::to_string(text.size()) + " characters)";
}

bool IsSignificantText(XmlNode* node) {
    auto* text = dynamic_cast<XmlText*>(node);
    return text != nullptr && !text->IsSpaceOnly();
}

// Parts of a "Variable" element beyond its name, type and value (and for an XML value its one element).
bool HasUnknownParts(XmlElement& variable, bool isXml) {
    // The attribute and child lists are walked raw, up to their barrier node, rather than with the
    // element accessors.
    for (XmlAttribute* a = variable.FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) {
        const std::string& name = a->NameRef();
        // "value" counts as known only for the plain types; on an xml value it is an unknown part.
        if (name != "name" && name != "type" && !(name == "value" && !isXml)) return true;
    }
    int elements = 0;
    for (XmlNode* node = variable.FirstChildRaw(); !node->IsBarrier(); node = node->NextRaw()) {
        if (dynamic_cast<XmlElement*>(node) != nullptr) ++elements;
        if (IsSignificantText(node)) return true;
    }
    // A plain value may hold no element, and an xml value may hold exactly one; any further
    // element is an unknown part.
    return elements > (isXml ? 1 : 0);
}

// The text of a well-formed element alone; null (with the reader's reason) when it is refused. Nothing
// is reported: the part refused is, with the reason, when the reading is taken.
ObjectSmartPointer<XmlElement> ParseElement(const std::string& text, std::string& why) {
    // An assertion or reader abandonment during parsing arrives here as one of the exceptions
    // caught below, so a bad piece of text becomes a reason instead of a failure report.
    AssertThrowGuard guard;
    QuietChecks quiet;
    try {
        ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(text.data(), text.data() + text.size()));
        const ObjectWeakPointer<XmlElement> root = document->GetRoot();
        if (root == NULL) {
            why = "no element";
            return ObjectSmartPointer<XmlElement>();
        }
        // The root is copied so that the copy can be returned after `document`, which owns the
        // root, is released.
        ObjectSmartPointer<XmlElement> copy(new XmlElement(root));
        root->MarkVisitedTree();
        return copy;
    } catch (const AssertionFailedException& e) {
        // In words, without the place in the piece alone ("the text, line 1: ").
        why = ReportWords(e.GetText());
        const std::size_t place = why.find(": ");
        if (place != std::string::npos && why.rfind(", line ", place) != std::string::npos) why.erase(0, place + 2);
    } catch (const XmlReadAbandoned&) {
        why = "the XML reader refused it";
    }
    return ObjectSmartPointer<XmlElement>();
}

// An element of the text: its start tag, its end and whether the text holds all of it.
struct Span {
    std::size_t begin = 0;
    std::size_t tagEnd = 0;      // after the start tag's ">"
    std::size_t closeBegin = 0;  // where its end tag begins
    std::size_t end = 0;         // after its end tag
    // True for a start tag closed with "/>", and also for a tag cut off by a "<", which then has
    // no content.
    bool isEmpty = false;
    // False when the text ends inside the element; `closeBegin` and `end` then both sit at the end
    // of the range.
    bool isWhole = false;
    std::string name;
};

// Where a tag that starts at `at` ends (at its ">"): quotes are skipped, and a "<" that no tag may
// hold ends a broken one, so that the next element is still found. npos when the text ends first.
std::size_t TagEnd(const std::string& text, std::size_t at, std::size_t to) {
    char quote = 0;
    for (std::size_t i = at + 1; i < to; ++i) {
        const char c = text[i];
        // A "<" ends the tag even inside quotes, because XML attribute values may not hold one.
        // The index before it is returned, so the next scan starts at that "<".
        if (c == '<') return i - 1;
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string::npos;
}

bool HasAt(const std::string& text, std::size_t at, const char* head) {
    return text.compare(at, std::strlen(head), head) == 0;
}

// The next element in [from, to); comments, declarations, texts and stray end tags are passed over.
// Nesting is counted, never recursed into, so any depth costs no stack.
bool NextElement(const std::string& text, std::size_t from, std::size_t to, Span& span) {
    // Worked example, for "<a><b/></a>" from 0: "<a>" opens at depth 0 with begin 0, tagEnd 3 and
    // name "a", and the depth becomes 1. "<b/>" is empty and changes nothing. "</a>" takes the
    // depth back to 0 and closes the span with closeBegin 7 and end 11.
    std::size_t p = from;
    int depth = 0;
    for (;;) {
        const std::size_t lt = text.find('<', p);
        if (lt == std::string::npos || lt >= to) break;
        std::size_t after = std::string::npos;
        // An unclosed comment ends the scan. A comment that runs past `to` also ends the scan,
        // since `after` becomes npos.
        if (HasAt(text, lt, "<!--")) {
            const std::size_t e = text.find("-->", lt + 4);
            after = e == std::string::npos || e + 3 > to ? std::string::npos : e + 3;
        } else if (HasAt(text, lt, "<?") || HasAt(text, lt, "<!")) {
            const std::size_t e = text.find('>', lt);
            after = e == std::string::npos || e >= to ? std::string::npos : e + 1;
        } else if (HasAt(text, lt, "</")) {
            const std::size_t e = TagEnd(text, lt, to);
            after = e == std::string::npos ? std::string::npos : e + 1;
            // An end tag at depth 0 is stray and is passed over; only the end tag that brings the
            // depth back to 0 closes the span. End tags are not matched by name.
            if (after != std::string::npos && depth > 0 && --depth == 0) {
                span.closeBegin = lt;
                span.end = after;
                span.isWhole = true;
                return true;
            }
        } else {
            const std::size_t e = TagEnd(text, lt, to);
            if (e == std::string::npos) {
                // At depth 0 a tag the text never closes means no element is left. Inside an
                // element it means the element runs to `to`.
                if (depth == 0) return false;
                break;
            }
            after = e + 1;
            // A tag cut off by a "<" counts as empty: it is refused alone and the next one is found.
            const bool isEmpty = text[e] != '>' || text[e - 1] == '/';
            if (depth == 0) {
                span.begin = lt;
                span.tagEnd = after;
                span.isEmpty = isEmpty;
                std::size_t nameEnd = lt + 1;
                // The name runs as far as name characters go. A "<" followed by a byte that is no
                // name character gives an empty name, which Salvage checks.
                while (nameEnd < after && XmlUtil::IsSecondNameLetter(static_cast<unsigned char>(text[nameEnd]))) {
                    ++nameEnd;
                }
                span.name = text.substr(lt + 1, nameEnd - lt - 1);
                if (isEmpty) {
                    span.closeBegin = lt;
                    span.end = after;
                    span.isWhole = true;
                    return true;
                }
            }
            // Nested start tags are counted only so that their end tags are not taken for the
            // span's end.
            if (!isEmpty) ++depth;
        }
        if (after == std::string::npos) break;
        p = after;
    }
    // The range ended with no element open: only comments, texts or stray end tags were left.
    if (depth == 0) return false;
    // The text ends inside the element: all the rest is its.
    span.closeBegin = to;
    span.end = to;
    span.isWhole = false;
    return true;
}

// The "name" attribute as the start tag writes it, for reports.
std::string NameInTag(const std::string& tag) {
    // Only an attribute written exactly as ` name="` is found. A single-quoted name, or one
    // without a space before it, gives an empty string, and the label then shows the element
    // alone.
    const std::size_t at = tag.find(" name=\"");
    if (at == std::string::npos) return std::string();
    const std::size_t from = at + 7;
    const std::size_t end = tag.find('"', from);
    return end == std::string::npos ? std::string() : tag.substr(from, end - from);
}

std::string Labelled(const std::string& element, const std::string& name) {
    return name.empty() ? element : element + " " + Quoted(name);
}

}  // namespace

namespace {
// The maker lives in a function-local static, so it exists before any reader uses it. An empty
// maker means XML values are read with no item filter.
PermanentStorageReader::ItemFilterMaker& FilterMaker() {
    static PermanentStorageReader::ItemFilterMaker maker;
    return maker;
}
}  // namespace

void PermanentStorageReader::SetItemFilter(ItemFilterMaker maker) { FilterMaker() = std::move(maker); }

std::string PermanentStorageReader::QuotedName(const std::string& name) { return Quoted(name); }

PermanentStorageReader::PermanentStorageReader(const std::string& fileName) : _fileName(fileName) {}

// `_parts.Add` returns whether the part fits in the collector. A part that does not fit is still
// reported, and KeepPending then tells that it was dropped.
void PermanentStorageReader::AddPart(const SetAsideFile::Part& part, const std::string& check) {
    Report report;
    report.element = part.element;
    report.attribute = part.attribute;
    report.reason = part.reason;
    report.check = check;
    report.isMended = part.isMended;
    report.isKept = _parts.Add(part);
    _reports.push_back(report);
    ++_partCount;
}

// The element copied into the part is the one that goes to the set-aside file. Both the copy and
// `source` are marked visited before the part is added.
void PermanentStorageReader::SetAside(const std::string& element, const std::string& attribute,
                                      const std::string& reason, const std::string& check,
                                      const ObjectWeakPointer<XmlElement>& source, bool isMended) {
    SetAsideFile::Part part;
    part.element = element;
    part.attribute = attribute;
    part.reason = reason;
    part.copy = ObjectSmartPointer<XmlElement>(new XmlElement(source));
    part.copy->MarkVisitedTree();
    part.isMended = isMended;
    source->MarkVisitedTree();
    AddPart(part, check);
}

void PermanentStorageReader::SetAsideText(const std::string& element, const std::string& reason,
                                          const std::string& text) {
    SetAsideFile::Part part;
    part.element = element;
    part.reason = reason;
    part.text = text;
    AddPart(part, std::string());
}

// `item` has already been taken out of its value. The part holds that very element, not a copy.
// Items are not reported one by one; each one only adds to the kept or dropped count of its
// (where, limit) group.
void PermanentStorageReader::SetAsideItem(const std::string& where, int index, const ObjectSmartPointer<XmlElement>& item,
                                          const std::string& limit) {
    SetAsideFile::Part part;
    const std::string& name = item->NameRef();
    // Worked example: item 3 named "Cup" under `here` gives "<here> / item 3 <Cup>". Names longer
    // than 40 characters are cut and end in "...".
    part.element = where + " / item " + std::to_string(index) + " <" + (name.size() > 40 ? name.substr(0, 40) + "..." : name) + ">";
    part.reason = "is past " + limit;
    item->MarkVisitedTree();
    part.copy = item;
    Refused& refused = RefusedAt(where, limit);
    (_parts.Add(part) ? refused.kept : refused.dropped) += 1;
}

// Returns true when the item does not fit the collector, so the caller skips parsing it and only
// counts it. The estimated size is still passed to Drop. Returns false when there is room, and the
// caller then reads the item.
bool PermanentStorageReader::DropItem(const std::string& where, const std::string& itemText, const std::string& limit) {
    // The part's size about as Collector::Add counts it: its text and its head.
    const std::size_t size = itemText.size() + where.size() + limit.size() + 100;
    if (_parts.Fits(size)) return false;
    _parts.Drop(size);
    RefusedAt(where, limit).dropped += 1;
    return true;
}

// Consecutive refusals with the same place and limit share one group. The same pair seen again
// after another pair starts a new group, so the reports keep the order of the file.
PermanentStorageReader::Refused& PermanentStorageReader::RefusedAt(const std::string& where, const std::string& limit) {
    // `_limits` keeps each distinct limit once, in the order it was first seen.
    if (std::find(_limits.begin(), _limits.end(), limit) == _limits.end()) _limits.push_back(limit);
    if (_refused.empty() || _refused.back().where != where || _refused.back().limit != limit) {
        _refused.push_back(Refused{where, limit, 0, 0});
    }
    ++_partCount;
    ++_itemsRefused;
    return _refused.back();
}

// The checks run in order: element name, name attribute, a duplicate name, the type, and then the
// value. The first one that fails sets the whole element aside and reads nothing from it.
// `filterItems` is false when ReadFile has already filtered the items while streaming.
void PermanentStorageReader::ReadVariable(const std::string& where, const ObjectWeakPointer<XmlElement>& variable,
                                          PermanentVariableSet& set, bool filterItems) {
    XmlElement& v = *variable;
    if (v.NameRef() != "Variable") {
        SetAside(where + " / " + v.NameRef(), "", "is not a Variable element", "variableXml->GetName() == \"Variable\"",
                 variable);
        return;
    }
    const ObjectWeakPointer<XmlAttribute> nameAttribute = v.GetAttribute("name");
    if (nameAttribute == NULL) {
        SetAside(where + " / Variable", "name", "has no name", "_object != NULL", variable);
        return;
    }
    const std::string name = nameAttribute->GetValue();
    const std::string here = where + " / Variable " + Quoted(name);
    // When a name is defined twice, the first value stays and each later one is set aside.
    if (set.IsDefined(name)) {
        SetAside(here, "name", "is a second value of this name; the first one is read",
                 "_variables.find(variableName) == _variables.end()", variable);
        return;
    }
    const ObjectWeakPointer<XmlAttribute> typeAttribute = v.GetAttribute("type");
    const std::string type = typeAttribute == NULL ? std::string() : typeAttribute->GetValue();
    if (type == "xml") {
        const ObjectWeakPointer<XmlElement> source = v.GetFirstChildElement();
        if (source == NULL) {
            SetAside(here, "", "is an xml value without an element", "source != NULL", variable);
            return;
        }
        ObjectSmartPointer<XmlElement> copy(new XmlElement(source));
        // The filter works on the copy, so the removed items leave only the copy. The source
        // element and the set-aside copy keep everything.
        const std::unique_ptr<ItemFilter> filter = filterItems && FilterMaker() ? FilterMaker()(*copy) : nullptr;
        if (filter != nullptr) {
            int index = 0;
            for (ObjectWeakPointer<XmlElement> item = copy->GetFirstChildElement(); item != NULL;) {
                // The next sibling is taken before `item` may be removed, so the walk continues
                // past a removed item.
                const ObjectWeakPointer<XmlElement> next = item->GetNextElement();
                const std::string limit = filter->Take(*item);
                // Indexes count from 1 over all the value's items, kept ones included, so an
                // item's index matches its place in the file.
                if (!limit.empty()) SetAsideItem(here, index + 1, item->Remove().Cast<XmlElement>(), limit);
                ++index;
                item = next;
            }
        }
        // The value is stored before the check for unknown parts, which only adds a mended report;
        // the first element is read either way.
        set.SetXml(name, copy);
        if (HasUnknownParts(v, true)) {
            SetAside(here, "", "holds more than one element or other parts; its first element is read", "", variable,
                     true);
        }
        v.MarkVisitedTree();
        return;
    }
    if (type != "int" && type != "bool" && type != "float" && type != "string") {
        SetAside(here, "type", typeAttribute == NULL ? "has no type" : "has the unknown type " + Quoted(type), "false",
                 variable);
        return;
    }
    const ObjectWeakPointer<XmlAttribute> valueAttribute = v.GetAttribute("value");
    if (valueAttribute == NULL) {
        SetAside(here, "value", "has no value", "_object != NULL", variable);
        return;
    }
    const std::string text = valueAttribute->GetValue();
    if (type == "string") {
        set.SetString(name, text);
    } else if (type == "bool") {
        if (text != "true" && text != "false") {
            SetAside(here, "value", Quoted(text) + " is no bool (true or false)", "", variable);
            return;
        }
        set.SetBool(name, text == "true");
    } else {
        const bool isInt = type == "int";
        int intValue = 0;
        float floatValue = 0.0f;
        const StoredNumber::Reading reading =
            isInt ? StoredNumber::ReadInt(text, intValue) : StoredNumber::ReadFloat(text, floatValue);
        // The value is set aside and the variable stays undefined in `set`.
        if (reading == StoredNumber::Reading::REFUSED) {
            SetAside(here, "value", Quoted(text) + " is no number", "", variable);
            return;
        }
        if (isInt) {
            set.SetInt(name, intValue);
        } else {
            set.SetFloat(name, floatValue);
        }
        // A value that was read but changed is used as read. The original element is still set
        // aside, marked mended, so the text it held is kept.
        if (reading == StoredNumber::Reading::CHANGED) {
            const std::string wanted = isInt ? "an int of the range " + Int::ToString(Int::MIN_VALUE) + " to " +
                                                   Int::ToString(Int::MAX_VALUE) + " in its plain form"
                                             : std::string("a float in the program's form or range");
            const std::string readAs = isInt ? Int::ToString(intValue) : Float::ToStringE(floatValue);
            SetAside(here, "value", Quoted(text) + " is not " + wanted + "; read as " + readAs, "", variable, true);
        }
    }
    // Extra attributes or content never stop a plain value from being read; they only add a mended
    // report.
    if (HasUnknownParts(v, false)) {
        SetAside(here, "", "has attributes or content the reader does not know; they are left out", "", variable, true);
    }
    v.MarkVisitedTree();
}

void PermanentStorageReader::ReadVariables(const std::string& where, const ObjectWeakPointer<XmlElement>& parent,
                                           PermanentVariableSet& set) {
    for (ObjectWeakPointer<XmlElement> variable = parent->GetFirstChildElement(); variable != NULL;
         variable = variable->GetNextElement()) {
        ReadVariable(where, variable, set);
    }
}

// Only the last root name seen that is not "Storage" is kept. FinishRead and NoProfileFault decide
// what it means once the contents are known.
void PermanentStorageReader::CheckRoot(const std::string& name) {
    if (name != "Storage") _wrongRoot = name;
}

// Returns the set that the child's values go into: Globals, or a new player. Returns null for
// ActivePlayer and for every child that is set aside. When `readValues` is false, the set is only
// created, and the caller fills it.
PermanentVariableSet* PermanentStorageReader::ReadTop(const ObjectWeakPointer<XmlElement>& child, Profile& profile,
                                                      bool readValues, std::string& where) {
    const std::string& name = child->NameRef();
    where = name;
    if (name == "Globals" && !profile.hasGlobals) {
        profile.hasGlobals = true;
        if (readValues) ReadVariables(where, child, profile.globals);
        return &profile.globals;
    }
    if (name == "Player") {
        const ObjectWeakPointer<XmlAttribute> nameAttribute = child->GetAttribute("name");
        const std::string playerName = nameAttribute == NULL ? std::string() : nameAttribute->GetValue();
        where = "Player " + Quoted(playerName);
        // A second Player of a name already read, which includes two Players with no name, is set
        // aside whole. The first one is kept.
        if (profile.players.find(playerName) != profile.players.end()) {
            SetAside(where, "name", "is a second player of this name; the first one is read",
                     "_players.find(playerName) == _players.end()", child);
            return nullptr;
        }
        PermanentVariableSet& set = profile.players[playerName];
        profile.lastPlayerName = playerName;
        const ObjectWeakPointer<XmlAttribute> mark = child->GetAttribute("mark");
        // A name goes into `markedNames` only when its "mark" attribute equals PlayerNameMark of
        // that same name. A missing or different mark leaves the name out.
        if (mark != NULL && mark->GetValue() == PlayerNameMark(playerName)) profile.markedNames.insert(playerName);
        if (readValues) ReadVariables(where, child, set);
        return &set;
    }
    // Only the first ActivePlayer that has a name attribute counts. A later one is set aside as a
    // second element, and one with no name as having no name.
    if (name == "ActivePlayer" && !profile.hasActivePlayer && child->HasAttribute("name")) {
        profile.activePlayerName = child->GetStringAttribute("name");
        profile.hasActivePlayer = true;
        return nullptr;
    }
    std::string reason = "is an element the reader does not know";
    if (name == "Globals" || (name == "ActivePlayer" && profile.hasActivePlayer)) {
        reason = "is a second " + name + " element";
    } else if (name == "ActivePlayer") {
        reason = "has no name";
    }
    SetAside(name, "", reason, "", child);
    return nullptr;
}

// Empty unless the root was misnamed and nothing of a profile was read. When the root is misnamed
// but values were found, FinishRead reports it as a whole fault instead.
std::string PermanentStorageReader::NoProfileFault(const Profile& profile) const {
    if (_wrongRoot.empty() || !profile.IsEmpty()) return std::string();
    return _fileName + ": the root element is " + Quoted(_wrongRoot) + ", not Storage, and it holds nothing of a profile";
}

void PermanentStorageReader::FinishRead(const Profile& profile) {
    _wholeFaults.clear();
    // An empty profile gets no whole faults: that case is told through NoProfileFault or
    // ReportNoProfile.
    if (profile.IsEmpty()) return;
    if (!_wrongRoot.empty()) {
        _wholeFaults.emplace_back("storageXml->GetName() == \"Storage\"",
                                  _fileName + ": the root element is " + Quoted(_wrongRoot) +
                                      ", not Storage; it is read all the same");
    }
    if (!profile.hasGlobals) _wholeFaults.emplace_back("globals != NULL", _fileName + " has no Globals element");
}

// Whole faults are held after a read and reported here only when asked. Reporting clears them, so
// each is reported once.
void PermanentStorageReader::ReportWhole() {
    for (const auto& fault : _wholeFaults) {
        ReportFailure("Assertion failed", fault.first + "\n" + fault.second, __FILE__, __LINE__);
    }
    _wholeFaults.clear();
}

void PermanentStorageReader::ReportNoProfile() const {
    if (!_wrongRoot.empty()) {
        ReportFailure("Assertion failed",
                      "storageXml->GetName() == \"Storage\"\n" + _fileName + ": the root element is " +
                          Quoted(_wrongRoot) + ", not Storage, and it holds nothing of a profile",
                      __FILE__, __LINE__);
    } else {
        ReportFailure("Assertion failed", "globals != NULL\n" + _fileName + " has no Globals element", __FILE__,
                      __LINE__);
    }
}

// Each child of the root is read through ReadTop, which reads all values, since the tree is
// already in memory. The root's own attributes and any text in it are not looked at.
void PermanentStorageReader::Read(const ObjectWeakPointer<XmlElement>& root, Profile& profile) {
    XmlElement& storage = *root;
    CheckRoot(storage.NameRef());
    for (ObjectWeakPointer<XmlElement> child = storage.GetFirstChildElement(); child != NULL;
         child = child->GetNextElement()) {
        std::string where;
        ReadTop(child, profile, true, where);
    }
    FinishRead(profile);
    storage.MarkVisitedTree();
}

namespace {

// A start tag alone, as an element without children.
ObjectSmartPointer<XmlElement> ParseStart(const XmlTagStream::Tag& tag) {
    // A start tag is parsed alone by turning "<Player name=\"x\">" into "<Player name=\"x\"/>";
    // this inserts the "/" before the final ">". A tag that is already empty is parsed as it is.
    if (tag.isEmpty) return ParseQuietly(tag.text);
    std::string alone = tag.text;
    alone.insert(alone.size() - 1, "/");
    return ParseQuietly(alone);
}

}  // namespace

// Returns false as soon as the stream ends early, a tag does not parse, or an end tag does not
// match its start. What was read into `profile` before that point stays there. True only when the
// root closed and nothing but the end of the stream followed.
bool PermanentStorageReader::ReadFile(Profile& profile, const std::string& from) {
    XmlTagStream in(from.empty() ? _fileName : from);
    if (!in.IsOpen()) return false;
    XmlTagStream::Tag root;
    // An end tag as the first tag means there is no root.
    if (!in.Next(root) || root.isEnd) return false;
    const ObjectSmartPointer<XmlElement> rootElement = ParseStart(root);
    if (rootElement == NULL) return false;
    // Each piece as it comes: an element of the root, a value, an item of an XML value.
    auto piece = [&in](const XmlTagStream::Tag& tag) {
        std::string text;
        return in.Rest(tag, text) ? ParseQuietly(text) : ObjectSmartPointer<XmlElement>();
    };
    // The items of an XML value whose element's start tag was read, each through the filter.
    auto readItems = [&](const XmlTagStream::Tag& valueTag, const ObjectSmartPointer<XmlElement>& value,
                         const std::string& here) {
        const std::unique_ptr<ItemFilter> filter = FilterMaker() ? FilterMaker()(*value) : nullptr;
        XmlTagStream::Tag tag;
        // An empty value element has no items, so there is nothing to read.
        for (int index = 1; !valueTag.isEmpty; ++index) {
            if (!in.Next(tag)) return false;
            // Only the value's own end tag ends the items; any other end tag fails the stream
            // read.
            if (tag.isEnd) return tag.name == valueTag.name;
            std::string text;
            if (!in.Rest(tag, text)) return false;
            // Past a full kind's limit with the set-aside file full too, an item is only counted.
            const std::string full = filter != nullptr ? filter->Full(tag.name) : std::string();
            if (!full.empty() && DropItem(here, text, full)) continue;
            const ObjectSmartPointer<XmlElement> item = ParseQuietly(text);
            if (item == NULL) return false;
            // A kind that was already full but fitted in the collector is set aside under that
            // limit without asking the filter. Otherwise the filter takes the item, or returns the
            // limit it is past.
            const std::string limit = !full.empty() ? full : filter != nullptr ? filter->Take(*item) : std::string();
            if (limit.empty()) {
                value->AppendChild(item);
            } else {
                SetAsideItem(here, index, item, limit);
            }
        }
        return true;
    };
    // The values of Globals or a player, one by one; an XML value item by item.
    auto readValues = [&](const XmlTagStream::Tag& parentTag, const std::string& where, PermanentVariableSet& set) {
        XmlTagStream::Tag tag;
        for (;;) {
            if (!in.Next(tag)) return false;
            if (tag.isEnd) return tag.name == parentTag.name;
            ObjectSmartPointer<XmlElement> variable = ParseStart(tag);
            if (variable == NULL) return false;
            const std::string name = variable->GetStringAttributeOrDef("name", "");
            // Only a non-empty Variable with a name, the xml type, and a name not yet defined is
            // streamed item by item. Every other variable, duplicates included, is read whole and
            // checked by ReadVariable.
            const bool isXml = !tag.isEmpty && tag.name == "Variable" && variable->HasAttribute("name") &&
                               variable->GetStringAttributeOrDef("type", "") == "xml" && !set.IsDefined(name);
            variable->MarkVisitedTree();
            if (!isXml) {
                variable = piece(tag);
                if (variable == NULL) return false;
                ReadVariable(where, variable, set);
                continue;
            }
            XmlTagStream::Tag valueTag;
            // An xml Variable streams exactly one value element. After that element, anything but
            // the Variable's end tag fails the stream read.
            if (!in.Next(valueTag) || valueTag.isEnd) return false;
            const ObjectSmartPointer<XmlElement> value = ParseStart(valueTag);
            if (value == NULL || !readItems(valueTag, value, where + " / Variable " + Quoted(name))) return false;
            XmlTagStream::Tag end;
            if (!in.Next(end) || !end.isEnd || end.name != tag.name) return false;
            variable->AppendChild(value);
            // The items were already filtered while streaming, so ReadVariable is told not to
            // filter them again.
            ReadVariable(where, variable, set, false);
        }
    };

    CheckRoot(rootElement->NameRef());
    XmlTagStream::Tag tag;
    // An empty root has no children, so the loop is skipped and only the end-of-stream check
    // follows.
    while (!root.isEmpty) {
        if (!in.Next(tag)) return false;
        if (tag.isEnd) {
            if (tag.name != root.name) return false;
            break;
        }
        const ObjectSmartPointer<XmlElement> start = ParseStart(tag);
        if (start == NULL) return false;
        const std::string playerName = start->GetStringAttributeOrDef("name", "");
        // Only the first Globals and a Player of a new name are streamed value by value. A
        // repeated one is read whole so that ReadTop sets it aside.
        const bool streams = !tag.isEmpty && ((tag.name == "Globals" && !profile.hasGlobals) ||
                                              (tag.name == "Player" && profile.players.count(playerName) == 0));
        start->MarkVisitedTree();
        std::string where;
        if (streams) {
            PermanentVariableSet* set = ReadTop(start, profile, false, where);
            if (set == nullptr || !readValues(tag, where, *set)) return false;
            continue;
        }
        const ObjectSmartPointer<XmlElement> element = piece(tag);
        if (element == NULL) return false;
        // The element is read whole, and ReadTop reads its values or sets it aside.
        ReadTop(element, profile, true, where);
    }
    // Text after the root's end tag fails the stream read.
    if (!in.AtEnd()) return false;
    FinishRead(profile);
    return true;
}

// Depth 1 is the root's children. Globals and Player are taken apart one level further, so that
// each value inside them stands or falls alone. Any other element, at any depth, is parsed whole
// or set aside as text.
void PermanentStorageReader::SalvageChildren(const std::string& text, std::size_t from, std::size_t to,
                                             const std::string& where, const ObjectSmartPointer<XmlElement>& parent,
                                             int depth) {
    Span span;
    for (std::size_t p = from; NextElement(text, p, to, span); p = span.end) {
        const std::string tag = text.substr(span.begin, span.tagEnd - span.begin);
        const std::string label = (where.empty() ? "" : where + " / ") + Labelled(span.name, NameInTag(tag));
        std::string why;
        // An empty Globals or Player has no values to take apart, so it is parsed whole like any
        // other element.
        if (depth == 1 && (span.name == "Globals" || span.name == "Player") && !span.isEmpty) {
            // The element from its start tag alone, then its values one by one.
            std::string alone = tag;
            alone.insert(alone.size() - 1, "/");
            ObjectSmartPointer<XmlElement> element = ParseElement(alone, why);
            if (element.Get() == nullptr) {
                SetAsideText(label, "the XML reader refuses its start tag: " + why,
                             text.substr(span.begin, span.end - span.begin));
                continue;
            }
            // A player whose end tag is missing still keeps the values that parse; its span runs
            // to the end of the range it was found in.
            SalvageChildren(text, span.tagEnd, span.closeBegin, label, element, depth + 1);
            parent->AppendChild(element);
            continue;
        }
        const std::string part = text.substr(span.begin, span.end - span.begin);
        // An element cut off by the end of the text is never parsed; it is set aside whole as
        // text.
        ObjectSmartPointer<XmlElement> element =
            span.isWhole ? ParseElement(part, why) : ObjectSmartPointer<XmlElement>();
        if (element.Get() == nullptr) {
            SetAsideText(label, span.isWhole ? "the XML reader refuses it: " + why : "the file ends inside it", part);
            continue;
        }
        parent->AppendChild(element);
    }
}

// Returns null when the text holds no element. Otherwise it returns a new root holding every child
// that parsed; all else is set aside as text. The original root's attributes are not carried over.
ObjectSmartPointer<XmlElement> PermanentStorageReader::Salvage(const std::string& text) {
    Span root;
    if (!NextElement(text, 0, text.size(), root)) return ObjectSmartPointer<XmlElement>();
    // A "<" before a byte that begins no name (in bytes that are no XML) begins no element.
    if (!root.name.empty() && !XmlUtil::IsFirstNameLetter(static_cast<unsigned char>(root.name[0]))) {
        return ObjectSmartPointer<XmlElement>();
    }
    // A root whose name could not be read is named "Storage", so its children are still read as a
    // profile.
    ObjectSmartPointer<XmlElement> storage(new XmlElement(root.name.empty() ? std::string("Storage") : root.name));
    if (!root.isEmpty) SalvageChildren(text, root.tagEnd, root.closeBegin, std::string(), storage, 1);
    return storage;
}

// `fate` is appended after the reason to say what became of the part. A part that names a check is
// reported as a failed assertion, with the check on its first line; any other part is reported as
// an error.
void PermanentStorageReader::Tell(const Report& report, const std::string& fate) {
    std::string detail = _fileName + ", element " + report.element;
    if (!report.attribute.empty()) detail += ", attribute " + report.attribute;
    detail += ": " + report.reason + fate;
    if (report.check.empty()) {
        ReportError(detail);
    } else {
        ReportFailure("Assertion failed", report.check + "\n" + detail, __FILE__, __LINE__);
    }
}

void PermanentStorageReader::TellRefused(const Refused& refused, const std::string& file) {
    const int count = refused.kept + refused.dropped;
    std::string detail = _fileName + ", element " + refused.where + ": " + std::to_string(count) +
                         (count == 1 ? " item" : " items") + " past " + refused.limit;
    // An empty `file` means a read-only look: the items stay in the profile file.
    if (file.empty()) {
        detail += "; they stay in the file (nothing is set aside in a read-only look)";
    } else {
        detail += " are set aside";
        if (refused.kept > 0) detail += "; " + std::to_string(refused.kept) + " of them are kept in " + file;
        if (refused.dropped > 0) {
            detail += "; " + std::to_string(refused.dropped) + " of them are dropped: " + file + " holds at most " +
                      std::to_string(SetAsideFile::MAX_BYTES / 1024) + " KB of parts";
        }
    }
    ReportError(detail);
}

// Used for a read-only look. Every pending report is told with nothing written, and the collector
// is emptied, so those parts are not kept later.
void PermanentStorageReader::ReportPending() {
    for (const Report& report : _reports) {
        Tell(report, report.isMended ? "" : "; it stays in the file (nothing is set aside in a read-only look)");
    }
    for (const Refused& refused : _refused) TellRefused(refused, std::string());
    _reports.clear();
    _refused.clear();
    _parts = SetAsideFile::Collector();
}

// Returns the set-aside file's name, or an empty name when writing it failed. On failure the
// reason goes to `*failure` if it is given, and the pending parts and reports stay, so a later
// call can try again.
std::string PermanentStorageReader::KeepPending(std::string* failure) {
    // With nothing pending, the file of the last keep is returned, or an empty name if nothing was
    // ever kept, so repeated calls agree.
    if (_parts.IsEmpty()) return _lastKept.file;
    const SetAsideFile::Result result = _parts.Keep(_fileName);
    if (result.file.empty()) {
        if (failure != nullptr) *failure = result.failure;
        return std::string();
    }
    // A part that did not fit in the collector is reported as dropped. A mended part is reported
    // as kept in its original form, and any other part as set aside.
    for (const Report& report : _reports) {
        if (!report.isKept) {
            Tell(report, "; it is dropped: " + result.file + " holds at most " +
                             std::to_string(SetAsideFile::MAX_BYTES / 1024) + " KB of parts");
        } else {
            Tell(report, (report.isMended ? "; the original is kept in " : "; it is set aside in ") + result.file);
        }
    }
    for (const Refused& refused : _refused) TellRefused(refused, result.file);
    // Told once more as a whole: the parts' own reports may be too many for the log to take.
    if (result.dropped > 0) ReportError(_fileName + ": " + SetAsideFile::DroppedNote(result));
    _reports.clear();
    _refused.clear();
    _parts = SetAsideFile::Collector();
    // Remembered so that a later call with nothing pending returns this same file.
    _lastKept = result;
    return result.file;
}
