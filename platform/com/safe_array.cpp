#include "platform/com/safe_array.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/com/bstr.h"
#include "platform/com/interfaces.h"
#include "platform/com/variant.h"

namespace {

// The element kind is kept in front of the descriptor, as Windows keeps it.
struct Block {
    VARTYPE vt;
    alignas(std::max_align_t) unsigned char descriptor[1];
};

constexpr std::size_t kDescriptorOffset = offsetof(Block, descriptor);

VARTYPE& KindOf(SAFEARRAY* psa) {
    return reinterpret_cast<Block*>(reinterpret_cast<unsigned char*>(psa) - kDescriptorOffset)->vt;
}

std::size_t DescriptorBytes(UINT cDims) {
    return offsetof(SAFEARRAY, rgsabound) + static_cast<std::size_t>(cDims) * sizeof(SAFEARRAYBOUND);
}

SAFEARRAY* AllocDescriptor(VARTYPE vt, UINT cDims) {
    auto* raw = static_cast<unsigned char*>(std::calloc(1, kDescriptorOffset + DescriptorBytes(cDims)));
    if (!raw) return nullptr;
    auto* psa = reinterpret_cast<SAFEARRAY*>(raw + kDescriptorOffset);
    KindOf(psa) = vt;
    psa->cDims = static_cast<USHORT>(cDims);
    psa->cbElements = jov::com::SafeArrayElementSize(vt);
    USHORT features = FADF_HAVEVARTYPE;
    if (vt == VT_BSTR) features |= FADF_BSTR;
    if (vt == VT_VARIANT) features |= FADF_VARIANT;
    if (vt == VT_UNKNOWN) features |= FADF_UNKNOWN;
    if (vt == VT_DISPATCH) features |= FADF_DISPATCH;
    psa->fFeatures = features;
    return psa;
}

void FreeDescriptor(SAFEARRAY* psa) { std::free(reinterpret_cast<unsigned char*>(psa) - kDescriptorOffset); }

bool CountElements(UINT cDims, const SAFEARRAYBOUND* bounds, std::size_t elementSize, std::size_t& count) {
    std::size_t n = 1;
    for (UINT i = 0; i < cDims; ++i) {
        std::size_t c = bounds[i].cElements;
        if (c != 0 && n > std::numeric_limits<std::size_t>::max() / c) return false;
        n *= c;
    }
    if (elementSize != 0 && n > (std::numeric_limits<std::size_t>::max() / 2) / elementSize) return false;
    count = n;
    return true;
}

// Frees the elements [first, first + count) of the array's kind.
void ClearElements(SAFEARRAY* psa, std::size_t first, std::size_t count) {
    if (!psa->pvData) return;
    const VARTYPE vt = KindOf(psa);
    auto* base = static_cast<unsigned char*>(psa->pvData) + first * psa->cbElements;
    for (std::size_t i = 0; i < count; ++i) {
        void* element = base + i * psa->cbElements;
        if (vt == VT_VARIANT) {
            // Mostly empty slots or numbers, which own nothing to free.
            if (!jov::com::HoldsPlainValue(*static_cast<VARIANT*>(element)))
                VariantClear(static_cast<VARIANT*>(element));
        } else if (vt == VT_BSTR) {
            BSTR& s = *static_cast<BSTR*>(element);
            SysFreeString(s);
            s = nullptr;
        } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
            IUnknown*& p = *static_cast<IUnknown**>(element);
            if (p) p->Release();
            p = nullptr;
        }
    }
}

// Copies one element of the kind into uninitialised storage.
HRESULT CopyElement(VARTYPE vt, ULONG size, void* to, const void* from) {
    if (vt == VT_VARIANT) {
        auto* v = static_cast<VARIANT*>(to);
        VariantInit(v);
        return VariantCopy(v, static_cast<const VARIANT*>(from));
    }
    if (vt == VT_BSTR) {
        BSTR s = *static_cast<const BSTR*>(from);
        BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
        if (s && !copy) return E_OUTOFMEMORY;
        *static_cast<BSTR*>(to) = copy;
        return S_OK;
    }
    if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
        IUnknown* p = *static_cast<IUnknown* const*>(from);
        if (p) p->AddRef();
        *static_cast<IUnknown**>(to) = p;
        return S_OK;
    }
    std::memcpy(to, from, size);
    return S_OK;
}

