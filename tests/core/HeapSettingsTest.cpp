// The memory policy of platform/shell/HeapSettings.h: each mechanism does what it is kept for, and
// MARIVEL_OFF switches it off. Among the core tests, which also run in the optimised build: the
// sanitised build's allocator takes no settings and places blocks its own way, so the cases on the
// heap are built only without it.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/Pool.h"
#include "platform/Sanitizer.h"
#include "platform/shell/HeapSettings.h"
#include "platform/shell/MechanismSwitch.h"
#include "tests/support/HugePages.h"
#include "tests/support/TestSupport.h"

using testing_support::SwitchedOff;

// The names of the one list, separated by commas; a name that is no mechanism's is told once on the
// standard error stream, naming them all, however often it is read.
TEST(HeapSettings, MechanismOffReadsTheNamesOfTheEnvironmentAndTellsAnUnknownOneOnce) {
    const struct {
        const char* value;  // nullptr: unset
        Mechanism mechanism;
        bool off;
        const char* told;  // what the first read tells, "" for nothing
    } cases[] = {
        {nullptr, Mechanism::DECODE_AHEAD, false, ""},
        {"", Mechanism::DECODE_AHEAD, false, ""},
        {"decode-ahead", Mechanism::DECODE_AHEAD, true, ""},
        {"heap-kept,decode-ahead", Mechanism::DECODE_AHEAD, true, ""},
        {"decode-ahead,heap-kept", Mechanism::HEAP_KEPT, true, ""},
        {",,decode-ahead,", Mechanism::DECODE_AHEAD, true, ""},
        {"decode", Mechanism::DECODE_AHEAD, false, "decode"},
        {"decode-ahead-x", Mechanism::DECODE_AHEAD, false, "decode-ahead-x"},
        {"texel-centers,heap-trim", Mechanism::TEXEL_CENTRES, false, "texel-centers"},
        {"texel-centers,heap-trim", Mechanism::HEAP_TRIM, true, ""},
        {"heap-trim,texel-centers", Mechanism::HEAP_TRIM, true, ""},
    };
    std::string names;
    for (const char* name : MECHANISM_NAMES) names += (names.empty() ? "" : ", ") + std::string(name);
    for (const auto& c : cases) {
        const std::string value = c.value != nullptr ? c.value : "(unset)";
        if (c.value != nullptr) {
            setenv("MARIVEL_OFF", c.value, 1);
        } else {
            unsetenv("MARIVEL_OFF");
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(MechanismOff(c.mechanism), c.off) << value << " / " << MECHANISM_NAMES[static_cast<int>(c.mechanism)];
        EXPECT_EQ(MechanismOff(c.mechanism), c.off) << value << " read again";
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(*c.told == '\0' ? std::string()
                                  : "Marivel: MARIVEL_OFF names \"" + std::string(c.told) +
                                        "\", which is no mechanism (they are " + names + ")\n",
                  told)
            << value;
    }
    unsetenv("MARIVEL_OFF");
}

#ifndef MARIVEL_ASAN
namespace {

long Faults() {
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The whole pages of [at, at + bytes).
struct WholePages {
    WholePages(const char* at, std::size_t bytes) {
        const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(at);
        begin = (first + page - 1) & ~(page - 1);
        end = (first + bytes) & ~(page - 1);
    }
    void* Begin() const { return reinterpret_cast<void*>(begin); }
    std::size_t Bytes() const { return end - begin; }

    std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// Whether every whole page of [at, at + bytes) is resident (all), or none is.
bool Resident(const char* at, std::size_t bytes, bool all) {
    const WholePages whole(at, bytes);
    std::string pages(whole.Bytes() / whole.page, '\0');
    if (mincore(whole.Begin(), whole.Bytes(), reinterpret_cast<unsigned char*>(pages.data())) != 0) return false;
    for (const char p : pages) {
        if (((p & 1) != 0) != all) return false;
    }
    return true;
}

// Whether the pages of [at, at + bytes) went back to the system: none of them resident, or no longer
// mapped.
bool GivenBack(const char* at, std::size_t bytes) {
    const WholePages whole(at, bytes);
    std::string pages(whole.Bytes() / whole.page, '\0');
    if (mincore(whole.Begin(), whole.Bytes(), reinterpret_cast<unsigned char*>(pages.data())) != 0) return errno == ENOMEM;
    return Resident(at, bytes, false);
}

}  // namespace

// The page faults of writing a large block after one as large was freed, and the block's pages.
// Larger than any block freed before in this process: the library's own threshold, which a freed
// mapping raises, maps it on its own and gives it back.
struct LargeBlockFaults {
    long faults = 0;
    long pages = 0;
};
LargeBlockFaults FaultsOfALargeBlockAfterAFreedOne() {
    const std::size_t bytes = 30u << 20;
    char* first = static_cast<char*>(std::malloc(bytes));
    std::memset(first, 1, bytes);
    std::free(first);
    char* second = static_cast<char*>(std::malloc(bytes));
    const long before = Faults();
    std::memset(second, 2, bytes);
    const long faults = Faults() - before;
    std::free(second);
    return {faults, static_cast<long>(bytes / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)))};
}

TEST(HeapSettings, AFreedLargeBlockStaysForTheNextOneWithoutFaultingItInAgain) {
    const SwitchedOff none("");
    ASSERT_TRUE(KeepHeapGrown());
    // A block mapped anew faults in every page; the kept one almost none.
    const LargeBlockFaults kept = FaultsOfALargeBlockAfterAFreedOne();
    EXPECT_LT(kept.faults, kept.pages / 10);
    // Switched off, in a process of its own (the library keeps its settings to the end of the
    // process), with the library's own heap in small pages.
    EXPECT_TRUE(testing_support::PassesAlone("HeapSettings.DISABLED_SwitchedOffTheNextLargeBlockIsFaultedInAnew",
                                             {"MARIVEL_OFF=heap-kept", "GLIBC_TUNABLES="}));
}

// Run by the case above with MARIVEL_OFF=heap-kept.
TEST(HeapSettings, DISABLED_SwitchedOffTheNextLargeBlockIsFaultedInAnew) {
    EXPECT_FALSE(KeepHeapGrown());
    const LargeBlockFaults anew = FaultsOfALargeBlockAfterAFreedOne();
    // Where every mapping comes in huge pages ("always"), one fault maps a huge page.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const bool always = testing_support::KernelModes().process == testing_support::HugePageMode::ALWAYS;
    const long perFault = always ? static_cast<long>((std::size_t{2} << 20) / page) : 1;
    EXPECT_GT(anew.faults, anew.pages / perFault * 9 / 10);
}

// The heap's free pages go back to the system when it is given back, and stay with MARIVEL_OFF
// "heap-trim".
TEST(HeapSettings, GivenBackTheHeapsFreePagesGoUnlessSwitchedOff) {
    const SwitchedOff none("");
    ASSERT_TRUE(KeepHeapGrown());
    const std::size_t bytes = 8u << 20;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (const bool off : {true, false}) {
        char* block = static_cast<char*>(std::malloc(bytes));
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, bytes);
        std::free(block);
        {
            const SwitchedOff switched(off ? "heap-trim" : "");
            GiveBackFreeHeap();
        }
        // The free block's first and last pages hold the library's own records.
        if (off) {
            EXPECT_TRUE(Resident(block + page, bytes - 2 * page, true)) << "switched off";
        } else {
            EXPECT_TRUE(GivenBack(block + page, bytes - 2 * page));
        }
    }
}
// The pool's runs come from the heap: a block the heap keeps after it was freed (what an old
// screen gave back) serves the pool's next objects, which write to it without a page fault.
long PoolFaultsAfterAFreedHeapBlock() {
    const std::size_t bytes = 4u << 20;
    char* freed = static_cast<char*>(std::malloc(bytes));
    std::memset(freed, 1, bytes);
    std::free(freed);
    // Objects of a size nothing else takes, 3 MB of them: the rest of the size's chunk, then new
    // chunks.
    const std::size_t size = 1000;
    std::vector<void*> blocks;
    const long before = Faults();
    for (std::size_t taken = 0; taken < (3u << 20); taken += size) blocks.push_back(Pool::Allocate(size));
    const long faults = Faults() - before;
    for (void* block : blocks) Pool::Release(block, size);
    return faults;
}

