#pragma once
// The diagnostic exports, not registered by the library itself: two pairs of threading
// diagnostics that tell which thread Excel called and where that thread's return slot lies,
// three clock functions, and two functions that name an XLOPER type.

#include "platform/excel/xlcall.h"

extern "C" {
// A one-row array: thread id, time of day at the start, time of day after the argument was read,
// low 32 bits of the address of the return slot that holds the answer.
LPXLOPER ThreadSafeFunction(LPXLOPER ignored, LPXLOPER argument);
LPXLOPER ThreadUnsafeFunction(LPXLOPER ignored, LPXLOPER argument);
LPXLOPER12 ThreadSafeFunction12(LPXLOPER12 ignored, LPXLOPER12 argument);
LPXLOPER12 ThreadUnsafeFunction12(LPXLOPER12 ignored, LPXLOPER12 argument);
// Time of day as a fraction of a day: to the second, and to the hundredth of a second.
double get_system_time_C();
double get_time_C();
// Milliseconds since the process started, as the runtime library's clock counts on Windows.
int get_clock();
const char* oper_type_str(LPXLOPER value);
const char* xloper_type_str(LPXLOPER value);
}
