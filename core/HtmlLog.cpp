/*
 * Writes timestamped HTML entries to the log, reopening the file in append mode for each write, or
 * hands them to a sink when one is set. While bounded, the first entry that would pass
 * MAX_FILE_SIZE is replaced by one closing note, and later entries are dropped. WriteError also
 * skips texts it has already written. The clock, sink, error memory and first error are
 * function-local statics shared by all calls.
 */
#include "core/HtmlLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "core/DataFolder.h"

namespace {

HtmlLog::Clock& CurrentClock() {
    static HtmlLog::Clock clock;
    return clock;
}

std::tm Now() {
    // An empty std::function tests false, so the system clock is used until a clock is set.
    if (CurrentClock()) {
        return CurrentClock()();
    }
    std::time_t t = std::time(nullptr);
    std::tm result{};
    // localtime_r fills the caller's struct rather than a shared static one.
    localtime_r(&t, &result);
    return result;
}

struct FirstErrorRecord {
    bool written = false;
    std::string text;
    // The first that says in words what is wrong: no check's expression alone.
    std::string worded;
};

bool IsBareCheck(const std::string& text) {
    const std::string failed = "Assertion failed: ";
    // A text counts as bare when its first line break, if it has one, starts a blank line:
    // "Assertion failed: x\n\nat f" is bare, while a text with a worded line before its blank line
    // is not.
    return text.compare(0, failed.size(), failed) == 0 && text.find('\n') == text.find("\n\n");
}

FirstErrorRecord& FirstErrorEntry() {
    static FirstErrorRecord record;
    return record;
}

// Hashes of the error texts written: a fault reported again at the same place adds nothing.
std::unordered_set<std::size_t>& WrittenErrors() {
    static std::unordered_set<std::size_t> written;
    return written;
}

HtmlLog::Sink& CurrentSink() {
    static HtmlLog::Sink sink;
    return sink;
}

std::string TwoDigits(int value) {
    std::string s = std::to_string(value);
    return value < 10 ? "0" + s : s;
}

}  // namespace

// dataFolder is joined directly, with no separator added.
std::string HtmlLog::FileName() { return dataFolder + "log.htm"; }

void HtmlLog::SetClock(Clock clock) { CurrentClock() = std::move(clock); }

void HtmlLog::SetSink(Sink sink) { CurrentSink() = std::move(sink); }

std::tm HtmlLog::LocalTime() { return Now(); }

int HtmlLog::_failedWrites = 0;
long HtmlLog::_fullSize = -1;
bool HtmlLog::_isBounded = true;

