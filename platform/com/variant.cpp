#include "platform/com/variant.h"

#include "platform/com/bstr.h"
#include "platform/com/interfaces.h"
#include "platform/com/safe_array.h"

void VariantInit(VARIANTARG* pvarg) {
    if (!pvarg) return;
    pvarg->vt = VT_EMPTY;
    pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
    pvarg->llVal = 0;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
    if (!pvarg) return E_INVALIDARG;
    if (!jov::com::IsValidVariantType(pvarg->vt)) return DISP_E_BADVARTYPE;
    if (!(pvarg->vt & VT_BYREF)) {
        if (pvarg->vt & VT_ARRAY) {
            if (HRESULT hr = SafeArrayDestroy(pvarg->parray); FAILED(hr)) return hr;
        } else {
            switch (pvarg->vt) {
                case VT_BSTR:
                    SysFreeString(pvarg->bstrVal);
                    break;
                case VT_DISPATCH:
                case VT_UNKNOWN:
                    if (pvarg->punkVal) pvarg->punkVal->Release();
                    break;
                default:
                    break;
            }
        }
    }
    VariantInit(pvarg);
    return S_OK;
}

namespace {

// Copies src into dest, which holds nothing.
HRESULT CopyInto(VARIANTARG* dest, const VARIANTARG* src) {
    if (!jov::com::IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
    VARIANT tmp = *src;
    if (!(src->vt & VT_BYREF)) {
        if (src->vt & VT_ARRAY) {
            if (HRESULT hr = SafeArrayCopy(src->parray, &tmp.parray); FAILED(hr)) return hr;
        } else if (src->vt == VT_BSTR) {
            if (src->bstrVal) {
                tmp.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
                if (!tmp.bstrVal) return E_OUTOFMEMORY;
            }
        } else if (src->vt == VT_DISPATCH || src->vt == VT_UNKNOWN) {
            if (src->punkVal) src->punkVal->AddRef();
        }
    }
    *dest = tmp;
    return S_OK;
}

// The value a by-reference variant refers to, as a non-owning by-value variant.
HRESULT Dereference(const VARIANTARG* src, VARIANT& out) {
    VariantInit(&out);
    const VARTYPE base = src->vt & ~VT_BYREF;
    if (!src->byref) return E_INVALIDARG;
    if (base == VT_VARIANT) {
        const VARIANT* inner = src->pvarVal;
        if (inner->vt & VT_BYREF) return DISP_E_BADVARTYPE;
        out = *inner;
        return S_OK;
    }
    out.vt = base;
    if (base & VT_ARRAY) {
        out.parray = *src->pparray;
        return S_OK;
    }
    switch (base) {
        case VT_I1:
        case VT_UI1:
            out.bVal = *src->pbVal;
            break;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            out.iVal = *src->piVal;
            break;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR:
            out.lVal = *src->plVal;
            break;
        case VT_R4:
            out.fltVal = *src->pfltVal;
            break;
        case VT_R8:
        case VT_DATE:
            out.dblVal = *src->pdblVal;
            break;
        case VT_I8:
        case VT_UI8:
        case VT_CY:
            out.llVal = *src->pllVal;
            break;
        case VT_BSTR:
            out.bstrVal = *src->pbstrVal;
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            out.punkVal = *src->ppunkVal;
            break;
        default:
            return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

}  // namespace

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
    if (!pvargDest || !pvargSrc) return E_INVALIDARG;
    if (pvargDest == pvargSrc) return S_OK;
    if (!jov::com::IsValidVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
    if (HRESULT hr = VariantClear(pvargDest); FAILED(hr)) return hr;
    return CopyInto(pvargDest, pvargSrc);
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
    if (!pvarDest || !pvargSrc) return E_INVALIDARG;
    if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
    if (!jov::com::IsValidVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
    VARIANT value;
    if (HRESULT hr = Dereference(pvargSrc, value); FAILED(hr)) return hr;
    VARIANT copy;
    if (HRESULT hr = CopyInto(&copy, &value); FAILED(hr)) return hr;
    // The destination may be what the source refers to: clear it only after copying.
    if (HRESULT hr = VariantClear(pvarDest); FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *pvarDest = copy;
    return S_OK;
}

namespace jov::com {
HRESULT DereferenceVariant(const VARIANTARG* src, VARIANT& out) { return Dereference(src, out); }
}  // namespace jov::com
