#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/Object.h"
#include "core/ObjectSmartPointer.h"
#include "core/Pool.h"
#include "tests/core/Counted.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

using testing_support::LogCapture;

namespace {

struct Probe : public Interface {
    int setByConstructor;
    int unset;  // deliberately without an initialiser: the allocator's zero fill must show
    Probe() : setByConstructor(5) {}
};

}  // namespace

// A block no list holds comes from one run shared by every size, from its top down, so that memory
// is written in the order it is handed out (a run of its own for each size left most of each
// screen's huge pages unwritten); freed blocks go back to their size's list, last in, first out.
TEST(Pool, NewBlocksOfEverySizeComeFromOneRunAndFreedOnesFromTheirList) {
    const std::size_t size = 40;
    const std::size_t other = 56;
    // What the lists hold already is taken first, so that the blocks below come from the run.
    std::vector<std::pair<void*, std::size_t>> listed;
    for (const std::size_t each : {size, other}) {
        while (Pool::Heads()[each] != nullptr) listed.emplace_back(Pool::Allocate(each), each);
    }
    std::vector<void*> blocks;
    for (int i = 0; i < 65; ++i) {
        blocks.push_back(Pool::Allocate(size));
        blocks.push_back(Pool::Allocate(other));
    }
    // The highest address is handed out first, each block right below the one before (unless a
    // new run began between them).
    int adjacent = 0;
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        adjacent += static_cast<char*>(blocks[i - 1]) - static_cast<char*>(blocks[i]) ==
                            static_cast<std::ptrdiff_t>(i % 2 == 1 ? other : size)
                        ? 1
                        : 0;
    }
    EXPECT_GE(adjacent, static_cast<int>(blocks.size()) - 2);
    for (std::size_t i = 0; i < blocks.size(); ++i) Pool::Release(blocks[i], i % 2 == 0 ? size : other);
    // Last in, first out.
    EXPECT_EQ(Pool::Allocate(size), blocks[blocks.size() - 2]);
    Pool::Release(blocks[blocks.size() - 2], size);
    for (const auto& [block, bytes] : listed) Pool::Release(block, bytes);
}

// The pool's runs stay its own while the heap hands out and takes back memory of every size
// around them: blocks of several runs, each written with a pattern of its own, are whole after the
// heap gave out, written and took back blocks of 16 bytes to a megabyte, a run's size among them.
// A run given back to the heap while its blocks are in use shows here (optimised build, pool on).
TEST(Pool, ItsBlocksStayWholeWhileTheHeapHandsOutMemoryAroundThem) {
    const std::size_t size = 1000;
    std::vector<unsigned char*> blocks;
    std::vector<void*> heap;
    for (std::size_t taken = 0; taken < (2u << 20); taken += size) {
        auto* block = static_cast<unsigned char*>(Pool::Allocate(size));
        std::memset(block, static_cast<int>(blocks.size() % 251 + 1), size);
        blocks.push_back(block);
        if (blocks.size() % 64 == 0) heap.push_back(std::malloc(std::size_t{16} << (blocks.size() / 64 % 17)));
    }
    for (int round = 0; round < 2; ++round) {
        for (void*& block : heap) {
            std::free(block);
            block = nullptr;
        }
        for (std::size_t i = 0; i < heap.size(); ++i) {
            const std::size_t bytes = i % 3 == 0 ? 256u << 10 : std::size_t{16} << (i % 17);
            heap[i] = std::malloc(bytes);
            ASSERT_NE(heap[i], nullptr);
            std::memset(heap[i], 0, bytes);
        }
    }
    std::size_t changed = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        for (std::size_t at = 0; at < size; ++at) {
            if (blocks[i][at] != i % 251 + 1) {
                ++changed;
                break;
            }
        }
    }
    EXPECT_EQ(changed, 0u) << "of " << blocks.size() << " blocks";
    for (void* block : heap) std::free(block);
    for (unsigned char* block : blocks) Pool::Release(block, size);
}

TEST(Pool, BoundarySizes) {
    void* small = Pool::Allocate(1023);
    Pool::Release(small, 1023);
    EXPECT_EQ(Pool::Heads()[1023], small);
    EXPECT_EQ(Pool::Allocate(1023), small);
    Pool::Release(small, 1023);
    void* big = Pool::Allocate(1024);
    const unsigned char* bytes = static_cast<const unsigned char*>(big);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1023], 0);
    Pool::Release(big, 1024);
}

