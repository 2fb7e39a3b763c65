#include "match3/StoredValues.h"
#include "tests/support/SaveKillRound.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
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

// What a kill left: whether it came during a save, and the next start, which loads the profile and
// saves it again when it ends.
void Restart(const std::string& gameFolder, const std::string& home, const std::vector<std::string>& restartArgs,
             KillRound& round) {
    const std::string folder = ProfileFolder(home);
    round.killedInSave = round.killedAfter >= 0 && access((folder + "Storage.xml.new").c_str(), F_OK) == 0;
    round.restartExit = RunProgram(gameFolder, home, restartArgs);
    round.after = ReadNeonProfile(ReadAll(folder + "Storage.xml"));
    round.restartLogged = ReadAll(folder + "log.htm").find("ERROR") != std::string::npos;
}

// The system calls that change a file: those that create or empty one as they open it, write,
// truncate, link, rename or remove one. Held by the test (seccomp's user notification) until it
// answers; the calls of other architectures go on.
#if defined(__x86_64__)
constexpr std::uint32_t ARCHITECTURE = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t ARCHITECTURE = AUDIT_ARCH_AARCH64;
#else
constexpr std::uint32_t ARCHITECTURE = 0;
#endif

std::vector<sock_filter> FileCallFilter() {
    const auto load = [](std::size_t offset) {
        return sock_filter BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<std::uint32_t>(offset));
    };
    const sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    const sock_filter hold = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF);
    std::vector<sock_filter> filter = {load(offsetof(seccomp_data, arch)),
                                       BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ARCHITECTURE, 1, 0), allow};
    // Opened to be made or emptied (the flags' low half, on these little-endian machines).
    const auto opening = [&](int call, int flagsArgument) {
        const std::size_t flags = offsetof(seccomp_data, args) + 8 * static_cast<std::size_t>(flagsArgument);
        filter.insert(filter.end(), {load(offsetof(seccomp_data, nr)),
                                     BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 4),
                                     load(flags), BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_CREAT | O_TRUNC, 1, 0),
                                     allow, hold});
    };
    opening(__NR_openat, 2);
#ifdef __NR_open
    opening(__NR_open, 1);
#endif
    const std::vector<int> changing = {
        __NR_write, __NR_pwrite64, __NR_writev, __NR_pwritev, __NR_pwritev2, __NR_ftruncate, __NR_fallocate,
        __NR_linkat, __NR_renameat, __NR_renameat2, __NR_unlinkat,
#ifdef __NR_creat
        __NR_creat, __NR_link, __NR_rename, __NR_unlink,
#endif
    };
    filter.push_back(load(offsetof(seccomp_data, nr)));
    for (std::size_t i = 0; i < changing.size(); ++i) {
        const auto past = static_cast<std::uint8_t>(changing.size() - i);
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(changing[i]), past, 0));
    }
    filter.insert(filter.end(), {allow, hold});
    return filter;
}

