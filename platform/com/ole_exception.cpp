#include "platform/com/ole_exception.h"

#include <cwchar>

#include "platform/com/bstr.h"

BOOL CException::CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError) {
    if (!lpszError || nMaxError == 0) return FALSE;
    std::size_t n = std::min<std::size_t>(text.GetLength(), nMaxError - 1);
    std::wmemcpy(lpszError, text.GetString(), n);
    lpszError[n] = 0;
    return !text.IsEmpty();
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError) *lpszError = 0;
    return FALSE;
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    return CopyMessage(jov::com::HresultText(m_sc), lpszError, nMaxError);
}

SCODE COleException::Process(const CException* e) {
    if (auto* ole = dynamic_cast<const COleException*>(e)) return ole->m_sc;
    if (auto* disp = dynamic_cast<const COleDispatchException*>(e))
        return disp->m_scError ? disp->m_scError : DISP_E_EXCEPTION;
    return E_UNEXPECTED;
}

BOOL COleDispatchException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = m_dwHelpContext;
    return CopyMessage(m_strDescription, lpszError, nMaxError);
}

void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }

void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID) {
    throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

void AfxCheckError(SCODE sc) {
    if (FAILED(sc)) AfxThrowOleException(sc);
}

namespace jov::com {

CString HresultText(HRESULT hr) {
    struct Known {
        HRESULT hr;
        const wchar_t* text;
    };
    static const Known known[] = {
        {S_OK, L"The operation completed successfully."},
        {E_FAIL, L"Unspecified error"},
        {E_NOTIMPL, L"Not implemented"},
        {E_NOINTERFACE, L"No such interface supported"},
        {E_POINTER, L"Invalid pointer"},
        {E_INVALIDARG, L"The parameter is incorrect."},
        {E_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation."},
        {E_UNEXPECTED, L"Catastrophic failure"},
        {E_ACCESSDENIED, L"Access is denied."},
        {DISP_E_UNKNOWNINTERFACE, L"Unknown interface."},
        {DISP_E_MEMBERNOTFOUND, L"Member not found."},
        {DISP_E_PARAMNOTFOUND, L"Parameter not found."},
        {DISP_E_TYPEMISMATCH, L"Type mismatch."},
        {DISP_E_UNKNOWNNAME, L"Unknown name."},
        {DISP_E_NONAMEDARGS, L"No named arguments."},
        {DISP_E_BADVARTYPE, L"Bad variable type."},
        {DISP_E_EXCEPTION, L"Exception occurred."},
        {DISP_E_OVERFLOW, L"Out of present range."},
        {DISP_E_BADINDEX, L"Invalid index."},
        {DISP_E_ARRAYISLOCKED, L"Memory is locked."},
        {DISP_E_BADPARAMCOUNT, L"Invalid number of parameters."},
        {DISP_E_PARAMNOTOPTIONAL, L"Parameter not optional."},
        {CLASS_E_NOAGGREGATION, L"Class does not support aggregation (or class object is remote)"},
        {CLASS_E_CLASSNOTAVAILABLE, L"ClassFactory cannot supply requested class"},
        {REGDB_E_CLASSNOTREG, L"Class not registered"},
        {CO_E_NOTINITIALIZED, L"CoInitialize has not been called."},
        {CO_E_CLASSSTRING, L"Invalid class string"},
        {CO_E_SERVER_EXEC_FAILURE, L"Server execution failed"},
        {CO_E_OBJNOTCONNECTED, L"Object is not connected to server"},
        {MK_E_UNAVAILABLE, L"Operation unavailable"},
        {CONNECT_E_NOCONNECTION, L"The connection does not exist."},
        {CONNECT_E_CANNOTCONNECT, L"Cannot connect."},
        {RPC_E_CALL_REJECTED, L"Call was rejected by callee."},
        {RPC_E_CALL_CANCELED, L"Call was canceled by the message filter."},
        {RPC_E_INVALID_DATAPACKET, L"The data packet with the marshalled parameter data is incorrect."},
        {RPC_E_SERVERFAULT, L"The server threw an exception."},
        {RPC_E_DISCONNECTED, L"The object invoked has disconnected from its clients."},
        {RPC_E_WRONG_THREAD,
         L"The application called an interface that was marshalled for a different thread."},
        {RPC_E_TIMEOUT, L"This operation returned because the timeout period expired."},
        {HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE), L"The RPC server is unavailable."},
        {HRESULT_FROM_WIN32(RPC_S_CALL_FAILED), L"The remote procedure call failed."},
    };
    for (const auto& k : known)
        if (k.hr == hr) return k.text;
    CString text;
    text.Format(L"Unknown error 0x%08X", static_cast<unsigned>(hr));
    return text;
}

void FillExcepInfo(const COleDispatchException& e, EXCEPINFO* info) {
    if (!info) return;
    *info = EXCEPINFO{};
    info->wCode = e.m_wCode;
    info->scode = e.m_wCode ? 0 : (e.m_scError ? e.m_scError : E_FAIL);
    info->dwHelpContext = e.m_dwHelpContext;
    if (!e.m_strSource.IsEmpty()) info->bstrSource = SysAllocString(e.m_strSource);
    if (!e.m_strDescription.IsEmpty()) info->bstrDescription = SysAllocString(e.m_strDescription);
    if (!e.m_strHelpFile.IsEmpty()) info->bstrHelpFile = SysAllocString(e.m_strHelpFile);
}

COleDispatchException* DispatchExceptionFromExcepInfo(EXCEPINFO& info) {
    if (info.pfnDeferredFillIn) {
        info.pfnDeferredFillIn(&info);
        info.pfnDeferredFillIn = nullptr;
    }
    auto* e = new COleDispatchException(nullptr, info.dwHelpContext, info.wCode);
    if (info.bstrDescription)
        e->m_strDescription = CString(info.bstrDescription, SysStringLen(info.bstrDescription));
    if (info.bstrSource) e->m_strSource = CString(info.bstrSource, SysStringLen(info.bstrSource));
    if (info.bstrHelpFile) e->m_strHelpFile = CString(info.bstrHelpFile, SysStringLen(info.bstrHelpFile));
    e->m_scError = info.wCode ? 0 : info.scode;
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    info.bstrDescription = info.bstrSource = info.bstrHelpFile = nullptr;
    return e;
}

}  // namespace jov::com
