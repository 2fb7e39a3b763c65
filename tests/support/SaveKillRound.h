#pragma once
// Rounds of killing the game inside its saves: the game runs with scripted input over a profile
// folder, held at each file operation of its saves, and is started again from what a kill right
// after each one leaves, to load and save what it finds. Shared by the game tests and the save
// benchmark.

#include <functional>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"

namespace testing_support {

constexpr int NEON_PRICE = 60;

// Ann's profile, past the first start, with the money given (as it stands in the file).
std::string NeonBuyerProfile(const std::string& money);
// Into the shop, a neon bought at each of the frames, Escape to the aquarium and to the menu.
std::string NeonBuyingEvents(const std::vector<int>& buyFrames, int leave);

// What a profile holds of the player who buys neons: money, the neons counted and the neons in
// the tank. read is false when the text is no whole profile.
struct NeonProfile {
    bool read = false;
    int money = -1;
    int neons = -1;
    int fishInTank = -1;
};
NeonProfile ReadNeonProfile(const std::string& storageText);

struct KillRound {
    // The calls made before the one held at (from 0), -1 for the game's own end.
    int killedAfter = 0;
    // Saves completed (the new text renamed into place) before the kill.
    int saves = 0;
    // The kill left a new text beside the profile: it came while a save was under way.
    bool killedInSave = false;
    // The profile the last completed save left, read when it was seen.
    NeonProfile lastSaved;
    // What the next start loaded and saved again, its exit code and whether its log has an error.
    NeonProfile after;
    int restartExit = -1;
    bool restartLogged = false;
    std::string problem;
};

// The kill rounds at every operation, from one start: the game runs in gameFolder with the arguments
// over the profile folder of home (which must hold the profile); each system call of the game
// that changes a "Storage.xml*" file of the profile folder (creates, empties, writes, links, renames
// or removes it) held before it is made, the folder copied as a kill right after the call before
// leaves it, and the call let go; then for each copy, and the game's own end, the folder put back
// and the game started again with the restart's arguments, and the round checked. The rounds
// checked, or 0 when the game could not be held or did not end (the round checked holds the problem).
int RunKillRounds(const std::string& gameFolder, const std::string& home, const std::vector<std::string>& args,
                  const std::vector<std::string>& restartArgs, const std::function<void(const KillRound&)>& check);

}  // namespace testing_support
