/*
 * Checks that the messages a content folder sends reach receivers that take them. The folder's XML
 * files give receiver declarations (a messageReceiver name under its parent element) and sends,
 * and its Lua files give global functions, message-handling functions and SendMessage calls. All
 * of them go into one Content. A tab-separated table adds what each element handles, the script
 * API's functions and, optionally, the program's own sends. Every send is then checked against the
 * declarations, the table and the script handlers. The "...Command" functions are checked on their
 * own, and the faults are sorted and printed as "file:line: text".
 */
#include "content/tools/MessageWiring.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "content/ResourceListDirectory.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- what each element handles

struct Verb {
    // When true the verb takes every message that starts with its text; when false only a message
    // equal to it (see Takes).
    bool prefix = false;
    std::string text;
};

// With any set the element takes every message, whatever the verbs list holds.
struct Handled {
    bool any = false;
    std::vector<Verb> verbs;
};

// A send with query set is matched against queries, any other against commands.
struct ElementVerbs {
    Handled commands;
    Handled queries;
};

using Table = std::map<std::string, ElementVerbs>;

// A name or message as the content writes it: the known start, and whether something unknown
// (a template parameter "[name]", a script expression) may follow it. A receiver the program
// names with a part known only at run time keeps that part as "[?]".
struct Text {
    std::string known;
    // False when an unknown part follows known; an incomplete text whose known part is empty is
    // treated as made wholly at run time.
    bool complete = true;
};

// Line stays 0 when the place text has no colon or no number after it.
struct Place {
    std::string file;
    int line = 0;
};

// Messages may be empty (a buyHintServer, a "lua:" attribute, a reported receiver); such a send
// has only its receiver checked.
struct Send {
    Place place;
    Text receiver;
    std::vector<Text> messages;
    bool query = false;
};

// Empty fields are kept, so "a\t\tb" gives three fields and a trailing tab gives a final empty
// one; ReadTable tells line kinds apart by this count.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

// A place written "file:line".
Place ReadPlace(const std::string& text) {
    // The last colon is used, so a path that itself holds a colon still splits before the line
    // number; atoi gives 0 for a missing or non-numeric line.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos) return {text, 0};
    return {text.substr(0, colon), std::atoi(text.c_str() + colon + 1)};
}

// The table: what each element handles, the script API's functions and the program's own sends.
Table ReadTable(const std::string& text, std::set<std::string>& functions, std::vector<Send>& programSends) {
    // Each line is "send", "function", "receiver", "any" or "verb" followed by a fixed number of
    // tab-separated fields; a line of any other shape is skipped without notice. A program send's
    // receiver is always complete; its single message is complete only when the fifth field is
    // "whole", and it is a query when the third is "reply".
    Table table;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> f = SplitTabs(line);
        if (f.size() == 6 && f[0] == "send") {
            Send send;
            send.place = ReadPlace(f[1]);
            send.query = f[2] == "reply";
            send.receiver = {f[3], true};
            send.messages.push_back({f[5], f[4] == "whole"});
            programSends.push_back(send);
        } else if (f.size() == 2 && f[0] == "function") {
            functions.insert(f[1]);
        } else if (f.size() == 2 && f[0] == "receiver") {
            // Makes the element known with nothing handled; this matters because CheckSend lets an
            // element missing from the table take every message.
            table[f[1]];
        } else if (f.size() == 3 && f[0] == "any") {
            (f[2] == "reply" ? table[f[1]].queries : table[f[1]].commands).any = true;
        } else if (f.size() == 5 && f[0] == "verb") {
            (f[2] == "reply" ? table[f[1]].queries : table[f[1]].commands).verbs.push_back({f[3] == "prefix", f[4]});
        }
    }
    // Functions and program sends come back through the reference parameters, not in the table.
    return table;
}

// ---------------------------------------------------------------- texts with unknown parts

