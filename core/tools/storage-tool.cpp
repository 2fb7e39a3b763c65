// Inspects and repairs a profile: lists the players and values of a Storage.xml, and creates,
// renames, backs up and deletes players, saving the file the way the game does.

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/Bool.h"
#include "core/CodePage.h"
#include "core/DataFolder.h"
#include "core/Float.h"
#include "core/HtmlLog.h"
#include "core/Int.h"
#include "core/PermanentStorage.h"
#include "core/PlayerName.h"
#include "core/PlayerNotice.h"
#include "core/ReportLine.h"
#include "platform/shell/StopRequest.h"

namespace {

// A printf format, not plain text: its one conversion, %zu, is filled by PrintUsage with
// MAX_PLAYER_NAME_LENGTH, so any literal percent sign added here must be written as %%.
const char* const USAGE =
    "usage: marivel-storage <data folder or Storage.xml> <command> [arguments]\n"
    "commands:\n"
    "  list                 global values, then each player's values; the active player is marked\n"
    "  players              the player names; the active player is marked\n"
    "  create <name>        a new empty player, made active\n"
    "  rename <old> <new>   a player under a new name\n"
    "  backup <suffix>      a copy of the active player named after it with the suffix\n"
    "  delete <name>        an inactive player\n"
    "  save [count]         read the file and write it again (count times)\n"
    "Names are UTF-8 text, written in the game's letters as the name box writes them (a Latin letter\n"
    "it lacks as its plain letter: \"\xC3\x85sa\" is Asa); a name with a character that has none, or of\n"
    "more than %zu characters, is refused.\n"
    "list and players only read: they write nothing and tell each problem found on stderr; the\n"
    "other commands write the problems to log.htm in the data folder.\n"
    "Exit status: 0 done, 1 refused, 2 usage, 3 the file or the log could not be written,\n"
    "4 list or players found no file they could read (missing, or nothing of it readable),\n"
    "128 + the signal when stopped by SIGTERM or SIGINT (the file then holds the last complete save).\n";

// STOPPED is a base: Stopped adds the signal number to it, so SIGINT (2) exits with 130 and
// SIGTERM (15) with 143.
enum ExitCode { OK = 0, REFUSED = 1, USAGE_ERROR = 2, WRITE_FAILED = 3, UNREADABLE = 4, STOPPED = 128 };

// Goes to stderr, so stdout carries only the loaded line and the listings.
void PrintUsage() { std::fprintf(stderr, USAGE, MAX_PLAYER_NAME_LENGTH); }

// Drops the loaded profile with Discard rather than Unload, the call whose result Run treats as
// the save. What is on disk stays as the last save that ran to its end.
int Stopped() {
    std::fprintf(stderr, "marivel-storage: stopped by signal %d; %s holds the last complete save\n",
                 StopRequest::RequestedSignal(), PermanentStorage::GetFileName().c_str());
    PermanentStorage::Discard();
    return STOPPED + StopRequest::RequestedSignal();
}

// Reached both after Save and after Unload returned false. Once Unload has run the profile may no
// longer be loaded, so Discard is called only while IsLoaded says it still is.
int SaveFailed() {
    std::fprintf(stderr, "marivel-storage: %s could not be saved (see %s)\n", PermanentStorage::GetFileName().c_str(),
                 HtmlLog::FileName().c_str());
    if (PermanentStorage::IsLoaded()) PermanentStorage::Discard();
    return WRITE_FAILED;
}

// Accepts either a folder or a path ending in Storage.xml and gives the folder with one trailing
// slash: "saves/Storage.xml" gives "saves/", "Storage.xml" gives "./" and "saves" gives "saves/".
std::string FolderOf(std::string path) {
    const std::string fileName = "Storage.xml";
    if (path.size() >= fileName.size() && path.compare(path.size() - fileName.size(), fileName.size(), fileName) == 0) {
        path.erase(path.size() - fileName.size());
        if (path.empty()) path = "./";
    }
    if (path.back() != '/') path += '/';
    return path;
}

// One type word and the value. A string is put in quotes as it is, without escaping. An XML value
// shows only its root element's name, with empty brackets when there is no element. INVALID_TYPE,
// and any value outside the listed cases, ends at "invalid".
std::string ValueText(const PermanentValue& value) {
    switch (value.GetType()) {
        case PermanentValue::INT_TYPE:
            return "int " + Int::ToString(value.GetInt());
        case PermanentValue::BOOL_TYPE:
            return "bool " + Bool::ToString(value.GetBool());
        case PermanentValue::FLOAT_TYPE:
            return "float " + Float::ToString(value.GetFloat());
        case PermanentValue::STRING_TYPE:
            return "string \"" + value.GetString() + "\"";
        case PermanentValue::XML_TYPE: {
            const ObjectWeakPointer<XmlElement> xml = value.GetXml();
            return "xml <" + (xml != NULL ? xml->NameRef() : std::string()) + ">";
        }
        case PermanentValue::INVALID_TYPE:
            break;
    }
    return "invalid";
}

// Prints one indented line per entry, in the order GetValues yields them.
void PrintSet(const PermanentVariableSet& set) {
    for (const auto& entry : set.GetValues()) {
        std::printf("  %s = %s\n", entry.first.c_str(), ValueText(entry.second).c_str());
    }
}

// A name as the terminal shows it.
std::string Shown(const std::string& playerName) { return Utf8FromWindows1251(ShownPlayerName(playerName)); }

// Compares the stored name with the active name before converting either, then converts the name
// to UTF-8 without ShownPlayerName. Unlike Shown, it prints the name as stored.
std::string Marked(const std::string& playerName) {
    const std::string shown = Utf8FromWindows1251(playerName);
    return playerName == PermanentStorage::GetActivePlayerName() ? shown + " (active)" : shown;
}

// Prints the globals first, then each player in the order GetPlayerNames gives. Each listed name
// is taken to have a set, so FindPlayer's result is dereferenced without a check.
void List() {
    std::printf("Globals\n");
    PrintSet(PermanentStorage::GetGlobals());
    for (const std::string& name : PermanentStorage::GetPlayerNames()) {
        std::printf("Player %s\n", Marked(name).c_str());
        PrintSet(*PermanentStorage::FindPlayer(name));
    }
    std::printf("Active player: %s\n", Utf8FromWindows1251(PermanentStorage::GetActivePlayerName()).c_str());
}

// Every refusal comes before any change to the profile. Discard then drops it, so the Unload at
// the end of Run never writes.
int Refuse(const std::string& why) {
    std::fprintf(stderr, "marivel-storage: %s; nothing was changed\n", why.c_str());
    PermanentStorage::Discard();
    return REFUSED;
}

// The log's size in bytes before this run, or 0 when there is no log. It is the offset from which
// CountNewErrors reads, so only this run's entries are counted.
long LogSize() {
    std::FILE* f = std::fopen(HtmlLog::FileName().c_str(), "rb");
    if (f == nullptr) return 0;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

// Reads from the offset to the end and counts each ">ERROR" once. The next search starts one byte
// past the last hit. A missing log counts 0.
int CountNewErrors(long from) {
    std::FILE* f = std::fopen(HtmlLog::FileName().c_str(), "rb");
    if (f == nullptr) return 0;
    std::fseek(f, from, SEEK_SET);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    int count = 0;
    for (std::size_t pos = text.find(">ERROR"); pos != std::string::npos; pos = text.find(">ERROR", pos + 1)) ++count;
    return count;
}

// The read-only commands: the profile is read where it lies (nothing moved, kept or written, not even
// the log); each problem is one line on stderr. A file of which nothing can be read is one line,
// and nothing is listed.
int Look(const std::string& command, int extraArguments) {
    // list and players take no arguments: "list x" prints the usage and exits with 2.
    if (extraArguments != 0) {
        PrintUsage();
        return USAGE_ERROR;
    }
    // Each fault is one line of the log's sink, not told again as the game tells the player.
    PlayerNotice::SetEchoed(false);
    // The load's problems wait until it is known that the file could be read.
    std::vector<std::string> loadProblems;
    // While true, the sink keeps problems back instead of printing them. A file with a read fault
    // then prints only its one fault line, and the kept problems are dropped.
    bool isLoading = true;
    // Counts every labelled entry, both from the load and from the listing.
    int problems = 0;
    // Entries with an empty label are neither printed nor counted. Each labelled one becomes one
    // line through ReportLine.
    HtmlLog::SetSink([&](const std::string& label, const std::string& text) {
        if (label.empty()) return;
        ++problems;
        if (isLoading) {
            loadProblems.push_back(ReportLine(text));
        } else {
            std::fprintf(stderr, "marivel-storage: %s\n", ReportLine(text).c_str());
        }
    });
    PermanentStorage::LoadForReading();
    isLoading = false;
    // The sink is reset before returning because the lambda holds references to loadProblems,
    // isLoading and problems, which die with this call.
    if (!PermanentStorage::GetReadFault().empty()) {
        std::fprintf(stderr, "marivel-storage: cannot read the profile %s; nothing was listed\n",
                     PermanentStorage::GetReadFault().c_str());
        PermanentStorage::Discard();
        HtmlLog::SetSink(nullptr);
        return UNREADABLE;
    }
    // The file could be read, so the problems kept back during the load are printed now, in the
    // order they were reported.
    for (const std::string& problem : loadProblems) std::fprintf(stderr, "marivel-storage: %s\n", problem.c_str());
    std::printf("loaded %s\n", PermanentStorage::GetFileName().c_str());
    if (StopRequest::RequestedSignal() != 0) return Stopped();
    // main sends only list and players here, so any command but list is players.
    if (command == "list") {
        List();
    } else {
        for (const std::string& name : PermanentStorage::GetPlayerNames()) std::printf("%s\n", Marked(name).c_str());
    }
    PermanentStorage::Discard();
    HtmlLog::SetSink(nullptr);
    // Problems are only reported: the exit status stays 0.
    if (problems > 0) std::fprintf(stderr, "marivel-storage: %d problem(s) found; nothing was changed\n", problems);
    return OK;
}

// An argument in a message: as typed, a byte that begins no UTF-8 character and a control
// character as \xNN, a long one cut at the start of a character.
std::string Quoted(const std::string& argument) {
    std::string shown;
    std::size_t i = 0;
    // Each step adds at most four bytes, a whole UTF-8 character or one \xNN, so the cap is
    // reached only after at least MAX_PLAYER_NAME_LENGTH characters have been shown.
    while (i < argument.size() && shown.size() < 4 * MAX_PLAYER_NAME_LENGTH) {
        const std::size_t length = Utf8SequenceLength(argument, i);
        const unsigned char byte = static_cast<unsigned char>(argument[i]);
        // Length 0 means the byte begins no character. A tab is shown as \x09 and the byte 0x7F as
        // \x7F.
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
            ++i;
        } else {
            shown.append(argument, i, length);
            i += length;
        }
    }
    // The "..." goes inside the quotes only when part of the argument was left out.
    return "\"" + shown + (i < argument.size() ? "...\"" : "\"");
}

// The name an argument gives, in the game's letters; `why` says why it cannot be one.
std::string NameOf(const std::string& argument, std::string& why) {
    why.clear();
    // A non-empty result describes the bytes that are not UTF-8, and the name is refused before
    // any conversion.
    const std::string fault = Utf8Fault(argument);
    if (!fault.empty()) {
        why = "the name " + Quoted(argument) + " is not UTF-8 text: it holds " + fault;
        return std::string();
    }
    std::uint32_t refused = 0;
    // refused receives the code point that could not be turned into a game letter.
    const std::string name = PlayerNameFromUtf8(argument, refused);
    // An empty result from an empty argument is no refusal: why stays empty, and NewNameRefusal
    // then answers "a name cannot be empty".
    if (!name.empty() || argument.empty()) return name;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refused));
    std::string character = "\"";
    AppendUtf8(refused, character);
    character += "\" (" + std::string(code) + ")";
    // A control character is shown only by its code, e.g. "U+0007", never printed raw.
    if (refused < 0x20 || refused == 0x7F) character = code;
    why = "the name " + Quoted(argument) + " holds " + character + ", which the game has no letters for";
    return name;
}

