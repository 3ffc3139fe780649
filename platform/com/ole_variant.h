#pragma once
// COleVariant: a VARIANT that owns its value, with the class library's constructors. Failures
// of the Automation calls throw COleException (see ole_exception.h).

#include "platform/com/export.h"
#include "platform/com/ole_types.h"
#include "platform/win/cstring.h"

class COleDateTime;
class COleSafeArray;

class JOV_COM_API COleVariant : public tagVARIANT {
  public:
    COleVariant();
    COleVariant(const VARIANT& src);
    COleVariant(const VARIANT* src);
    COleVariant(const COleVariant& src);
    COleVariant(COleVariant&& src) noexcept;
    COleVariant(LPCTSTR src);
    // vtSrc is VT_BSTR (VT_BSTRT, the narrow form, is text too here).
    COleVariant(LPCTSTR src, VARTYPE vtSrc);
    COleVariant(const CString& src);
    COleVariant(BYTE src);
    // vtSrc is VT_I2 or VT_BOOL.
    COleVariant(short src, VARTYPE vtSrc = VT_I2);
    // vtSrc is VT_I4, VT_ERROR or VT_BOOL.
    COleVariant(LONG src, VARTYPE vtSrc = VT_I4);
    COleVariant(LONGLONG src);
    COleVariant(ULONGLONG src);
    COleVariant(float src);
    COleVariant(double src);
    COleVariant(const COleDateTime& src);
    COleVariant(const COleSafeArray& src);
    ~COleVariant();

    COleVariant& operator=(const VARIANT& src);
    COleVariant& operator=(const COleVariant& src);
    COleVariant& operator=(COleVariant&& src) noexcept;
    COleVariant& operator=(LPCTSTR src);
    COleVariant& operator=(const CString& src);
    COleVariant& operator=(BYTE src);
    COleVariant& operator=(short src);
    COleVariant& operator=(LONG src);
    COleVariant& operator=(float src);
    COleVariant& operator=(double src);
    COleVariant& operator=(const COleDateTime& src);

    // Same type and value (texts by content, arrays by identity).
    bool operator==(const VARIANT& other) const;
    bool operator!=(const VARIANT& other) const { return !(*this == other); }

    void Clear();
    // Converts in place (or from pSrc into this); throws COleException on failure.
    void ChangeType(VARTYPE vartype, LPVARIANT pSrc = nullptr);
    // Takes over the value of src, which becomes VT_EMPTY.
    void Attach(VARIANT& src);
    // Gives up the value: the caller owns the returned variant.
    VARIANT Detach();
    void SetString(LPCTSTR src, VARTYPE vtSrc);

    operator LPVARIANT() { return this; }
    operator LPCVARIANT() const { return this; }
};
