#pragma once
// COleSafeArray: a VARIANT that owns a SAFEARRAY, with the class library's operations. Indices
// are LONG (32-bit, as on Windows). Failures throw COleException (see ole_exception.h).

#include "platform/com/export.h"
#include "platform/com/ole_types.h"

class JOV_COM_API COleSafeArray : public tagVARIANT {
  public:
    COleSafeArray();
    // Copies of an array of the given element kind, or of an array variant.
    COleSafeArray(const SAFEARRAY* psaSrc, VARTYPE vtSrc);
    COleSafeArray(const VARIANT& varSrc);
    COleSafeArray(const COleSafeArray& saSrc);
    COleSafeArray(COleSafeArray&& saSrc) noexcept;
    ~COleSafeArray();

    COleSafeArray& operator=(const COleSafeArray& saSrc);
    COleSafeArray& operator=(COleSafeArray&& saSrc) noexcept;
    COleSafeArray& operator=(const VARIANT& varSrc);

    // Lower bounds 0; dimension counts listed first to last.
    void Create(VARTYPE vtSrc, DWORD dwDims, DWORD* rgElements);
    void Create(VARTYPE vtSrc, DWORD dwDims, SAFEARRAYBOUND* rgsabounds);
    // A vector, filled from pvSrcData (dwElements elements of the kind) when given.
    void CreateOneDim(VARTYPE vtSrc, DWORD dwElements, const void* pvSrcData = nullptr, LONG nLBound = 0);

    void Attach(VARIANT& varSrc);
    VARIANT Detach();
    void Clear();
    void Destroy() { Clear(); }

    DWORD GetDim() const;
    DWORD GetElemSize() const;
    DWORD GetOneDimSize() const;
    void ResizeOneDim(DWORD dwElements);
    void GetLBound(DWORD dwDim, LONG* pLBound) const;
    void GetUBound(DWORD dwDim, LONG* pUBound) const;
    void GetElement(LONG* rgIndices, void* pvData) const;
    void PutElement(LONG* rgIndices, void* pvData);
    void PtrOfIndex(LONG* rgIndices, void** ppvData);
    void AccessData(void** ppvData);
    void UnaccessData();
    void Lock();
    void Unlock();
    void Redim(SAFEARRAYBOUND* psaboundNew);
    void Copy(LPSAFEARRAY* ppsa) const;

    operator LPVARIANT() { return this; }
    operator LPCVARIANT() const { return this; }
    SAFEARRAY* GetSafeArray() const { return parray; }

  private:
    SAFEARRAY* Checked() const;
};