// The text of a content attribute: up to its first template parameter.
Text FromContent(const std::string& value) {
    // Everything from the first '[' on is dropped, so "goto [target]" gives known "goto " with
    // complete false.
    const std::size_t parameter = value.find('[');
    if (parameter == std::string::npos) return {value, true};
    return {value.substr(0, parameter), false};
}

bool StartsWith(const std::string& text, const std::string& head) {
    // Counts only head.size() characters, so a text shorter than the head never matches, and an
    // empty head always does.
    return text.compare(0, head.size(), head) == 0;
}

// For an incomplete message a verb matches when it could still be reached: "buy " incomplete meets
// the exact verb "buy sword" because the verb starts with it, and meets the prefix verb "buy"
// because the message starts with it.
bool Takes(const Handled& handled, const Text& message) {
    // An element that takes anything needs no verb comparison, even for a wholly unknown message.
    if (handled.any) return true;
    for (const Verb& verb : handled.verbs) {
        if (message.complete) {
            if (verb.prefix ? StartsWith(message.known, verb.text) : message.known == verb.text) return true;
        } else if (StartsWith(verb.text, message.known) || (verb.prefix && StartsWith(message.known, verb.text))) {
            return true;
        }
    }
    return false;
}

// The name with each template parameter "[name]" as "*".
std::string AsPattern(const std::string& name) {
    std::string pattern;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A '[' with no later ']' is copied as an ordinary character.
        const std::size_t close = name[i] == '[' ? name.find(']', i) : std::string::npos;
        if (close != std::string::npos) {
            pattern += '*';
            // Jumps to the ']', so "ship[id]_dock" becomes "ship*_dock" and "base[?]" becomes
            // "base*".
            i = close;
        } else {
            pattern += name[i];
        }
    }
    return pattern;
}

// Whether a receiver name used and one declared may be the same once their templates are made.
bool NamesMeet(const std::string& used, const std::string& declared) {
    // Either side may be the one holding template parameters, so each name is turned into a
    // pattern and tried against the other.
    return DirectoryListing::Matches(AsPattern(declared), used) || DirectoryListing::Matches(AsPattern(used), declared);
}

// ---------------------------------------------------------------- what the content holds

struct Declaration {
    // The messageReceiver's name attribute as written, parameters included.
    std::string name;
    // The name of the tag that encloses the messageReceiver; it is looked up in the table.
    std::string element;
};

// A script function that takes messages: the texts its branches compare the message with, and
// whether its last branch reports the others (UnknownCommand).
struct ScriptHandler {
    // The place of the "function" keyword that defines it.
    Place place;
    // Exact verbs come from "parameter == literal", prefix verbs from HeadCut(parameter, literal);
    // any stays false.
    Handled commands;
    bool reports = false;
    std::string reportedName;  // the name it reports under
};

struct Content {
    std::vector<Declaration> declarations;
    std::set<std::string> functions;  // global functions of the scripts and of the script API
    // Keyed by function name; a later definition of the same name replaces the earlier, and files
    // are read in sorted path order.
    std::map<std::string, ScriptHandler> handlers;
    // Checked one by one by CheckSend after all files and the table are read.
    std::vector<Send> sends;
};

