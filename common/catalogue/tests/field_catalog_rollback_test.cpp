// A catalogue whose construction runs out of memory leaves nothing behind and passes the failure
// on. Every allocation of this test program goes through the counting operator new below, which
// can be told to fail the n-th allocation from now.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "common/catalogue/field_catalog.h"

namespace {

std::atomic<long> gAllocationsBeforeFailure{-1};  // -1: never fail
std::atomic<long> gLiveAllocations{0};

void* Allocate(std::size_t size) {
    long left = gAllocationsBeforeFailure.load();
    if (left >= 0) {
        if (left == 0) throw std::bad_alloc();
        gAllocationsBeforeFailure = left - 1;
    }
    void* block = std::malloc(size ? size : 1);
    if (!block) throw std::bad_alloc();
    ++gLiveAllocations;
    return block;
}

void Release(void* block) noexcept {
    if (!block) return;
    --gLiveAllocations;
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }

namespace {

TEST(FieldCatalogRollbackTest, FailureAtAnyAllocationLeavesNothingBehind) {
    // A first catalogue brings every lazily made static of the text layer into being.
    { auto warmUp = std::make_unique<CFieldCatalog>(); }

    long failures = 0;
    for (long failAt = 0;; ++failAt) {
        long liveBefore = gLiveAllocations.load();
        bool failed = false;
        gAllocationsBeforeFailure = failAt;
        try {
            auto catalog = std::make_unique<CFieldCatalog>();
            gAllocationsBeforeFailure = -1;
            EXPECT_EQ(catalog->GetFamilyEntryCount(), 74);
            EXPECT_EQ(catalog->GetIdMapCount(), 231);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        gAllocationsBeforeFailure = -1;
        EXPECT_EQ(gLiveAllocations.load(), liveBefore) << "allocation " << failAt << " failed";
        if (!failed) break;
        ++failures;
    }
    // The catalogue object, 74 families with their texts and slots, and the members' map keys.
    EXPECT_GT(failures, 74 * 3 + 231);
}

TEST(FieldCatalogRollbackTest, PlainEntryCopyFailureLeavesNothingBehind) {
    long liveBefore = gLiveAllocations.load();
    gAllocationsBeforeFailure = 0;
    EXPECT_THROW(CFx(100, 0, L"jovPrice", L"Last Price", L"Last Price", L"D", 3, 1, 102, 3), std::bad_alloc);
    gAllocationsBeforeFailure = 1;  // the texts' copy succeeds, lower-casing the name fails
    EXPECT_THROW(CFx(100, 0, L"jovPrice", L"Last Price", L"Last Price", L"D", 3, 1, 102, 3), std::bad_alloc);
    gAllocationsBeforeFailure = -1;
    EXPECT_EQ(gLiveAllocations.load(), liveBefore);
}

}  // namespace
