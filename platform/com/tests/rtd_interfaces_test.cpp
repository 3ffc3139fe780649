// Excel's RTD interfaces across a connection: the server's IRtdServer methods and the
// callback's IRTDUpdateEvent methods travel as dispatch calls and land on the real interfaces.

#include <atomic>
#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection.h"
#include "platform/com/dispatch_call_batch.h"
#include "platform/com/remote_object.h"
#include "platform/com/rtd_interfaces.h"
#include "platform/com/safe_array.h"
#include "platform/com/tests/fixtures/server_thread.h"
#include "platform/com/variant.h"

namespace {

const CLSID CLSID_RtdTest = jov::com::GuidLiteral(L"3C1B7A55-0E2D-4C69-8F14-92D6E1A0B7C4");

// Reference counting shared by the hand-written objects below.
template <typename Itf, const IID& Iid>
class Unknown : public Itf {
  public:
    HRESULT QueryInterface(REFIID iid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDispatch && iid != Iid) return E_NOINTERFACE;
        *ppv = static_cast<Itf*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_FAIL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_FAIL;
    }
    std::atomic<long> refs{1};
};

// Excel's side of the callback.
class CUpdateEvent : public Unknown<IRTDUpdateEvent, IID_IRTDUpdateEvent> {
  public:
    HRESULT UpdateNotify() override { return ++notified, S_OK; }
    HRESULT get_HeartbeatInterval(LONG* v) override { return *v = interval, S_OK; }
    HRESULT put_HeartbeatInterval(LONG v) override { return interval = v, S_OK; }
    HRESULT Disconnect() override { return ++disconnected, S_OK; }
    std::atomic<int> notified{0}, disconnected{0};
    std::atomic<LONG> interval{15000};
};

// A small RTD server: one value per topic, reported by RefreshData.
class CRtdServer : public Unknown<IRtdServer, IID_IRtdServer> {
  public:
    HRESULT ServerStart(IRTDUpdateEvent* callback, LONG* result) override {
        if (!callback || !result) return E_POINTER;
        callback_ = callback;
        callback_->AddRef();
        *result = 1;
        LONG interval = 0;
        callback_->get_HeartbeatInterval(&interval);
        callback_->put_HeartbeatInterval(interval + 1);
        return callback_->UpdateNotify();  // calls Excel back while Excel waits here
    }
    HRESULT ConnectData(LONG topic, SAFEARRAY** strings, VARIANT_BOOL* getNew, VARIANT* out) override {
        if (!out || !strings || !*strings) return E_POINTER;
        LONG i = 0;
        VARIANT first;
        VariantInit(&first);
        SafeArrayGetElement(*strings, &i, &first);
        lastTopic_ = topic;
        lastSymbol_ = first.vt == VT_BSTR ? first.bstrVal : L"";
        VariantClear(&first);
        *getNew = VARIANT_TRUE;
        VariantClear(out);
        out->vt = VT_R8;
        out->dblVal = 187.25;
        return S_OK;
    }
    HRESULT RefreshData(LONG* count, SAFEARRAY** out) override {
        if (!count || !out || *out) return E_POINTER;
        SAFEARRAYBOUND b[2] = {{2, 0}, {1, 0}};
        *out = SafeArrayCreate(VT_VARIANT, 2, b);
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = lastTopic_;
        LONG id[2] = {0, 0};
        SafeArrayPutElement(*out, id, &v);
        v.vt = VT_R8;
        v.dblVal = 188.5;
        LONG value[2] = {1, 0};
        SafeArrayPutElement(*out, value, &v);
        *count = 1;
        return S_OK;
    }
    HRESULT DisconnectData(LONG topic) override { return disconnectedTopic_ = topic, S_OK; }
    HRESULT Heartbeat(LONG* result) override { return result ? (*result = 1, S_OK) : E_POINTER; }
    HRESULT ServerTerminate() override {
        if (callback_) {
            callback_->Disconnect();
            callback_->Release();
            callback_ = nullptr;
        }
        return S_OK;
    }
    IRTDUpdateEvent* callback_ = nullptr;
    LONG lastTopic_ = 0, disconnectedTopic_ = 0;
    std::wstring lastSymbol_;
};