std::string ReadFile(const fs::path& path) {
    // Opened in binary so the bytes, line breaks included, reach the parsers unchanged; a file
    // that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One pass, so "&amp;lt;" becomes "&lt;" rather than "<"; numeric character references are left as
// written.
std::string Unescape(const std::string& value) {
    static const std::pair<const char*, char> entities[] = {
        {"&quot;", '"'}, {"&apos;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        bool replaced = false;
        for (const auto& entity : entities) {
            if (value.compare(i, std::char_traits<char>::length(entity.first), entity.first) == 0) {
                out += entity.second;
                i += std::char_traits<char>::length(entity.first) - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) out += value[i];
    }
    return out;
}

// Also decides word boundaries in scripts, so a call written after '.' or ':' (obj:SendMessage)
// does not count as the word.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' || c == '.';
}

// The receiver a message names after its head ("report finish to X"), for the receivers that
// report to another one.
void AddReportedReceiver(const Place& place, const Text& message, Content& content) {
    // The heads differ early enough that at most one of them can match a message.
    for (const char* head : {"report to ", "report finish to ", "report arrival to "}) {
        if (!StartsWith(message.known, head)) continue;
        Send send;
        send.place = place;
        // "report finish to base[n]" gives the receiver known "base" with complete false.
        send.receiver = FromContent(message.known.substr(std::strlen(head)));
        // A receiver cut from an incomplete message stays incomplete even if its own text has no
        // parameter.
        send.receiver.complete = send.receiver.complete && message.complete;
        content.sends.push_back(send);
    }
}

// The start tags of a content file, in order, with their lines, names and attributes; the name
// of each one's parent.
void ReadXml(const std::string& file, const std::string& text, Content& content) {
    // Names of the tags not yet closed; the last one is the parent of the next start tag.
    std::vector<std::string> open;
    int line = 1;
    // Keeps line at the line of offset to by counting the line breaks skipped; to is clamped
    // because callers may pass a point past the end.
    auto advance = [&](std::size_t from, std::size_t to) {
        line +=
            static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(from),
                                        text.begin() + static_cast<std::ptrdiff_t>(std::min(to, text.size())), '\n'));
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t lt = text.find('<', i);
        if (lt == std::string::npos) break;
        advance(i, lt);
        i = lt;
        // The comment and CDATA forms are tried before the plain "<!" so they are not cut at their
        // first '>'; an unclosed one runs to the end of the text.
        for (const auto& skip : {std::make_pair("<!--", "-->"), std::make_pair("<![CDATA[", "]]>"),
                                 std::make_pair("<?", "?>"), std::make_pair("<!", ">")}) {
            if (text.compare(i, std::char_traits<char>::length(skip.first), skip.first) == 0) {
                const std::size_t end = text.find(skip.second, i);
                const std::size_t next = end == std::string::npos ? text.size() : end + std::strlen(skip.second);
                advance(i, next);
                i = next;
                break;
            }
        }
        // A skipped comment, CDATA, declaration or processing instruction moved i, so the search
        // starts again from there.
        if (i != lt) continue;
        if (text.compare(i, 2, "</") == 0) {
            // Pops without comparing names, so a mismatched close tag still removes the last open
            // one.
            if (!open.empty()) open.pop_back();
            const std::size_t end = text.find('>', i);
            const std::size_t next = end == std::string::npos ? text.size() : end + 1;
            advance(i, next);
            i = next;
            continue;
        }
        // The line of the '<', taken before the attributes are scanned, since they may span lines.
        const int tagLine = line;
        std::size_t p = i + 1;
        while (p < text.size() && IsNameChar(text[p])) ++p;
        const std::string name = text.substr(i + 1, p - i - 1);
        std::map<std::string, std::string> attributes;
        bool selfClosing = false;
        // Only quoted values are stored; an attribute without '=' or with an unquoted value is
        // passed over character by character.
        while (p < text.size() && text[p] != '>') {
            if (text[p] == '/' && p + 1 < text.size() && text[p + 1] == '>') {
                selfClosing = true;
                ++p;
            } else if (IsNameChar(text[p])) {
                const std::size_t start = p;
                while (p < text.size() && IsNameChar(text[p])) ++p;
                const std::string attribute = text.substr(start, p - start);
                while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
                if (p < text.size() && text[p] == '=') {
                    ++p;
                    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
                    if (p < text.size() && (text[p] == '"' || text[p] == '\'')) {
                        // The value ends at the same quote that opened it, so the other quote may
                        // appear inside.
                        const std::size_t close = text.find(text[p], p + 1);
                        const std::size_t end = close == std::string::npos ? text.size() : close;
                        attributes[attribute] = Unescape(text.substr(p + 1, end - p - 1));
                        // With no closing quote p ends past the text; advance clamps it and i is
                        // clamped below.
                        p = end + 1;
                        continue;
                    }
                }
            } else {
                ++p;
            }
        }
        advance(i, p);
        // Resumes just after the '>' that ends the tag.
        i = std::min(p + 1, text.size());
        // A '<' not followed by a name character is ignored and never pushed as a parent.
        if (name.empty()) continue;
        const Place place{file, tagLine};
        // A declaration needs a parent to give its element; the name "null" declares nothing.
        if (name == "messageReceiver" && attributes.count("name") && !open.empty() && attributes["name"] != "null") {
            content.declarations.push_back({attributes["name"], open.back()});
        }
        // One send per tag with a receiver, holding every message the tag gives in key order; a
        // tag with no message key still gives a send with an empty list, checked for its receiver
        // only.
        if (attributes.count("receiver")) {
            Send send;
            send.place = place;
            send.receiver = FromContent(attributes["receiver"]);
            std::vector<std::string> keys = {"message"};
            if (name == "message" || name == "doubleClickMessage") {
                keys.insert(keys.end(), {"value", "active", "normal"});
            }
            for (const std::string& key : keys) {
                if (!attributes.count(key)) continue;
                send.messages.push_back(FromContent(attributes[key]));
                // Each message is also searched for a "report ... to X" head, which adds a
                // separate send to X.
                AddReportedReceiver(place, send.messages.back(), content);
            }
            content.sends.push_back(send);
        }
        // The hint server is checked only as a receiver, so its send has no messages.
        if (attributes.count("buyHintServer")) {
            Send send;
            send.place = place;
            send.receiver = FromContent(attributes["buyHintServer"]);
            content.sends.push_back(send);
        }
        // Other attributes that name a script function (a meter's effect): the function must exist.
        for (const auto& attribute : attributes) {
            // The receiver attribute was handled above; any other value starting "lua:" or
            // "post:lua:" becomes a send whose receiver CheckSend treats as a script function.
            if (attribute.first == "receiver" ||
                !(StartsWith(attribute.second, "lua:") || StartsWith(attribute.second, "post:lua:"))) {
                continue;
            }
            Send send;
            send.place = place;
            send.receiver = FromContent(attribute.second);
            content.sends.push_back(send);
        }
        // Self-closing tags never become parents.
        if (!selfClosing) open.push_back(name);
    }
}

