#include "common/client/engine_driver.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "common/client/engine_ids.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registration.h"
#include "platform/com/com_runtime.h"
#include "platform/com/connection.h"
#include "platform/com/hresults.h"
#include "platform/com/ole_exception.h"
#include "platform/com/safe_array.h"
#include "platform/com/server_launcher.h"
#include "platform/com/variant.h"
#include "platform/win/message_box.h"

// ---- the sink ----

const CDispatchMap* CSinkForJOVEng1::GetDispatchMap() const {
    static const CDispatchMap map{
        DispMethod(DISPID_FireEventOne, L"GotEventOne", &CSinkForJOVEng1::GotEventOne),
    };
    return &map;
}

void* CSinkForJOVEng1::GetInterfaceHook(REFIID iid) {
    if (iid == IID_IJOVEventNotifySink) return GetIDispatch(FALSE);
    return CAutomationObject::GetInterfaceHook(iid);
}

void CSinkForJOVEng1::GotEventOne(short code, const CString& text) { OnFireEventOne(code, text); }

void CSinkForJOVEng1::OnFireEventOne(short code, const CString& text) {
    if (!m_pDriver) return;
    if (text == kEngineExitEvent) m_pDriver->m_bEngineGone = true;
    if (m_pDriver->m_pOwner) m_pDriver->m_pOwner->OnEngineEvent(code, text);
}

// ---- the driver ----

namespace {

// The failure to reach the engine that this process reported last (S_OK: none since the engine
// was reached). The bridge's threads and the loader try again and again while no engine runs;
// the user hears of it once per change, not once per try.
class CReachFailureReport {
  public:
    // Whether this failure is news.
    static bool IsNews(HRESULT failure) {
        std::lock_guard<std::mutex> lock(Mutex());
        if (Last() == failure) return false;
        Last() = failure;
        return true;
    }
    static void NoteReached() {
        std::lock_guard<std::mutex> lock(Mutex());
        Last() = S_OK;
    }

  private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static HRESULT& Last() {
        static HRESULT last = S_OK;
        return last;
    }
};

}  // namespace

CJOVEngineDriver::~CJOVEngineDriver() {
    if (m_pSink) {
        m_pSink->ForgetDriver();
        m_pSink->ExternalRelease();
        m_pSink = nullptr;
    }
}

void CJOVEngineDriver::ForgetReportedFailure() { CReachFailureReport::NoteReached(); }

namespace {

// A fresh installation has no engine class registered: the engine program beside this client
// (the same build or installation folder) is registered once per process, as its installer
// would. True when that registration ran.
bool RegisterEngineBeside() {
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] {
        const std::filesystem::path here =
            jov::com::ModulePathOf(reinterpret_cast<const void*>(&RegisterEngineBeside)).parent_path();
        registered = SUCCEEDED(jov::com::RegisterServerFromFolder(here, kEngineProgramName));
    });
    return registered;
}

}  // namespace

bool CJOVEngineDriver::Connect(CSinkCallBack* owner) {
    m_pOwner = owner;
    return Attach(true, true);
}

bool CJOVEngineDriver::Reattach() { return Attach(false, false); }