TEST(Pool, ReleasedBlockIsFilledThenReusedZeroed) {
    const std::size_t size = 48;
    unsigned char* block = static_cast<unsigned char*>(Pool::Allocate(size));
    std::memset(block, 0x11, size);
    Pool::Release(block, size);
    EXPECT_EQ(block[size - 1], 0xFE);  // past the free-list link
    unsigned char* again = static_cast<unsigned char*>(Pool::Allocate(size));
    ASSERT_EQ(again, block);
    for (std::size_t i = 0; i < size; ++i) ASSERT_EQ(again[i], 0) << i;
    Pool::Release(again, size);
}

TEST(Pool, TooSmallRequestIsReported) {
    LogCapture capture;
    void* block = Pool::Allocate(2);
    EXPECT_TRUE(capture.Failed("size-from-sizeof-void"));
    Pool::Release(block, sizeof(void*));
}

// Runs in the optimised build: an unset member of a reused block reads 0.
TEST(Pool, ObjectOnReusedBlockHasZeroedMembers) {
    Probe* first = new Probe;
    first->unset = 77;
    {
        ObjectSmartPointer<Probe> owner(first);
    }
    ObjectSmartPointer<Probe> second(new Probe);
    EXPECT_EQ(second->setByConstructor, 5);
    EXPECT_EQ(second->unset, 0);
}

TEST(ObjectRing, ObjectsAppearInCreationOrder) {
    ObjectSmartPointer<Probe> a(new Probe), b(new Probe), c(new Probe);
    const Object* pa = a.Get();
    const Object* pb = b.Get();
    const Object* pc = c.Get();
    EXPECT_EQ(Root().PrevObject(), pc);
    EXPECT_EQ(pc->PrevObject(), pb);
    EXPECT_EQ(pb->PrevObject(), pa);
    EXPECT_EQ(pa->NextObject(), pb);
    EXPECT_EQ(pc->NextObject(), &Root());
}

TEST(ObjectRing, LeakCheckReportsLiveObjectAndIsQuietWhenEmpty) {
    {
        LogCapture capture;
        Object::CheckAllDestroyed();
        EXPECT_EQ(capture.ErrorCount(), 0);
    }
    LogCapture capture;
    ObjectSmartPointer<Probe> leaked(new Probe);
    Object::CheckAllDestroyed();
    EXPECT_EQ(capture.ErrorCount(), 2);
    EXPECT_TRUE(capture.Failed("root-next-object-is-root"));
    EXPECT_TRUE(capture.Failed("root-prev-object-is-root"));
}

TEST(ObjectRing, RootIsItsOwnNeighbourWhenEmpty) {
    EXPECT_EQ(Root().NextObject(), &Root());
    EXPECT_EQ(Root().PrevObject(), &Root());
}

TEST(SmartPointer, CountsFollowCopiesAndLastReleaseDeletes) {
    int alive = 0;
    auto* p1 = new ObjectSmartPointer<Counted>(new Counted(&alive));
    LinkInfo* info = p1->GetLinkInfo();
    auto* p2 = new ObjectSmartPointer<Counted>(*p1);
    auto* p3 = new ObjectSmartPointer<Counted>(*p2);
    EXPECT_EQ(info->_hardLinkCount, 3);
    delete p1;
    EXPECT_EQ(info->_hardLinkCount, 2);
    delete p2;
    EXPECT_EQ(info->_hardLinkCount, 1);
    EXPECT_EQ(alive, 1);
    delete p3;
    EXPECT_EQ(alive, 0);
}

