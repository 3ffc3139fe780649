#pragma once
// The Excel XLL C API as the add-in library and the host of platform/excel speak it: the two value
// forms (XLOPER with 8-bit counted texts and 16-bit integers, XLOPER12 with UTF-16 counted texts
// and 32-bit integers), references, type codes, ownership bits, error codes, return codes, the
// callback entry points and the function numbers the add-in calls. Excel itself is not on this
// machine: the callbacks reach the host of platform/excel (excel_host.h), which answers them as
// Excel does.
//
// Layouts follow the 64-bit XLL ABI, because values travel by pointer between separately built
// libraries and the host.

#include <cstdint>

#include "platform/win/win_types.h"

// Row and column numbers of the Excel 12 form, and the sheet id carried by external references.
using RW = std::int32_t;
using COL = std::int32_t;
using IDSHEET = DWORD_PTR;
// A character of an XLOPER12 text: a UTF-16 unit, as Excel's C API has it on every platform.
using XCHAR = char16_t;

// A rectangle on one sheet, older form.
struct XLREF {
    WORD rwFirst;
    WORD rwLast;
    BYTE colFirst;
    BYTE colLast;
};

// Several rectangles; allocated with room for `count` entries.
struct XLMREF {
    WORD count;
    XLREF reftbl[1];
};

struct XLREF12 {
    RW rwFirst;
    RW rwLast;
    COL colFirst;
    COL colLast;
};

struct XLMREF12 {
    WORD count;
    XLREF12 reftbl[1];
};

// A value in the older form. Texts are counted byte strings: the first byte is the length.
struct XLOPER {
    union {
        double num;
        char* str;
        WORD xbool;
        WORD err;
        short w;
        struct {
            WORD count;  // always 1
            XLREF ref;
        } sref;
        struct {
            XLMREF* lpmref;
            IDSHEET idSheet;
        } mref;
        struct {
            XLOPER* lparray;
            WORD rows;
            WORD columns;
        } array;
        struct {
            union {
                short level;
                short tbctrl;
                IDSHEET idSheet;
            } valflow;
            WORD rw;
            BYTE col;
            BYTE xlflow;
        } flow;
        struct {
            union {
                BYTE* lpbData;
                HANDLE hdata;
            } h;
            long cbData;
        } bigdata;
    } val;
    WORD xltype;
};

// A value in the Excel 12 form. Texts are counted UTF-16 strings: the first unit is the length.
struct XLOPER12 {
    union {
        double num;
        XCHAR* str;
        BOOL xbool;
        int err;
        int w;
        struct {
            WORD count;  // always 1
            XLREF12 ref;
        } sref;
        struct {
            XLMREF12* lpmref;
            IDSHEET idSheet;
        } mref;
        struct {
            XLOPER12* lparray;
            RW rows;
            COL columns;
        } array;
        struct {
            union {
                int level;
                int tbctrl;
                IDSHEET idSheet;
            } valflow;
            RW rw;
            COL col;
            BYTE xlflow;
        } flow;
        struct {
            union {
                BYTE* lpbData;
                HANDLE hdata;
            } h;
            long cbData;
        } bigdata;
    } val;
    DWORD xltype;
};

using LPXLOPER = XLOPER*;
using LPXLOPER12 = XLOPER12*;

// Type codes.
inline constexpr WORD xltypeNum = 0x0001;
inline constexpr WORD xltypeStr = 0x0002;
inline constexpr WORD xltypeBool = 0x0004;
inline constexpr WORD xltypeRef = 0x0008;
inline constexpr WORD xltypeErr = 0x0010;
inline constexpr WORD xltypeFlow = 0x0020;
inline constexpr WORD xltypeMulti = 0x0040;
inline constexpr WORD xltypeMissing = 0x0080;
inline constexpr WORD xltypeNil = 0x0100;
inline constexpr WORD xltypeSRef = 0x0400;
inline constexpr WORD xltypeInt = 0x0800;
inline constexpr WORD xltypeBigData = xltypeStr | xltypeInt;

