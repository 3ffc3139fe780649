#pragma once
// The per-thread return block: where a value handed back to Excel lives until Excel has copied
// it. One zero-initialised block per thread that has returned a value, reached through the
// thread-local index returnSlotIndex; reused by every later return on that thread.

#include "platform/excel/xlcall.h"

struct ReturnSlots {
    XLOPER operSlot;
    XLOPER12 oper12Slot;
};

// The calling thread's block, made on its first return; null when none can be had.
ReturnSlots* GetReturnSlots();
// Frees the block of every thread, ended or not (when the library gives its index back, after
// which no thread reaches its block any more).
void ReleaseAllReturnSlots();
