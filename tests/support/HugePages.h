#pragma once
// The transparent huge pages a process gets, as the memory tests and the scene benchmark judge
// them, read here from the kernel's files (/sys/kernel/mm/transparent_hugepage) and the process's
// own switch, which it inherits from its parent (PR_GET_THP_DISABLE: a service manager or a
// container may set it; the programs it starts get none either): the kernel's general mode, which
// the C library reads, that of the size a fault maps whole (counted in AnonHugePages), its own
// setting unless it inherits the general one. The game asks for none.
#include <sys/prctl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// A mode as its file marks it in brackets; NONE where there is no file, INHERIT where a size takes
// the general mode.
enum class HugePageMode { NONE, NEVER, MADVISE, ALWAYS, INHERIT, UNKNOWN };

inline HugePageMode ParseHugePageMode(const std::string& text) {
    if (text.empty()) return HugePageMode::NONE;
    if (text.find("[always]") != std::string::npos) return HugePageMode::ALWAYS;
    if (text.find("[madvise]") != std::string::npos) return HugePageMode::MADVISE;
    if (text.find("[never]") != std::string::npos) return HugePageMode::NEVER;
    if (text.find("[inherit]") != std::string::npos) return HugePageMode::INHERIT;
    return HugePageMode::UNKNOWN;
}

inline const char* HugePageModeName(HugePageMode mode) {
    switch (mode) {
        case HugePageMode::NONE: return "none";
        case HugePageMode::NEVER: return "never";
        case HugePageMode::MADVISE: return "madvise";
        case HugePageMode::ALWAYS: return "always";
        case HugePageMode::INHERIT: return "inherit";
        case HugePageMode::UNKNOWN: break;
    }
    return "unknown";
}

struct HugePageModes {
    HugePageMode general = HugePageMode::NONE;
    HugePageMode whole = HugePageMode::NONE;
    // What this process meets for the size: "never" where its own are switched off, "madvise"
    // where they are off except where asked for.
    HugePageMode process = HugePageMode::NONE;
    std::string text;
};

inline std::string TextOf(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The modes of the files' texts (the general one, that of the 2 MB size) for a process whose own
// switch (PR_GET_THP_DISABLE) is as given: 1 off, 3 off except where asked for.
inline HugePageModes Modes(const std::string& general, const std::string& whole, int disabled = 0) {
    HugePageModes modes;
    modes.general = ParseHugePageMode(general);
    if (modes.general == HugePageMode::INHERIT) modes.general = HugePageMode::UNKNOWN;
    const HugePageMode own = ParseHugePageMode(whole);
    modes.whole = own == HugePageMode::NONE || own == HugePageMode::INHERIT ? modes.general : own;
    modes.process = modes.whole;
    const bool given = modes.whole == HugePageMode::MADVISE || modes.whole == HugePageMode::ALWAYS;
    if (given && (disabled & 2) != 0) {
        modes.process = HugePageMode::MADVISE;
    } else if (given && (disabled & 1) != 0) {
        modes.process = HugePageMode::NEVER;
    }
    const auto line = [](std::string text) {
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    };
    modes.text = "\"" + line(general) + "\", of 2 MB \"" + line(whole) + "\", this process's " +
                 HugePageModeName(modes.process);
    return modes;
}

// This process's, as the kernel's files and its own switch give them.
inline HugePageModes KernelModes() {
    const std::string folder = "/sys/kernel/mm/transparent_hugepage/";
    const int disabled = prctl(PR_GET_THP_DISABLE, 0ul, 0ul, 0ul, 0ul);
    return Modes(TextOf(folder + "enabled"), TextOf(folder + "hugepages-2048kB/enabled"), disabled > 0 ? disabled : 0);
}

// Whether the C library's heap takes huge pages: where the process gets them for all memory, or
// where it gets them on advice, which the library gives its heap when the general mode is
// "madvise" and its tunable glibc.malloc.hugetlb is 1 (the last of the name counts; 2 and above ask
// for hugetlbfs pages, no transparent ones).
inline bool HeapInHugePages(const HugePageModes& modes, const std::string& tunables) {
    if (modes.process == HugePageMode::ALWAYS) return true;
    if (modes.process != HugePageMode::MADVISE || modes.general != HugePageMode::MADVISE) return false;
    const std::string name = "glibc.malloc.hugetlb=";
    unsigned long hugetlb = 0;
    std::istringstream entries(tunables);
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        if (entry.compare(0, name.size(), name) == 0) hugetlb = std::strtoul(entry.c_str() + name.size(), nullptr, 0);
    }
    return hugetlb == 1;
}

// Whether this process (and a program it starts) gets huge pages where it asks for them (madvise).
inline bool HugePagesOnRequest(const HugePageModes& modes) {
    return modes.process == HugePageMode::MADVISE || modes.process == HugePageMode::ALWAYS;
}

// While it lives, the programs this process starts (which inherit it) get huge pages only where they
// ask for them, as under "madvise", the common default, where the kernel's mode is "always":
// PR_SET_THP_DISABLE with PR_THP_DISABLE_EXCEPT_ADVISED (Linux 6.18). Told by Active() and How().
// Where this process's own are off already, it leaves them so.
class HugePagesOnlyOnRequest {
public:
    HugePagesOnlyOnRequest() {
        if (KernelModes().process != HugePageMode::ALWAYS) return;
        active_ = prctl(PR_SET_THP_DISABLE, 1ul, EXCEPT_ADVISED, 0ul, 0ul) == 0;
        how_ = active_ ? "every program with huge pages off except where it asks (PR_SET_THP_DISABLE, except advised)"
                       : "this kernel cannot switch them off except where a program asks: as under always";
    }
    ~HugePagesOnlyOnRequest() {
        if (active_) prctl(PR_SET_THP_DISABLE, 0ul, 0ul, 0ul, 0ul);
    }
    HugePagesOnlyOnRequest(const HugePagesOnlyOnRequest&) = delete;
    HugePagesOnlyOnRequest& operator=(const HugePagesOnlyOnRequest&) = delete;

    bool Active() const { return active_; }
    const std::string& How() const { return how_; }

private:
    static constexpr unsigned long EXCEPT_ADVISED = 1ul << 1;
    bool active_ = false;
    std::string how_ = "as the kernel gives them";
};

}  // namespace testing_support
