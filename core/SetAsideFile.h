#pragma once
// Parts of a profile the program cannot use (values the storage reader refused, tank records no
// tank can show), kept unchanged in a file beside the profile: the first free profile +
// ".set-aside-" + n. The file holds at most MAX_BYTES of parts: each part that would pass the bound
// is dropped and counted. Parts already kept in an earlier file (the same parts found again after a save that
// did not happen) are not written a second time. A file is written once under a free name and never
// changed: parts taken back out of it leave the rest in a file of its own (KeepAllBut).

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ObjectSmartPointer.h"

class Digest;
class XmlElement;

namespace SetAsideFile {

// About this many bytes of parts a file holds at most.
constexpr std::size_t MAX_BYTES = 1024 * 1024;

struct Part {
    // Where it was ("Player "Ann" / Variable "x""), what of it, and why it was set aside.
    std::string element;
    std::string attribute;
    std::string reason;
    // True when a mended value was read and the original is kept for reference.
    bool isMended = false;
    // The part itself: an element, or the text the XML reader refused.
    ObjectSmartPointer<XmlElement> copy;
    std::string text;
};

struct Result {
    // The file that holds the kept parts; empty when nothing could be written.
    std::string file;
    std::size_t kept = 0;
    // For each part given, whether the file holds it.
    std::vector<bool> isKept;
    // Parts that would have passed the bound, not kept, and their size.
    std::size_t dropped = 0;
    std::size_t droppedBytes = 0;
    // False when an earlier file already held these parts.
    bool isWritten = false;
    // Why the file could not be written.
    std::string failure;
};

// Parts gathered one by one as they are found, so that no more of them is held than a file takes:
// each part that would pass the bound is dropped at once (counted with its size in the mark that
// finds the same parts in an earlier file).
class Collector {
public:
    Collector();
    ~Collector();
    Collector(Collector&&) noexcept;
    Collector& operator=(Collector&&) noexcept;

    // True when the part is kept; false when it is dropped (counted with its size).
    bool Add(const Part& part);
    // Whether a part of about that size would still be kept (the file's own element and attributes
    // take the last few kilobytes); Drop counts one that is not.
    bool Fits(std::size_t size) const { return _total + size <= MAX_BYTES - 4096; }
    void Drop(std::size_t size);
    bool IsEmpty() const { return _added == 0; }
    std::size_t Added() const { return _added; }
    // Writes the kept parts beside the profile (nothing when none was added); isKept tells each
    // part added, in order.
    Result Keep(const std::string& profileFile) const;

private:
    std::unique_ptr<Digest> _digest;
    std::vector<Part> _kept;
    std::vector<bool> _isKept;
    std::size_t _added = 0;
    std::size_t _total = 0;
    std::size_t _dropped = 0;
    std::size_t _droppedBytes = 0;
};

// Keeps the parts beside the profile (nothing when the list is empty).
Result Keep(const std::string& profileFile, const std::vector<Part>& parts);

// What a report says of the parts past the bound ("3 part(s) of about 12 KB are dropped: ..."):
// empty when nothing was dropped.
std::string DroppedNote(const Result& result);

// About how many bytes the element takes as written text.
std::size_t TextSize(const XmlElement& element);

// The set-aside files beside the profile, in the order of their numbers.
std::vector<std::string> FilesBeside(const std::string& profileFile);

// The digest a set-aside file begins with; empty when the file is none (or is not there).
std::string DigestOf(const std::string& file);

// The parts of a set-aside file as written, in order (a part's text when it holds no element), and its
// digest. False when the file cannot be read as one.
bool Read(const std::string& file, std::string& digest, std::vector<Part>& parts);

// The parts of the file but those at the places given (counted from 0) are kept, as written, in a
// file of their own under a free name (or found in one that holds them already), and then the file
// is removed: at every instant each of those parts is in one of the two files. A file holding none
// of them is removed alone. Nothing is done when the file no longer begins with the digest (the work
// was done before). False, with why, when the rest could not be kept: the file stays.
bool KeepAllBut(const std::string& profileFile, const std::string& file, const std::string& digest,
                const std::set<std::size_t>& places, std::string* failure);

}  // namespace SetAsideFile