TEST(SmartPointer, WeakPointerOutlivesObject) {
    LogCapture capture;
    int alive = 0;
    ObjectWeakPointer<Counted> weak;
    LinkInfo* info = nullptr;
    {
        ObjectSmartPointer<Counted> hard(new Counted(&alive));
        weak = hard;
        info = weak.GetLinkInfo();
        EXPECT_EQ(info->_hardLinkCount, 1);
        EXPECT_EQ(info->_weakLinkCount, 1);
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(info->_hardLinkCount, -1);
    EXPECT_EQ(info->_weakLinkCount, 1);
    EXPECT_TRUE(weak != NULL);
    EXPECT_EQ(capture.ErrorCount(), 0);

    // A dead object is never reached: access is reported and refused, casts give empty pointers.
    EXPECT_THROW((void)weak->_alive, AssertionFailedException);
    EXPECT_TRUE(weak.Cast<Probe>() == NULL);
    EXPECT_FALSE(weak.InstanceOf<Counted>());
    EXPECT_TRUE(capture.Failed("info-hard-link-count-from-0"));
    ObjectWeakPointer<Counted> copy = weak;
    EXPECT_EQ(info->_weakLinkCount, 2);
    weak = nullptr;
    copy = nullptr;  // the last weak release frees the record (checked by ASan in the no-pool build)
}

TEST(SmartPointer, EmptyAccessReportsAndDoesNotCrash) {
    LogCapture capture;
    ObjectSmartPointer<Counted> empty;
    EXPECT_THROW((void)empty->_alive, AssertionFailedException);
    EXPECT_TRUE(capture.Failed("pointer-not-empty"));
    EXPECT_TRUE(empty.InstanceOf<Probe>());
    EXPECT_TRUE(empty.Cast<Probe>() == NULL);
    EXPECT_EQ(capture.ErrorCount(), 1);
}

TEST(SmartPointer, SecondAdoptionIsReported) {
    LogCapture capture;
    int alive = 0;
    Counted* raw = new Counted(&alive);
    ObjectSmartPointer<Counted> first(raw);
    {
        ObjectSmartPointer<Counted> second(raw);
        EXPECT_TRUE(capture.Contains("_info->_hardLinkCount == 0"));
    }
    EXPECT_EQ(alive, 1);
}

TEST(SmartPointer, AssignmentKeepsOrMovesCounts) {
    int aliveA = 0, aliveB = 0;
    ObjectSmartPointer<Counted> a(new Counted(&aliveA));
    ObjectSmartPointer<Counted> a2 = a;
    a = a2;  // same object: no change
    EXPECT_EQ(a.GetLinkInfo()->_hardLinkCount, 2);
    ObjectSmartPointer<Counted> b(new Counted(&aliveB));
    b = ObjectSmartPointer<Counted>();
    EXPECT_EQ(aliveB, 0);
    a = nullptr;
    a2 = nullptr;
    EXPECT_EQ(aliveA, 0);
}

TEST(SmartPointer, AssigningFromObjectOwnedByOldTargetIsSafe) {
    struct Holder : public Interface {
        ObjectSmartPointer<Holder> _child;
    };
    ObjectSmartPointer<Holder> parent(new Holder);
    parent->_child = ObjectSmartPointer<Holder>(new Holder);
    parent = parent->_child;  // the old target owns the new one
    EXPECT_TRUE(parent != NULL);
    EXPECT_EQ(parent.GetLinkInfo()->_hardLinkCount, 1);
}

TEST(SmartPointer, CastsAndTypeTests) {
    LogCapture capture;
    int alive = 0;
    ObjectSmartPointer<Interface> base(new Counted(&alive));
    ObjectSmartPointer<Interface> base2 = base;
    ObjectSmartPointer<Counted> derived = base.Cast<Counted>();
    EXPECT_EQ(derived.GetLinkInfo()->_hardLinkCount, 3);
    EXPECT_TRUE(base.InstanceOf<Counted>());
    EXPECT_FALSE(base.InstanceOf<Probe>());
    EXPECT_TRUE(base.Cast<Probe>() == NULL);
    EXPECT_TRUE(capture.Failed("pointer-object-given"));
    ObjectWeakPointer<Interface> weak = base;
    ObjectWeakPointer<Counted> weakDerived = weak.Cast<Counted>();
    EXPECT_EQ(weak.GetLinkInfo()->_weakLinkCount, 2);
    EXPECT_EQ(weakDerived.Get(), derived.Get());
}

TEST(SmartPointer, OnlyNullComparisonsAndAddressOrder) {
    LogCapture capture;
    ObjectSmartPointer<Probe> a(new Probe);
    Probe other;
    EXPECT_FALSE(a == &other);  // compared against NULL after the report
    EXPECT_TRUE(capture.Failed("second-is-null"));
    ObjectSmartPointer<Probe> empty;
    EXPECT_TRUE(empty < a);
    EXPECT_FALSE(a < empty);
}

namespace {
struct Used : public Interface {
    void AddReference() { ++_uses; }
    void RemoveReference() { --_uses; }
    int _uses = 0;
};
}  // namespace

TEST(UsingPointerTest, CountsUses) {
    ObjectSmartPointer<Used> a(new Used), b(new Used);
    {
        UsingPointer<Used> use(ObjectWeakPointer<Used>(a.Get()));
        EXPECT_EQ(a->_uses, 1);
        UsingPointer<Used> same(ObjectWeakPointer<Used>(a.Get()));
        EXPECT_EQ(a->_uses, 2);
        use = same;
        EXPECT_EQ(a->_uses, 2);
        UsingPointer<Used> other(ObjectWeakPointer<Used>(b.Get()));
        use = other;
        EXPECT_EQ(a->_uses, 1);
        EXPECT_EQ(b->_uses, 2);
        EXPECT_TRUE(use != NULL);
        EXPECT_EQ(use->_uses, 2);
    }
    EXPECT_EQ(a->_uses, 0);
    EXPECT_EQ(b->_uses, 0);
}
