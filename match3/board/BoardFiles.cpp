/*
 * Reads chip sets, level shapes, bounded numbers and the cup bonus table from XML. Every fault is
 * written both to the error log and to a notice for the player. Chip-set loading keeps the last
 * result of a file, keyed by a stamp of path, size, modification time and inode, and reads the
 * file again only when the stamp changes. To give faults a line number, ContentLine opens the raw
 * text again and counts lines up to the n-th start tag.
 */
#include "match3/board/BoardFiles.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/Assert.h"
#include "core/PlayerNotice.h"
#include "core/XmlRead.h"
#include "platform/FilePort.h"

// The index counts every set element, including those past MAX_CHIP_SETS, so it matches the tag's
// place in the file. Sets past the limit are only counted in beyond and never checked. A set that
// is accepted but carries a note still counts as faulty. A null parent gives an empty reading.
ChipSetReading CollectChipSets(const ObjectWeakPointer<XmlElement>& parent) {
    ChipSetReading reading;
    if (parent == NULL) return reading;
    int index = 0;
    for (ObjectWeakPointer<XmlElement> set = parent->GetFirstChildElement("set"); set != NULL;
         set = set->GetNextElement("set"), ++index) {
        if (static_cast<int>(reading.sets.size()) >= MAX_CHIP_SETS) {
            ++reading.beyond;
            continue;
        }
        std::string usable;
        std::string note;
        const bool ok = UsableChipSet(set->GetStringAttributeOrDef("chips", ""), usable, note);
        if (ok) reading.sets.push_back(usable);
        // The post-increment records only the first faulty set. A refused set's note gets the
        // prefix "refused, ".
        if (!note.empty() && reading.faulty++ == 0) {
            reading.firstFaulty = index;
            reading.firstFault = ok ? note : "refused, " + note;
        }
    }
    return reading;
}

// Faulty sets and sets past the limit are reported apart. A line number of 0 means the tag was not
// found, and the place is then just the file name. For example: "3 chip sets not usable as
// written; the first: ...".
void ReportChipSetFaults(const ChipSetReading& reading, const std::string& fileName) {
    if (reading.faulty > 0) {
        const int line = ContentLine(fileName, {{"set", reading.firstFaulty}});
        const std::string place = fileName + (line > 0 ? ", line " + std::to_string(line) : std::string());
        const std::string what = std::to_string(reading.faulty) + " chip set" + (reading.faulty > 1 ? "s" : "") +
                                 " not usable as written; the first: " + reading.firstFault;
        ReportError(place + ": " + what);
        PlayerNotice::TellFileFault(place, what);
    }
    if (reading.beyond > 0) {
        const std::string what = std::to_string(reading.beyond) + " chip sets beyond the first " +
                                 std::to_string(MAX_CHIP_SETS) + " left out";
        ReportError(fileName + ": " + what);
        PlayerNotice::TellFileFault(fileName, what);
    }
}

namespace {
bool ReadChipSetsFile(const std::string& fileName, std::vector<std::string>& sets, std::string& failure);
}  // namespace

// The cache holds only one file. A missing file never matches it and is read again on every call.
// The found sets are appended to what sets already holds. failure is written only when the result
// is false. A cache hit does not repeat the fault reports.
bool LoadChipSetsFile(const std::string& fileName, std::vector<std::string>& sets, std::string* failure) {
    // The last reading, used again while its file is unchanged: a long file costs one reading.
    static struct {
        FileStamp stamp;
        bool ok = false;
        std::vector<std::string> sets;
        std::string failure;
    } last;
    const FileStamp stamp = StampOf(fileName);
    if (stamp.found && stamp == last.stamp) {
        sets.insert(sets.end(), last.sets.begin(), last.sets.end());
        if (!last.ok && failure != nullptr) *failure = last.failure;
        return last.ok;
    }
    last.stamp = stamp;
    last.sets.clear();
    last.ok = ReadChipSetsFile(fileName, last.sets, last.failure);
    sets.insert(sets.end(), last.sets.begin(), last.sets.end());
    if (!last.ok && failure != nullptr) *failure = last.failure;
    return last.ok;
}

namespace {

// A parse failure with a known line counts as a broken file; without a line, the file cannot be
// read. One usable set is enough for success, even when others are faulty. With none, the fault
// names the first faulty set's line and note.
bool ReadChipSetsFile(const std::string& fileName, std::vector<std::string>& sets, std::string& failure) {
    ObjectSmartPointer<XmlDocumentRead> document(new XmlDocumentRead(fileName, XmlDocumentRead::Telling::CALLER));
    const ObjectWeakPointer<XmlElement> root = document->GetRoot();
    std::string fault;
    if (root == NULL) {
        const int line = document->GetFailedLine();
        fault = fileName + (line > 0 ? ", line " + std::to_string(line) + ": the file is broken"
                                     : ": the file cannot be read");
    } else {
        root->MarkVisitedTree();
        const ChipSetReading reading = CollectChipSets(root);
        ReportChipSetFaults(reading, fileName);
        if (!reading.sets.empty()) {
            sets.insert(sets.end(), reading.sets.begin(), reading.sets.end());
            return true;
        }
        const int line = reading.firstFaulty >= 0 ? ContentLine(fileName, {{"set", reading.firstFaulty}}) : 0;
        fault = fileName + (line > 0 ? ", line " + std::to_string(line) : std::string()) + ": no usable chip set" +
                (reading.firstFault.empty() ? std::string() : " (" + reading.firstFault + ")");
    }
    ReportError(fault);
    failure = fault;
    return false;
}

}  // namespace