// The script with its comments blanked, line breaks kept.
std::string WithoutLuaComments(const std::string& text) {
    // Strings are copied as they are, so "--" inside a string is not taken as a comment. Only
    // "--[[ ... ]]" counts as a block comment, and it is replaced by its line breaks. A line
    // comment stops before its line break, so the break is copied and the line numbers stay the
    // same.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
            j = std::min(j + 1, text.size());
            out.append(text, i, j - i);
            i = j;
        } else if (text.compare(i, 2, "--") == 0) {
            const bool block = text.compare(i + 2, 2, "[[") == 0;
            const std::size_t end = block ? text.find("]]", i) : text.find('\n', i);
            const std::size_t next = end == std::string::npos ? text.size() : (block ? end + 2 : end);
            out += std::string(
                static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(i),
                                                    text.begin() + static_cast<std::ptrdiff_t>(next), '\n')),
                '\n');
            i = next;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// A script argument from p: its leading string literal, and whether more follows it (".."); an
// argument that does not start with a literal is wholly unknown.
Text LuaArgument(const std::string& text, std::size_t& p) {
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
    // Starts as wholly unknown: empty known, complete false.
    Text argument{std::string(), false};
    if (p < text.size() && (text[p] == '"' || text[p] == '\'')) {
        const char quote = text[p++];
        std::string literal;
        while (p < text.size() && text[p] != quote) {
            if (text[p] == '\\' && p + 1 < text.size()) {
                const char e = text[++p];
                // Only \n and \t are decoded; any other escaped character stands for itself.
                literal += e == 'n' ? '\n' : e == 't' ? '\t' : e;
            } else {
                literal += text[p];
            }
            ++p;
        }
        ++p;
        std::size_t q = p;
        while (q < text.size() && std::isspace(static_cast<unsigned char>(text[q]))) ++q;
        // The literal is complete only when the argument ends right after it: in SendMessage(r,
        // "buy " .. item) the message is known "buy " with complete false.
        argument = {literal, q >= text.size() || text[q] == ',' || text[q] == ')'};
    }
    // On to the argument's end.
    int depth = 0;
    // Nested brackets are counted so a comma or ')' inside a call or table does not end the
    // argument; p is left on the ',' or ')' that does.
    for (; p < text.size(); ++p) {
        const char c = text[p];
        if (c == '"' || c == '\'') {
            for (++p; p < text.size() && text[p] != c; p += text[p] == '\\' ? 2 : 1) {
            }
        } else if (c == '(' || c == '{' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == '}' || c == ']') && depth > 0) {
            --depth;
        } else if ((c == ',' || c == ')') && depth == 0) {
            break;
        }
    }
    return argument;
}

