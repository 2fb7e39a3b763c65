/*
 * Keeps, in the stored text SET_ASIDE_RETURNED, a set of part places for each set-aside file,
 * keyed by the file's bare name and digest. Each call reads the whole text into a map and works on
 * it; Note and Finish then write the whole map back, so no state lives between calls. Finish
 * passes each file's places to SetAsideFile::KeepAllBut and keeps only the notes that failed.
 */
#include "core/SetAsideReturns.h"

#include <map>
#include <set>
#include <utility>

#include "core/HtmlLog.h"
#include "core/PermanentStorage.h"
#include "core/SetAsideFile.h"
#include "core/StoredValues.h"

namespace SetAsideReturns {

namespace {

// A file by its name beside the profile and its digest.
using FileKey = std::pair<std::string, std::string>;
using Notes = std::map<FileKey, std::set<std::size_t>>;

// The file's name without its folder: the profile's folder may move.
std::string NameOf(const std::string& file) { return file.substr(file.rfind('/') + 1); }

// The name is placed in the profile's folder; a profile path without '/' gives an empty prefix, so
// the bare name comes back.
std::string Beside(const std::string& name) {
    const std::string profile = PermanentStorage::GetFileName();
    return profile.substr(0, profile.rfind('/') + 1) + name;
}

// "NAME DIGEST 1,4,5", one a file, separated by "; ". A text of another form notes nothing.
Notes Read() {
    Notes notes;
    const std::string text = Values::SET_ASIDE_RETURNED.Peek();
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("; ", at);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(at, end - at);
        // After the last entry, end is the text's size, so at passes it and the loop stops.
        at = end + 2;
        // An entry needs two spaces: for "a d 1,x,4" the key is {a, d} and the places are 1 and 4,
        // with x dropped; an entry with fewer spaces is skipped.
        const std::size_t space = entry.find(' ');
        const std::size_t second = space == std::string::npos ? space : entry.find(' ', space + 1);
        if (second == std::string::npos) continue;
        // The key is made even when no number follows; the empty set is then left out by Write.
        std::set<std::size_t>& places = notes[{entry.substr(0, space), entry.substr(space + 1, second - space - 1)}];
        for (std::size_t p = second + 1; p < entry.size();) {
            std::size_t comma = entry.find(',', p);
            if (comma == std::string::npos) comma = entry.size();
            const std::string number = entry.substr(p, comma - p);
            // Only one to nine digits count, so stoul stays below 1000000000 and cannot overflow.
            if (!number.empty() && number.size() < 10 && number.find_first_not_of("0123456789") == std::string::npos) {
                places.insert(std::stoul(number));
            }
            p = comma + 1;
        }
    }
    return notes;
}

void Write(const Notes& notes) {
    std::string text;
    for (const auto& note : notes) {
        if (note.second.empty()) continue;
        text += (text.empty() ? "" : "; ") + note.first.first + " " + note.first.second + " ";
        std::string places;
        for (const std::size_t place : note.second) places += (places.empty() ? "" : ",") + std::to_string(place);
        text += places;
    }
    // An empty map leaves the value undefined, so Finish's IsDefined test skips all work.
    if (text.empty()) {
        Values::SET_ASIDE_RETURNED.Undef();
    } else {
        Values::SET_ASIDE_RETURNED.Set(text);
    }
}

}  // namespace

void Note(const std::string& file, const std::string& digest, std::size_t place) {
    Notes notes = Read();
    notes[{NameOf(file), digest}].insert(place);
    Write(notes);
}

bool IsNoted(const std::string& file, const std::string& digest, std::size_t place) {
    const Notes notes = Read();
    const auto found = notes.find({NameOf(file), digest});
    return found != notes.end() && found->second.count(place) != 0;
}

void Finish() {
    if (!Values::SET_ASIDE_RETURNED.IsDefined()) return;
    Notes notes = Read();
    for (auto note = notes.begin(); note != notes.end();) {
        const std::string file = Beside(note->first.first);
        std::string failure;
        if (SetAsideFile::KeepAllBut(PermanentStorage::GetFileName(), file, note->first.second, note->second, &failure)) {
            // A rewritten file needs no note; erase yields the next one.
            note = notes.erase(note);
            continue;
        }
        HtmlLog::WriteLineColor(file + " still holds " + std::to_string(note->second.size()) +
                                    " parts that are back in the profile (" + failure + "); it is written again after the next save",
                                "DarkOrange");
        ++note;
    }
    Write(notes);
}

void Forget() {
    if (Values::SET_ASIDE_RETURNED.IsDefined()) Values::SET_ASIDE_RETURNED.Undef();
}

}  // namespace SetAsideReturns