// A message of one byte with room for a file descriptor beside it.
struct DescriptorMessage {
    char byte = 0;
    iovec data = {&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message = {};
    DescriptorMessage() {
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage&) = delete;
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;
};

// In the new process: its file calls held from now on, and the listener of its holds sent to the
// test over the socket.
bool HoldFileCalls(sock_fprog& program, int socket) {
    if (ARCHITECTURE == 0 || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    const long listener = syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
    if (listener < 0) return false;
    DescriptorMessage sent;
    cmsghdr* header = CMSG_FIRSTHDR(&sent.message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    const int fd = static_cast<int>(listener);
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    const bool isSent = sendmsg(socket, &sent.message, 0) == 1;
    close(fd);
    return isSent;
}

// The listener the new process sent, or -1 when it sent none (it ended).
int ReceiveListener(int socket) {
    DescriptorMessage received;
    if (recvmsg(socket, &received.message, MSG_CMSG_CLOEXEC) != 1) return -1;
    const cmsghdr* header = CMSG_FIRSTHDR(&received.message);
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS) return -1;
    int fd = -1;
    std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    return fd;
}

// The text ending in a zero byte at the address in the process, "" when it cannot be read.
std::string TextAt(pid_t pid, std::uint64_t address) {
    std::string text;
    const std::uint64_t page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    char part[512];
    while (text.size() < PATH_MAX) {
        // Not past the page's end: a name may end just before a page that is not mapped.
        iovec local = {part, static_cast<std::size_t>(std::min<std::uint64_t>(sizeof part, page - address % page))};
        iovec remote = {reinterpret_cast<void*>(address), local.iov_len};
        const ssize_t n = process_vm_readv(pid, &local, 1, &remote, 1, 0);
        if (n <= 0) return std::string();
        const auto* end = static_cast<const char*>(std::memchr(part, 0, static_cast<std::size_t>(n)));
        if (end != nullptr) return text.append(part, static_cast<std::size_t>(end - part));
        text.append(part, static_cast<std::size_t>(n));
        address += static_cast<std::uint64_t>(n);
    }
    return std::string();
}

std::string LinkOf(const std::string& path) {
    char target[PATH_MAX] = {};
    const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// The path a call names by a folder's descriptor and a name at an address, whole.
std::string PathAt(pid_t pid, std::uint64_t folder, std::uint64_t name) {
    const std::string path = TextAt(pid, name);
    if (path.empty() || path[0] == '/') return path;
    const int fd = static_cast<int>(folder);
    const std::string base = "/proc/" + std::to_string(pid) + (fd == AT_FDCWD ? "/cwd" : "/fd/" + std::to_string(fd));
    return LinkOf(base) + "/" + path;
}

// The files a held call changes.
std::vector<std::string> FilesOf(const seccomp_notif& call) {
    const pid_t pid = static_cast<pid_t>(call.pid);
    const auto& a = call.data.args;
    const std::uint64_t here = static_cast<std::uint64_t>(AT_FDCWD);
    switch (call.data.nr) {
    case __NR_openat:
    case __NR_unlinkat:
        return {PathAt(pid, a[0], a[1])};
    case __NR_linkat:
    case __NR_renameat:
    case __NR_renameat2:
        return {PathAt(pid, a[0], a[1]), PathAt(pid, a[2], a[3])};
#ifdef __NR_creat
    case __NR_open:
    case __NR_creat:
    case __NR_unlink:
        return {PathAt(pid, here, a[0])};
    case __NR_link:
    case __NR_rename:
        return {PathAt(pid, here, a[0]), PathAt(pid, here, a[1])};
#endif
    default:
        return {LinkOf("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(static_cast<int>(a[0])))};
    }
}

bool IsRename(int call) {
#ifdef __NR_rename
    if (call == __NR_rename) return true;
#endif
    return call == __NR_renameat || call == __NR_renameat2;
}

// Runs the game as StartProgram does, each of its system calls that changes a file of the profile
// folder named "Storage.xml*" (creates, empties, writes, links, renames or removes it) held until
// held(the round a kill there plays: the operations done, the saves completed and the profile
// the last left) returns. ended gets the whole run's saves and last profile saved, or the problem
// when the game cannot be held or started, or does not end within the limit.
void HoldFileOperations(const std::string& gameFolder, const std::string& home, const std::vector<std::string>& args,
                        const std::function<void(const KillRound&)>& held, KillRound& ended) {
    namespace fs = std::filesystem;
    const std::string folder = ProfileFolder(home);
    std::error_code error;
    const std::string profileFolder = fs::canonical(folder, error).string() + "/";
    std::vector<sock_filter> filter = FileCallFilter();
    sock_fprog program = {static_cast<unsigned short>(filter.size()), filter.data()};
    int sockets[2] = {-1, -1};
    if (error || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
        ended.problem = "cannot hold the game's file operations";
        return;
    }
    const pid_t pid = StartProgram(gameFolder, home, args, folder + "../stderr.txt", {},
                                   [&program, &sockets] { return HoldFileCalls(program, sockets[1]); });
    close(sockets[1]);
    const int listener = pid > 0 ? ReceiveListener(sockets[0]) : -1;
    close(sockets[0]);
    if (listener < 0) {
        if (pid > 0) waitpid(pid, nullptr, 0);
        ended.problem = pid > 0 ? "cannot hold the game's file operations (seccomp)" : "cannot start the game";
        return;
    }
    // A rename onto the profile is a save once the call after it comes, or the game has ended.
    bool saving = false;
    const auto saved = [&] {
        if (!saving) return;
        saving = false;
        ++ended.saves;
        const NeonProfile profile = ReadNeonProfile(ReadAll(folder + "Storage.xml"));
        if (profile.read) ended.lastSaved = profile;
    };
    int done = 0;
    bool hung = true;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(HANG_SECONDS);
    while (std::chrono::steady_clock::now() < giveUp) {
        pollfd p = {listener, POLLIN, 0};
        if (poll(&p, 1, 100) > 0 && (p.revents & POLLIN) != 0) {
            seccomp_notif call = {};
            if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) continue;
            const std::vector<std::string> files = FilesOf(call);
            bool ours = false;
            for (const std::string& file : files) {
                const std::size_t slash = file.rfind('/') + 1;
                ours = ours || (file.compare(slash, 11, "Storage.xml") == 0 &&
                                fs::weakly_canonical(file.substr(0, slash), error).string() + "/" == profileFolder);
            }
            if (ours) {
                saved();
                KillRound round = ended;
                round.killedAfter = done++;
                held(round);
                saving = IsRename(call.data.nr) && files[1].size() >= 12 &&
                         files[1].compare(files[1].size() - 12, 12, "/Storage.xml") == 0;
            }
            seccomp_notif_resp answer = {};
            answer.id = call.id;
            answer.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &answer);
            continue;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            hung = false;
            break;
        }
    }
    close(listener);
    if (hung) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        ended.problem = "the game did not end";
        return;
    }
    saved();
}

}  // namespace

int RunKillRounds(const std::string& gameFolder, const std::string& home, const std::vector<std::string>& args,
                  const std::vector<std::string>& restartArgs, const std::function<void(const KillRound&)>& check) {
    namespace fs = std::filesystem;
    const std::string folder = ProfileFolder(home);
    const std::string held = home + "kill-rounds/";
    // The profile folder as each operation found it (as a kill right after the one before left it).
    std::vector<KillRound> rounds;
    // The game's own end is the last round, killed after no operation.
    KillRound last;
    const auto hold = [&](const KillRound& round) {
        const std::string at = held + std::to_string(rounds.size());
        fs::create_directories(at);
        fs::copy(folder, at, fs::copy_options::recursive);
        rounds.push_back(round);
    };
    HoldFileOperations(gameFolder, home, args, hold, last);
    if (!last.problem.empty()) {
        check(last);
        return 0;
    }
    last.killedAfter = -1;
    rounds.push_back(last);
    const std::string ending = held + std::to_string(rounds.size() - 1);
    fs::create_directories(ending);
    fs::copy(folder, ending, fs::copy_options::recursive);
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        fs::remove_all(folder);
        fs::copy(held + std::to_string(i), folder, fs::copy_options::recursive);
        Restart(gameFolder, home, restartArgs, rounds[i]);
        check(rounds[i]);
    }
    fs::remove_all(held);
    return static_cast<int>(rounds.size());
}

}  // namespace testing_support
