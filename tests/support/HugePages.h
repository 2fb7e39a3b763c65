#pragma once
// The kernel's transparent huge page modes, as the memory test and the scene benchmark read them:
// the general one, which the C library reads, and that of the size a fault maps whole (2 MB,
// counted in AnonHugePages), its own setting unless it inherits the general one.
#include <sys/prctl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// A mode a file tells: NONE where a file is missing (a kernel without them, or without a setting of
// each size), INHERIT where a size takes the general mode.
enum class HugePageMode { NONE, NEVER, MADVISE, ALWAYS, INHERIT, UNKNOWN };

// The mode a file marks in brackets ("always [madvise] never").
inline HugePageMode ParseHugePageMode(const std::string& text) {
    if (text.empty()) return HugePageMode::NONE;
    const struct {
        const char* mark;
        HugePageMode mode;
    } marks[] = {{"[always]", HugePageMode::ALWAYS},
                 {"[madvise]", HugePageMode::MADVISE},
                 {"[never]", HugePageMode::NEVER},
                 {"[inherit]", HugePageMode::INHERIT}};
    for (const auto& m : marks) {
        if (text.find(m.mark) != std::string::npos) return m.mode;
    }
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
    std::string text;
};

inline HugePageModes Modes(const std::string& general, const std::string& whole) {
    HugePageModes modes;
    modes.general = ParseHugePageMode(general);
    if (modes.general == HugePageMode::INHERIT) modes.general = HugePageMode::UNKNOWN;
    const HugePageMode own = ParseHugePageMode(whole);
    modes.whole = own == HugePageMode::NONE || own == HugePageMode::INHERIT ? modes.general : own;
    modes.text = "\"" + general + "\", of 2 MB \"" + whole + '"';
    return modes;
}

inline std::string FirstLineOf(const std::string& path) {
    std::ifstream file(path);
    std::string text;
    std::getline(file, text);
    return text;
}

inline HugePageModes KernelModes() {
    const std::string thp = "/sys/kernel/mm/transparent_hugepage/";
    const unsigned long wholeKb = std::strtoul(FirstLineOf(thp + "hpage_pmd_size").c_str(), nullptr, 10) / 1024;
    return Modes(FirstLineOf(thp + "enabled"),
                 FirstLineOf(thp + "hugepages-" + std::to_string(wholeKb) + "kB/enabled"));
}

// Whether the C library's heap takes huge pages: where the kernel gives them to all memory, or
// where it gives them on advice, which the library gives its heap when the general mode is
// "madvise" and its tunable glibc.malloc.hugetlb is 1 (the last of the name counts; 2 and above ask
// for hugetlbfs pages, no transparent ones).
inline bool HeapInHugePages(const HugePageModes& modes, const std::string& tunables) {
    if (modes.whole == HugePageMode::ALWAYS) return true;
    if (modes.whole != HugePageMode::MADVISE || modes.general != HugePageMode::MADVISE) return false;
    const std::string name = "glibc.malloc.hugetlb=";
    unsigned long hugetlb = 0;
    std::istringstream entries(tunables);
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        if (entry.compare(0, name.size(), name) == 0) hugetlb = std::strtoul(entry.c_str() + name.size(), nullptr, 0);
    }
    return hugetlb == 1;
}

// Whether a program gets huge pages where it asks for them (madvise): the kernel's mode for them is
// "madvise" or "always".
inline bool HugePagesOnRequest(const HugePageModes& modes) {
    return modes.whole == HugePageMode::MADVISE || modes.whole == HugePageMode::ALWAYS;
}

// While it lives, the programs this process starts (which inherit it) get huge pages only where they
// ask for them, as under "madvise", the common default, where the kernel's mode is "always":
// PR_SET_THP_DISABLE with PR_THP_DISABLE_EXCEPT_ADVISED (Linux 6.18). Told by Active() and How().
class HugePagesOnlyOnRequest {
public:
    HugePagesOnlyOnRequest() {
        if (KernelModes().whole != HugePageMode::ALWAYS) return;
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