long PagesOf(std::size_t bytes) { return static_cast<long>(bytes / static_cast<std::size_t>(sysconf(_SC_PAGESIZE))); }

TEST(HeapSettings, ThePoolsNewRunsTakeWhatTheHeapKept) {
    const SwitchedOff none("");
    ASSERT_TRUE(KeepHeapGrown());
    // The run's rest, and the pages of the heap block that first met other blocks, may be new.
    EXPECT_LT(PoolFaultsAfterAFreedHeapBlock(), PagesOf(1u << 20) / 2);
}

// ---- memory made resident ahead

namespace {

// The case run alone twice: as the kernel gives this process huge pages, and as a program whose
// parent switched them off (PR_SET_THP_DISABLE, inherited), with the environment given.
void ExpectAloneAsGivenAndSwitchedOff(const std::string& test, const std::vector<std::string>& env) {
    EXPECT_TRUE(testing_support::PassesAlone("HeapSettings.DISABLED_" + test, env)) << "as the kernel gives them";
    const int before = prctl(PR_GET_THP_DISABLE, 0ul, 0ul, 0ul, 0ul);
    ASSERT_EQ(prctl(PR_SET_THP_DISABLE, 1ul, 0ul, 0ul, 0ul), 0);
    EXPECT_TRUE(testing_support::PassesAlone("HeapSettings.DISABLED_" + test, env)) << "from a parent that switched them off";
    prctl(PR_SET_THP_DISABLE, before > 0 ? 1ul : 0ul, before > 1 ? static_cast<unsigned long>(before & 2) : 0ul, 0ul,
          0ul);
}

// The case run alone as above with every mechanism on, and once more with the named ones off.
void ExpectAloneOnAndSwitchedOff(const std::string& test, const std::string& off) {
    ExpectAloneAsGivenAndSwitchedOff(test, {"MARIVEL_OFF=", "GLIBC_TUNABLES="});
    EXPECT_TRUE(
        testing_support::PassesAlone("HeapSettings.DISABLED_" + test, {"MARIVEL_OFF=" + off, "GLIBC_TUNABLES="}))
        << "with " << off << " off";
}

// The bytes of the pool's newest run not handed out yet.
std::size_t RunLeft() {
    const Pool::Detail::Unused& unused = Pool::Detail::unused;
    return static_cast<std::size_t>(unused.end - unused.begin);
}

// Blocks of the size taken from the pool until one is the first of a new run: more of it left than
// of the run before. The new run's first bytes are Pool::Detail::unused.begin.
std::vector<void*> TakeUntilANewRun(std::size_t size) {
    std::vector<void*> blocks;
    for (std::size_t left = RunLeft();;) {
        blocks.push_back(Pool::Allocate(size));
        const std::size_t now = RunLeft();
        if (now > left) return blocks;
        left = now;
    }
}

void ReleaseAll(const std::vector<void*>& blocks, std::size_t size) {
    for (void* block : blocks) Pool::Release(block, size);
}

// Whether the rest of a new run is resident right after its first block is taken (in a process of
// its own, whose heap hands the run out of memory never touched).
bool ANewRunIsResidentAtOnce() {
    const std::size_t size = 1000;
    const std::vector<void*> blocks = TakeUntilANewRun(size);
    const char* const rest = Pool::Detail::unused.begin;
    const bool resident = Resident(rest, RunLeft(), true);
    EXPECT_TRUE(resident || Resident(rest, RunLeft(), false)) << "a run partly resident";
    ReleaseAll(blocks, size);
    return resident;
}

}  // namespace