// Why a new player cannot have the name (kept as made: PlayerNameAsMade); empty when he can. A
// player renamed keeps his own name's look.
std::string NewNameRefusal(const std::string& name, const std::string& renamed = std::string()) {
    if (name.empty()) return "a name cannot be empty";
    // name.size() counts the bytes of the stored name, which Utf8FromWindows1251 reads as one
    // character per byte.
    if (name.size() > MAX_PLAYER_NAME_LENGTH) {
        return "the name \"" + Shown(name) + "\" has " + std::to_string(name.size()) +
               " characters; a name has at most " + std::to_string(MAX_PLAYER_NAME_LENGTH);
    }
    std::set<std::string> others = PermanentStorage::GetPlayerNames();
    // On a rename the player's own old name is left out, so a new name that only looks like it is
    // allowed. A name equal to the old one keeps it in the set and is refused as already existing.
    // With no rename, erasing the empty name removes nothing unless a player has that name.
    if (name != renamed) others.erase(renamed);
    // Returns the existing name that equals or looks like name, or empty. An exact match gets the
    // plain message, a look-alike one the message naming both.
    const std::string alike = LookAlikePlayer(name, others);
    if (alike == name) return "player " + Shown(name) + " already exists";
    if (!alike.empty()) return "player \"" + Shown(alike) + "\" already exists, whose name shows as \"" + Shown(name) + "\"";
    return std::string();
}

