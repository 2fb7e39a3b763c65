#include "match3/StoredValues.h"
#include "tests/support/SaveKillRound.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "tests/support/ProgramRun.h"

namespace testing_support {

namespace {

std::string ReadAll(const std::string& path) {
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return text;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
}

int IntValue(const std::string& text, const std::string& name) {
    const std::size_t at = text.find("<Variable name=\"" + name + "\" type=\"int\" value=\"");
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + at + name.size() + 36);
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

std::string NeonBuyerProfile(const std::string& money) {
    return "<Storage>\n\t<Globals>\n\t\t<Variable name=\"First start\" type=\"bool\" value=\"false\"/>\n\t</Globals>\n"
           "\t<Player name=\"Ann\">\n\t\t<Variable name=\"LevelNumber\" type=\"int\" value=\"2\"/>\n"
           "\t\t<Variable name=\"Money\" type=\"int\" value=\"" + money + "\"/>\n"
           "\t\t<Variable name=\"Money shown\" type=\"int\" value=\"1000\"/>\n\t</Player>\n"
           "\t<ActivePlayer name=\"Ann\"/>\n</Storage>";
}

std::string NeonBuyingEvents(const std::vector<int>& buyFrames, int leave) {
    // Window pixels: the menu's Aquarium, the aquarium's Shop, the neon's buy arrow.
    std::string events = Click(40, 400, 335) + Click(80, 400, 572);
    for (int frame : buyFrames) events += Click(frame, 205, 422);
    events += std::to_string(leave) + " key 27\n" + std::to_string(leave + 40) + " key 27\n";
    return events;
}

NeonProfile ReadNeonProfile(const std::string& text) {
    NeonProfile profile;
    profile.read = text.size() > 20 && text.find("</Storage>") != std::string::npos;
    if (!profile.read) return profile;
    profile.money = IntValue(text, Values::MONEY.Name());
    const int neons = IntValue(text, "1 Neon amount");
    profile.neons = neons < 0 ? 0 : neons;
    profile.fishInTank = Count(text, "<fishInfo templateId=\"Neon\"");
    return profile;
}

namespace {

// Runs the game over the profile folder of home, watched for the saves' file operations (events on
// "Storage.xml*"), until it ends: after each read of the operations seen, seen(operations, saves,
// last profile saved, pid) is told, and ends the watch by returning false. The round's problem
// when the game cannot be watched or started, or does not end within the limit (unless stopped).
std::string WatchSaves(const std::string& gameFolder, const std::string& home, const std::vector<std::string>& args,
                       const std::function<bool(int, int, const NeonProfile&, pid_t)>& seen) {
    const std::string folder = ProfileFolder(home);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(),
                                       IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO |
                                           IN_DELETE) < 0) {
        if (watch >= 0) close(watch);
        return "cannot watch " + folder;
    }
    const pid_t pid = StartProgram(gameFolder, home, args, folder + "../stderr.txt");
    if (pid <= 0) {
        close(watch);
        return "cannot start the game";
    }
    int operations = 0;
    int saves = 0;
    NeonProfile lastSaved;
    bool ended = false;
    bool watching = true;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
    alignas(inotify_event) char buffer[16384];
    while (!ended && watching && std::chrono::steady_clock::now() < giveUp) {
        pollfd p = {watch, POLLIN, 0};
        poll(&p, 1, 2);
        for (ssize_t n; watching && (n = read(watch, buffer, sizeof buffer)) > 0;) {
            const int before = operations;
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                at += sizeof(inotify_event) + event->len;
                const std::string name = event->len > 0 ? event->name : "";
                if (name.compare(0, 11, "Storage.xml") != 0) continue;
                ++operations;
                if ((event->mask & IN_MOVED_TO) != 0 && name == "Storage.xml") {
                    ++saves;
                    const NeonProfile saved = ReadNeonProfile(ReadAll(folder + "Storage.xml"));
                    if (saved.read) lastSaved = saved;
                }
            }
            if (operations > before) watching = seen(operations, saves, lastSaved, pid);
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) ended = true;
    }
    close(watch);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        if (watching) return "the game did not end";
    }
    return std::string();
}

