#pragma once
// content-check's check of the message wiring of a game folder: every receiver a screen, template,
// script or the program itself sends to by name is declared somewhere (a <messageReceiver> of a
// content element, or a script's global function for "lua:"), every command or query sent to a
// content element's receiver is one its class handles, and every command sent to a script
// function that reports the texts it has no branch for (UnknownCommand) is one of its branches.
// What each class handles and what the program sends come from the program's sources
// (content/tools/message-verbs.py), built into content-check.

#include <iosfwd>
#include <string>

// The table message-verbs.py writes: one line per receiver element, command and query.
extern const char* const MESSAGE_VERBS;

// Checks every .xml and .lua file under the folder against the table, and with programSends the
// program's own sends against the folder, writing one line a fault, "file:line: text", to out;
// gives the number of faults.
int CheckMessageWiring(const std::string& folder, const std::string& table, bool programSends, std::ostream& out);
