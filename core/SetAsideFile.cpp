/*
 * Keeps the parts of a profile that cannot be used in XML files beside the profile, and takes
 * parts back out of those files. A Collector sizes each part by walking its element and feeds the
 * part's fields and contents into a running digest. Parts past the size bound are only counted,
 * and that count and their bytes join the digest at Keep. Keep first looks for a file whose head
 * already carries that digest and writes a new file under a free numbered name only when none
 * does. Read and KeepAllBut accept a file only when its closing tag shows it was written whole,
 * and KeepAllBut writes the remaining parts to a new file before it removes the old one.
 */
#include "core/SetAsideFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/Digest.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "core/XmlFileOps.h"
#include "core/XmlRead.h"
#include "platform/FilePort.h"

namespace SetAsideFile {

namespace {

// Visits the element and everything below it, each element with its depth below the element,
// without recursion (a part may be nested deeply).
template <class Visit>
void Walk(const XmlElement& root, Visit visit) {
    // The stack holds each element still to be visited, together with its depth; the root starts
    // it at depth 0.
    std::vector<std::pair<const XmlElement*, std::size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        const XmlElement* element = pending.back().first;
        const std::size_t depth = pending.back().second;
        pending.pop_back();
        visit.Element(*element, depth);
        // Attribute and child lists end in a barrier node, so each loop stops at IsBarrier rather
        // than at null.
        for (XmlAttribute* a = element->FirstAttributeRaw(); !a->IsBarrier(); a = a->NextRaw()) visit.Attribute(*a);
        // Children in reverse onto the stack, so that they come off in document order.
        const std::size_t end = pending.size();
        for (XmlNode* n = element->FirstChildRaw(); !n->IsBarrier(); n = n->NextRaw()) {
            // Only elements and texts are visited. A text is visited at once, while its sibling
            // elements wait on the stack, so an element's texts come before anything inside its
            // child elements.
            if (const auto* child = dynamic_cast<const XmlElement*>(n)) {
                pending.emplace_back(child, depth + 1);
            } else if (const auto* text = dynamic_cast<const XmlText*>(n)) {
                visit.Text(*text);
            }
        }
        // The children were pushed in document order above the mark end and are reversed here: for
        // children A, B, C the stack holds C, B, A, so A comes off first.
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
        // Each extra count is an escape's length minus the one byte already counted: "a<b" as text
        // counts 3 + 3 = 6. In text, tab and line feed stay as they are, while in a value they are
        // escaped too.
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
    // Besides the name and the escaped value, 4 bytes cover the blank before the attribute, the
    // "=" and the two quotes.
    void Attribute(const XmlAttribute& a) { *size += a.NameRef().size() + 4 + EscapedSize(a.ValueRef(), true); }
    void Text(const XmlText& t) { *size += EscapedSize(t.ValueRef(), false); }
};

struct Hasher {
    Digest* digest;
    // Depth is not hashed, so the digest follows names, attributes and texts in walk order, with
    // each element's start marked by "<".
    void Element(const XmlElement& e, std::size_t) { digest->Add("<" + e.NameRef()); }
    void Attribute(const XmlAttribute& a) {
        digest->Add(a.NameRef());
        digest->Add(a.ValueRef());
    }
    void Text(const XmlText& t) { digest->Add(t.ValueRef()); }
};

// The part's own element with its attributes, then what it holds.
std::size_t PartSize(const Part& part) {
    // A fixed 80 bytes are added for the Part tag itself and its attribute names, beside its three
    // escaped values.
    const std::size_t head = EscapedSize(part.element, true) + EscapedSize(part.attribute, true) +
                             EscapedSize(part.reason, true) + 80;
    return head + (part.copy.Get() != nullptr ? TextSize(*part.copy.Get()) : EscapedSize(part.text, false));
}

// The head of the file: enough to hold the root's first attribute.
std::string Head(const std::string& path) {
    std::string head;
    // A file that cannot be opened gives an empty head, which matches no mark and gives DigestOf
    // an empty digest.
    if (std::FILE* f = FilePort::Open(path, "rb")) {
        char buffer[256];
        // At most 256 bytes are read; a shorter file gives all it has.
        head.assign(buffer, std::fread(buffer, 1, sizeof buffer, f));
        std::fclose(f);
    }
    return head;
}

bool ReadWhole(const std::string& path, std::string& text) {
    std::FILE* f = FilePort::Open(path, "rb");
    if (f == nullptr) return false;
    char buffer[65536];
    // Reading goes on in 64 KB chunks until fread gives 0; a read error then makes the result
    // false, even though text holds what was read.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    const bool read = std::ferror(f) == 0;
    std::fclose(f);
    return read;
}

const char* const ROOT = "SetAside";
const char* const PART = "Part";

// How a set-aside file begins, before its digest.
const char* const MARK_HEAD = "<SetAside digest=\"";

// How a file of the digest begins.
std::string Mark(const std::string& digest) { return MARK_HEAD + digest + "\""; }

// The set-aside file beside the profile that begins with the mark; empty when there is none.
std::string FileWithMark(const std::string& profileFile, const std::string& mark) {
    // Files are tried in number order, so the lowest-numbered file with the mark is the one
    // returned.
    for (const std::string& file : FilesBeside(profileFile)) {
        if (Head(file).compare(0, mark.size(), mark) == 0) return file;
    }
    return std::string();
}

// The first name no file has (nor the new text of a save cut short); empty when there is none.
std::string FreeName(const std::string& profileFile) {
    // Numbers are tried from 1 to 10000. A number whose ".new" file exists is skipped as well, so
    // the text of a save that was cut short is not overwritten.
    for (int n = 1; n <= 10000; ++n) {
        const std::string candidate = profileFile + ".set-aside-" + std::to_string(n);
        if (!FilePort::Exists(candidate) && !FilePort::Exists(candidate + ".new")) return candidate;
    }
    return std::string();
}

// Writes the root under a free name beside the profile: the name, or empty with why.
std::string WriteFresh(const std::string& profileFile, const ObjectSmartPointer<XmlElement>& root, std::string& failure) {
    const std::string name = FreeName(profileFile);
    if (name.empty()) {
        failure = "no free name beside " + profileFile;
        return name;
    }
    ObjectSmartPointer<XmlDocument> document(new XmlDocument(root));
    // SaveNew reports its reason through failure; an empty name tells the caller that the write
    // failed.
    return document->SaveNew(name, &failure) ? name : std::string();
}

// The root of a set-aside file read whole, marked read; null when it is none, or not whole.
ObjectSmartPointer<XmlElement> ReadRoot(const std::string& file) {
    std::string text;
    const std::string close = std::string("</") + ROOT + ">";
    const std::size_t end = ReadWhole(file, text) ? text.find_last_not_of(" \t\r\n") : std::string::npos;
    // Past trailing blanks and line breaks, the text must end in "</SetAside>", so a file cut
    // short while it was being written is refused before it is parsed. The size check keeps the
    // subtraction from going below zero.
    if (end == std::string::npos || end + 1 < close.size() || text.compare(end + 1 - close.size(), close.size(), close) != 0) {
        return ObjectSmartPointer<XmlElement>();
    }
    ObjectSmartPointer<XmlElement> root = ParseQuietly(text);
    // A file that parses but has a root of another name is refused as well.
    if (root.Get() != nullptr && root->NameRef() != ROOT) root = nullptr;
    return root;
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
    // _added counts kept and dropped parts alike, and isKept gets one entry for each part, in
    // order.
    ++_added;
    _isKept.push_back(true);
    _total += size;
    _kept.push_back(part);
    _digest->Add(part.element);
    _digest->Add(part.attribute);
    _digest->Add(part.reason);
    // The fields go into the digest in a fixed order, with isMended as "1" or "0", followed by the
    // part's element tree or its text.
    _digest->Add(part.isMended ? "1" : "0");
    if (part.copy.Get() != nullptr) {
        Walk(*part.copy.Get(), Hasher{_digest.get()});
    } else {
        _digest->Add(part.text);
    }
    return true;
}

// Called by Add for a part past the bound, or directly by a caller that Fits told no; the part
// itself is never held.
void Collector::Drop(std::size_t size) {
    // Counted in the mark by number and size: the same parts found again give the same mark.
    ++_added;
    ++_dropped;
    _droppedBytes += size;
    _isKept.push_back(false);
}

Result Collector::Keep(const std::string& profileFile) const {
    Result result;
    // With nothing added, the Result has no file and isWritten stays false.
    if (IsEmpty()) return result;
    result.isKept = _isKept;
    result.kept = _kept.size();
    result.dropped = _dropped;
    result.droppedBytes = _droppedBytes;
    // The digest is copied, so the counts of dropped parts go only into this copy and Keep can be
    // called again. For example, 2 dropped parts of 5000 bytes add "2 5000".
    Digest whole = *_digest;
    whole.Add(std::to_string(_dropped) + " " + std::to_string(_droppedBytes));
    const std::string digest = whole.Hex();
    result.file = FileWithMark(profileFile, Mark(digest));
    // A file whose head carries the same mark already holds these parts: its name is returned with
    // isWritten false, and nothing is written.
    if (!result.file.empty()) return result;
    ObjectSmartPointer<XmlElement> root(new XmlElement(ROOT));
    root->SetStringAttribute("digest", digest);
    root->SetStringAttribute("file", profileFile);
    if (result.dropped > 0) {
        root->SetIntAttribute("bound", static_cast<int>(MAX_BYTES));
        root->SetIntAttribute("dropped", static_cast<int>(result.dropped));
    }
    for (const Part& part : _kept) {
        ObjectSmartPointer<XmlElement> kept(new XmlElement(PART));
        kept->SetStringAttribute("element", part.element);
        if (!part.attribute.empty()) kept->SetStringAttribute("attribute", part.attribute);
        kept->SetStringAttribute("reason", part.reason);
        // Read takes this attribute back as true only when its text is "true".
        kept->SetBoolAttribute("read", part.isMended);
        if (part.copy.Get() != nullptr) {
            kept->AppendChild(ObjectSmartPointer<XmlNode>(new XmlElement(ObjectWeakPointer<XmlElement>(part.copy))));
        } else {
            kept->AppendChild(ObjectSmartPointer<XmlNode>(new XmlText(part.text)));
        }
        root->AppendChild(kept);
    }
    const std::string name = WriteFresh(profileFile, root, result.failure);
    // When the write fails, file stays empty and failure says why, while kept, isKept and the
    // dropped counts are still filled in.
    if (name.empty()) return result;
    result.file = name;
    result.isWritten = true;
    return result;
}

Result Keep(const std::string& profileFile, const std::vector<Part>& parts) {
    Collector collector;
    // A part past the bound is dropped on its own, so a later and smaller part can still fit.
    for (const Part& part : parts) collector.Add(part);
    return collector.Keep(profileFile);
}

std::string DroppedNote(const Result& result) {
    if (result.dropped == 0) return std::string();
    // Kilobytes are rounded up: 3 dropped parts of 10241 bytes give "3 part(s) of about 11 KB",
    // since (10241 + 1023) / 1024 = 11.
    return std::to_string(result.dropped) + " part(s) of about " +
           std::to_string((result.droppedBytes + 1023) / 1024) + " KB are dropped: a set-aside file holds at most " +
           std::to_string(MAX_BYTES / 1024) + " KB";
}

std::vector<std::string> FilesBeside(const std::string& profileFile) {
    const std::size_t slash = profileFile.rfind('/');
    // The folder keeps its slash so that folder + name is a path. A profile with no slash lists
    // "." and gives bare names.
    const std::string folder = slash == std::string::npos ? std::string() : profileFile.substr(0, slash + 1);
    const std::string head = profileFile.substr(folder.size()) + ".set-aside-";
    std::vector<std::pair<unsigned long, std::string>> numbered;
    for (const FilePort::DirectoryEntry& entry : FilePort::ListDirectory(folder.empty() ? "." : folder)) {
        const std::string& name = entry.name;
        if (name.size() <= head.size() || name.size() > head.size() + 9 || name.compare(0, head.size(), head) != 0 ||
            (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            continue;
        }
        const std::string number = name.substr(head.size());
        // Only digits with no leading zero are accepted: "-12" gives 12, while "-012" and "-1.new"
        // are skipped. The limit of nine characters keeps stoul within range.
        if (number[0] == '0' || number.find_first_not_of("0123456789") != std::string::npos) continue;
        numbered.emplace_back(std::stoul(number), folder + name);
    }
    // The pairs sort by number first, so file 2 comes before file 10.
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> files;
    for (auto& file : numbered) files.push_back(std::move(file.second));
    return files;
}

std::string DigestOf(const std::string& file) {
    const std::string head = Head(file);
    const std::size_t begin = std::string(MARK_HEAD).size();
    const std::size_t end = head.find('"', begin);
    // The digest is the text between MARK_HEAD and the next quote within the first 256 bytes. A
    // head without the mark, or without that quote, gives an empty string.
    if (head.compare(0, begin, MARK_HEAD) != 0 || end == std::string::npos) return std::string();
    return head.substr(begin, end - begin);
}

bool Read(const std::string& file, std::string& digest, std::vector<Part>& parts) {
    const ObjectSmartPointer<XmlElement> root = ReadRoot(file);
    if (root.Get() == nullptr) return false;
    digest = root->GetStringAttributeOrDef("digest", "");
    // Only Part children are read, in document order, and they are appended to what parts already
    // holds.
    for (ObjectWeakPointer<XmlElement> kept = root->GetFirstChildElement(PART); kept != NULL;
         kept = kept->GetNextElement(PART)) {
        Part part;
        part.element = kept->GetStringAttributeOrDef("element", "");
        part.attribute = kept->GetStringAttributeOrDef("attribute", "");
        part.reason = kept->GetStringAttributeOrDef("reason", "");
        part.isMended = kept->GetStringAttributeOrDef("read", "") == "true";
        const ObjectWeakPointer<XmlElement> copy = kept->GetFirstChildElement();
        if (copy != NULL) {
            // The part's first child element is taken out of the tree, so copy holds that element
            // alone. A part without a child element gives its text instead.
            part.copy = copy->Remove().Cast<XmlElement>();
        } else {
            part.text = kept->GetText();
        }
        parts.push_back(part);
    }
    return true;
}

bool KeepAllBut(const std::string& profileFile, const std::string& file, const std::string& digest,
                const std::set<std::size_t>& places, std::string* failure) {
    // A file whose head no longer carries the digest is taken to be handled already, and true is
    // returned with nothing changed.
    if (DigestOf(file) != digest) return true;
    const ObjectSmartPointer<XmlElement> root = ReadRoot(file);
    if (root.Get() == nullptr) {
        if (failure != nullptr) *failure = file + " cannot be read";
        return false;
    }
    // The parts at the places go, each with the line break before it.
    std::size_t place = 0;
    std::size_t rest = 0;
    for (ObjectWeakPointer<XmlElement> kept = root->GetFirstChildElement(PART); kept != NULL;) {
        // next is read before kept can be removed from the list. places counts Part elements from
        // 0, in document order.
        const ObjectWeakPointer<XmlElement> next = kept->GetNextElement(PART);
        if (places.count(place++) == 0) {
            ++rest;
        } else {
            XmlNode* before = kept->PrevRaw();
            // A node before the part that is not significant, such as the whitespace between
            // parts, is removed with it.
            if (before != nullptr && !before->IsBarrier() && !before->IsSignificant()) before->Remove();
            kept->Remove();
        }
        kept = next;
    }
    std::string why;
    // When no part remains, no new file is written and the old file is only removed.
    if (rest > 0) {
        Digest remainder;
        remainder.Add(digest);
        // The new digest is the old one followed by each removed place in increasing order, since
        // a set is sorted. The same removal from the same file therefore gives the same mark and
        // is found on a retry.
        for (const std::size_t gone : places) remainder.Add(std::to_string(gone));
        root->ReplaceAttribute("digest", remainder.Hex());
        root->MarkVisitedTree();
        // Found written by an earlier attempt that was cut short before the file went.
        if (FileWithMark(profileFile, Mark(remainder.Hex())).empty() && WriteFresh(profileFile, root, why).empty()) {
            if (failure != nullptr) *failure = why;
            return false;
        }
    }
    // Removal also counts as done when Delete fails but the file is no longer there.
    if (!XmlFileOps::Delete(file) && FilePort::Exists(file)) {
        if (failure != nullptr) *failure = file + " cannot be removed";
        return false;
    }
    XmlFileOps::SyncFolderOf(file);
    return true;
}

}  // namespace SetAsideFile