namespace {

// Text mode of the original platform: every line feed becomes CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace

void HtmlLog::Append(const std::string& text, bool isEntry) {
    std::FILE* f = std::fopen(FileName().c_str(), "ab");
    bool written = f != nullptr;
    if (f) {
        std::string out = WithCrLf(text);
        // Seeking to the end makes ftell give the file's size before this entry is written.
        if (isEntry && _isBounded && std::fseek(f, 0, SEEK_END) == 0) {
            const long size = std::ftell(f);
            // A log emptied since it filled up (a new start, a test) takes entries again.
            if (_fullSize >= 0 && size >= 0 && size < _fullSize) _fullSize = -1;
            if (_fullSize >= 0) {
                out.clear();
            } else if (size >= 0 && size + static_cast<long>(out.size()) > MAX_FILE_SIZE) {
                // Said once: a small entry that would still fit after it is left out too.
                out = WithCrLf(TimeStamp() + "<B><Font Size = 2 Color = Red Face = Verdana>" +
                               "The log has reached its limit of " + std::to_string(MAX_FILE_SIZE) +
                               " bytes; later entries are left out</Font></B><BR>\n");
                // From here on every entry is cleared. For example, at 4,194,000 bytes a 400-byte
                // entry would pass 4,194,304, so the note is written instead and _fullSize becomes
                // the size after the note.
                _fullSize = size + static_cast<long>(out.size());
            }
        }
        // An entry that is left out writes nothing and still counts as written, so it adds no
        // failure.
        written = out.empty() || std::fwrite(out.data(), 1, out.size(), f) == out.size();
        written = std::fclose(f) == 0 && written;
    }
    // Every failure is counted, but only the first one, with the count still 0, is printed.
    if (!written && _failedWrites++ == 0) {
        // Said once: the log is where problems are told, so its own loss goes to stderr.
        std::fprintf(stderr, "%s: cannot write the log %s: %s\n", program_invocation_short_name, FileName().c_str(),
                     std::strerror(errno));
    }
}

std::string HtmlLog::Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string HtmlLog::TimeStamp() {
    const std::tm t = Now();
    // tm_mon counts from 0 and tm_year from 1900, so month 0 is printed as "01".
    return "<B><Font Size = 2 Color = DarkGreen Face = Verdana><" + TwoDigits(t.tm_mday) + "." +
           TwoDigits(t.tm_mon + 1) + "." + std::to_string(t.tm_year + 1900) + " - " +
           TwoDigits(t.tm_hour) + ":" + TwoDigits(t.tm_min) + ":" + TwoDigits(t.tm_sec) +
           "> \n</Font></B>";
}

void HtmlLog::WriteLine(const std::string& text) { WriteLineColor(text, "Black"); }

std::string HtmlLog::Entry(const std::string& text) {
    if (text.size() <= MAX_ENTRY_TEXT) return Escape(text);
    // The cut is made on raw bytes before escaping: a 5000-byte text keeps 4096 bytes and ends
    // with "... (904 more bytes left out)".
    return Escape(text.substr(0, MAX_ENTRY_TEXT)) + " ... (" + std::to_string(text.size() - MAX_ENTRY_TEXT) +
           " more bytes left out)";
}

void HtmlLog::WriteLineColor(const std::string& text, const std::string& color) {
    // With a sink set, the colour is dropped and the label is empty, which marks a plain line.
    if (CurrentSink()) return CurrentSink()(std::string(), text);
    Append(TimeStamp() + "<Font Size = 2 Color = " + color + " Face = Verdana>" + Entry(text) + "</Font><BR>", true);
}

void HtmlLog::ForgetWrittenErrors() { WrittenErrors().clear(); }

bool HtmlLog::IsErrorWritten(const std::string& text) {
    return WrittenErrors().count(std::hash<std::string>()(text)) != 0;
}

bool HtmlLog::WriteError(const std::string& text) {
    const bool isNew = WrittenErrors().insert(std::hash<std::string>()(text)).second;
    // When unbounded, a repeat is written again even though its hash was already in the set.
    if (!isNew && _isBounded) return false;
    FirstErrorRecord& first = FirstErrorEntry();
    if (!first.written) {
        first.written = true;
        first.text = text;
    }
    // text keeps the very first error, and worded keeps the first one that is not a bare check;
    // FirstError prefers worded.
    if (first.worded.empty() && !IsBareCheck(text)) first.worded = text;
    WriteLabelled("ERROR", text);
    return true;
}

bool HtmlLog::FirstError(std::string* text) {
    const FirstErrorRecord& first = FirstErrorEntry();
    if (first.written && text) *text = first.worded.empty() ? first.text : first.worded;
    return first.written;
}

void HtmlLog::WriteLabelled(const std::string& label, const std::string& text) {
    if (CurrentSink()) return CurrentSink()(label, text);
    Append(TimeStamp() + "<B><Font Size = 2 Color = Red Face = Verdana>" + Escape(label) + " : " +
               "</B></Font>" + "<Font Size = 2 Color = Black Face = Verdana>" + Entry(text) + "</Font><BR>",
           true);
}

void HtmlLog::WriteRaw(const std::string& text) {
    // Raw text bypasses the size limit and never reaches a sink.
    if (!CurrentSink()) Append(text + "\n", false);
}

void HtmlLog::Open(bool recreate) {
    ForgetWrittenErrors();
    if (recreate && !CurrentSink()) {
        // Opening with "wb" empties the file; with a sink set, the file is left alone.
        if (std::FILE* f = std::fopen(FileName().c_str(), "wb")) {
            std::fclose(f);
        }
    }
    WriteRaw("<Html><Title>Log File</Title>");
    WriteRaw("<Body BgColor = Cornsilk>");
}

void HtmlLog::Close() { WriteRaw("</Body> </Html>"); }
