#include "core/ReportLine.h"

#include "core/CodePage.h"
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

}  // namespace

std::string ReportLine(const std::string& report) {
    const std::string text = XmlMessages::InEnglish(report);
    const std::size_t gap = text.rfind("\n\n");
    const std::string line =
        gap == std::string::npos ? Flatten(text) : Flatten(text.substr(0, gap)) + " (" + Flatten(text.substr(gap + 2)) + ")";
    return Utf8FromWindows1251(line);
}
