#include "core/ReportLine.h"

#include "core/CodePage.h"
#include "core/String.h"
#include "core/XmlMessages.h"

namespace {

// Line breaks as single blanks, no blank at either end.
std::string Flatten(const std::string& part) {
    std::string line;
    for (char c : part) {
        if (c == '\r') continue;
        if (c == '\n' || c == '\t') c = ' ';
        if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
        line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

const std::string FAILED = "Assertion failed: ";
const std::string ERROR_TITLE = "Error: ";

// "core/X.cpp, line 12": where in the source a report was made.
bool IsSourcePlace(const std::string& line) {
    const std::size_t at = line.find(", line ");
    if (at == std::string::npos || line.find(' ') < at) return false;
    const std::string path = line.substr(0, at);
    return path.size() > 4 && (path.compare(path.size() - 4, 4, ".cpp") == 0 || path.compare(path.size() - 2, 2, ".h") == 0);
}

// The words of the report's head (the part before its source place). Reports an error quotes (a
// reader's attempts) are told by their words too: their checks and source places are left out.
std::string Words(const std::string& head) {
    if (StartsWith(head, FAILED)) {
        const std::size_t words = head.find('\n', FAILED.size());
        if (words == std::string::npos) return "internal check \"" + Flatten(head.substr(FAILED.size())) + "\" failed";
        return Flatten(head.substr(words + 1));
    }
    std::string text;
    std::size_t from = StartsWith(head, ERROR_TITLE) ? ERROR_TITLE.size() : 0;
    // A check the error quotes runs to the blank line before its source place; the error says
    // what it means itself.
    bool inCheck = false;
    while (from <= head.size()) {
        std::size_t end = head.find('\n', from);
        if (end == std::string::npos) end = head.size();
        std::string line = head.substr(from, end - from);
        from = end + 1;
        if (StartsWith(line, FAILED)) inCheck = true;
        if (inCheck) {
            inCheck = !line.empty();
            continue;
        }
        if (IsSourcePlace(line)) continue;
        if (StartsWith(line, ERROR_TITLE)) line.erase(0, ERROR_TITLE.size());
        text += line + "\n";
    }
    return Flatten(text);
}

}  // namespace

std::string ReportWords(const std::string& report) {
    const std::string text = XmlMessages::InEnglish(report);
    return Utf8FromWindows1251(Words(text.substr(0, text.rfind("\n\n"))));
}

std::string ReportLine(const std::string& report) {
    const std::string text = XmlMessages::InEnglish(report);
    const std::string head = text.substr(0, text.rfind("\n\n"));
    return Utf8FromWindows1251((StartsWith(head, ERROR_TITLE) ? ERROR_TITLE : std::string()) + Words(head));
}