// The word must not be preceded or followed by a name character, so "text" does not match inside
// "context" or "text2".
bool WordAt(const std::string& text, std::size_t at, const std::string& word) {
    return text.compare(at, word.size(), word) == 0 && (at == 0 || !IsNameChar(text[at - 1])) &&
           (at + word.size() >= text.size() || !IsNameChar(text[at + word.size()]));
}

std::size_t SkipBlanks(const std::string& text, std::size_t p) {
    while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
    return p;
}

// The script string literal at p (after blanks).
bool ReadLuaLiteral(const std::string& text, std::size_t p, std::string& literal) {
    // Unlike LuaArgument, this reports whether a literal was there at all.
    p = SkipBlanks(text, p);
    if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) return false;
    // Only the literal's text is kept; whether ".." follows is dropped.
    literal = LuaArgument(text, p).known;
    return true;
}

// Past the "end" (or "until") that closes the block whose body starts at the index.
std::size_t LuaBlockEnd(const std::string& text, std::size_t from) {
    // The block being closed is already open, hence 1. "while" and "for" open with their "do", so
    // each block is counted once. In "if a then b() end end" the first "end" brings the depth back
    // to 1 and the second returns the index just past it.
    int depth = 1;
    for (std::size_t i = from; i < text.size();) {
        const char c = text[i];
        // Words inside strings and long brackets must not change the depth.
        if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c; i += text[i] == '\\' ? 2 : 1) {
            }
            ++i;
        } else if (text.compare(i, 2, "[[") == 0) {
            const std::size_t close = text.find("]]", i);
            i = close == std::string::npos ? text.size() : close + 2;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t j = i;
            while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
            const std::string word = text.substr(i, j - i);
            if (word == "function" || word == "if" || word == "do" || word == "repeat") {
                ++depth;
            } else if ((word == "end" || word == "until") && --depth == 0) {
                return j;
            }
            i = j;
        } else {
            ++i;
        }
    }
    // An unclosed block runs to the end of the text.
    return text.size();
}

// What a function's body does with its parameter: the texts it compares it with ("text ==
// "play""), the heads it cuts off it (HeadCut(text, "buy ")), and its report of the rest.
ScriptHandler ReadHandler(const std::string& body, const std::string& parameter) {
    ScriptHandler handler;
    // Every position is tried, so matches anywhere in the body count, nested functions included;
    // only the parameter on the left of "==" is seen.
    for (std::size_t at = 0; at < body.size(); ++at) {
        std::string literal;
        if (WordAt(body, at, parameter)) {
            std::size_t p = SkipBlanks(body, at + parameter.size());
            if (body.compare(p, 2, "==") == 0 && ReadLuaLiteral(body, p + 2, literal)) {
                handler.commands.verbs.push_back({false, literal});
            }
        } else if (WordAt(body, at, "HeadCut")) {
            // 7 is the length of "HeadCut".
            std::size_t p = SkipBlanks(body, at + 7);
            if (p < body.size() && body[p] == '(') p = SkipBlanks(body, p + 1);
            // A HeadCut applied to another value says nothing about this parameter.
            if (!WordAt(body, p, parameter)) continue;
            p = SkipBlanks(body, p + parameter.size());
            if (p < body.size() && body[p] == ',' && ReadLuaLiteral(body, p + 1, literal)) {
                handler.commands.verbs.push_back({true, literal});
            }
        } else if (WordAt(body, at, "UnknownCommand")) {
            // 14 is the length of "UnknownCommand"; with several reports the last one's name is
            // kept.
            std::size_t p = SkipBlanks(body, at + 14);
            if (p < body.size() && body[p] == '(' && ReadLuaLiteral(body, p + 1, literal)) {
                handler.reports = true;
                handler.reportedName = literal;
            }
        }
    }
    return handler;
}

