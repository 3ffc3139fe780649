#include "addin/value_conversions.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "addin/addin_state.h"
#include "addin/xl_oper_pair.h"
#include "addin/xloper_functions.h"
#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"
#include "platform/win/text_convert.h"

namespace {

constexpr WORD kOwnershipBits = xlbitXLFree | xlbitDLLFree;
// Excel's error values as COM error codes: 0x800A0000 + 2000 + the Excel error number.
constexpr SCODE kExcelErrorBase = static_cast<SCODE>(0x800A07D0);

BSTR BstrFromBytes(const char* counted) {
    if (!counted) return nullptr;
    std::size_t count = static_cast<unsigned char>(counted[0]);
    std::wstring wide = jov::WideFromUtf8(std::string_view(counted + 1, count));
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

BSTR BstrFromUnits(const XCHAR* counted) {
    if (!counted) return nullptr;
    std::wstring wide = jov::WideFromUtf16(std::u16string_view(counted + 1, counted[0]));
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

// The VARIANT of one value of either form; arrays through the same function with arrays not
// allowed for their elements.
template <typename Oper>
bool ToVariant(const Oper* value, VARIANT* out, bool arrayAllowed) {
    VariantInit(out);
    if (!value) return false;
    auto type = value->xltype & ~static_cast<decltype(value->xltype)>(kOwnershipBits);
    switch (type) {
        case xltypeNum:
            out->vt = VT_R8;
            out->dblVal = value->val.num;
            return true;
        case xltypeStr:
            out->vt = VT_BSTR;
            if constexpr (std::is_same_v<Oper, XLOPER>)
                out->bstrVal = BstrFromBytes(value->val.str);
            else
                out->bstrVal = BstrFromUnits(value->val.str);
            return true;
        case xltypeBool:
            out->vt = VT_BOOL;
            out->boolVal = value->val.xbool ? VARIANT_TRUE : VARIANT_FALSE;
            return true;
        case xltypeErr:
            out->vt = VT_ERROR;
            out->scode = kExcelErrorBase + static_cast<SCODE>(value->val.err);
            return true;
        case xltypeInt:
            // An Excel 12 integer outside the 16-bit range keeps its value as a 32-bit integer.
            if (value->val.w >= -32768 && value->val.w <= 32767) {
                out->vt = VT_I2;
                out->iVal = static_cast<SHORT>(value->val.w);
            } else {
                out->vt = VT_I4;
                out->lVal = static_cast<LONG>(value->val.w);
            }
            return true;
        case xltypeMulti: {
            if (!arrayAllowed) return false;
            long long rows = value->val.array.rows, columns = value->val.array.columns;
            SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(std::max(rows, 0LL)), 0},
                                        {static_cast<ULONG>(std::max(columns, 0LL)), 0}};
            out->vt = VT_ARRAY | VT_VARIANT;
            out->parray = SafeArrayCreate(VT_VARIANT, 2, bounds);
            if (!out->parray) return false;
            for (long long r = 0; r < rows; ++r)
                for (long long c = 0; c < columns; ++c) {
                    VARIANT element;
                    ToVariant(value->val.array.lparray ? &value->val.array.lparray[r * columns + c] : nullptr,
                              &element, false);
                    LONG indices[2] = {static_cast<LONG>(r), static_cast<LONG>(c)};
                    SafeArrayPutElement(out->parray, indices, &element);
                    VariantClear(&element);
                }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

bool XloperToVariant(const XLOPER* value, VARIANT* out, bool arrayAllowed) {
    return ToVariant(value, out, arrayAllowed);
}

bool Xloper12ToVariant(const XLOPER12* value, VARIANT* out, bool arrayAllowed) {
    return ToVariant(value, out, arrayAllowed);
}

namespace {

void SetTextBuffer(XCHAR* buffer, const XCHAR* text) {
    int length = std::min(WideLength(text), kArgumentTextUnits - 1);
    if (length > 0) std::memcpy(buffer, text, static_cast<std::size_t>(length) * sizeof(XCHAR));
    buffer[length] = 0;
}

void CopyWideText(const XLOPER12* value, XCHAR* buffer) {
    XlOperPair pair(const_cast<XLOPER12*>(value));
    XCHAR* text = pair.AsWideText();
    if (text) SetTextBuffer(buffer, text);
    std::free(text);
}

// Excel's DATEVALUE of a text: its serial and the date flag when the text names a date.
void ReadTextAsDate(const XLOPER12* textValue, double* number, bool* dateRead) {
    XLOPER12 date{};
    int rc = Excel12(xlfDatevalue, &date, 1, const_cast<XLOPER12*>(textValue));
    DWORD dateType = date.xltype & ~static_cast<DWORD>(kOwnershipBits);
    if (rc == xlretSuccess && (dateType == xltypeNum || dateType == xltypeInt)) {
        *number = dateType == xltypeNum ? date.val.num : date.val.w;
        *dateRead = *number != 0.0;
    } else {
        *dateRead = false;
    }
    Excel12(xlFree, nullptr, 1, &date);
}

}  // namespace

bool ReadDateArgument(const XLOPER12* argument, double* number, XCHAR* text, bool* dateRead) {
    *number = 0.0;
    text[0] = u'0';
    text[1] = 0;
    if (!argument) return false;
    DWORD type = argument->xltype & ~static_cast<DWORD>(kOwnershipBits);
    switch (type) {
        case xltypeNum:
            *number = argument->val.num;
            return false;
        case xltypeInt:
            *number = argument->val.w;
            return false;
        case xltypeStr:
            CopyWideText(argument, text);
            ReadTextAsDate(argument, number, dateRead);
            return true;
        case xltypeRef:
        case xltypeSRef:
        case xltypeErr: {
            // A reference reads as the value it refers to; an error as the calling cell's value.
            XLOPER12 caller{};
            const XLOPER12* source = argument;
            if (type == xltypeErr) {
                if (Excel12(xlfCaller, &caller, 0) != xlretSuccess) return false;
                source = &caller;
            }
            XLOPER12 value{};
            bool supplied = false;
            if (Excel12(xlCoerce, &value, 1, const_cast<XLOPER12*>(source)) == xlretSuccess) {
                DWORD valueType = value.xltype & ~static_cast<DWORD>(kOwnershipBits);
                if (valueType == xltypeNum) {
                    *number = value.val.num;
                } else if (valueType == xltypeStr) {
                    // A cell holding a date text names that date, as the same text typed in does.
                    if (type != xltypeErr) {
                        CopyWideText(&value, text);
                        ReadTextAsDate(&value, number, dateRead);
                    }
                    supplied = true;
                }
                Excel12(xlFree, nullptr, 1, &value);
            }
            if (type == xltypeErr) Excel12(xlFree, nullptr, 1, &caller);
            return supplied;
        }
        default:
            return false;
    }
}

LPXLOPER12 CallerReferenceText() {
    XlOperPair caller;
    caller.CallExcel(xlfCaller);
    XlOperPair which;
    which.SetInt(32);  // the workbook and sheet of the reference, "[book]sheet"
    XlOperPair sheet;
    XlOperPair* arguments[] = {&which, &caller};
    sheet.CallExcelArgs(xlfGetCell, 2, arguments);
    return sheet.ReturnXloper12();
}

CString CallerSheetName() {
    CString result;
    LPXLOPER12 reference = CallerReferenceText();
    if (reference) {
        XCHAR buffer[kArgumentTextUnits] = {};
        {
            XlOperPair text(reference);
            XCHAR* wide = text.AsWideText();
            if (wide) SetTextBuffer(buffer, wide);
            std::free(wide);
        }
        result = CString(jov::WideFromUtf16(buffer));
        // The slot holds Excel's text, or the library's when the older form had to be converted.
        if (reference->xltype & xlbitDLLFree)
            xlAutoFree12(reference);
        else
            Excel12(xlFree, nullptr, 1, reference);
        reference->xltype = xltypeNil;
    }
    if (result.GetLength() > 2 && result[0] == L'[') {
        int close = result.Find(L']', 1);
        if (close > 0) result = result.Mid(close + 1);
    }
    return result;
}
