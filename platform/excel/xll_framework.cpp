// The Excel 12 callbacks as an XLL carries them: Excel hands the library its entry point through
// the exported SetExcel12EntryPt right after loading it; Excel12 and Excel12v call through it.
// Compiled into the add-in, never into the host.

#include <atomic>
#include <cstdarg>

#include "platform/excel/xlcall.h"

namespace {

std::atomic<EXCEL12PROC> excel12Proc{nullptr};

}  // namespace

extern "C" {

void SetExcel12EntryPt(EXCEL12PROC pexcel12New) { excel12Proc.store(pexcel12New); }

int Excel12v(int xlfn, LPXLOPER12 operRes, int count, LPXLOPER12 opers[]) {
    EXCEL12PROC proc = excel12Proc.load();
    if (!proc) return xlretFailed;
    if (count < 0 || count > kExcel12MaxArguments || (count > 0 && !opers)) return xlretInvCount;
    return proc(xlfn, count, opers, operRes);
}

int Excel12(int xlfn, LPXLOPER12 operRes, int count, ...) {
    if (count < 0 || count > kExcel12MaxArguments) return xlretInvCount;
    LPXLOPER12 opers[kExcel12MaxArguments];
    va_list arguments;
    va_start(arguments, count);
    for (int i = 0; i < count; ++i) opers[i] = va_arg(arguments, LPXLOPER12);
    va_end(arguments);
    return Excel12v(xlfn, operRes, count, opers);
}
}