void ReadLua(const std::string& file, const std::string& source, Content& content) {
    // Comments are blanked first so commented-out code adds nothing, while line numbers stay true.
    const std::string text = WithoutLuaComments(source);
    // Counts line breaks from the start of the text up to the offset, giving the 1-based line.
    auto lineAt = [&](std::size_t at) {
        return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    };
    auto wordAt = [&](std::size_t at, const std::string& word) { return WordAt(text, at, word); };
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (wordAt(at, "function")) {
            std::size_t back = at;
            while (back > 0 && (text[back - 1] == ' ' || text[back - 1] == '\t')) --back;
            // "local function f" defines no global, so it is neither a function nor a handler.
            const bool local = back >= 5 && text.compare(back - 5, 5, "local") == 0;
            std::size_t p = at + 8;
            while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
            const std::size_t start = p;
            while (p < text.size() && (std::isalnum(static_cast<unsigned char>(text[p])) || text[p] == '_')) ++p;
            // A name followed by '.' or ':' is a field or method, and an anonymous "function(" has
            // no name; neither is recorded.
            if (!local && p > start && p < text.size() && text[p] != '.' && text[p] != ':') {
                const std::string name = text.substr(start, p - start);
                content.functions.insert(name);
                // Its first parameter, and the body up to its "end".
                std::size_t q = SkipBlanks(text, p);
                if (q < text.size() && text[q] == '(') {
                    // The first ')' after '(' ends the parameter list; a function with no
                    // parameter is still a known function but is not read as a handler.
                    const std::size_t close = text.find(')', q);
                    q = SkipBlanks(text, q + 1);
                    std::size_t e = q;
                    while (e < text.size() && (std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '_')) ++e;
                    if (close != std::string::npos && e > q && e <= close) {
                        // The body runs from just after the ')' to the "end" that closes it.
                        const std::size_t end = LuaBlockEnd(text, close + 1);
                        ScriptHandler handler = ReadHandler(text.substr(close + 1, end - close - 1), text.substr(q, e - q));
                        handler.place = {file, lineAt(at)};
                        content.handlers[name] = handler;
                    }
                }
            }
            // "Name = function": the name before the sign.
            std::size_t q = back;
            // Reached for anonymous functions too: "Name = function(...)" records Name when it is
            // neither a field (t.Name) nor declared local.
            if (q > 0 && text[q - 1] == '=') {
                --q;
                while (q > 0 && std::isspace(static_cast<unsigned char>(text[q - 1]))) --q;
                const std::size_t end = q;
                while (q > 0 && (std::isalnum(static_cast<unsigned char>(text[q - 1])) || text[q - 1] == '_')) --q;
                const bool field = q > 0 && (text[q - 1] == '.' || text[q - 1] == ':');
                std::size_t before = q;
                while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
                const bool localName = before >= 5 && text.compare(before - 5, 5, "local") == 0;
                if (end > q && !field && !localName) content.functions.insert(text.substr(q, end - q));
            }
        }
        // WordAt needs a word boundary, so "SendMessage" never matches the start of
        // "SendMessageReply".
        for (const char* call : {"SendMessageReply", "SendMessage"}) {
            if (!wordAt(at, call)) continue;
            std::size_t p = at + std::char_traits<char>::length(call);
            while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
            // A mention of the name without a call, such as passing it as a value, is not a send.
            if (p >= text.size() || text[p] != '(') break;
            ++p;
            Send send;
            send.place = {file, lineAt(at)};
            send.query = std::string(call) == "SendMessageReply";
            // The first argument is the receiver; a non-literal one is wholly unknown and is
            // skipped by CheckSend.
            send.receiver = LuaArgument(text, p);
            if (p < text.size() && text[p] == ',') {
                ++p;
                const Text message = LuaArgument(text, p);
                // A wholly unknown message is dropped, but an empty literal "" is kept, since it
                // is complete.
                if (!message.known.empty() || message.complete) {
                    send.messages.push_back(message);
                    AddReportedReceiver(send.place, message, content);
                }
            }
            content.sends.push_back(send);
            // Moves past the parsed arguments so they are not scanned again.
            at = p;
            break;
        }
    }
}

