#include "addin-loader/rtd_server2.h"

#include "addin-loader/addin_common.h"
#include "platform/com/hresults.h"
#include "platform/com/variant.h"

std::atomic<long>& Rtd2ObjectCount() {
    static std::atomic<long> count{0};
    return count;
}

std::atomic<long>& Rtd2LockCount() {
    static std::atomic<long> count{0};
    return count;
}

CInProcRTDHolder* InProcHolder() {
    return nullptr;  // the library creates none: the bridge serves every formula
}

CRTDServer2* CRTDServer2::Create(IUnknown* outer) { return new CRTDServer2(outer); }

CRTDServer2::CRTDServer2(IUnknown* outer) : CAggregatableRtdServer(outer) { Rtd2ObjectCount().fetch_add(1); }

CRTDServer2::~CRTDServer2() { Rtd2ObjectCount().fetch_sub(1); }

HRESULT CRTDServer2::GetTypeInfoCount(UINT* count) {
    if (count) *count = 0;
    return S_OK;
}

HRESULT CRTDServer2::GetIDsOfNames(REFIID riid, LPOLESTR*, UINT, LCID, DISPID*) {
    if (riid != IID_NULL) return E_INVALIDARG;
    return E_FAIL;  // the type library is not registered
}

HRESULT CRTDServer2::Invoke(DISPID, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    if (riid != IID_NULL) return E_INVALIDARG;
    return E_FAIL;
}

HRESULT CRTDServer2::ServerStart(IRTDUpdateEvent* callback, LONG* result) {
    if (!callback || !result) return E_POINTER;
    if (CInProcRTDHolder* holder = InProcHolder()) {
        callback->AddRef();
        if (holder->callback) holder->callback->Release();
        holder->callback = callback;
    }
    *result = 1;
    return S_OK;
}

HRESULT CRTDServer2::ConnectData(LONG topicId, SAFEARRAY** strings, VARIANT_BOOL* getNewValues,
                                 VARIANT* value) {
    if (!value) return E_POINTER;
    CInProcRTDHolder* holder = InProcHolder();
    if (holder && holder->store) {
        TheAddin().ConnectEngine();
        holder->store->ConnectTopic(topicId, strings ? *strings : nullptr, getNewValues, value);
        return S_OK;
    }
    // No store: the topic keeps the pending value.
    VariantClear(value);
    value->vt = VT_R8;
    value->dblVal = CRTDTopicStore::kPendingValue;
    if (getNewValues) *getNewValues = VARIANT_TRUE;
    return S_OK;
}

HRESULT CRTDServer2::RefreshData(LONG* topicCount, SAFEARRAY** array) {
    if (!topicCount || !array || *array) return E_POINTER;
    CInProcRTDHolder* holder = InProcHolder();
    int count = 0;
    if (holder && holder->store) holder->store->CollectChanges(&count, array);
    // The count is always answered, also when nothing was delivered.
    *topicCount = count;
    return S_OK;
}

HRESULT CRTDServer2::DisconnectData(LONG topicId) {
    if (CInProcRTDHolder* holder = InProcHolder(); holder && holder->store)
        holder->store->DisconnectTopic(topicId);
    return S_OK;
}

HRESULT CRTDServer2::Heartbeat(LONG* result) {
    if (!result) return E_POINTER;
    *result = 1;
    return S_OK;
}

HRESULT CRTDServer2::ServerTerminate() {
    if (CInProcRTDHolder* holder = InProcHolder(); holder && holder->callback) {
        holder->callback->Disconnect();
        holder->callback->Release();
        holder->callback = nullptr;
    }
    return S_OK;
}

HRESULT CRTDServerFactory2::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CRTDServerFactory2::Release() {
    const ULONG left = --m_nRefs;
    if (!left) delete this;
    return left;
}

HRESULT CRTDServerFactory2::CreateInstance(IUnknown* outer, REFIID riid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer && riid != IID_IUnknown) return E_INVALIDARG;
    CRTDServer2* server = CRTDServer2::Create(outer);
    if (!server) return E_OUTOFMEMORY;
    IUnknown* inner = server->NonDelegatingUnknown();
    inner->AddRef();
    const HRESULT hr = inner->QueryInterface(riid, out);
    inner->Release();  // frees the server when the interface was refused
    return hr;
}

HRESULT CRTDServerFactory2::LockServer(BOOL lock) {
    if (lock)
        Rtd2LockCount().fetch_add(1);
    else
        Rtd2LockCount().fetch_sub(1);
    return S_OK;
}
