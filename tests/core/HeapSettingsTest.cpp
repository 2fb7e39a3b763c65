// The memory policy of platform/shell/HeapSettings.h: each mechanism does what it is kept for, and
// MARIVEL_OFF switches it off. Among the core tests, which also run in the optimised build: the
// sanitised build's allocator takes no settings and places blocks its own way, so the cases on the
// heap are built only without it.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Sanitizer.h"
#include "platform/shell/HeapSettings.h"
#include "platform/shell/MechanismSwitch.h"
#include "tests/support/TestSupport.h"

namespace {

// MARIVEL_OFF set for the span of a test, and unset again.
class SwitchedOff {
public:
    explicit SwitchedOff(const char* value) { setenv("MARIVEL_OFF", value, 1); }
    ~SwitchedOff() { unsetenv("MARIVEL_OFF"); }
    SwitchedOff(const SwitchedOff&) = delete;
    SwitchedOff& operator=(const SwitchedOff&) = delete;
};

}  // namespace

TEST(HeapSettings, MechanismOffReadsTheNamesOfTheEnvironment) {
    const struct {
        const char* value;  // nullptr: unset
        const char* name;
        bool off;
    } cases[] = {
        {nullptr, "huge-pages", false},       {"", "huge-pages", false},
        {"huge-pages", "huge-pages", true},   {"heap-kept,huge-pages", "huge-pages", true},
        {"huge-pages,heap-kept", "heap-kept", true}, {"huge", "huge-pages", false},
        {"huge-pages-x", "huge-pages", false}, {",,huge-pages,", "huge-pages", true},
    };
    for (const auto& c : cases) {
        if (c.value != nullptr) {
            setenv("MARIVEL_OFF", c.value, 1);
        } else {
            unsetenv("MARIVEL_OFF");
        }
        EXPECT_EQ(MechanismOff(c.name), c.off) << (c.value ? c.value : "(unset)") << " / " << c.name;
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

}  // namespace

TEST(HeapSettings, TheNextBlockOfAnOfferedSizeLiesInHugePages) {
    if (testing_support::RanAgainWithoutHugePageHeap()) return;
    {
        // Blocks this large from the heap, not mapped on their own.
        const SwitchedOff none("none");
        ASSERT_TRUE(KeepHeapGrown());
    }
    const std::size_t bytes = 12u << 20;
    for (const bool off : {true, false}) {
        const SwitchedOff switched(off ? "huge-pages" : "none");
        OfferHugePagesFor(bytes);
        char* block = static_cast<char*>(std::malloc(bytes));
        ASSERT_NE(block, nullptr);
        // The block's middle lies in a whole huge page of the offered range. Freed before the look,
        // so that nothing the look allocates lies above it: the advice stays with the addresses,
        // and the next round finds the heap as this one did.
        const std::uintptr_t middle = reinterpret_cast<std::uintptr_t>(block) + bytes / 2;
        std::free(block);
        EXPECT_EQ(testing_support::AdvisedHugePages(middle), !off) << (off ? "switched off" : "on");
    }
    // The heap's range loses the advice again, so that the tests after this one (the pool's regions)
    // find no advice they did not give.
    const std::uintptr_t huge = 2u << 20;
    char* block = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(block, nullptr);
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(block) & ~(huge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + bytes + 2 * huge) & ~(huge - 1);
    std::free(block);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_NOHUGEPAGE);
}

TEST(HeapSettings, AFreedLargeBlockStaysForTheNextOneWithoutFaultingItInAgain) {
    const SwitchedOff none("none");
    ASSERT_TRUE(KeepHeapGrown());
    // Larger than any block freed before in this process: the library's own threshold, which a
    // freed mapping raises, maps it on its own and gives it back.
    const std::size_t bytes = 30u << 20;
    const long pages = static_cast<long>(bytes / static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    char* first = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(first, nullptr);
    std::memset(first, 1, bytes);
    std::free(first);
    char* second = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(second, nullptr);
    const long before = Faults();
    std::memset(second, 2, bytes);
    // A block mapped anew faults in every page; the kept one almost none.
    EXPECT_LT(Faults() - before, pages / 10);
    std::free(second);
}
#endif
