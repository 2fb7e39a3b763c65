#include "core/SetAsideFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/Digest.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "platform/FilePort.h"

namespace SetAsideFile {

namespace {

// Visits the element and everything below it, each element with its depth below the element,
// without recursion (a part may be nested deeply).
template <class Visit>
void Walk(const XmlElement& root, Visit visit) {
    std::vector<std::pair<const XmlElement*, std::size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        const XmlElement* element = pending.back().first;
        const std::size_t depth = pending.back().second;
        pending.pop_back();
        visit.Element(*element, depth);
        for (XmlAttribute* a = element->FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) visit.Attribute(*a);
        // Children in reverse onto the stack, so that they come off in document order.
        const std::size_t end = pending.size();
        for (XmlNode* n = element->FirstChildRaw(); !n->IsBarrier(); n = n->NextRaw()) {
            if (const auto* child = dynamic_cast<const XmlElement*>(n)) {
                pending.emplace_back(child, depth + 1);
            } else if (const auto* text = dynamic_cast<const XmlText*>(n)) {
                visit.Text(*text);
            }
        }
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(end), pending.end());
    }
}

// A text as the writer escapes it: in an attribute value (isValue) also the quote, tabs and line feeds.
std::size_t EscapedSize(const std::string& text, bool isValue) {
    std::size_t size = text.size();
    for (unsigned char c : text) {
        if (c == '<' || c == '>') size += 3;
        if (c == '&') size += 4;
        if (c == '"' && isValue) size += 5;
        if (c < 32 && (isValue || (c != '\t' && c != '\n'))) size += 5;
    }
    return size;
}

// A part's element lies two levels down in its file.
constexpr std::size_t PART_DEPTH = 2;

struct Sizer {
    std::size_t* size;
    // Start and end tag, each on a line of its own (CR LF) indented by its depth.
    void Element(const XmlElement& e, std::size_t depth) { *size += 2 * (e.NameRef().size() + depth + PART_DEPTH) + 9; }
    void Attribute(const XmlAttribute& a) { *size += a.NameRef().size() + 4 + EscapedSize(a.ValueRef(), true); }
    void Text(const XmlText& t) { *size += EscapedSize(t.ValueRef(), false); }
};

struct Hasher {
    Digest* digest;
    void Element(const XmlElement& e, std::size_t) { digest->Add("<" + e.NameRef()); }
    void Attribute(const XmlAttribute& a) {
        digest->Add(a.NameRef());
        digest->Add(a.ValueRef());
    }
    void Text(const XmlText& t) { digest->Add(t.ValueRef()); }
};

// The part's own element with its attributes, then what it holds.
std::size_t PartSize(const Part& part) {
    const std::size_t head = EscapedSize(part.element, true) + EscapedSize(part.attribute, true) +
                             EscapedSize(part.reason, true) + 80;
    return head + (part.copy.Get() != nullptr ? TextSize(*part.copy.Get()) : EscapedSize(part.text, false));
}

// The head of the file: enough to hold the root's first attribute.
std::string Head(const std::string& path) {
    std::string head;
    if (std::FILE* f = FilePort::Open(path, "rb")) {
        char buffer[256];
        head.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
        std::fclose(f);
    }
    return head;
}

}  // namespace

std::size_t TextSize(const XmlElement& element) {
    std::size_t size = 0;
    Walk(element, Sizer{&size});
    return size;
}

Collector::Collector() : _digest(std::make_unique<Digest>()) {}
Collector::~Collector() = default;
Collector::Collector(Collector&&) noexcept = default;
Collector& Collector::operator=(Collector&&) noexcept = default;

bool Collector::Add(const Part& part) {
    const std::size_t size = PartSize(part);
    if (!Fits(size)) {
        Drop(size);
        return false;
    }
    ++_added;
    _isKept.push_back(true);
    _total += size;
    _kept.push_back(part);
    _digest->Add(part.element);
    _digest->Add(part.attribute);
    _digest->Add(part.reason);
    _digest->Add(part.isMended ? "1" : "0");
    if (part.copy.Get() != nullptr) {
        Walk(*part.copy.Get(), Hasher{_digest.get()});
    } else {
        _digest->Add(part.text);
    }
    return true;
}

void Collector::Drop(std::size_t size) {
    // Counted in the mark by number and size: the same parts found again give the same mark.
    ++_added;
    ++_dropped;
    _droppedBytes += size;
    _isKept.push_back(false);
}

Result Collector::Keep(const std::string& profileFile) const {
    Result result;
    if (IsEmpty()) return result;
    result.isKept = _isKept;
    result.kept = _kept.size();
    result.dropped = _dropped;
    result.droppedBytes = _droppedBytes;
    Digest whole = *_digest;
    whole.Add(std::to_string(_dropped) + " " + std::to_string(_droppedBytes));
    const std::string digest = whole.Hex();
    const std::string mark = "<SetAside digest=\"" + digest + "\"";

    std::string name;
    for (int n = 1; n <= 10000; ++n) {
        const std::string candidate = profileFile + ".set-aside-" + std::to_string(n);
        if (!FilePort::Exists(candidate) && !FilePort::Exists(candidate + ".new")) {
            name = candidate;
            break;
        }
        if (Head(candidate).compare(0, mark.size(), mark) == 0) {
            result.file = candidate;
            return result;
        }
    }
    if (name.empty()) {
        result.failure = "no free name beside " + profileFile;
        return result;
    }
    ObjectSmartPointer<XmlElement> root(new XmlElement("SetAside"));
    root->SetStringAttribute("digest", digest);
    root->SetStringAttribute("file", profileFile);
    if (result.dropped > 0) {
        root->SetIntAttribute("bound", static_cast<int>(MAX_BYTES));
        root->SetIntAttribute("dropped", static_cast<int>(result.dropped));
    }
    for (const Part& part : _kept) {
        ObjectSmartPointer<XmlElement> kept(new XmlElement("Part"));
        kept->SetStringAttribute("element", part.element);
        if (!part.attribute.empty()) kept->SetStringAttribute("attribute", part.attribute);
        kept->SetStringAttribute("reason", part.reason);
        kept->SetBoolAttribute("read", part.isMended);
        if (part.copy.Get() != nullptr) {
            kept->AppendChild(ObjectSmartPointer<XmlNode>(new XmlElement(ObjectWeakPointer<XmlElement>(part.copy))));
        } else {
            kept->AppendChild(ObjectSmartPointer<XmlNode>(new XmlText(part.text)));
        }
        root->AppendChild(kept);
    }
    ObjectSmartPointer<XmlDocument> document(new XmlDocument(root));
    if (!document->Save(name, &result.failure)) return result;
    result.file = name;
    result.isWritten = true;
    return result;
}

Result Keep(const std::string& profileFile, const std::vector<Part>& parts) {
    Collector collector;
    for (const Part& part : parts) collector.Add(part);
    return collector.Keep(profileFile);
}

std::string DroppedNote(const Result& result) {
    if (result.dropped == 0) return std::string();
    return std::to_string(result.dropped) + " part(s) of about " +
           std::to_string((result.droppedBytes + 1023) / 1024) + " KB are dropped: a set-aside file holds at most " +
           std::to_string(MAX_BYTES / 1024) + " KB";
}

}  // namespace SetAsideFile