// ---------------------------------------------------------------- the check

struct Fault {
    Place place;
    std::string text;
    bool operator<(const Fault& other) const {
        // Orders by file, then line, then text, so output is grouped by file in line order; equal
        // faults are kept, not merged.
        return std::tie(place.file, place.line, text) < std::tie(other.place.file, other.place.line, other.text);
    }
};

void CheckSend(const Send& send, const Content& content, const Table& table, std::vector<Fault>& faults) {
    std::string name = send.receiver.known;
    const bool complete = send.receiver.complete;
    // "post:" only changes when a message is sent, so the check uses the name after it.
    if (StartsWith(name, "post:")) name = name.substr(5);
    // Named by a template parameter, a script value or a value of the program only.
    if (AsPattern(complete ? name : name + "[?]").find_first_not_of('*') == std::string::npos) return;
    if (complete && name == "null") return;
    if (StartsWith(name, "lua:")) {
        const std::string function = name.substr(4);
        // An incomplete function name cannot be looked up, so it is not checked.
        if (!complete) return;
        if (!content.functions.count(function)) {
            faults.push_back({send.place, "receiver \"" + send.receiver.known + "\": the script function \"" +
                                              function + "\" is defined in no script"});
            return;
        }
        // A function that reports the texts it has no branch for takes only its branches' texts.
        const auto handler = content.handlers.find(function);
        // Only a handler that reports unknown texts proves that other texts go unhandled; queries
        // are not checked against it.
        if (handler == content.handlers.end() || !handler->second.reports || send.query) return;
        for (const Text& message : send.messages) {
            if (Takes(handler->second.commands, message)) continue;
            faults.push_back({send.place, "\"" + message.known + (message.complete ? "" : "...") +
                                              "\" is not a message that the script function \"" + function +
                                              "\" handles (" + handler->second.place.file + ":" +
                                              std::to_string(handler->second.place.line) + ")"});
        }
        return;
    }
    // An incomplete name gets "[?]" so that, as a pattern, it can meet any declaration starting
    // with its known part.
    const std::string used = complete ? name : name + "[?]";
    std::vector<const Declaration*> declared;
    for (const Declaration& d : content.declarations) {
        if (NamesMeet(used, d.name)) declared.push_back(&d);
    }
    // A name that is all template parameters could be any name: it declares none in particular.
    declared.erase(std::remove_if(declared.begin(), declared.end(),
                                  [](const Declaration* d) {
                                      return AsPattern(d->name).find_first_not_of('*') == std::string::npos;
                                  }),
                   declared.end());
    // Raised once for the send, not once per message.
    if (declared.empty()) {
        faults.push_back({send.place, "message receiver \"" + send.receiver.known +
                                          "\" is declared nowhere (no <messageReceiver name=\"" + name +
                                          "\"> in the content)"});
        return;
    }
    for (const Text& message : send.messages) {
        // Such a message could be anything, so it cannot be shown wrong.
        if (!message.complete && message.known.empty()) continue;  // a text made at run time
        bool taken = false;
        std::set<std::string> elements;
        for (const Declaration* d : declared) {
            const auto found = table.find(d->element);
            // An element the sources do not show as a receiver: nothing to go by.
            taken = taken || found == table.end() ||
                    Takes(send.query ? found->second.queries : found->second.commands, message);
            elements.insert(d->element);
        }
        if (taken) continue;
        std::string names;
        // The set gives the elements sorted and without duplicates, joined with ", ".
        for (const std::string& e : elements) names += (names.empty() ? "" : ", ") + e;
        const std::string what = message.known + (message.complete ? "" : "...");
        faults.push_back({send.place, "\"" + what + "\" is not a " + (send.query ? "query" : "message") + " that \"" +
                                          send.receiver.known + "\" " + (send.query ? "answers" : "handles") + " (" +
                                          names + ")"});
    }
}