bool CJOVEngineDriver::Attach(bool mayStart, bool reportFailure) {
    DropLink();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSignOnLimitMs);
    // Calls made while signing on wait less than the usual call time-out: a stopped engine
    // accepts connections but answers nothing. The limit is this thread's alone.
    jov::com::ThreadCallLimit limit(kSignOnCallMs);
    HRESULT failure = S_OK;
    auto tryAttach = [&]() -> bool {
        IUnknown* active = nullptr;
        if (GetActiveObject(CLSID_jovEng1Document, nullptr, &active) == S_OK && active) {
            IDispatch* dispatch = nullptr;
            if (active->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)) == S_OK &&
                dispatch)
                AttachDispatch(dispatch);
            active->Release();
            if (m_lpDispatch) return true;
        }
        if (!mayStart) {
            // Only an engine that serves its class already: nothing is started.
            IClassFactory* factory = nullptr;
            failure = jov::com::ConnectToClassObject(CLSID_jovEng1Document, IID_IClassFactory,
                                                     reinterpret_cast<void**>(&factory));
            if (failure != S_OK || !factory) return false;
            IDispatch* dispatch = nullptr;
            failure = factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
            factory->Release();
            if (failure != S_OK || !dispatch) return false;
            AttachDispatch(dispatch);
            return true;
        }
        COleException error(S_OK);
        if (CreateDispatch(CLSID_jovEng1Document, &error)) return true;
        failure = error.m_sc;
        if (failure == REGDB_E_CLASSNOTREG && RegisterEngineBeside()) {
            if (CreateDispatch(CLSID_jovEng1Document, &error)) return true;
            failure = error.m_sc;
        }
        return false;
    };
    bool attached = false;
    if (mayStart && m_nConnectAttempts > 0) {
        for (int attempt = 0; attempt < m_nConnectAttempts && !(attached = tryAttach()); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(kConnectPauseMs));
        if (!attached) {
            COleException error(S_OK);
            attached = CreateDispatch(CLSID_jovEng1Document, &error) != FALSE;
            if (!attached) failure = error.m_sc;
            if (!attached && failure == REGDB_E_CLASSNOTREG && RegisterEngineBeside()) {
                attached = CreateDispatch(CLSID_jovEng1Document, &error) != FALSE;
                if (!attached) failure = error.m_sc;
            }
        }
    } else {
        while (!(attached = tryAttach())) {
            // No registered engine program: nothing to wait for.
            if (failure == REGDB_E_CLASSNOTREG) break;
            // Another attempt only when it can run its course before the deadline.
            if (std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(kConnectPauseMs + kSignOnCallMs) >
                deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(kConnectPauseMs));
        }
    }
    if (attached) {
        if (const HRESULT advised = Advise(); FAILED(advised)) {
            failure = advised;
            DropLink();
            attached = false;
        }
    }
    if (!attached) {
        if (failure == S_OK) failure = E_FAIL;
        m_lastSignOnFailure = failure;
        if (reportFailure && CReachFailureReport::IsNews(failure)) {
            CString text;
            text.Format(L"JOVD Unable to create -> %x\n", static_cast<unsigned>(failure));
            ReportError(text, 0);
        }
        return false;
    }
    CReachFailureReport::NoteReached();
    m_lastSignOnFailure = S_OK;
    m_bConnected = true;
    m_bEngineGone = false;
    m_bLinkLost = false;
    ++m_nLinks;
    return true;
}

// Subscribes the sink to the engine's events; a client that hears no events would miss the
// engine's exit, so a refusal fails the sign-on. S_OK, or why the subscription failed.
HRESULT CJOVEngineDriver::Advise() {
    if (!m_pSink) m_pSink = new CSinkForJOVEng1(this);
    IConnectionPointContainer* container = nullptr;
    HRESULT hr =
        m_lpDispatch->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (hr == S_OK && container) {
        IConnectionPoint* point = nullptr;
        hr = container->FindConnectionPoint(IID_IJOVEventNotifySink, &point);
        if (hr == S_OK && point) {
            hr = point->Advise(m_pSink->GetInterface(), &m_dwCookie);
            if (hr == S_OK) m_bAdvised = true;
            point->Release();
        }
        container->Release();
    }
    if (m_bAdvised) return S_OK;
    return FAILED(hr) ? hr : E_FAIL;
}

// Lets go of the engine without calling it when the link is known to be lost: a dead engine has
// nothing to unsubscribe, a stopped one would hold the caller.
void CJOVEngineDriver::DropLink() {
    if (m_lpDispatch || m_bAdvised || m_pSink) Disconnect();
    m_bLinkLost = false;
}

void CJOVEngineDriver::NoteCallFailure(HRESULT hr) {
    if (jov::com::IsDisconnected(hr) || hr == RPC_E_TIMEOUT) m_bLinkLost = true;
}

void CJOVEngineDriver::ReportDispatchException(COleDispatchException* e) {
    CString text;
    const CString description =
        e->m_strDescription.IsEmpty() ? CString(L"unknown error") : e->m_strDescription;
    if (e->m_strSource.IsEmpty())
        text = description;
    else
        text = e->m_strSource + L" - " + description;
    ReportError(text, e->m_strHelpFile.IsEmpty() ? 0 : e->m_dwHelpContext);
}

void CJOVEngineDriver::ReportError(const CString& text, UINT helpId) {
    if (m_errorReporter)
        m_errorReporter(text, helpId);
    else
        AfxMessageBox(text, MB_OK, helpId);
}