// Ownership bits, set only on a value handed back to Excel: Excel releases the memory of an
// xlbitXLFree value itself and hands an xlbitDLLFree value to xlAutoFree / xlAutoFree12.
inline constexpr WORD xlbitXLFree = 0x1000;
inline constexpr WORD xlbitDLLFree = 0x4000;

// The types that hold memory.
inline constexpr WORD xltypeMemoryMask = xltypeStr | xltypeRef | xltypeMulti;

// Error values.
inline constexpr WORD xlerrNull = 0;
inline constexpr WORD xlerrDiv0 = 7;
inline constexpr WORD xlerrValue = 15;
inline constexpr WORD xlerrRef = 23;
inline constexpr WORD xlerrName = 29;
inline constexpr WORD xlerrNum = 36;
inline constexpr WORD xlerrNA = 42;
inline constexpr WORD xlerrGettingData = 43;

// The text a cell shows for an error value; nullptr for a code that is none of them.
inline constexpr const char* XlErrorText(int code) {
    switch (code) {
        case xlerrNull:
            return "#NULL!";
        case xlerrDiv0:
            return "#DIV/0!";
        case xlerrValue:
            return "#VALUE!";
        case xlerrRef:
            return "#REF!";
        case xlerrName:
            return "#NAME?";
        case xlerrNum:
            return "#NUM!";
        case xlerrNA:
            return "#N/A";
        case xlerrGettingData:
            return "#GETTING_DATA";
        default:
            return nullptr;
    }
}

// Return codes of the callbacks.
inline constexpr int xlretSuccess = 0;
inline constexpr int xlretAbort = 1;
inline constexpr int xlretInvXlfn = 2;
inline constexpr int xlretInvCount = 4;
inline constexpr int xlretInvXloper = 8;
inline constexpr int xlretStackOvfl = 16;
inline constexpr int xlretFailed = 32;
inline constexpr int xlretUncalced = 64;

// Function number classes.
inline constexpr int xlCommand = 0x8000;
inline constexpr int xlSpecial = 0x4000;

// The special functions.
inline constexpr int xlFree = 0 | xlSpecial;
inline constexpr int xlCoerce = 2 | xlSpecial;
inline constexpr int xlGetName = 9 | xlSpecial;

// Worksheet and macro-sheet functions.
inline constexpr int xlfSetName = 88;
inline constexpr int xlfCaller = 89;
inline constexpr int xlfDatevalue = 140;
inline constexpr int xlfRegister = 149;
inline constexpr int xlfGetCell = 185;
inline constexpr int xlfGetWorkspace = 186;
inline constexpr int xlfUnregister = 201;
inline constexpr int xlfVolatile = 237;
inline constexpr int xlfRtd = 379;

// Commands.
inline constexpr int xlcAlert = 118 | xlCommand;

// Most arguments a callback takes in each form.
inline constexpr int kExcel4MaxArguments = 30;
inline constexpr int kExcel12MaxArguments = 255;

// Excel's callback of the Excel 12 form, handed to the add-in through SetExcel12EntryPt.
using EXCEL12PROC = int (*)(int xlfn, int coper, LPXLOPER12* rgpxloper12, LPXLOPER12 xloper12Res);

extern "C" {

// The older callbacks, from the callback library (libxlcall.so) the add-in links against.
int Excel4(int xlfn, LPXLOPER operRes, int count, ...);
int Excel4v(int xlfn, LPXLOPER operRes, int count, LPXLOPER opers[]);

// The Excel 12 callbacks: compiled into the add-in (xll_framework), they call the entry point
// that Excel handed over through SetExcel12EntryPt, and fail with xlretFailed before that.
int Excel12(int xlfn, LPXLOPER12 operRes, int count, ...);
int Excel12v(int xlfn, LPXLOPER12 operRes, int count, LPXLOPER12 opers[]);
// Exported by the add-in; Excel 2007 and later call it right after loading the library.
void SetExcel12EntryPt(EXCEL12PROC pexcel12New);
}
