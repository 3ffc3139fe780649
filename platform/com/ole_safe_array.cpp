#include "platform/com/ole_safe_array.h"

#include <cstring>
#include <vector>

#include "platform/com/ole_exception.h"
#include "platform/com/safe_array.h"
#include "platform/com/variant.h"

COleSafeArray::COleSafeArray() { VariantInit(this); }

COleSafeArray::COleSafeArray(const SAFEARRAY* psaSrc, VARTYPE vtSrc) {
    VariantInit(this);
    SAFEARRAY* copy = nullptr;
    AfxCheckError(SafeArrayCopy(const_cast<SAFEARRAY*>(psaSrc), &copy));
    vt = static_cast<VARTYPE>(vtSrc | VT_ARRAY);
    parray = copy;
}

COleSafeArray::COleSafeArray(const VARIANT& varSrc) {
    VariantInit(this);
    *this = varSrc;
}

COleSafeArray::COleSafeArray(const COleSafeArray& saSrc)
    : COleSafeArray(static_cast<const VARIANT&>(saSrc)) {}

COleSafeArray::COleSafeArray(COleSafeArray&& saSrc) noexcept : tagVARIANT(saSrc) { VariantInit(&saSrc); }

COleSafeArray::~COleSafeArray() { VariantClear(this); }

COleSafeArray& COleSafeArray::operator=(const VARIANT& varSrc) {
    if (&varSrc == this) return *this;
    if (!(varSrc.vt & VT_ARRAY)) AfxThrowOleException(E_INVALIDARG);
    AfxCheckError(VariantCopyInd(this, &varSrc));
    return *this;
}

COleSafeArray& COleSafeArray::operator=(const COleSafeArray& saSrc) {
    return *this = static_cast<const VARIANT&>(saSrc);
}

COleSafeArray& COleSafeArray::operator=(COleSafeArray&& saSrc) noexcept {
    if (&saSrc != this) {
        VariantClear(this);
        static_cast<tagVARIANT&>(*this) = saSrc;
        VariantInit(&saSrc);
    }
    return *this;
}

void COleSafeArray::Create(VARTYPE vtSrc, DWORD dwDims, DWORD* rgElements) {
    if (!rgElements || dwDims == 0) AfxThrowOleException(E_INVALIDARG);
    std::vector<SAFEARRAYBOUND> bounds(dwDims);
    for (DWORD i = 0; i < dwDims; ++i) bounds[i] = {rgElements[i], 0};
    Create(vtSrc, dwDims, bounds.data());
}

void COleSafeArray::Create(VARTYPE vtSrc, DWORD dwDims, SAFEARRAYBOUND* rgsabounds) {
    SAFEARRAY* psa = SafeArrayCreate(vtSrc, dwDims, rgsabounds);
    if (!psa) AfxThrowOleException(E_OUTOFMEMORY);
    Clear();
    vt = static_cast<VARTYPE>(vtSrc | VT_ARRAY);
    parray = psa;
}

void COleSafeArray::CreateOneDim(VARTYPE vtSrc, DWORD dwElements, const void* pvSrcData, LONG nLBound) {
    SAFEARRAYBOUND bound{dwElements, nLBound};
    Create(vtSrc, 1, &bound);
    if (pvSrcData && dwElements) {
        const ULONG size = parray->cbElements;
        for (DWORD i = 0; i < dwElements; ++i) {
            LONG index = nLBound + static_cast<LONG>(i);
            const void* element = static_cast<const unsigned char*>(pvSrcData) + i * size;
            // Texts and interfaces are passed as the pointer itself, other kinds by address.
            void* arg = const_cast<void*>(element);
            if (vtSrc == VT_BSTR || vtSrc == VT_UNKNOWN || vtSrc == VT_DISPATCH)
                std::memcpy(&arg, element, sizeof(void*));
            AfxCheckError(SafeArrayPutElement(parray, &index, arg));
        }
    }
}

void COleSafeArray::Attach(VARIANT& varSrc) {
    if (!(varSrc.vt & VT_ARRAY)) AfxThrowOleException(E_INVALIDARG);
    Clear();
    static_cast<tagVARIANT&>(*this) = varSrc;
    VariantInit(&varSrc);
}

VARIANT COleSafeArray::Detach() {
    VARIANT out = *this;
    VariantInit(this);
    return out;
}

void COleSafeArray::Clear() { AfxCheckError(VariantClear(this)); }

SAFEARRAY* COleSafeArray::Checked() const {
    if (!(vt & VT_ARRAY) || !parray) AfxThrowOleException(E_INVALIDARG);
    return (vt & VT_BYREF) ? *pparray : parray;
}

DWORD COleSafeArray::GetDim() const { return SafeArrayGetDim(Checked()); }
DWORD COleSafeArray::GetElemSize() const { return SafeArrayGetElemsize(Checked()); }

DWORD COleSafeArray::GetOneDimSize() const {
    LONG lb = 0, ub = 0;
    GetLBound(1, &lb);
    GetUBound(1, &ub);
    return static_cast<DWORD>(ub - lb + 1);
}

void COleSafeArray::ResizeOneDim(DWORD dwElements) {
    LONG lb = 0;
    GetLBound(1, &lb);
    SAFEARRAYBOUND bound{dwElements, lb};
    Redim(&bound);
}

void COleSafeArray::GetLBound(DWORD dwDim, LONG* pLBound) const {
    AfxCheckError(SafeArrayGetLBound(Checked(), dwDim, pLBound));
}
void COleSafeArray::GetUBound(DWORD dwDim, LONG* pUBound) const {
    AfxCheckError(SafeArrayGetUBound(Checked(), dwDim, pUBound));
}
void COleSafeArray::GetElement(LONG* rgIndices, void* pvData) const {
    AfxCheckError(SafeArrayGetElement(Checked(), rgIndices, pvData));
}
void COleSafeArray::PutElement(LONG* rgIndices, void* pvData) {
    AfxCheckError(SafeArrayPutElement(Checked(), rgIndices, pvData));
}
void COleSafeArray::PtrOfIndex(LONG* rgIndices, void** ppvData) {
    AfxCheckError(SafeArrayPtrOfIndex(Checked(), rgIndices, ppvData));
}
void COleSafeArray::AccessData(void** ppvData) { AfxCheckError(SafeArrayAccessData(Checked(), ppvData)); }
void COleSafeArray::UnaccessData() { AfxCheckError(SafeArrayUnaccessData(Checked())); }
void COleSafeArray::Lock() { AfxCheckError(SafeArrayLock(Checked())); }
void COleSafeArray::Unlock() { AfxCheckError(SafeArrayUnlock(Checked())); }
void COleSafeArray::Redim(SAFEARRAYBOUND* psaboundNew) {
    AfxCheckError(SafeArrayRedim(Checked(), psaboundNew));
}
void COleSafeArray::Copy(LPSAFEARRAY* ppsa) const { AfxCheckError(SafeArrayCopy(Checked(), ppsa)); }