// Every script function named "...Command" reports the texts it has no branch for, under its own name.
void CheckHandlers(const Content& content, std::vector<Fault>& faults) {
    // Only defined functions with a first parameter are in handlers, so only those are checked
    // here.
    const std::string suffix = "Command";
    for (const auto& entry : content.handlers) {
        const std::string& name = entry.first;
        const ScriptHandler& handler = entry.second;
        // A name that is just "Command" and UnknownCommand itself are skipped.
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 ||
            name == "UnknownCommand") {
            continue;
        }
        if (!handler.reports) {
            faults.push_back({handler.place, "the script function \"" + name +
                                                 "\" does not report a text it has no branch for (its last "
                                                 "branch: UnknownCommand(\"" +
                                                 name + "\", text))"});
        } else if (handler.reportedName != name) {
            faults.push_back({handler.place, "the script function \"" + name + "\" reports its unknown texts as \"" +
                                                 handler.reportedName + "\""});
        }
    }
}

}  // namespace

int CheckMessageWiring(const std::string& folder, const std::string& table, bool programSends, std::ostream& out) {
    std::string shown = folder;
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    std::vector<fs::path> files;
    std::error_code error;
    // The error code stops the walk at its first failure instead of throwing.
    for (fs::recursive_directory_iterator it(shown, error), end; !error && it != end; it.increment(error)) {
        const std::string extension = it->path().extension().string();
        // The extension test is case-sensitive, so ".XML" files are not read.
        if (it->is_regular_file() && (extension == ".xml" || extension == ".lua")) files.push_back(it->path());
    }
    if (error) {
        out << shown << ": cannot read the folder: " << error.message() << "\n";
        // Returns 1 after printing the error, the same value as a single fault.
        return 1;
    }
    // Sorting makes the reading order, and so which duplicate handler survives, the same on every
    // run.
    std::sort(files.begin(), files.end());
    Content content;
    for (const fs::path& path : files) {
        const std::string text = ReadFile(path);
        if (path.extension() == ".xml") {
            ReadXml(path.string(), text, content);
        } else {
            ReadLua(path.string(), text, content);
        }
    }
    std::vector<Send> sendsOfTheProgram;
    // The table's functions are added to content.functions so "lua:" receivers may name script API
    // functions as well as script ones.
    const Table verbs = ReadTable(table, content.functions, sendsOfTheProgram);
    // Program sends are checked only when asked for, and after the content's own sends.
    if (programSends) content.sends.insert(content.sends.end(), sendsOfTheProgram.begin(), sendsOfTheProgram.end());
    std::vector<Fault> faults;
    // Every file is read before any check, so a receiver may be declared in a file read after the
    // one that sends to it.
    for (const Send& send : content.sends) CheckSend(send, content, verbs, faults);
    CheckHandlers(content, faults);
    std::sort(faults.begin(), faults.end());
    for (const Fault& fault : faults) out << fault.place.file << ":" << fault.place.line << ": " << fault.text << "\n";
    // The number of faults; 0 means none were found.
    return static_cast<int>(faults.size());
}
