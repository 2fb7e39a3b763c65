/*
 * Reads lines byte by byte from a C file and does small prefix and ASCII-case work on strings.
 */
#include "core/String.h"

#include <cstring>

#include "core/Assert.h"

bool String::IsHeadCut(std::string& line, const char* head) {
    Assert(head != NULL, "head-not-null");
    if (head == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(head);
    // compare reads at most the rest of line, so a line shorter than head never matches.
    if (line.compare(0, length, head) != 0 || line.size() < length) {
        return false;
    }
    line.erase(0, length);
    return true;
}

std::string String::ReadLine(std::FILE* f, bool quiet) {
    Assert(f != NULL, "f-not-null");
    std::string line;
    if (f == nullptr) {
        return line;
    }
    line.reserve(64);
    for (;;) {
        const int c = std::fgetc(f);
        if (c == EOF || c == 10) {
            break;
        }
        // CR LF ends the line; a CR without LF is kept and its next byte put back, so "a\rb\n"
        // gives "a\rb".
        if (c == 13) {
            const int next = std::fgetc(f);
            // Under quiet, a CR at the end of the file ends the line without being kept.
            if (next == 10 || (quiet && next == EOF)) {
                break;
            }
            if (next != EOF) {
                std::ungetc(next, f);
            }
        }
        if (!quiet) Assert(c != 13, "c-not-13");
        line += static_cast<char>(c);
    }
    return line;
}

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

std::string ToLower(const std::string& text) {
    std::string result = text;
    for (char& c : result) {
        if ('A' <= c && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}
