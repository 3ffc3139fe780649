#include "addin/xl_oper_pair.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "addin/addin_state.h"
#include "addin/return_slots.h"
#include "addin/xloper_functions.h"
#include "platform/win/text_convert.h"

namespace {

constexpr WORD kOwnershipBits = xlbitXLFree | xlbitDLLFree;

XLOPER Nil() {
    XLOPER x{};
    x.xltype = xltypeNil;
    return x;
}

XLOPER12 Nil12() {
    XLOPER12 x{};
    x.xltype = xltypeNil;
    return x;
}

XLOPER IntValue(int value) {
    XLOPER x{};
    x.xltype = xltypeInt;
    x.val.w = static_cast<short>(value);
    return x;
}

XLOPER12 IntValue12(int value) {
    XLOPER12 x{};
    x.xltype = xltypeInt;
    x.val.w = value;
    return x;
}

WORD TypeOf(const XLOPER& x) { return x.xltype & ~kOwnershipBits; }
DWORD TypeOf(const XLOPER12& x) { return x.xltype & ~static_cast<DWORD>(kOwnershipBits); }

// Marks a value handed to Excel as the library's: Excel gives it back to xlAutoFree(12).
template <typename Oper>
void MarkDllOwned(Oper& slot) {
    slot.xltype |= xlbitDLLFree;
    if (TypeOf(slot) == xltypeMulti && slot.val.array.lparray) {
        long long count = static_cast<long long>(slot.val.array.rows) * slot.val.array.columns;
        for (long long i = 0; i < count; ++i)
            if (slot.val.array.lparray[i].xltype & xltypeStr)
                slot.val.array.lparray[i].xltype |= xlbitDLLFree;
    }
}

}  // namespace

XlOperPair::XlOperPair() : oper(Nil()), oper12(Nil12()) {}

XlOperPair::XlOperPair(const char* text) : XlOperPair() { SetText(text); }

XlOperPair::XlOperPair(double first, double second, double third, double fourth) : XlOperPair() {
    const double values[4] = {first, second, third, fourth};
    if (excel12Mode) {
        auto* elements = static_cast<XLOPER12*>(std::calloc(4, sizeof(XLOPER12)));
        if (!elements) return;
        for (int i = 0; i < 4; ++i) {
            elements[i].xltype = xltypeNum;
            elements[i].val.num = values[i];
        }
        oper12.xltype = xltypeMulti;
        oper12.val.array = {elements, 1, 4};
        oper12OwnedByDll = true;
    } else {
        auto* elements = static_cast<XLOPER*>(std::calloc(4, sizeof(XLOPER)));
        if (!elements) return;
        for (int i = 0; i < 4; ++i) {
            elements[i].xltype = xltypeNum;
            elements[i].val.num = values[i];
        }
        oper.xltype = xltypeMulti;
        oper.val.array = {elements, 1, 4};
        operOwnedByDll = true;
    }
}

XlOperPair::XlOperPair(LPXLOPER argument) : XlOperPair() {
    if (!argument) return;
    if (excel12Mode) {
        oper12OwnedByDll = XloperToXloper12(&oper12, argument);
    } else {
        oper = *argument;
        oper.xltype &= ~kOwnershipBits;
    }
}

XlOperPair::XlOperPair(LPXLOPER12 argument) : XlOperPair() {
    if (!argument) return;
    if (excel12Mode) {
        oper12 = *argument;
        oper12.xltype &= ~static_cast<DWORD>(kOwnershipBits);
    } else {
        operOwnedByDll = Xloper12ToXloper(&oper, argument);
    }
}

XlOperPair::~XlOperPair() { Free(); }

void XlOperPair::FreeOper() {
    if (oper.xltype & xltypeMemoryMask) {
        if (operOwnedByExcel)
            Excel4(xlFree, nullptr, 1, &oper);
        else if (operOwnedByDll)
            FreeXloperMemory(&oper);
    }
    oper = Nil();
    operOwnedByDll = operOwnedByExcel = false;
}

void XlOperPair::FreeOper12() {
    if (oper12.xltype & xltypeMemoryMask) {
        if (oper12OwnedByExcel)
            Excel12(xlFree, nullptr, 1, &oper12);
        else if (oper12OwnedByDll)
            FreeXloper12Memory(&oper12);
    }
    oper12 = Nil12();
    oper12OwnedByDll = oper12OwnedByExcel = false;
}

