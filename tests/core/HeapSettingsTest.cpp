// The memory policy of platform/shell/HeapSettings.h: each mechanism does what it is kept for, and
// MARIVEL_OFF switches it off. Among the core tests, which also run in the optimised build: the
// sanitised build's allocator takes no settings and places blocks its own way, so the cases on the
// heap are built only without it.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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
    EXPECT_GT(anew.faults, anew.pages * 9 / 10);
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
// The pool's chunks come from the heap: a block the heap keeps after it was freed (what an old
// screen gave back) serves the pool's next objects, which write to it without a page fault. With
// MARIVEL_OFF "pool-in-heap" chunks are cut from mappings of their own, faulted in page by page.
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

TEST(HeapSettings, ThePoolsNewChunksTakeWhatTheHeapKeptUnlessSwitchedOff) {
    const SwitchedOff none("");
    ASSERT_TRUE(KeepHeapGrown());
    // The chunk's rest, and the pages of the heap block that first met other blocks, may be new.
    EXPECT_LT(PoolFaultsAfterAFreedHeapBlock(), PagesOf(1u << 20) / 2);
    EXPECT_TRUE(testing_support::PassesAlone("HeapSettings.DISABLED_SwitchedOffThePoolsChunksAreFaultedInAnew",
                                             {"MARIVEL_OFF=pool-in-heap", "GLIBC_TUNABLES="}));
}

// Run by the case above with MARIVEL_OFF=pool-in-heap.
TEST(HeapSettings, DISABLED_SwitchedOffThePoolsChunksAreFaultedInAnew) {
    ASSERT_TRUE(KeepHeapGrown());
    EXPECT_GT(PoolFaultsAfterAFreedHeapBlock(), PagesOf(3u << 20) * 9 / 10);
}

namespace {

constexpr std::size_t HUGE_PAGE = 2u << 20;

// Where the kernel gives huge pages on request ("madvise", "always").
bool HugePagesOnRequest() { return testing_support::HugePagesOnRequest(testing_support::KernelModes()); }

// The faults of a heap block of a huge page and a half taken while a screen is made and written
// whole; the rest of its last huge page, once the screen's entry is over, given back or not.
struct ScreenBlock {
    long faults = 0;
    bool restGivenBack = false;
};
ScreenBlock HeapBlockOfAScreen() {
    ScreenBlock result;
    StartHugeHeap();
    EXPECT_TRUE(GrowHeapInHugePages()) << "a screen's making begins";
    EXPECT_FALSE(GrowHeapInHugePages()) << "and goes on";
    const std::size_t bytes = HUGE_PAGE + HUGE_PAGE / 2;
    char* const block = static_cast<char*>(std::malloc(bytes));
    const long before = Faults();
    std::memset(block, 1, bytes);
    result.faults = Faults() - before;
    EndHugeHeap();
    // Past the block and the heap's header after it, up to where the next huge page begins.
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(block) + bytes;
    char* const rest = block + bytes + 64;
    result.restGivenBack = GivenBack(rest, ((end + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1)) - end - 64);
    std::free(block);
    return result;
}

// A screen's memory made by `make` comes in huge pages where the kernel gives them on request: few
// faults, and the rest of the last huge page given back once the entry is over.
void ExpectInHugePages(ScreenBlock (*make)()) {
    ASSERT_TRUE(KeepHeapGrown());
    const ScreenBlock made = make();
    if (!HugePagesOnRequest()) {
        std::printf("the kernel gives no huge pages on request (%s)\n", testing_support::KernelModes().text.c_str());
        return;
    }
    EXPECT_LT(made.faults, PagesOf(HUGE_PAGE) / 10);
    EXPECT_TRUE(made.restGivenBack);
}

// Switched off, every page of it faults.
void ExpectInSmallPages(ScreenBlock (*make)()) {
    ASSERT_TRUE(KeepHeapGrown());
    EXPECT_GT(make().faults, PagesOf(HUGE_PAGE + HUGE_PAGE / 2) * 9 / 10);
}

// The case of each way, each in a process of its own: blocks the cases before freed (and shared
// with the programs they started, so that a write faults again) would serve it.
void ExpectBothWaysAlone(const std::string& on, const std::string& off, const std::string& switchedOff) {
    EXPECT_TRUE(testing_support::PassesAlone("HeapSettings.DISABLED_" + on, {"MARIVEL_OFF=", "GLIBC_TUNABLES="}));
    EXPECT_TRUE(testing_support::PassesAlone("HeapSettings.DISABLED_" + off,
                                             {"MARIVEL_OFF=" + switchedOff, "GLIBC_TUNABLES="}));
}

}  // namespace

// While a screen is made, the heap's new memory comes in huge pages where the kernel gives them on
// request: a block written whole faults a few times, 2 MB at a time; once the entry is over, what
// the last huge page holds past the blocks goes back. Switched off ("heap-huge"), every page faults.
TEST(HeapSettings, WhileAScreenIsMadeTheHeapsNewMemoryComesInHugePages) {
    ExpectBothWaysAlone("AScreensHeapMemoryComesInHugePages", "SwitchedOffAScreensHeapMemoryComesInSmallPages",
                        "heap-huge");
}

// Run by the case above, and with MARIVEL_OFF=heap-huge.
TEST(HeapSettings, DISABLED_AScreensHeapMemoryComesInHugePages) { ExpectInHugePages(HeapBlockOfAScreen); }
TEST(HeapSettings, DISABLED_SwitchedOffAScreensHeapMemoryComesInSmallPages) { ExpectInSmallPages(HeapBlockOfAScreen); }

namespace {

// The faults of a huge page and a half of pool blocks made while a screen's objects are, and whether
// the part of their last region no block took went back once the screen's entry was over.
ScreenBlock PoolBlocksOfAScreen() {
    ScreenBlock result;
    StartHugeHeap();
    Pool::GrowInHugePages(true);
    const std::size_t size = 1000;
    std::vector<void*> blocks;
    const long before = Faults();
    for (std::size_t taken = 0; taken < HUGE_PAGE + HUGE_PAGE / 2; taken += size) blocks.push_back(Pool::Allocate(size));
    result.faults = Faults() - before;
    Pool::EndHugePages();
    // Blocks come from a region's top down: below the last one, nothing was taken.
    char* const last = static_cast<char*>(blocks.back());
    char* const region = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(last) & ~(HUGE_PAGE - 1));
    result.restGivenBack = GivenBack(region, static_cast<std::size_t>(last - region));
    for (void* block : blocks) Pool::Release(block, size);
    return result;
}

}  // namespace

// While a screen's objects are made, the pool's new blocks come from regions of its own in huge
// pages where the kernel gives them on request: a huge page and a half of them fault a few times;
// once the entry is over, the part of the last region no block took goes back. Switched off
// ("pool-huge"), they come from the heap in small pages.
TEST(HeapSettings, WhileAScreensObjectsAreMadeThePoolsNewBlocksComeInHugePages) {
    ExpectBothWaysAlone("AScreensPoolBlocksComeInHugePages", "SwitchedOffAScreensPoolBlocksComeInSmallPages",
                        "pool-huge,heap-huge");
}

// Run by the case above, and with MARIVEL_OFF=pool-huge,heap-huge.
TEST(HeapSettings, DISABLED_AScreensPoolBlocksComeInHugePages) { ExpectInHugePages(PoolBlocksOfAScreen); }
TEST(HeapSettings, DISABLED_SwitchedOffAScreensPoolBlocksComeInSmallPages) { ExpectInSmallPages(PoolBlocksOfAScreen); }
#endif
