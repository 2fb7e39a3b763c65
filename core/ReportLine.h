#pragma once
// A failure report as a terminal shows it.

#include <string>

// The report ("Title: text\n\nsource, line n") on one line of UTF-8 English: the program's own
// Windows-1251 messages in English (XmlMessages::InEnglish), line breaks as blanks, and the source
// place, when there is one, in parentheses at the end ("Title: text (source, line n)").
std::string ReportLine(const std::string& report);
