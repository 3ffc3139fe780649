#pragma once
// CRTDServer2 (jov2init.RTD2): the in-process RTD server of the library. It does no RTD work
// of its own: each method goes to the add-in object's in-process holder (a topic store and the
// callback), which this library never creates, since every formula is served by the bridge.
// Without a holder the server answers as a server without data: topics keep the pending value,
// RefreshData delivers nothing.
//
// COM rules: a non-delegating unknown and the IRtdServer face (aggregatable); the class object
// CRTDServerFactory2; module counters of live servers and class-object locks.

#include <atomic>
#include <memory>

#include "common/rtd/rtd_topic_store.h"
#include "platform/com/aggregatable_rtd_server.h"

// What the add-in object would hold for an in-process server: its topic store and Excel's
// callback.
struct CInProcRTDHolder {
    std::unique_ptr<CRTDTopicStore> store;
    IRTDUpdateEvent* callback = nullptr;  // one reference held
};

class CRTDServer2 final : public CAggregatableRtdServer {
  public:
    static constexpr IID kClsid = jov::com::GuidLiteral(L"6F1C2A9E-4B7D-4E25-9A60-2C1B8D3E7F42");

    // The object with its outer unknown (null: not aggregated); counted in the module.
    static CRTDServer2* Create(IUnknown* outer);

    // IDispatch: no type information is registered, so names and invocations fail.
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT Invoke(DISPID, REFIID riid, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    // IRtdServer
    HRESULT ServerStart(IRTDUpdateEvent* callback, LONG* result) override;
    HRESULT ConnectData(LONG topicId, SAFEARRAY** strings, VARIANT_BOOL* getNewValues,
                        VARIANT* value) override;
    HRESULT RefreshData(LONG* topicCount, SAFEARRAY** array) override;
    HRESULT DisconnectData(LONG topicId) override;
    HRESULT Heartbeat(LONG* result) override;
    HRESULT ServerTerminate() override;

  private:
    explicit CRTDServer2(IUnknown* outer);
    ~CRTDServer2() override;
};

class CRTDServerFactory2 final : public IClassFactory {
  public:
    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override;
    HRESULT LockServer(BOOL lock) override;

  private:
    ~CRTDServerFactory2() = default;
    std::atomic<ULONG> m_nRefs{1};
};

// Live servers and class-object locks (DllCanUnloadNow).
std::atomic<long>& Rtd2ObjectCount();
std::atomic<long>& Rtd2LockCount();
// The add-in object's holder; null in this library.
CInProcRTDHolder* InProcHolder();