void XlOperPair::Free() {
    FreeOper();
    FreeOper12();
}

bool XlOperPair::IsNil() const {
    return excel12Mode ? TypeOf(oper12) == xltypeNil : TypeOf(oper) == xltypeNil;
}

bool XlOperPair::IsText() const {
    return excel12Mode ? TypeOf(oper12) == xltypeStr : TypeOf(oper) == xltypeStr;
}

void XlOperPair::TakeOwned(const XLOPER& value) {
    FreeOper();
    oper = value;
    operOwnedByDll = true;
}

void XlOperPair::TakeOwned12(const XLOPER12& value) {
    FreeOper12();
    oper12 = value;
    oper12OwnedByDll = true;
}

const char* XlOperPair::SetText(const char* text) {
    Free();
    if (excel12Mode) {
        oper12.val.str = BytesToCountedWide(text);
        oper12.xltype = oper12.val.str ? xltypeStr : xltypeNil;
        oper12OwnedByDll = true;
    } else {
        if (text && *text) {
            std::size_t length = std::min<std::size_t>(std::strlen(text), kMaxCountedBytes);
            // Cut between whole UTF-8 characters.
            while (length > 0 && length < std::strlen(text) &&
                   (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
                --length;
            auto* block = static_cast<char*>(std::malloc(length + 2));
            if (block) {
                block[0] = static_cast<char>(static_cast<unsigned char>(length));
                std::memcpy(block + 1, text, length);
                block[length + 1] = '\0';
                oper.xltype = xltypeStr;
                oper.val.str = block;
            }
        }
        operOwnedByDll = true;
    }
    return text;
}

void XlOperPair::SetNumber(double value) {
    Free();
    if (excel12Mode) {
        oper12.xltype = xltypeNum;
        oper12.val.num = value;
    } else {
        oper.xltype = xltypeNum;
        oper.val.num = value;
    }
}

void XlOperPair::SetInt(int value) {
    Free();
    if (excel12Mode) {
        oper12.xltype = xltypeInt;
        oper12.val.w = value;
    } else {
        oper.xltype = xltypeInt;
        oper.val.w = static_cast<short>(value);
    }
}

void XlOperPair::SetError(int code) {
    Free();
    if (excel12Mode) {
        oper12.xltype = xltypeErr;
        oper12.val.err = code;
    } else {
        oper.xltype = xltypeErr;
        oper.val.err = static_cast<WORD>(code);
    }
}

bool XlOperPair::Coerce(WORD type, XLOPER& out) {
    XLOPER target = IntValue(type);
    out = Nil();
    if (Excel4(xlCoerce, &out, 2, &oper, &target) != xlretSuccess) return false;
    if (!(out.xltype & type)) {
        Excel4(xlFree, nullptr, 1, &out);
        out = Nil();
        return false;
    }
    return true;
}

bool XlOperPair::Coerce12(WORD type, XLOPER12& out) {
    XLOPER12 target = IntValue12(type);
    out = Nil12();
    if (Excel12(xlCoerce, &out, 2, &oper12, &target) != xlretSuccess) return false;
    if (!(out.xltype & type)) {
        Excel12(xlFree, nullptr, 1, &out);
        out = Nil12();
        return false;
    }
    return true;
}

void XlOperPair::AppendText(const char* text) {
    if (excel12Mode) {
        if (TypeOf(oper12) != xltypeStr) {
            XLOPER12 coerced;
            if (!Coerce12(xltypeStr, coerced)) return;
            FreeOper12();
            oper12 = coerced;
            oper12OwnedByExcel = true;
        }
        std::size_t held = oper12.val.str ? oper12.val.str[0] : 0;
        if (!text || !*text || held >= static_cast<std::size_t>(kMaxCountedWide)) return;
        std::u16string appended = jov::Utf16FromWide(jov::WideFromUtf8(text));
        std::size_t total = std::min<std::size_t>(held + appended.size(), kMaxCountedWide);
        std::size_t taken = total - held;
        if (taken > 0 && taken < appended.size() && appended[taken - 1] >= 0xD800 &&
            appended[taken - 1] <= 0xDBFF)
            --taken;  // never half a surrogate pair
        auto* block = static_cast<XCHAR*>(std::malloc((held + taken + 2) * sizeof(XCHAR)));
        if (!block) return;
        block[0] = static_cast<XCHAR>(held + taken);
        if (held) std::memcpy(block + 1, oper12.val.str + 1, held * sizeof(XCHAR));
        std::memcpy(block + 1 + held, appended.data(), taken * sizeof(XCHAR));
        block[held + taken + 1] = 0;
        XLOPER12 joined = Nil12();
        joined.xltype = xltypeStr;
        joined.val.str = block;
        TakeOwned12(joined);
    } else {
        if (TypeOf(oper) != xltypeStr) {
            XLOPER coerced;
            if (!Coerce(xltypeStr, coerced)) return;
            FreeOper();
            oper = coerced;
            operOwnedByExcel = true;
        }
        std::size_t held = oper.val.str ? static_cast<unsigned char>(oper.val.str[0]) : 0;
        if (!text || !*text || held >= static_cast<std::size_t>(kMaxCountedBytes)) return;
        std::size_t length = std::strlen(text);
        std::size_t taken = std::min(held + length, static_cast<std::size_t>(kMaxCountedBytes)) - held;
        while (taken > 0 && taken < length && (static_cast<unsigned char>(text[taken]) & 0xC0) == 0x80)
            --taken;
        auto* block = static_cast<char*>(std::malloc(held + taken + 2));
        if (!block) return;
        block[0] = static_cast<char>(static_cast<unsigned char>(held + taken));
        if (held) std::memcpy(block + 1, oper.val.str + 1, held);
        std::memcpy(block + 1 + held, text, taken);
        block[held + taken + 1] = '\0';
        XLOPER joined = Nil();
        joined.xltype = xltypeStr;
        joined.val.str = block;
        TakeOwned(joined);
    }
}

void XlOperPair::Add(XlOperPair& other) {
    if (excel12Mode) {
        DWORD type = TypeOf(oper12);
        if (type == xltypeStr) {
            XLOPER12 coerced = Nil12();
            const XLOPER12* text = &other.oper12;
            if (TypeOf(other.oper12) != xltypeStr) {
                if (!other.Coerce12(xltypeStr, coerced)) return;
                text = &coerced;
            }
            XCHAR* joined = JoinCountedWide(oper12.val.str, text->val.str);
            if (text == &coerced) Excel12(xlFree, nullptr, 1, &coerced);
            if (!joined) return;
            XLOPER12 value = Nil12();
            value.xltype = xltypeStr;
            value.val.str = joined;
            TakeOwned12(value);
            return;
        }
        if (type == xltypeInt) {
            oper12.val.num = oper12.val.w;
            oper12.xltype = xltypeNum;
            type = xltypeNum;
        }
        if (type != xltypeNum) return;
        DWORD otherType = TypeOf(other.oper12);
        if (otherType == xltypeNum) {
            oper12.val.num += other.oper12.val.num;
        } else if (otherType == xltypeInt) {
            oper12.val.num += other.oper12.val.w;
        } else {
            XLOPER12 coerced;
            if (!other.Coerce12(xltypeNum, coerced)) return;
            oper12.val.num += coerced.val.num;
            Excel12(xlFree, nullptr, 1, &coerced);
        }
    } else {
        WORD type = TypeOf(oper);
        if (type == xltypeStr) {
            XLOPER coerced = Nil();
            const XLOPER* text = &other.oper;
            if (TypeOf(other.oper) != xltypeStr) {
                if (!other.Coerce(xltypeStr, coerced)) return;
                text = &coerced;
            }
            char* joined = JoinCountedBytes(oper.val.str, text->val.str);
            if (text == &coerced) Excel4(xlFree, nullptr, 1, &coerced);
            if (!joined) return;
            XLOPER value = Nil();
            value.xltype = xltypeStr;
            value.val.str = joined;
            TakeOwned(value);
            return;
        }
        if (type == xltypeInt) {
            oper.val.num = oper.val.w;
            oper.xltype = xltypeNum;
            type = xltypeNum;
        }
        if (type != xltypeNum) return;
        WORD otherType = TypeOf(other.oper);
        if (otherType == xltypeNum) {
            oper.val.num += other.oper.val.num;
        } else if (otherType == xltypeInt) {
            oper.val.num += other.oper.val.w;
        } else {
            XLOPER coerced;
            if (!other.Coerce(xltypeNum, coerced)) return;
            oper.val.num += coerced.val.num;
            Excel4(xlFree, nullptr, 1, &coerced);
        }
    }
}

int XlOperPair::AsInt() {
    if (excel12Mode) {
        DWORD type = TypeOf(oper12);
        if (type == xltypeMissing || type == xltypeNil) return 0;
        if (type == xltypeInt) return oper12.val.w;
        if (type == xltypeErr) return oper12.val.err;
        XLOPER12 coerced;
        if (!Coerce12(xltypeInt, coerced)) return 0;
        int value = coerced.val.w;
        Excel12(xlFree, nullptr, 1, &coerced);
        return value;
    }
    WORD type = TypeOf(oper);
    if (type == xltypeMissing || type == xltypeNil) return 0;
    if (type == xltypeInt) return oper.val.w;
    if (type == xltypeErr) return oper.val.err;
    XLOPER coerced;
    if (!Coerce(xltypeInt, coerced)) return 0;
    int value = coerced.val.w;
    Excel4(xlFree, nullptr, 1, &coerced);
    return value;
}

double XlOperPair::AsNumber() {
    if (excel12Mode) {
        DWORD type = TypeOf(oper12);
        if (type == xltypeMissing || type == xltypeNil) return 0.0;
        if (type == xltypeNum) return oper12.val.num;
        XLOPER12 coerced;
        if (!Coerce12(xltypeNum, coerced)) return 0.0;
        double value = coerced.val.num;
        Excel12(xlFree, nullptr, 1, &coerced);
        return value;
    }
    WORD type = TypeOf(oper);
    if (type == xltypeMissing || type == xltypeNil) return 0.0;
    if (type == xltypeNum) return oper.val.num;
    XLOPER coerced;
    if (!Coerce(xltypeNum, coerced)) return 0.0;
    double value = coerced.val.num;
    Excel4(xlFree, nullptr, 1, &coerced);
    return value;
}

XCHAR* XlOperPair::AsWideText() {
    if (excel12Mode) return Xloper12ToWideText(&oper12);
    XLOPER12 temporary;
    if (!XloperToXloper12(&temporary, &oper)) return nullptr;
    XCHAR* text = Xloper12ToWideText(&temporary);
    FreeXloper12Memory(&temporary);
    return text;
}

LPXLOPER XlOperPair::ReturnXloper() {
    ReturnSlots* slots = GetReturnSlots();
    if (!slots) return nullptr;
    if (excel12Mode) {
        // The value lives in the other half: convert it into the form Excel asked for.
        FreeOper();
        if (!Xloper12ToXloper(&oper, &oper12)) oper = Nil();
        operOwnedByDll = true;
        FreeOper12();
    }
    XLOPER& slot = slots->operSlot;
    slot = oper;
    if (oper.xltype & xltypeMemoryMask) {
        if (operOwnedByExcel) {
            slot.xltype |= xlbitXLFree;
        } else if (operOwnedByDll) {
            MarkDllOwned(slot);
        } else if (CopyXloper(&slot, &oper)) {
            MarkDllOwned(slot);
        } else {
            slot.xltype = xltypeNil;
            oper = Nil();
            operOwnedByDll = operOwnedByExcel = false;
            return nullptr;
        }
    }
    oper = Nil();
    oper12 = Nil12();
    operOwnedByDll = operOwnedByExcel = oper12OwnedByDll = oper12OwnedByExcel = false;
    return &slot;
}

LPXLOPER12 XlOperPair::ReturnXloper12() {
    ReturnSlots* slots = GetReturnSlots();
    if (!slots) return nullptr;
    if (!excel12Mode) {
        FreeOper12();
        if (!XloperToXloper12(&oper12, &oper)) oper12 = Nil12();
        oper12OwnedByDll = true;
        FreeOper();
    }
    XLOPER12& slot = slots->oper12Slot;
    slot = oper12;
    if (oper12.xltype & xltypeMemoryMask) {
        if (oper12OwnedByExcel) {
            slot.xltype |= xlbitXLFree;
        } else if (oper12OwnedByDll) {
            MarkDllOwned(slot);
        } else if (CopyXloper12(&slot, &oper12)) {
            MarkDllOwned(slot);
        } else {
            slot.xltype = xltypeNil;
            oper12 = Nil12();
            oper12OwnedByDll = oper12OwnedByExcel = false;
            return nullptr;
        }
    }
    oper = Nil();
    oper12 = Nil12();
    operOwnedByDll = operOwnedByExcel = oper12OwnedByDll = oper12OwnedByExcel = false;
    return &slot;
}

int XlOperPair::CallExcel(int function) {
    Free();
    if (excel12Mode) {
        oper12OwnedByExcel = true;
        return Excel12(function, &oper12, 0);
    }
    operOwnedByExcel = true;
    return Excel4(function, &oper, 0);
}

int XlOperPair::CallRegister(int count, XlOperPair** arguments) {
    if (count < 0 || count > (excel12Mode ? kExcel12MaxArguments : kExcel4MaxArguments)) return -1;
    if (count == 0) return CallExcel(xlfRegister);
    return CallExcelArgs(xlfRegister, count, arguments);
}

int XlOperPair::CallExcelArgs(int function, int count, XlOperPair** arguments) {
    if (count < 0 || function < 0 || count > (excel12Mode ? kExcel12MaxArguments : kExcel4MaxArguments))
        return -1;
    if (count == 0 || !arguments || !arguments[0]) return CallExcel(function);
    static XLOPER missing = [] {
        XLOPER x{};
        x.xltype = xltypeMissing;
        return x;
    }();
    static XLOPER12 missing12 = [] {
        XLOPER12 x{};
        x.xltype = xltypeMissing;
        return x;
    }();
    int rc;
    if (excel12Mode) {
        LPXLOPER12 list[kExcel12MaxArguments];
        for (int i = 0; i < count; ++i) list[i] = arguments[i] ? &arguments[i]->oper12 : &missing12;
        XLOPER12 result = Nil12();
        rc = Excel12v(function, &result, count, list);
        Free();
        if (rc == xlretSuccess) {
            oper12 = result;
            oper12OwnedByExcel = true;
        }
    } else {
        LPXLOPER list[kExcel12MaxArguments];
        for (int i = 0; i < count; ++i) list[i] = arguments[i] ? &arguments[i]->oper : &missing;
        XLOPER result = Nil();
        rc = Excel4v(function, &result, count, list);
        Free();
        if (rc == xlretSuccess) {
            oper = result;
            operOwnedByExcel = true;
        }
    }
    return rc;
}

bool XlOperPair::Alert(int type) {
    if (type < 1 || type > 3) type = 2;
    if (excel12Mode) {
        XLOPER12 coerced = Nil12();
        XLOPER12* text = &oper12;
        if (TypeOf(oper12) != xltypeStr) {
            if (!Coerce12(xltypeStr, coerced)) return false;
            text = &coerced;
        }
        XLOPER12 kind = IntValue12(type);
        XLOPER12 answer = Nil12();
        int rc = Excel12(xlcAlert, &answer, 2, text, &kind);
        if (text == &coerced) Excel12(xlFree, nullptr, 1, &coerced);
        bool confirmed = rc == xlretSuccess && TypeOf(answer) == xltypeBool && answer.val.xbool;
        Excel12(xlFree, nullptr, 1, &answer);
        return confirmed;
    }
    XLOPER coerced = Nil();
    XLOPER* text = &oper;
    if (TypeOf(oper) != xltypeStr) {
        if (!Coerce(xltypeStr, coerced)) return false;
        text = &coerced;
    }
    XLOPER kind = IntValue(type);
    XLOPER answer = Nil();
    int rc = Excel4(xlcAlert, &answer, 2, text, &kind);
    if (text == &coerced) Excel4(xlFree, nullptr, 1, &coerced);
    bool confirmed = rc == xlretSuccess && TypeOf(answer) == xltypeBool && answer.val.xbool;
    Excel4(xlFree, nullptr, 1, &answer);
    return confirmed;
}
