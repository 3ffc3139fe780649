#pragma once
// CRTDServerImpl: the COM object Excel talks to, Excel's IRtdServer. Every call arrives on the
// application thread; the object hands it to the topic store of the master data thread or to the
// application (start, shutdown). CRTDServerFactory is its class object, registered for single use
// so that each bridge process serves one Excel with one server object.

#include <atomic>

#include "platform/com/aggregatable_rtd_server.h"

class Cjov2BridgeApp;

class CRTDServerImpl final : public CAggregatableRtdServer {
  public:
    // A new object with a count of 0, counted in the module; outer null when not aggregated.
    CRTDServerImpl(Cjov2BridgeApp* app, IUnknown* outer);

    // IDispatch: the bridge registers no type library here, so names and invocations by name
    // find nothing.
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

    // Live server objects in the process.
    static std::atomic<long>& ObjectCount();

  private:
    ~CRTDServerImpl() override;

    Cjov2BridgeApp* m_pApp;
};

class CRTDServerFactory final : public IClassFactory {
  public:
    explicit CRTDServerFactory(Cjov2BridgeApp* app) : m_pApp(app) {}
    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override { return --m_nRefs; }  // a static object, never deleted
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override;
    HRESULT LockServer(BOOL lock) override;

    static std::atomic<long>& LockCount();

  private:
    Cjov2BridgeApp* m_pApp;
    std::atomic<ULONG> m_nRefs{1};
};