HRESULT ElementOffset(SAFEARRAY* psa, const LONG* rgIndices, std::size_t& offset) {
    if (!psa || !rgIndices) return E_INVALIDARG;
    std::size_t stride = 1, at = 0;
    for (UINT i = 0; i < psa->cDims; ++i) {
        const SAFEARRAYBOUND& b = jov::com::SafeArrayBound(psa, i);
        const long long rel = static_cast<long long>(rgIndices[i]) - b.lLbound;
        if (rel < 0 || rel >= static_cast<long long>(b.cElements)) return DISP_E_BADINDEX;
        at += static_cast<std::size_t>(rel) * stride;
        stride *= b.cElements;
    }
    offset = at * psa->cbElements;
    return S_OK;
}

}  // namespace

namespace jov::com {

ULONG SafeArrayElementSize(VARTYPE vt) {
    switch (vt) {
        case VT_I1:
        case VT_UI1:
            return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_ERROR:
            return 4;
        case VT_R8:
        case VT_DATE:
        case VT_I8:
        case VT_UI8:
        case VT_CY:
            return 8;
        case VT_BSTR:
            return sizeof(BSTR);
        case VT_UNKNOWN:
        case VT_DISPATCH:
            return sizeof(IUnknown*);
        case VT_VARIANT:
            return sizeof(VARIANT);
        default:
            return 0;
    }
}

ULONG SafeArrayElementCount(const SAFEARRAY* psa) {
    if (!psa) return 0;
    std::size_t n = 1;
    for (UINT i = 0; i < psa->cDims; ++i) n *= psa->rgsabound[i].cElements;
    return static_cast<ULONG>(n);
}

}  // namespace jov::com

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
    const ULONG size = jov::com::SafeArrayElementSize(vt);
    if (size == 0 || cDims == 0 || cDims > 0xFFFF || !rgsabound) return nullptr;
    std::size_t count = 0;
    if (!CountElements(cDims, rgsabound, size, count)) return nullptr;
    SAFEARRAY* psa = AllocDescriptor(vt, cDims);
    if (!psa) return nullptr;
    // The caller lists the dimensions first to last; the descriptor keeps them last to first.
    for (UINT i = 0; i < cDims; ++i) psa->rgsabound[cDims - 1 - i] = rgsabound[i];
    if (count > 0) {
        psa->pvData = std::calloc(count, size);
        if (!psa->pvData) {
            FreeDescriptor(psa);
            return nullptr;
        }
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
    SAFEARRAYBOUND bound{cElements, lLbound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    if (!psa) return S_OK;
    if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    ClearElements(psa, 0, jov::com::SafeArrayElementCount(psa));
    std::free(psa->pvData);
    FreeDescriptor(psa);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
    if (!ppsaOut) return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa) return S_OK;
    const VARTYPE vt = KindOf(psa);
    SAFEARRAY* copy = AllocDescriptor(vt, psa->cDims);
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy->rgsabound, psa->rgsabound, psa->cDims * sizeof(SAFEARRAYBOUND));
    const std::size_t count = jov::com::SafeArrayElementCount(psa);
    if (count > 0 && psa->pvData) {
        copy->pvData = std::calloc(count, psa->cbElements);
        if (!copy->pvData) {
            FreeDescriptor(copy);
            return E_OUTOFMEMORY;
        }
        const auto* from = static_cast<const unsigned char*>(psa->pvData);
        auto* to = static_cast<unsigned char*>(copy->pvData);
        if (vt != VT_VARIANT && vt != VT_BSTR && vt != VT_UNKNOWN && vt != VT_DISPATCH) {
            std::memcpy(to, from, count * psa->cbElements);
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                HRESULT hr =
                    CopyElement(vt, psa->cbElements, to + i * psa->cbElements, from + i * psa->cbElements);
                if (FAILED(hr)) {
                    SafeArrayDestroy(copy);
                    return hr;
                }
            }
        }
    }
    *ppsaOut = copy;
    return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
    if (!psa || !psaboundNew) return E_INVALIDARG;
    if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
    std::size_t slice = 1;
    for (UINT i = 1; i < psa->cDims; ++i) slice *= psa->rgsabound[i].cElements;
    const std::size_t oldCount = slice * psa->rgsabound[0].cElements;
    SAFEARRAYBOUND bounds[1] = {*psaboundNew};
    std::size_t newCount = 0;
    if (!CountElements(1, bounds, psa->cbElements * slice, newCount)) return E_OUTOFMEMORY;
    newCount *= slice;
    if (newCount < oldCount) ClearElements(psa, newCount, oldCount - newCount);
    void* data = newCount ? std::realloc(psa->pvData, newCount * psa->cbElements) : nullptr;
    if (newCount && !data) return E_OUTOFMEMORY;
    if (!newCount) std::free(psa->pvData);
    if (newCount > oldCount)
        std::memset(static_cast<unsigned char*>(data) + oldCount * psa->cbElements, 0,
                    (newCount - oldCount) * psa->cbElements);
    psa->pvData = data;
    psa->rgsabound[0] = *psaboundNew;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
    if (!psa || !plLbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
    *plLbound = jov::com::SafeArrayBound(psa, nDim - 1).lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
    if (!psa || !plUbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = jov::com::SafeArrayBound(psa, nDim - 1);
    *plUbound = static_cast<LONG>(static_cast<long long>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
    if (!psa || !pvt) return E_INVALIDARG;
    *pvt = KindOf(psa);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
    if (!pv) return E_INVALIDARG;
    std::size_t offset = 0;
    if (HRESULT hr = ElementOffset(psa, rgIndices, offset); FAILED(hr)) return hr;
    return CopyElement(KindOf(psa), psa->cbElements, pv, static_cast<unsigned char*>(psa->pvData) + offset);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
    std::size_t offset = 0;
    if (HRESULT hr = ElementOffset(psa, rgIndices, offset); FAILED(hr)) return hr;
    void* element = static_cast<unsigned char*>(psa->pvData) + offset;
    const VARTYPE vt = KindOf(psa);
    if (vt == VT_VARIANT) {
        if (!pv) return E_INVALIDARG;
        return VariantCopy(static_cast<VARIANT*>(element), static_cast<const VARIANT*>(pv));
    }
    if (vt == VT_BSTR) {
        BSTR s = static_cast<BSTR>(pv);
        BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
        if (s && !copy) return E_OUTOFMEMORY;
        SysFreeString(*static_cast<BSTR*>(element));
        *static_cast<BSTR*>(element) = copy;
        return S_OK;
    }
    if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
        auto* p = static_cast<IUnknown*>(pv);
        if (p) p->AddRef();
        IUnknown*& slot = *static_cast<IUnknown**>(element);
        if (slot) slot->Release();
        slot = p;
        return S_OK;
    }
    if (!pv) return E_INVALIDARG;
    std::memcpy(element, pv, psa->cbElements);
    return S_OK;
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
    if (!ppvData) return E_INVALIDARG;
    std::size_t offset = 0;
    if (HRESULT hr = ElementOffset(psa, rgIndices, offset); FAILED(hr)) return hr;
    *ppvData = static_cast<unsigned char*>(psa->pvData) + offset;
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks == 0xFFFF) return E_UNEXPECTED;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks == 0) return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
    if (!psa || !ppvData) return E_INVALIDARG;
    if (HRESULT hr = SafeArrayLock(psa); FAILED(hr)) return hr;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }
