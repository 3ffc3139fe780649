#include "rtd-bridge/rtd_server_impl.h"

#include <new>

#include "platform/com/hresults.h"
#include "rtd-bridge/bridge_app.h"

std::atomic<long>& CRTDServerImpl::ObjectCount() {
    static std::atomic<long> count{0};
    return count;
}

std::atomic<long>& CRTDServerFactory::LockCount() {
    static std::atomic<long> count{0};
    return count;
}

CRTDServerImpl::CRTDServerImpl(Cjov2BridgeApp* app, IUnknown* outer)
    : CAggregatableRtdServer(outer), m_pApp(app) {
    ObjectCount().fetch_add(1);
}

CRTDServerImpl::~CRTDServerImpl() {
    if (ObjectCount().fetch_sub(1) == 1 && CRTDServerFactory::LockCount().load() == 0)
        m_pApp->OnLastObjectGone();
}

HRESULT CRTDServerImpl::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return S_OK;
}

HRESULT CRTDServerImpl::GetIDsOfNames(REFIID riid, LPOLESTR*, UINT, LCID, DISPID*) {
    if (riid != IID_NULL) return E_INVALIDARG;
    return E_FAIL;
}

HRESULT CRTDServerImpl::Invoke(DISPID, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    if (riid != IID_NULL) return E_INVALIDARG;
    return E_FAIL;
}

HRESULT CRTDServerImpl::ServerStart(IRTDUpdateEvent* callback, LONG* result) {
    if (!callback || !result) return E_POINTER;
    *result = m_pApp->StartServing(callback) ? 1 : 0;
    return S_OK;
}

HRESULT CRTDServerImpl::ConnectData(LONG topicId, SAFEARRAY** strings, VARIANT_BOOL* getNewValues,
                                    VARIANT* value) {
    if (!value) return E_POINTER;
    m_pApp->ConnectTopic(topicId, strings ? *strings : nullptr, getNewValues, value);
    return S_OK;
}

HRESULT CRTDServerImpl::RefreshData(LONG* topicCount, SAFEARRAY** array) {
    if (!topicCount || !array || *array) return E_POINTER;
    m_pApp->CollectChanges(topicCount, array);
    return S_OK;
}

HRESULT CRTDServerImpl::DisconnectData(LONG topicId) {
    m_pApp->DisconnectTopic(topicId);
    return S_OK;
}

HRESULT CRTDServerImpl::Heartbeat(LONG* result) {
    m_pApp->ResetFallback();
    if (!result) return E_POINTER;
    *result = 1;
    return S_OK;
}

HRESULT CRTDServerImpl::ServerTerminate() {
    m_pApp->ReleaseCallback();
    m_pApp->ShutdownBridge();
    return S_OK;
}

HRESULT CRTDServerFactory::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT CRTDServerFactory::CreateInstance(IUnknown* outer, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer && riid != IID_IUnknown) return E_INVALIDARG;
    auto* object = new (std::nothrow) CRTDServerImpl(m_pApp, outer);
    if (!object) return E_OUTOFMEMORY;
    IUnknown* inner = object->NonDelegatingUnknown();
    inner->AddRef();
    const HRESULT hr = inner->QueryInterface(riid, out);
    inner->Release();  // a failed query leaves the count at 0: the object goes
    return hr;
}

HRESULT CRTDServerFactory::LockServer(BOOL lock) {
    if (lock)
        LockCount().fetch_add(1);
    else if (LockCount().fetch_sub(1) == 1 && CRTDServerImpl::ObjectCount().load() == 0)
        m_pApp->OnLastObjectGone();
    return S_OK;
}
