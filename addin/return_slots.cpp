#include "addin/return_slots.h"

#include <cstdlib>

#include "addin/addin_state.h"
#include "platform/win/thread_local_storage.h"

ReturnSlots* GetReturnSlots() {
    if (returnSlotIndex == TLS_OUT_OF_INDEXES) return nullptr;
    auto* slots = static_cast<ReturnSlots*>(TlsGetValue(returnSlotIndex));
    if (slots) return slots;
    slots = static_cast<ReturnSlots*>(std::calloc(1, sizeof(ReturnSlots)));
    if (!slots) return nullptr;
    if (!TlsSetValue(returnSlotIndex, slots)) {
        std::free(slots);
        return nullptr;
    }
    return slots;
}

void ReleaseCallingThreadReturnSlots() {
    if (returnSlotIndex == TLS_OUT_OF_INDEXES) return;
    std::free(TlsGetValue(returnSlotIndex));
    TlsSetValue(returnSlotIndex, nullptr);
}