short CJOVEngineDriver::CallWithTexts(DISPID dispid, bool withCode, long code, const CString& text,
                                      CString& text2, double& value) {
    if (!m_lpDispatch || m_bLinkLost) return 0;
    BSTR first = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    BSTR second = SysAllocStringLen(text2.GetString(), static_cast<UINT>(text2.GetLength()));
    double number = value;
    short result = 0;
    try {
        if (withCode) {
            static const BYTE params[] = VTS_I4 VTS_PBSTR VTS_PBSTR VTS_PR8;
            InvokeHelper(dispid, DISPATCH_METHOD, VT_I2, &result, params, static_cast<LONG>(code), &first,
                         &second, &number);
        } else {
            static const BYTE params[] = VTS_PBSTR VTS_PBSTR VTS_PR8;
            InvokeHelper(dispid, DISPATCH_METHOD, VT_I2, &result, params, &first, &second, &number);
        }
        if (result == 0) {
            text2 = second ? CString(second, static_cast<int>(SysStringLen(second))) : CString();
            value = number;
        }
    } catch (COleDispatchException* e) {
        ReportDispatchException(e);
        e->Delete();
        result = 0;
    } catch (CException* e) {
        NoteCallFailure(COleException::Process(e));
        e->Delete();
        result = 0;
    }
    SysFreeString(first);
    SysFreeString(second);
    return result;
}

short CJOVEngineDriver::PassMessage(long code, const CString& text, CString& text2, double& value) {
    return CallWithTexts(DISPID_PassJOVMessage, true, code, text, text2, value);
}

short CJOVEngineDriver::GetMiscInfo(const CString& key, CString& text, double& value) {
    if (m_bEngineGone) return 0;
    return CallWithTexts(DISPID_GetMiscInfo, false, 0, key, text, value);
}

bool CJOVEngineDriver::GetGroupInfo(CRequestArray& request) {
    request.SetStatus(0);
    if (IsEngineGone() || !m_lpDispatch || !request.GetArray()) return false;
    SAFEARRAY* array = request.GetArray();
    VARIANT requestArg;
    VariantInit(&requestArg);
    requestArg.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
    requestArg.pparray = &array;
    try {
        if (request.GetRequestCode() == kRequestTable) {
            SAFEARRAYBOUND bounds[2];
            bounds[0].lLbound = 0;
            bounds[0].cElements = static_cast<ULONG>(request.GetRowCount()) + 1;
            bounds[1].lLbound = 0;
            const LONG columns = request.GetResultColumnCount();
            bounds[1].cElements = static_cast<ULONG>(columns > 0 ? columns : 0) + 1;
            SAFEARRAY* result = SafeArrayCreate(VT_VARIANT, 2, bounds);
            request.SetResultArray(result, true);
            VARIANT resultArg;
            VariantInit(&resultArg);
            resultArg.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
            resultArg.pparray = &result;
            static const BYTE params[] = VTS_PVARIANT VTS_PVARIANT;
            InvokeHelper(DISPID_GetGroupInfo2, DISPATCH_METHOD, VT_EMPTY, nullptr, params, &requestArg,
                         &resultArg);
            request.SetResultArray(result, true);
        } else {
            static const BYTE params[] = VTS_PVARIANT;
            InvokeHelper(DISPID_GetGroupInfo, DISPATCH_METHOD, VT_EMPTY, nullptr, params, &requestArg);
        }
    } catch (COleDispatchException* e) {
        ReportDispatchException(e);
        e->Delete();
        return false;
    } catch (CException* e) {
        NoteCallFailure(COleException::Process(e));
        e->Delete();
        return false;
    }
    return true;
}

void CJOVEngineDriver::Disconnect() {
    // An engine that announced its exit or was found lost is not called: it ends, or is dead.
    if (m_bAdvised && m_lpDispatch && !m_bLinkLost && !m_bEngineGone) {
        IConnectionPointContainer* container = nullptr;
        if (m_lpDispatch->QueryInterface(IID_IConnectionPointContainer,
                                         reinterpret_cast<void**>(&container)) == S_OK &&
            container) {
            IConnectionPoint* point = nullptr;
            if (container->FindConnectionPoint(IID_IJOVEventNotifySink, &point) == S_OK && point) {
                point->Unadvise(m_dwCookie);
                point->Release();
            }
            container->Release();
        }
    }
    m_bAdvised = false;
    if (m_pSink) {
        m_pSink->ForgetDriver();
        m_pSink->ExternalRelease();
        m_pSink = nullptr;
    }
    // A lost engine's reference is let go of as well: releasing sends no call that waits.
    if (m_lpDispatch) ReleaseDispatch();
    m_bConnected = false;
}