// What a kill left: whether it came during a save, and the next start, which loads the profile and
// saves it again when it ends.
void Restart(const std::string& gameFolder, const std::string& home, const std::vector<std::string>& restartArgs,
             KillRound& round) {
    const std::string folder = ProfileFolder(home);
    round.killedInSave = round.killedAfter > 0 && access((folder + "Storage.xml.new").c_str(), F_OK) == 0;
    round.restartExit = RunProgram(gameFolder, home, restartArgs);
    round.after = ReadNeonProfile(ReadAll(folder + "Storage.xml"));
    round.restartLogged = ReadAll(folder + "log.htm").find("ERROR") != std::string::npos;
}

}  // namespace

KillRound RunKillRound(const std::string& gameFolder, const std::string& home, const std::vector<std::string>& args,
                       int killAfter, const std::vector<std::string>& restartArgs) {
    KillRound round;
    round.problem = WatchSaves(gameFolder, home, args,
                               [&round, killAfter](int operations, int saves, const NeonProfile& lastSaved, pid_t pid) {
                                   round.saves = saves;
                                   round.lastSaved = lastSaved;
                                   if (operations < killAfter) return true;
                                   kill(pid, SIGKILL);
                                   round.killedAfter = operations;
                                   return false;
                               });
    if (!round.problem.empty()) return round;
    Restart(gameFolder, home, restartArgs, round);
    return round;
}

int RunKillRounds(const std::string& gameFolder, const std::string& home, const std::vector<std::string>& args,
                  const std::vector<std::string>& restartArgs, const std::function<void(const KillRound&)>& check) {
    namespace fs = std::filesystem;
    const std::string folder = ProfileFolder(home);
    const std::string held = home + "kill-rounds/";
    // The profile folder as it was at the start, then at each instant the game was held at.
    std::vector<KillRound> rounds(1);
    fs::create_directories(held + "0");
    fs::copy(folder, held + "0", fs::copy_options::recursive);
    KillRound failed;
    failed.problem = WatchSaves(gameFolder, home, args,
                                [&](int operations, int saves, const NeonProfile& lastSaved, pid_t pid) {
                                    kill(pid, SIGSTOP);
                                    // Held, or ended first (left to be reaped): then what it left is
                                    // the last round's.
                                    siginfo_t state{};
                                    const id_t id = static_cast<id_t>(pid);
                                    if (waitid(P_PID, id, &state, WSTOPPED | WEXITED | WNOWAIT) != 0 ||
                                        state.si_code != CLD_STOPPED) {
                                        return false;
                                    }
                                    siginfo_t taken{};
                                    waitid(P_PID, id, &taken, WSTOPPED);
                                    KillRound round;
                                    round.killedAfter = operations;
                                    round.saves = saves;
                                    round.lastSaved = lastSaved;
                                    const std::string at = held + std::to_string(rounds.size());
                                    fs::create_directories(at);
                                    fs::copy(folder, at, fs::copy_options::recursive);
                                    rounds.push_back(round);
                                    kill(pid, SIGCONT);
                                    return true;
                                });
    if (!failed.problem.empty()) {
        check(failed);
        return 0;
    }
    // The game's own end is the last round, killed after no operation.
    KillRound last;
    last.saves = rounds.back().saves;
    last.lastSaved = rounds.back().lastSaved;
    rounds.push_back(last);
    const std::string ending = held + "end";
    fs::create_directories(ending);
    fs::copy(folder, ending, fs::copy_options::recursive);
    for (std::size_t i = 1; i < rounds.size(); ++i) {
        KillRound& round = rounds[i];
        fs::remove_all(folder);
        fs::copy(i + 1 == rounds.size() ? ending : held + std::to_string(i), folder, fs::copy_options::recursive);
        Restart(gameFolder, home, restartArgs, round);
        check(round);
    }
    fs::remove_all(held);
    return static_cast<int>(rounds.size()) - 1;
}

}  // namespace testing_support
