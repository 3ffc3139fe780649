#include "addin/diagnostics.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>

#include "addin/addin_state.h"
#include "addin/return_slots.h"
#include "addin/xl_oper_pair.h"
#include "platform/win/clock.h"
#include "platform/win/thread_id.h"

namespace {

// Seconds since local midnight / 86400: the time part of an Excel date serial.
double TimeOfDay() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return (now.wHour * 3600 + now.wMinute * 60 + now.wSecond) / 86400.0;
}

double LowAddressBits(const void* address) {
    return static_cast<double>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address)));
}

// Milliseconds of wall time since the process started: what the Windows runtime's clock counts
// (the POSIX clock counts processor time in microseconds instead).
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

int MillisecondClock() {
    auto elapsed = std::chrono::steady_clock::now() - processStart;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

bool timeFirstCall = true;
int timeBaseClock = 0;
double timeBase = 0.0;

}  // namespace

extern "C" LPXLOPER ThreadSafeFunction(LPXLOPER, LPXLOPER argument) {
    XlOperPair value(argument);
    double thread = GetCurrentThreadId();
    double started = TimeOfDay();
    value.AsInt();  // may call back into Excel to coerce
    double read = TimeOfDay();
    XlOperPair answer(thread, started, read, 0.0);
    LPXLOPER slot = answer.ReturnXloper();
    if (!slot) return &xlValueError;
    if ((slot->xltype & xltypeMulti) && slot->val.array.lparray) {
        slot->val.array.lparray[3].xltype = xltypeNum;
        slot->val.array.lparray[3].val.num = LowAddressBits(slot);
    }
    return slot;
}

extern "C" LPXLOPER ThreadUnsafeFunction(LPXLOPER ignored, LPXLOPER argument) {
    return ThreadSafeFunction(ignored, argument);
}

extern "C" LPXLOPER12 ThreadSafeFunction12(LPXLOPER12, LPXLOPER12 argument) {
    if (!argument || argument->xltype != xltypeNum) return &xlNumError12;
    ReturnSlots* slots = GetReturnSlots();
    if (!slots) return &xlValueError12;
    auto* elements = static_cast<XLOPER12*>(std::calloc(4, sizeof(XLOPER12)));
    if (!elements) return &xlValueError12;
    XLOPER12& slot = slots->oper12Slot;
    double now = TimeOfDay();
    const double values[4] = {static_cast<double>(GetCurrentThreadId()), now, now, LowAddressBits(&slot)};
    for (int i = 0; i < 4; ++i) {
        elements[i].xltype = xltypeNum;
        elements[i].val.num = values[i];
    }
    slot.xltype = xltypeMulti | xlbitDLLFree;
    slot.val.array.lparray = elements;
    slot.val.array.rows = 1;
    slot.val.array.columns = 4;
    return &slot;
}

extern "C" LPXLOPER12 ThreadUnsafeFunction12(LPXLOPER12 ignored, LPXLOPER12 argument) {
    return ThreadSafeFunction12(ignored, argument);
}

extern "C" double get_system_time_C() { return TimeOfDay(); }

extern "C" double get_time_C() {
    if (timeFirstCall) {
        // Synchronise once with the turn of a second, then count in hundredths from there.
        SYSTEMTIME start;
        GetLocalTime(&start);
        SYSTEMTIME now = start;
        while (now.wSecond == start.wSecond) GetLocalTime(&now);
        timeBaseClock = (MillisecondClock() + 5) / 10;
        timeBase = (now.wHour * 3600 + now.wMinute * 60 + now.wSecond) / 86400.0;
        timeFirstCall = false;
        return timeBase;
    }
    return ((MillisecondClock() + 5) / 10 - timeBaseClock) / 8640000.0 + timeBase;
}

extern "C" int get_clock() { return MillisecondClock(); }

extern "C" const char* oper_type_str(LPXLOPER value) {
    if (!value) return nullptr;
    switch (value->xltype) {
        case xltypeNum:
            return "0x0001 xltypeNum";
        case xltypeStr:
            return "0x0002 xltypeStr";
        case xltypeBool:
            return "0x0004 xltypeBool";
        case xltypeErr:
            return "0x0010 xltypeErr";
        case xltypeMulti:
            return "0x0040 xltypeMulti";
        case xltypeMissing:
            return "0x0080 xltypeMissing";
        case xltypeNil:
            return "0x0100 xltypeNil";
        default:
            return "Unexpected type";
    }
}

extern "C" const char* xloper_type_str(LPXLOPER value) {
    if (!value) return nullptr;
    switch (value->xltype) {
        case xltypeRef:
            return "0x0008 xltypeRef";
        case xltypeSRef:
            return "0x0400 xltypeSRef";
        default:
            return oper_type_str(value);
    }
}