// Answers each ConnectData with half its topic id and asks for new values on even topics only;
// notes the topics in the order they came, and drops its client's connection on `dropAt`.
class CBatchRtdServer : public CRtdServer {
  public:
    HRESULT ConnectData(LONG topic, SAFEARRAY** strings, VARIANT_BOOL* getNew, VARIANT* out) override {
        if (!out || !strings || !*strings) return E_POINTER;
        order.push_back(topic);
        if (topic == dropAt && callback_) jov::com::RemoteObject::From(callback_)->GetConnection().Close();
        *getNew = topic % 2 == 0 ? VARIANT_TRUE : VARIANT_FALSE;
        VariantClear(out);
        out->vt = VT_R8;
        out->dblVal = topic / 2.0;
        return S_OK;
    }
    std::vector<LONG> order;
    LONG dropAt = -1;
};

template <typename Server>
class CFactoryOf : public IClassFactory {
  public:
    HRESULT QueryInterface(REFIID iid, void** ppv) override {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return *ppv = nullptr, E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** ppv) override {
        if (outer && iid != IID_IUnknown) return E_INVALIDARG;
        return server.QueryInterface(iid, ppv);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    Server server;
};
using CFactory = CFactoryOf<CRtdServer>;

// One ConnectData's storage and arguments.
struct ConnectCall {
    explicit ConnectCall(LONG topic) : arguments(topic, &strings, &getNew, &value) {}
    ~ConnectCall() {
        SafeArrayDestroy(strings);
        VariantClear(&value);
    }
    SAFEARRAY* strings = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    VARIANT_BOOL getNew = VARIANT_TRUE;
    VARIANT value{};
    jov::com::ConnectDataArguments arguments;
};

// The server of the factory that a ServerThread serves, as another process reaches it.
void CreateRemoteServer(CComPtr<IClassFactory>& classObject, CComPtr<IRtdServer>& server) {
    ASSERT_EQ(jov::com::ConnectToClassObject(CLSID_RtdTest, IID_IClassFactory,
                                             reinterpret_cast<void**>(&classObject)),
              S_OK);
    ASSERT_EQ(classObject->CreateInstance(nullptr, IID_IRtdServer, reinterpret_cast<void**>(&server)), S_OK);
}

TEST(RtdInterfaces, ServerAndCallbackMethodsCrossTheConnection) {
    jov::com::RegisterRtdInterfaces();
    CoInitialize(nullptr);
    {
        CFactory factory;
        jov::com::test::ServerThread thread(CLSID_RtdTest, &factory);
        CComPtr<IClassFactory> classObject;
        CComPtr<IRtdServer> server;
        ASSERT_NO_FATAL_FAILURE(CreateRemoteServer(classObject, server));
        ASSERT_NE(jov::com::RemoteObject::From(server), nullptr);
        CComPtr<IDispatch> dispatch;
        EXPECT_EQ(server->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);

        CUpdateEvent callback;
        LONG started = 0;
        ASSERT_EQ(server->ServerStart(&callback, &started), S_OK);
        EXPECT_EQ(started, 1);
        EXPECT_EQ(callback.notified, 1) << "UpdateNotify reached the callback during ServerStart";
        EXPECT_EQ(callback.interval, 15001) << "the heartbeat interval went both ways";

        SAFEARRAY* strings = SafeArrayCreateVector(VT_VARIANT, 0, 2);
        VARIANT text;
        VariantInit(&text);
        text.vt = VT_BSTR;
        text.bstrVal = SysAllocString(L"AAPL");
        LONG i = 0;
        SafeArrayPutElement(strings, &i, &text);
        VariantClear(&text);
        VARIANT_BOOL getNew = VARIANT_FALSE;
        VARIANT value;
        VariantInit(&value);
        ASSERT_EQ(server->ConnectData(7, &strings, &getNew, &value), S_OK);
        EXPECT_EQ(getNew, VARIANT_TRUE);
        EXPECT_EQ(value.vt, VT_R8);
        EXPECT_EQ(value.dblVal, 187.25);
        EXPECT_EQ(factory.server.lastSymbol_, L"AAPL");
        SafeArrayDestroy(strings);

        LONG count = 0;
        SAFEARRAY* changes = nullptr;
        ASSERT_EQ(server->RefreshData(&count, &changes), S_OK);
        ASSERT_NE(changes, nullptr);
        EXPECT_EQ(count, 1);
        VARIANT cell;
        VariantInit(&cell);
        LONG at[2] = {1, 0};
        SafeArrayGetElement(changes, at, &cell);
        EXPECT_EQ(cell.dblVal, 188.5);
        EXPECT_EQ(server->RefreshData(&count, &changes), E_POINTER) << "an array already there is refused";
        SafeArrayDestroy(changes);

        LONG beat = 0;
        EXPECT_EQ(server->Heartbeat(&beat), S_OK);
        EXPECT_EQ(beat, 1);
        EXPECT_EQ(server->DisconnectData(7), S_OK);
        EXPECT_EQ(factory.server.disconnectedTopic_, 7);
        EXPECT_EQ(server->ServerTerminate(), S_OK);
        EXPECT_EQ(callback.disconnected, 1);
        server.Release();
        dispatch.Release();
        classObject.Release();
    }
    CoUninitialize();
}

// Calls sent together reach the server in their order and come back each with its own answer,
// more of them than one write takes; when the server's process drops the connection in the middle,
// the calls answered before stand and the rest fail at once.
TEST(RtdInterfaces, ConnectDataCallsSentTogetherAnswerEachInTurn) {
    jov::com::RegisterRtdInterfaces();
    CoInitialize(nullptr);
    {
        CFactoryOf<CBatchRtdServer> factory;
        jov::com::test::ServerThread thread(CLSID_RtdTest, &factory);
        CComPtr<IClassFactory> classObject;
        CComPtr<IRtdServer> server;
        ASSERT_NO_FATAL_FAILURE(CreateRemoteServer(classObject, server));
        EXPECT_EQ(jov::com::DispatchCallBatch::ForRemote(&factory.server, IID_IRtdServer), nullptr)
            << "an object of this process is called directly";
        auto batch = jov::com::DispatchCallBatch::ForRemote(server, IID_IRtdServer);
        ASSERT_NE(batch, nullptr);
        CUpdateEvent callback;
        LONG started = 0;
        ASSERT_EQ(server->ServerStart(&callback, &started), S_OK);

        constexpr LONG kCalls = 1300;  // more than one write's worth
        std::deque<ConnectCall> calls;
        for (LONG topic = 1; topic <= kCalls; ++topic)
            batch->Add(jov::com::rtd::kConnectData, DISPATCH_METHOD,
                       &calls.emplace_back(topic).arguments.params, nullptr);
        jov::com::Connection& serverSide =
            jov::com::RemoteObject::From(factory.server.callback_)->GetConnection();
        const std::uint64_t writesBefore = serverSide.WriteCount();
        std::vector<HRESULT> results = batch->Run();
        // The replies of calls that came together go out together, not in a write each.
        EXPECT_LT(serverSide.WriteCount() - writesBefore, static_cast<std::uint64_t>(kCalls / 4));
        ASSERT_EQ(results.size(), static_cast<std::size_t>(kCalls));
        EXPECT_EQ(batch->Size(), 0u);
        std::vector<LONG> expectedOrder;
        for (LONG topic = 1; topic <= kCalls; ++topic) {
            const ConnectCall& call = calls[topic - 1];
            ASSERT_EQ(results[topic - 1], S_OK) << topic;
            ASSERT_EQ(call.value.vt, VT_R8) << topic;
            EXPECT_EQ(call.value.dblVal, topic / 2.0);
            EXPECT_EQ(call.getNew, topic % 2 == 0 ? VARIANT_TRUE : VARIANT_FALSE) << topic;
            expectedOrder.push_back(topic);
        }
        EXPECT_EQ(factory.server.order, expectedOrder);

        factory.server.dropAt = 1310;
        calls.clear();
        for (LONG topic = 1301; topic <= 1320; ++topic)
            batch->Add(jov::com::rtd::kConnectData, DISPATCH_METHOD,
                       &calls.emplace_back(topic).arguments.params, nullptr);
        results = batch->Run();
        ASSERT_EQ(results.size(), 20u);
        for (LONG topic = 1301; topic < 1310; ++topic) {
            EXPECT_EQ(results[topic - 1301], S_OK) << topic;
            EXPECT_EQ(calls[topic - 1301].value.dblVal, topic / 2.0);
        }
        for (LONG topic = 1310; topic <= 1320; ++topic) EXPECT_TRUE(FAILED(results[topic - 1301])) << topic;
        // Nothing more goes out on a connection that ended.
        batch->Add(jov::com::rtd::kConnectData, DISPATCH_METHOD, &calls.emplace_back(1321).arguments.params,
                   nullptr);
        EXPECT_EQ(batch->Run(), std::vector<HRESULT>{HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)});
        batch.reset();
        server.Release();
        classObject.Release();
    }
    CoUninitialize();
}

}  // namespace
