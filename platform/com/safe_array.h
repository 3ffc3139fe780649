#pragma once
// SAFEARRAY: arrays of one element kind with any number of dimensions and any lower bounds.
// Indices passed to the element calls list the dimensions from the first (leftmost) to the last;
// the first index varies fastest in the data. Dimension numbers (nDim) count from 1.

#include "platform/com/export.h"
#include "platform/com/ole_types.h"

JOV_COM_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
JOV_COM_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
JOV_COM_API HRESULT SafeArrayDestroy(SAFEARRAY* psa);
JOV_COM_API HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
// Changes the count and lower bound of the last dimension; removed elements are freed.
JOV_COM_API HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew);

JOV_COM_API UINT SafeArrayGetDim(SAFEARRAY* psa);
JOV_COM_API UINT SafeArrayGetElemsize(SAFEARRAY* psa);
JOV_COM_API HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
JOV_COM_API HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
JOV_COM_API HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);

// Copies the element out: a VARIANT is copied into *pv (which is overwritten, not cleared), a
// BSTR is copied into *(BSTR*)pv, an interface is AddRef'd into *(IUnknown**)pv.
JOV_COM_API HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
// Copies the value in: for a VARIANT array pv points to a VARIANT, for a BSTR array pv is the
// BSTR itself, for an interface array pv is the interface pointer; the old element is freed.
JOV_COM_API HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
JOV_COM_API HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData);

JOV_COM_API HRESULT SafeArrayLock(SAFEARRAY* psa);
JOV_COM_API HRESULT SafeArrayUnlock(SAFEARRAY* psa);
JOV_COM_API HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
JOV_COM_API HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);

namespace jov::com {

// Size in bytes of one element of the kind, 0 for a kind an array cannot hold.
JOV_COM_API ULONG SafeArrayElementSize(VARTYPE vt);
// Total number of elements (the product of the dimension counts).
JOV_COM_API ULONG SafeArrayElementCount(const SAFEARRAY* psa);
// Bound of dimension i counted from the first (leftmost), 0-based.
inline const SAFEARRAYBOUND& SafeArrayBound(const SAFEARRAY* psa, UINT i) {
    return psa->rgsabound[psa->cDims - 1 - i];
}

}  // namespace jov::com
