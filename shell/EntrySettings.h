#pragma once
// What the entry function reads before the application exists: "settings.ini", the data folder
// and its seed files, and the command line.

#include <functional>
#include <string>
#include <vector>

namespace utils {
// Splits "name = value": see EntrySettings.cpp. True when the value is not empty.
bool ReadNvp(const std::string& str, std::string& name, std::string& value);
}  // namespace utils

// A line of the settings file that could not be read: its setting keeps its default.
struct SettingsFault {
    int line = 0;
    // The check the line failed (for the log) and what is wrong, in words (cut as shown,
    // PlayerNotice::ShownText).
    std::string check;
    std::string words;
};

struct EntrySettings {
    bool fileFound = false;
    std::string path;
    bool useAppData = true;
    bool recreateLog = true;
    bool dev = false;
    bool advertisement = false;
    bool adVisible = true;
    // The lines that could not be read, in file order; nothing is reported yet (the log is not open).
    std::vector<SettingsFault> faults;
};

// Reads the six lines of the settings file (opened through the path normaliser). The "path" line
// is handed to setCurrentDirectory at once, which gives false when the folder cannot be entered.
// A line that cannot be read (no "key=value", another key, a flag that is neither true nor false,
// a folder that cannot be entered) keeps its setting's default and is noted in faults.
EntrySettings ReadSettingsFile(const std::string& fileName,
                               const std::function<bool(const std::string&)>& setCurrentDirectory);

// Reports each fault of the settings once: in the log (with its check) and to the player in the
// game (PlayerNotice::TellFileFault), naming the file by the path given and the line.
void TellSettingsFaults(const EntrySettings& settings, const std::string& filePath);

// Enters the folder (written with either kind of slash). False when it cannot.
bool SetCurrentDirectory(const std::string& folder);

// Whether the folder holds a game: "settings.ini" or "start.lua".
bool IsGameFolder(const std::string& folder);

// The game folder for a start outside one, found from the program's folder: the content
// installed beside the program (programFolder + "/" + MARIVEL_DATA_FROM_PROGRAM, that is
// <prefix>/share/games/marivel/data for <prefix>/games/marivel), else the program's folder itself when
// it holds "settings.ini" (a build folder, whose settings lead on to the source tree's content).
// Empty when neither holds a game.
std::string FindGameFolder(const std::string& programFolder);

// The folder the game starts in, before "settings.ini" is read: the folder named by --data when
// one is (false with the reason when it cannot be entered); else the current folder when it holds
// a game; else FindGameFolder's. Stays in the current folder when nothing is found.
bool EnterGameFolder(const std::string& dataOption, const std::string& programFolder, std::string& error);

// The per-user application-data folder of the program, ending with '/':
// <user data folder>/Tornvik Entertainment/Marivel/. Empty (reported) when no user folder is known.
std::string GetApplicationDataFolder();

// Creates every folder along the path (each part before a '/'); results ignored.
void CreateDirectories(const std::string& path);

// Copies a file only when the target does not exist yet; the target appears whole or not at all.
// False when nothing was copied.
bool CopyFileNoReplace(const std::string& from, const std::string& to);

// The data folder the settings choose ("" = the current folder); the application-data folder is
// created.
std::string PrepareDataFolder(const EntrySettings& settings);

// The application-data folder (not "") after the log is open: a "Storage.xml" that a save cut short
// left aside comes back, then "GameInfo.xml" and, into a folder holding no "Storage.xml", ".bak" or
// ".new", the first-start "Storage.xml" are copied from the current folder, never over a file.
void SeedDataFolder(const std::string& folder);

// Whether the command line selects screensaver mode: exactly "/screensaver" or "-screensaver" as
// the first argument.
bool IsScreensaverCommandLine(int argc, const char* const* argv);
