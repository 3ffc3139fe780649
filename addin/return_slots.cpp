#include "addin/return_slots.h"

#include <cstdlib>
#include <mutex>

#include "addin/addin_state.h"
#include "platform/win/thread_local_storage.h"

namespace {

// Every block made, whichever thread made it: a thread's storage is not cleared when the thread
// ends, so the library frees the blocks of ended threads itself when it gives its index back.
// Kept in plain globals, which nothing destroys at exit: the library may give its index back
// after the exit-time destructors have run.
struct MadeBlock {
    ReturnSlots slots;  // first, so that the block and its slots share one address
    MadeBlock* next;
};

std::mutex madeLock;
MadeBlock* madeBlocks = nullptr;

}  // namespace

ReturnSlots* GetReturnSlots() {
    if (returnSlotIndex == TLS_OUT_OF_INDEXES) return nullptr;
    auto* slots = static_cast<ReturnSlots*>(TlsGetValue(returnSlotIndex));
    if (slots) return slots;
    auto* block = static_cast<MadeBlock*>(std::calloc(1, sizeof(MadeBlock)));
    if (!block) return nullptr;
    if (!TlsSetValue(returnSlotIndex, &block->slots)) {
        std::free(block);
        return nullptr;
    }
    std::lock_guard guard(madeLock);
    block->next = madeBlocks;
    madeBlocks = block;
    return &block->slots;
}

void ReleaseAllReturnSlots() {
    if (returnSlotIndex != TLS_OUT_OF_INDEXES) TlsSetValue(returnSlotIndex, nullptr);
    std::lock_guard guard(madeLock);
    while (MadeBlock* block = madeBlocks) {
        madeBlocks = block->next;
        std::free(block);
    }
}