// The pool's new runs are made resident in one call as they are taken: the blocks of a screen find
// their memory there instead of a page fault a page. Switched off ("pool-ahead"), a run's pages
// come as its blocks are written. Whatever the huge page modes, and from a parent that switched
// them off.
TEST(HeapSettings, ThePoolsNewRunsAreResidentAtOnce) {
    ExpectAloneOnAndSwitchedOff("ANewRunIsResidentAtOnce", "pool-ahead");
}

// Run by the case above.
TEST(HeapSettings, DISABLED_ANewRunIsResidentAtOnce) {
    ASSERT_TRUE(KeepHeapGrown());
    char probe[1];
    const bool kernelMakesResident = MakeResident(probe, sizeof probe);
    EXPECT_EQ(ANewRunIsResidentAtOnce(), kernelMakesResident && !MechanismOff(Mechanism::POOL_AHEAD));
}

namespace {

// A block of the other thread: its bytes all its own pattern.
struct Held {
    unsigned char* bytes = nullptr;
    std::size_t size = 0;
    unsigned char pattern = 0;
};

bool Intact(const Held& held) {
    for (std::size_t i = 0; i < held.size; ++i) {
        if (held.bytes[i] != held.pattern) return false;
    }
    return true;
}

}  // namespace

// A second thread that shares the heap's one arena allocates, writes and checks its blocks while
// screens are entered: their objects from the pool, the memory of a page's growth made resident,
// written whole and freed for the driver. None of the other thread's blocks changes
// under it, and the heap stays whole, in 1,000 entries (counted, not timed).
TEST(HeapSettings, ASecondThreadOnTheHeapsArenaLosesNothingWhileScreensAreEntered) {
    EXPECT_TRUE(testing_support::PassesAlone("HeapSettings.DISABLED_ScreensEnteredBesideASecondThread",
                                             {"MARIVEL_OFF=", "GLIBC_TUNABLES=glibc.malloc.arena_max=1"}));
}

