#include "addin/addin_state.h"

#include "platform/win/thread_local_storage.h"

bool excel12Mode = false;
int excelMajorVersion = 0;
bool addinOpen = false;
bool rtdEnabled = false;
char bridgeProgId[kRtdProgIdBufferSize] = {};
char inprocProgId[kRtdProgIdBufferSize] = {};
FormulaRegistry* formulaRegistry = nullptr;
DWORD returnSlotIndex = TLS_OUT_OF_INDEXES;

namespace {

XLOPER ErrorValue(WORD code) {
    XLOPER x{};
    x.xltype = xltypeErr;
    x.val.err = code;
    return x;
}

XLOPER12 ErrorValue12(int code) {
    XLOPER12 x{};
    x.xltype = xltypeErr;
    x.val.err = code;
    return x;
}

}  // namespace

XLOPER xlTrue{};
XLOPER xlFalse{};
XLOPER xlValueError = ErrorValue(xlerrValue);
XLOPER12 xlValueError12 = ErrorValue12(xlerrValue);
XLOPER xlNumError = ErrorValue(xlerrNum);
XLOPER12 xlNumError12 = ErrorValue12(xlerrNum);
