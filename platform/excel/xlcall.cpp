// The callback library the add-in links against in place of XLCall32: Excel4 and Excel4v
// forward to the host's entry point.

#include <atomic>
#include <cstdarg>

#include "platform/excel/xlcall_host.h"

namespace {

std::atomic<EXCEL4PROC> excel4Proc{nullptr};

}  // namespace

extern "C" {

void XlCallSetExcel4Proc(EXCEL4PROC proc) { excel4Proc.store(proc); }

int Excel4v(int xlfn, LPXLOPER operRes, int count, LPXLOPER opers[]) {
    EXCEL4PROC proc = excel4Proc.load();
    if (!proc) return xlretFailed;
    if (count < 0 || count > kExcel4MaxArguments || (count > 0 && !opers)) return xlretInvCount;
    return proc(xlfn, count, opers, operRes);
}

int Excel4(int xlfn, LPXLOPER operRes, int count, ...) {
    if (count < 0 || count > kExcel4MaxArguments) return xlretInvCount;
    LPXLOPER opers[kExcel4MaxArguments];
    va_list arguments;
    va_start(arguments, count);
    for (int i = 0; i < count; ++i) opers[i] = va_arg(arguments, LPXLOPER);
    va_end(arguments);
    return Excel4v(xlfn, operRes, count, opers);
}
}
