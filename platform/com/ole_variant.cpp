#include "platform/com/ole_variant.h"

#include <cwchar>

#include "platform/com/bstr.h"
#include "platform/com/ole_date_time.h"
#include "platform/com/ole_exception.h"
#include "platform/com/ole_safe_array.h"
#include "platform/com/variant.h"

namespace {

BSTR AllocText(LPCTSTR s) {
    BSTR b = SysAllocString(s ? s : L"");
    if (!b) AfxThrowOleException(E_OUTOFMEMORY);
    return b;
}

}  // namespace

COleVariant::COleVariant() { VariantInit(this); }

COleVariant::COleVariant(const VARIANT& src) {
    VariantInit(this);
    AfxCheckError(VariantCopy(this, &src));
}

COleVariant::COleVariant(const VARIANT* src) {
    VariantInit(this);
    if (src) AfxCheckError(VariantCopy(this, src));
}

COleVariant::COleVariant(const COleVariant& src) : COleVariant(static_cast<const VARIANT&>(src)) {}

COleVariant::COleVariant(COleVariant&& src) noexcept : tagVARIANT(src) { VariantInit(&src); }

COleVariant::COleVariant(LPCTSTR src) : COleVariant(src, VT_BSTR) {}

COleVariant::COleVariant(LPCTSTR src, VARTYPE) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = AllocText(src);
}

COleVariant::COleVariant(const CString& src) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = SysAllocStringLen(src.GetString(), static_cast<UINT>(src.GetLength()));
    if (!bstrVal) AfxThrowOleException(E_OUTOFMEMORY);
}

COleVariant::COleVariant(BYTE src) {
    VariantInit(this);
    vt = VT_UI1;
    bVal = src;
}

COleVariant::COleVariant(short src, VARTYPE vtSrc) {
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = src ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = src;
    }
}

COleVariant::COleVariant(LONG src, VARTYPE vtSrc) {
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = src ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vtSrc == VT_ERROR) {
        vt = VT_ERROR;
        scode = src;
    } else {
        vt = VT_I4;
        lVal = src;
    }
}

COleVariant::COleVariant(LONGLONG src) {
    VariantInit(this);
    vt = VT_I8;
    llVal = src;
}

COleVariant::COleVariant(ULONGLONG src) {
    VariantInit(this);
    vt = VT_UI8;
    ullVal = src;
}

COleVariant::COleVariant(float src) {
    VariantInit(this);
    vt = VT_R4;
    fltVal = src;
}

COleVariant::COleVariant(double src) {
    VariantInit(this);
    vt = VT_R8;
    dblVal = src;
}

COleVariant::COleVariant(const COleDateTime& src) {
    VariantInit(this);
    vt = VT_DATE;
    date = src.m_dt;
}

COleVariant::COleVariant(const COleSafeArray& src) : COleVariant(static_cast<const VARIANT&>(src)) {}

COleVariant::~COleVariant() { VariantClear(this); }

COleVariant& COleVariant::operator=(const VARIANT& src) {
    if (&src != this) AfxCheckError(VariantCopy(this, &src));
    return *this;
}

COleVariant& COleVariant::operator=(const COleVariant& src) {
    return *this = static_cast<const VARIANT&>(src);
}

COleVariant& COleVariant::operator=(COleVariant&& src) noexcept {
    if (&src != this) {
        VariantClear(this);
        static_cast<tagVARIANT&>(*this) = src;
        VariantInit(&src);
    }
    return *this;
}

COleVariant& COleVariant::operator=(LPCTSTR src) {
    BSTR b = AllocText(src);
    Clear();
    vt = VT_BSTR;
    bstrVal = b;
    return *this;
}

COleVariant& COleVariant::operator=(const CString& src) { return *this = COleVariant(src); }

COleVariant& COleVariant::operator=(BYTE src) { return *this = COleVariant(src); }
COleVariant& COleVariant::operator=(short src) { return *this = COleVariant(src); }
COleVariant& COleVariant::operator=(LONG src) { return *this = COleVariant(src); }
COleVariant& COleVariant::operator=(float src) { return *this = COleVariant(src); }
COleVariant& COleVariant::operator=(double src) { return *this = COleVariant(src); }
COleVariant& COleVariant::operator=(const COleDateTime& src) { return *this = COleVariant(src); }

bool COleVariant::operator==(const VARIANT& other) const {
    if (vt != other.vt) return false;
    if (vt & (VT_BYREF | VT_ARRAY)) return byref == other.byref;
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL:
            return true;
        case VT_BSTR: {
            const UINT n = SysStringLen(bstrVal);
            return n == SysStringLen(other.bstrVal) &&
                   (n == 0 || std::wmemcmp(bstrVal, other.bstrVal, n) == 0);
        }
        case VT_R4:
            return fltVal == other.fltVal;
        case VT_R8:
        case VT_DATE:
            return dblVal == other.dblVal;
        case VT_I1:
        case VT_UI1:
            return bVal == other.bVal;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return iVal == other.iVal;
        case VT_I8:
        case VT_UI8:
        case VT_CY:
            return llVal == other.llVal;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return punkVal == other.punkVal;
        default:
            return lVal == other.lVal;
    }
}

void COleVariant::Clear() { AfxCheckError(VariantClear(this)); }

void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc) {
    if (!pSrc) pSrc = this;
    if (pSrc != this || vartype != vt) AfxCheckError(VariantChangeType(this, pSrc, 0, vartype));
}

void COleVariant::Attach(VARIANT& src) {
    Clear();
    static_cast<tagVARIANT&>(*this) = src;
    VariantInit(&src);
}

VARIANT COleVariant::Detach() {
    VARIANT out = *this;
    VariantInit(this);
    return out;
}

void COleVariant::SetString(LPCTSTR src, VARTYPE) { *this = src; }
