#pragma once
// The host's side of the callback library: where Excel4 and Excel4v forward their calls. Only the
// host includes this; the add-in sees nothing but xlcall.h.

#include "platform/excel/xlcall.h"

// Excel's callback of the older form, in the shape of EXCEL12PROC.
using EXCEL4PROC = int (*)(int xlfn, int coper, LPXLOPER* rgpxloper, LPXLOPER xloperRes);

extern "C" {

// Hands the callback library the host's entry point (null: no host; every call then fails with
// xlretFailed, as the callbacks do outside Excel).
void XlCallSetExcel4Proc(EXCEL4PROC proc);
}