// Each command checks its arguments against the loaded profile, makes one change, and relies on
// the closing Unload to write it. A wrong command or argument count falls through to the usage
// branch.
int Run(const std::string& command, const std::vector<std::string>& args) {
    // needs asks for an exact count: "create" with no name, or with two, is a usage error.
    auto needs = [&](std::size_t count) { return args.size() == count; };
    std::string why;
    if (command == "create" && needs(1)) {
        // When NameOf refuses, the empty result still passes through PlayerNameAsMade. why is
        // already set, so NewNameRefusal is skipped.
        const std::string name = PlayerNameAsMade(NameOf(args[0], why));
        if (why.empty()) why = NewNameRefusal(name);
        if (!why.empty()) return Refuse(why);
        PermanentStorage::CreatePlayer(name);
    } else if (command == "rename" && needs(2)) {
        const std::string oldName = NameOf(args[0], why);
        if (!why.empty()) return Refuse(why);
        // Existence is checked with the converted name, but the message quotes the argument as
        // typed.
        if (!PermanentStorage::DoesPlayerExist(oldName)) return Refuse("there is no player " + Quoted(args[0]));
        const std::string newName = PlayerNameAsMade(NameOf(args[1], why));
        if (why.empty()) why = NewNameRefusal(newName, oldName);
        if (!why.empty()) return Refuse(why);
        PermanentStorage::RenamePlayer(oldName, newName);
    } else if (command == "backup" && needs(1)) {
        // The backup's name ends where the suffix's last letter does.
        std::string suffix = NameOf(args[0], why);
        // Blanks at the end are trimmed. For an all-blank or empty suffix, find_last_not_of gives
        // npos, and npos + 1 wraps to 0, which erases everything.
        suffix.erase(suffix.find_last_not_of(BLANK_CHARACTERS) + 1);
        // The backup is checked as a new player. With active "Ann" and suffix "_old" the target is
        // "Ann_old". An empty suffix gives "Ann" itself, which is refused as already existing.
        const std::string target = PermanentStorage::GetActivePlayerName() + suffix;
        if (why.empty()) why = NewNameRefusal(target);
        if (!why.empty()) return Refuse(why);
        PermanentStorage::BackupActivePlayer(suffix);
    } else if (command == "delete" && needs(1)) {
        const std::string name = NameOf(args[0], why);
        if (!why.empty()) return Refuse(why);
        if (!PermanentStorage::DoesPlayerExist(name)) return Refuse("there is no player " + Quoted(args[0]));
        // The active player can never be deleted.
        if (name == PermanentStorage::GetActivePlayerName()) return Refuse(Quoted(args[0]) + " is the active player");
        PermanentStorage::DeletePlayer(name);
    } else if (command == "save" && args.size() <= 1) {
        // atoi gives 0 for text that is not a number. The loop saves count - 1 times and the final
        // Unload writes once more: "save 3" is two Save calls plus Unload, and 0 or a negative
        // count still writes once.
        const int count = args.empty() ? 1 : std::atoi(args[0].c_str());
        for (int i = 1; i < count; ++i) {
            // Checked before each Save, so a stop always falls between complete saves.
            if (StopRequest::RequestedSignal() != 0) return Stopped();
            if (!PermanentStorage::Save()) return SaveFailed();
        }
    } else {
        // A usage error discards the profile, so nothing is written.
        PrintUsage();
        PermanentStorage::Discard();
        return USAGE_ERROR;
    }
    // The last chance to stop before the closing write.
    if (StopRequest::RequestedSignal() != 0) return Stopped();
    // Unload's result is taken as the final save's success.
    return PermanentStorage::Unload() ? OK : SaveFailed();
}

}  // namespace

