#pragma once
// COleDispatchDriver: calls an object's IDispatch members by dispid, the way the class library's
// driver does. Arguments are described by a string of VTS_ codes and passed as C varargs:
//
//   static BYTE params[] = VTS_I4 VTS_PBSTR VTS_PBSTR VTS_PR8;
//   short result = 0;
//   driver.InvokeHelper(6, DISPATCH_METHOD, VT_I2, &result, params, code, &text, &text2, &value);
//
//   VTS_I2 short   VTS_I4 LONG   VTS_R4 float   VTS_R8/VTS_DATE double   VTS_BOOL BOOL
//   VTS_BSTR const wchar_t*   VTS_VARIANT const VARIANT*   VTS_DISPATCH/VTS_UNKNOWN an interface
//   VTS_Pxx a pointer to the type (by reference; VTS_PBSTR BSTR*, VTS_PVARIANT VARIANT*)
//   results: VT_I2 short*, VT_I4 LONG*, VT_R8 double*, VT_BOOL BOOL*, VT_BSTR CString*,
//            VT_VARIANT VARIANT* (overwritten), VT_DISPATCH IDispatch** (one reference)
//
// A failed call throws: COleDispatchException* when the callee raised an exception,
// COleException* otherwise. Without a dispatch the calls do nothing.

#include <cstdarg>

#include "platform/com/export.h"
#include "platform/com/interfaces.h"
#include "platform/com/ole_exception.h"

#define VTS_NONE nullptr
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_DATE "\x07"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_I1 "\x10"
#define VTS_UI1 "\x11"
#define VTS_I8 "\x14"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PDATE "\x47"
#define VTS_PBSTR "\x48"
#define VTS_PDISPATCH "\x49"
#define VTS_PSCODE "\x4A"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"
#define VTS_PUI1 "\x51"

class JOV_COM_API COleDispatchDriver {
  public:
    COleDispatchDriver() = default;
    // Takes over one reference of the dispatch when bAutoRelease (the driver releases it).
    explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}
    COleDispatchDriver(const COleDispatchDriver& other);
    COleDispatchDriver& operator=(const COleDispatchDriver& other);
    virtual ~COleDispatchDriver();

    // Creates the object through COM and holds its IDispatch; FALSE with the status in pError.
    BOOL CreateDispatch(REFCLSID clsid, COleException* pError = nullptr);
    BOOL CreateDispatch(LPCTSTR lpszProgID, COleException* pError = nullptr);

    void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    LPDISPATCH DetachDispatch();
    void ReleaseDispatch();

    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                       va_list argList);
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
    void SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);

    operator LPDISPATCH() const { return m_lpDispatch; }

    LPDISPATCH m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;
};
