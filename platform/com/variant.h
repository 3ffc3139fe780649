#pragma once
// The VARIANT calls of OLE Automation: initialise, clear, copy and convert with the Windows rules.

#include "platform/com/export.h"
#include "platform/com/ole_types.h"

JOV_COM_API void VariantInit(VARIANTARG* pvarg);
// Frees what the variant owns (text, interface, array) and leaves it VT_EMPTY; a by-reference
// variant owns nothing. DISP_E_BADVARTYPE for an unknown type, DISP_E_ARRAYISLOCKED for a
// locked array (the variant is left as it was).
JOV_COM_API HRESULT VariantClear(VARIANTARG* pvarg);
// Clears the destination, then copies deeply: texts and arrays are duplicated, interfaces
// AddRef'd; a by-reference variant copies the reference.
JOV_COM_API HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// As VariantCopy, but a by-reference source is copied as the value it refers to.
JOV_COM_API HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);
// Converts to vt into the destination (which may be the source). Windows rules: numbers round
// half to even into integers, overflow gives DISP_E_OVERFLOW, texts parse as numbers, booleans
// or dates (DISP_E_TYPEMISMATCH when they do not), VARIANT_TRUE is -1, an object converts
// through its default member unless VARIANT_NOVALUEPROP is given.
JOV_COM_API HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags,
                                      VARTYPE vt);
JOV_COM_API HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid,
                                        USHORT wFlags, VARTYPE vt);

namespace jov::com {

// True when vt is a type a VARIANT may carry (base type plus VT_ARRAY and VT_BYREF flags).
// Inline: the codec asks it for every element of every array.
inline bool IsValidVariantType(VARTYPE vt) {
    const VARTYPE base = vt & VT_TYPEMASK;
    const VARTYPE flags = vt & ~VT_TYPEMASK;
    if (flags & ~(VT_ARRAY | VT_BYREF)) return false;
    if (base == VT_EMPTY || base == VT_NULL) return flags == 0;
    if (base == VT_VARIANT) return flags != 0;
    // VT_I2 .. VT_DECIMAL (2-14) and VT_I1 .. VT_UINT (16-23).
    constexpr unsigned kValidBases = 0x00FF7FFCu;
    return base < 32 && ((kValidBases >> base) & 1u) != 0;
}
// True for a by-value variant that owns nothing (empty, null, a number, a date, a boolean,
// an error code): clearing it frees nothing.
inline bool HoldsPlainValue(const VARIANT& v) {
    // VT_EMPTY .. VT_DATE (0-7), VT_ERROR and VT_BOOL (10, 11), VT_I1 .. VT_UINT (16-23).
    constexpr unsigned kPlainTypes = 0x00FF0CFFu;
    return v.vt < 32 && ((kPlainTypes >> v.vt) & 1u) != 0;
}
// VariantClear without a call for a variant that owns nothing, the usual cell of a request
// array.
inline void ClearVariant(VARIANT& v) {
    if (!HoldsPlainValue(v)) {
        VariantClear(&v);
        return;
    }
    v.vt = VT_EMPTY;
    v.wReserved1 = v.wReserved2 = v.wReserved3 = 0;
    v.llVal = 0;
}
// The value a by-reference variant refers to, as a by-value variant that owns nothing (do not
// clear it). A VT_VARIANT reference gives the referred variant itself.
JOV_COM_API HRESULT DereferenceVariant(const VARIANTARG* src, VARIANT& out);

}  // namespace jov::com
