#pragma once
// A failure report as a terminal shows it: in words, its place in the source left to the log.

#include <string>

// What the report ("Title: text\n\nsource, line n") says, on one line of UTF-8 English (the
// program's own Windows-1251 messages in English, XmlMessages::InEnglish; line breaks as blanks),
// without its title and source place: a failed check by the words that follow its expression (a
// check without words as "internal check "expression" failed"), an error by its text.
std::string ReportWords(const std::string& report);

// ReportWords with an error's title in front ("Error: text").
std::string ReportLine(const std::string& report);