// At most MAX_FIELD_Y + 1 Line elements are kept. A Line without children gives an empty string,
// and a null level gives no lines at all. ParseLevelLines decides whether the shape is valid.
bool ReadLevelShape(const ObjectWeakPointer<XmlElement>& level, LevelShape& shape, LevelProblem& problem) {
    std::vector<std::string> lines;
    if (level != NULL) {
        for (ObjectWeakPointer<XmlElement> line = level->GetFirstChildElement("Line"); line != NULL;
             line = line->GetNextElement("Line")) {
            // One line past the grid tells that the level is too high.
            if (lines.size() > static_cast<std::size_t>(MAX_FIELD_Y)) break;
            lines.push_back(line->HasChildNodes() ? line->GetText() : std::string());
        }
    }
    return ParseLevelLines(lines, shape, problem);
}

// Every child element counts, whatever its name, and is keyed by its n attribute. For a repeated
// key, the last entry wins. A bad s value gives 0, which lies within the range, so 0 is used.
std::map<std::string, int> ReadCupBonusTable(const ObjectWeakPointer<XmlElement>& cupBonus) {
    std::map<std::string, int> table;
    if (cupBonus == NULL) return table;
    for (ObjectWeakPointer<XmlElement> entry = cupBonus->GetFirstChildElement(); entry != NULL;
         entry = entry->GetNextElement()) {
        const std::string key = entry->GetStringAttribute("n");
        table[key] = static_cast<int>(
            ReadBoundedNumber(entry, "GameplayCost.xml (cup " + key + ")", "s", 0.0, MAX_COST, 0.0));
    }
    return table;
}

namespace {
// A whole number as digits (1000000, not 1e+06), any other as %g.
std::string NumberText(double value) {
    char text[48];
    // The 1e15 limit keeps %.0f at no more than 16 digits and a sign, well inside the buffer.
    // Infinity fails that limit and takes %g.
    std::snprintf(text, sizeof text, std::floor(value) == value && std::fabs(value) < 1.0e15 ? "%.0f" : "%g", value);
    return text;
}
}  // namespace

double ReadBoundedNumber(const ObjectWeakPointer<XmlElement>& element, const std::string& fileName,
                         const std::string& name, double min, double max, double fallback) {
    // A missing attribute returns the fallback without a report. Empty text, trailing characters,
    // NaN, infinity or a value out of range are all reported, and the fallback is returned. For
    // example, "12abc" fails because end stops at 'a'.
    if (element == NULL || !element->HasAttribute(name)) return fallback;
    const std::string text = element->GetStringAttribute(name);
    char* end = nullptr;
    const double value = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
    if (!text.empty() && end != nullptr && *end == '\0' && std::isfinite(value) && value >= min && value <= max) {
        return value;
    }
    // The value is shown cut to 40 characters, so a huge attribute cannot flood the message.
    std::string shown = text.size() > 40 ? text.substr(0, 40) + "..." : text;
    const std::string range = NumberText(min) + " .. " + NumberText(max);
    // A fallback outside the range stands for "nothing": the caller leaves the value out.
    const std::string used = fallback < min || fallback > max ? "it is left out" : NumberText(fallback) + " is used";
    const std::string what = name + " = \"" + shown + "\" is not a number within " + range + "; " + used;
    ReportError(fileName + ": " + what);
    PlayerNotice::TellFileFault(fileName, what);
    return fallback;
}

namespace {

// Where the start tag of that name begins at or after from, or npos.
std::size_t FindStartTag(const std::string& text, const std::string& tag, std::size_t from) {
    // The next character must be whitespace, '>' or '/', so "<set" matches "<set>" but not
    // "<settings". A tag name at the very end of the text gives npos.
    const std::string open = "<" + tag;
    for (std::size_t at = text.find(open, from); at != std::string::npos; at = text.find(open, at + 1)) {
        const std::size_t after = at + open.size();
        if (after >= text.size()) return std::string::npos;
        const char c = text[after];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>' || c == '/') return at;
    }
    return std::string::npos;
}

}  // namespace

// The path is made absolute after normalizing, and any error is ignored. A failed stat or anything
// that is not a regular file leaves found false. The modification time is in nanoseconds.
FileStamp StampOf(const std::string& fileName) {
    FileStamp stamp;
    std::error_code error;
    stamp.path = std::filesystem::absolute(FilePort::NormalizePath(fileName), error).string();
    struct stat info {};
    if (::stat(stamp.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
    stamp.found = true;
    stamp.size = static_cast<std::uintmax_t>(info.st_size);
    stamp.modifiedNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    stamp.inode = static_cast<unsigned long long>(info.st_ino);
    return stamp;
}

// Each (tag, n) step finds the n-th start tag, counted from zero, after the previous step's match.
// For example, {{"set", 2}} finds the third <set. The result is a 1-based line, or 0 when the file
// cannot be opened or a tag is not found. Tags inside comments or CDATA count too.
int ContentLine(const std::string& fileName, const std::vector<std::pair<std::string, int>>& path) {
    std::FILE* file = FilePort::Open(fileName, "rb");
    if (file == nullptr) return 0;
    std::string text;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        // When the size cannot be read, text stays empty, nothing is read, and the search below
        // returns 0.
        if (size > 0) text.resize(static_cast<std::size_t>(size));
        std::rewind(file);
    }
    text.resize(std::fread(&text[0], 1, text.size(), file));
    std::fclose(file);
    std::size_t at = 0;
    for (const auto& step : path) {
        for (int i = 0; i <= step.second; ++i) {
            at = FindStartTag(text, step.first, i == 0 ? at : at + 1);
            if (at == std::string::npos) return 0;
        }
    }
    int line = 1;
    for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n' ? 1 : 0;
    return line;
}