// Run by the case above with the heap's one arena.
TEST(HeapSettings, DISABLED_ScreensEnteredBesideASecondThread) {
    ASSERT_TRUE(KeepHeapGrown());
    std::atomic<bool> done{false};
    std::atomic<long> checked{0};
    std::atomic<long> changed{0};
    std::thread other([&] {
        std::minstd_rand random(5);
        std::vector<Held> held;
        unsigned char pattern = 0;
        while (!done || checked < 1000) {
            if (held.size() < 64) {
                // 16 bytes to a megabyte, most of them small: the top of the heap moves both ways.
                const std::size_t size = std::size_t{16} << (random() % 17);
                Held made{static_cast<unsigned char*>(std::malloc(size)), size, ++pattern};
                if (made.bytes == nullptr) continue;
                std::memset(made.bytes, made.pattern, size);
                held.push_back(made);
            } else {
                const std::size_t at = random() % held.size();
                if (!Intact(held[at])) ++changed;
                ++checked;
                std::free(held[at].bytes);
                held[at] = held.back();
                held.pop_back();
            }
        }
        for (const Held& h : held) {
            if (!Intact(h)) ++changed;
            std::free(h.bytes);
        }
    });
    int entries = 0;
    for (; entries < 1000; ++entries) {
        std::vector<std::pair<void*, std::size_t>> objects;
        for (std::size_t i = 0; i < 200; ++i) {
            const std::size_t size = 24 + (i * 40) % 900;
            objects.emplace_back(Pool::Allocate(size), size);
        }
        const std::size_t bytes = (std::size_t{6} << 20) + 4096 * static_cast<std::size_t>(entries % 7);
        char* const growth = static_cast<char*>(std::malloc(bytes));
        ASSERT_NE(growth, nullptr);
        MakeResident(growth, bytes);
        std::memset(growth, 1, bytes);
        std::free(growth);
        for (const auto& [block, size] : objects) Pool::Release(block, size);
    }
    done = true;
    other.join();
    EXPECT_EQ(entries, 1000);
    EXPECT_EQ(changed, 0) << "of " << checked << " blocks of the other thread checked";
}
#endif
