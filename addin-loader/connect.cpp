#include "addin-loader/connect.h"

#include "addin-loader/addin_common.h"
#include "addin-loader/library_module.h"
#include "addin-loader/loader_resources.h"
#include "addin-loader/ribbon_callbacks.h"
#include "platform/com/bstr.h"
#include "platform/com/hresults.h"
#include "platform/win/text_convert.h"

std::atomic<long>& LibraryObjectCount() {
    static std::atomic<long> count{0};
    return count;
}

std::atomic<long>& LibraryLockCount() {
    static std::atomic<long> count{0};
    return count;
}

HRESULT CExcelEventHandler::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == jov::excel::IID_AppEvents) {
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CExcelEventHandler::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return E_NOTIMPL;
}

HRESULT CExcelEventHandler::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) {
    m_pAddin->OnAppEvent(member);
    return S_OK;
}

CConnect::CConnect() : CConnect(&TheAddin()) {}

CConnect::CConnect(CAddinCommon* addin)
    : m_pAddin(addin), m_events(addin), m_ribbon(this), m_pCallbacks(new CRibbonCallbacks(addin)) {
    LibraryObjectCount().fetch_add(1);
}

CConnect::~CConnect() { m_pCallbacks->ExternalRelease(); }

ULONG CConnect::Release() {
    const ULONG left = --m_nRefs;
    if (left == 0) {
        LibraryObjectCount().fetch_sub(1);
        delete this;
    }
    return left;
}

HRESULT CConnect::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == jov::excel::IID_IDTExtensibility2) {
        *out = static_cast<jov::excel::IDTExtensibility2*>(this);
    } else if (riid == jov::excel::IID_IRibbonExtensibility) {
        *out = static_cast<jov::excel::IRibbonExtensibility*>(&m_ribbon);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

HRESULT CConnect::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return S_OK;
}

HRESULT CConnect::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
    return m_pCallbacks->GetIDispatch(FALSE)->GetIDsOfNames(riid, names, count, lcid, ids);
}

HRESULT CConnect::Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                         VARIANT* result, EXCEPINFO* exception, UINT* badArgument) {
    return m_pCallbacks->GetIDispatch(FALSE)->Invoke(member, riid, lcid, flags, params, result, exception,
                                                     badArgument);
}

HRESULT CConnect::OnConnection(IUnknown* application, int, IUnknown*, SAFEARRAY**) {
    StartLibrary();
    jov::excel::ExcelApplication* excel = nullptr;
    if (!application || application->QueryInterface(jov::excel::IID_ExcelApplication,
                                                    reinterpret_cast<void**>(&excel)) != S_OK)
        return E_INVALIDARG;
    m_pAddin->AttachExcel(excel);
    excel->Release();
    return S_OK;
}

HRESULT CConnect::OnStartupComplete(SAFEARRAY**) {
    if (jov::excel::ExcelApplication* excel = m_pAddin->GetApplication()) {
        DWORD cookie = 0;
        if (excel->AdviseAppEvents(&m_events, &cookie) == S_OK) m_pAddin->SetEventSink(&m_events, cookie);
    }
    m_pAddin->StartInExcel();
    return S_OK;
}

HRESULT CConnect::OnBeginShutdown(SAFEARRAY**) {
    m_pAddin->Shutdown();
    return S_OK;
}

HRESULT CConnect::Ribbon::GetCustomUI(const CString&, BSTR* xml) {
    if (!xml) return E_POINTER;
    *xml = nullptr;
    CAddinCommon& addin = *m_pOwner->m_pAddin;
    if (!addin.IsRibbonCapable()) return S_OK;
    addin.CreateRibbonState();
    const jov::win::DataResource* ribbon =
        jov::win::FindDataResource(L"XML", jov::loader::kRibbonXmlResource, &jov::loader::LoaderResources());
    if (ribbon) *xml = SysAllocString(jov::WideFromUtf8(std::string(ribbon->bytes)).c_str());
    return S_OK;
}
