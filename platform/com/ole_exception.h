#pragma once
// The exceptions of the OLE classes, thrown as pointers as the class library does:
//   try { ... } catch (COleDispatchException* e) { ...; e->Delete(); }

#include "platform/com/export.h"
#include "platform/com/ole_types.h"
#include "platform/win/cstring.h"

class JOV_COM_API CException {
  public:
    virtual ~CException() = default;
    // Frees a thrown exception; the catcher calls it once.
    void Delete() { delete this; }
    // The text of the error; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;

  protected:
    static BOOL CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError);
};

// A failed OLE call: its status code.
class JOV_COM_API COleException : public CException {
  public:
    explicit COleException(SCODE sc) : m_sc(sc) {}
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
    // The status code of any exception: m_sc of an OLE exception, m_scError of a dispatch
    // exception (or DISP_E_EXCEPTION when it has none), E_UNEXPECTED otherwise.
    static SCODE Process(const CException* e);

    SCODE m_sc;
};

// An exception raised by the callee of a dispatch call (DISP_E_EXCEPTION with its EXCEPINFO).
class JOV_COM_API COleDispatchException : public CException {
  public:
    COleDispatchException(LPCTSTR description, UINT helpId, WORD code)
        : m_wCode(code), m_strDescription(description ? description : L""), m_dwHelpContext(helpId) {}
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    WORD m_wCode;
    CString m_strDescription;
    DWORD m_dwHelpContext;
    CString m_strHelpFile;
    CString m_strSource;
    SCODE m_scError = 0;
};

[[noreturn]] JOV_COM_API void AfxThrowOleException(SCODE sc);
[[noreturn]] JOV_COM_API void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription,
                                                           UINT nHelpID = 0);
// Throws a COleException for a failed status; does nothing for a success.
JOV_COM_API void AfxCheckError(SCODE sc);

namespace jov::com {

// The system's text for a status code ("Type mismatch.", "The RPC server is unavailable." ...);
// "Unknown error 0x80004005"-style text for codes without one.
JOV_COM_API CString HresultText(HRESULT hr);

// Fills an EXCEPINFO from a dispatch exception (the BSTRs belong to the caller) and back.
JOV_COM_API void FillExcepInfo(const COleDispatchException& e, EXCEPINFO* info);
JOV_COM_API COleDispatchException* DispatchExceptionFromExcepInfo(EXCEPINFO& info);

}  // namespace jov::com