int main(int argc, char** argv) {
    // Needs at least the path and the command.
    if (argc < 3) {
        PrintUsage();
        return USAGE_ERROR;
    }
    // A save in progress runs to its end; the tool stops before the next one.
    StopRequest::CatchSignals();
    // A file size limit fails the save (exit 3) instead of killing the tool.
    std::signal(SIGXFSZ, SIG_IGN);
    // Set before anything is loaded or logged, since both the storage file and log.htm lie in this
    // folder.
    dataFolder = FolderOf(argv[1]);
    const std::string command = argv[2];
    // The read-only commands return before the log is opened, so log.htm is never touched by them.
    if (command == "list" || command == "players") return Look(command, argc - 3);
    // Measured before Open, so the offset marks where this run's entries begin.
    const long logStart = LogSize();
    HtmlLog::Open(false);
    PermanentStorage::Load();
    std::printf("loaded %s\n", PermanentStorage::GetFileName().c_str());
    // Flushed so the loaded line is out before anything Run prints to stderr, even when stdout is
    // a pipe.
    std::fflush(stdout);
    // A signal that came during Load skips Run, so no command is carried out.
    const int result =
        StopRequest::RequestedSignal() != 0 ? Stopped() : Run(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    // Closed before counting, so all of this run's entries are in the file that CountNewErrors
    // reads.
    HtmlLog::Close();
    const int errors = CountNewErrors(logStart);
    if (errors > 0) {
        std::fprintf(stderr, "marivel-storage: %d problem(s) reported in %s\n", errors, HtmlLog::FileName().c_str());
    }
    // The log's own failure was said on stderr when it happened.
    return result == OK && HtmlLog::FailedWrites() > 0 ? WRITE_FAILED : result;
}
