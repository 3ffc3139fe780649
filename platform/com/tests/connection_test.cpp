// Calls between two apartments over a real socket, inside one test process: a server thread
// registers a class object, the test thread connects to it as another process would.

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "platform/com/apartment.h"
#include "platform/com/automation_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/connection.h"
#include "platform/com/ole_dispatch_driver.h"
#include "platform/com/remote_object.h"
#include "platform/com/safe_array.h"
#include "platform/com/tests/fixtures/connection_point.h"
#include "platform/com/tests/fixtures/server_thread.h"
#include "platform/com/tests/fixtures/test_sink.h"
#include "platform/com/variant.h"

namespace {

const CLSID CLSID_TestServer = jov::com::GuidLiteral(L"0F4C6E2A-91B3-4D58-A7E0-3C2B1D9F8E61");
const IID IID_ITestEvents = jov::com::GuidLiteral(L"7E2A91B3-4D58-4C6E-A7E0-1D9F8E613C2B");
const CLSID CLSID_TestPeer = jov::com::GuidLiteral(L"5B8D2E71-3A46-4F09-9C1E-7D2B4A6F8E35");

std::atomic<int> g_objects{0};
std::atomic<bool> g_peerWanted{false};
std::atomic<bool> g_peerServed{false};
std::atomic<std::thread::id> g_lastCallThread;

class CServerObject : public CAutomationObject {
  public:
    CServerObject() : events_(this, IID_ITestEvents) { ++g_objects; }
    ~CServerObject() override { --g_objects; }
    const CDispatchMap* GetDispatchMap() const override {
        static const CDispatchMap map{
            DispMethod(2, L"GetMiscInfo", &CServerObject::GetMiscInfo),
            DispMethod(4, L"GetGroupInfo", &CServerObject::GetGroupInfo),
            DispMethod(7, L"Notify", &CServerObject::Notify),
            DispMethod(8, L"Fail", &CServerObject::Fail),
            DispMethod(9, L"WaitForPeer", &CServerObject::WaitForPeer),
        };
        return &map;
    }
    short GetMiscInfo(BSTR* key, BSTR* text, double* value) {
        g_lastCallThread = std::this_thread::get_id();
        SysFreeString(*text);
        *text = SysAllocString(std::wstring(L"OK ").append(*key).c_str());
        *value = 42.5;
        return 0;
    }
    // Answers every row of the request array: VT_I2 status, a VT_R8 and a VT_BSTR answer.
    void GetGroupInfo(VARIANT* request) {
        SAFEARRAY* psa = (request->vt & VT_BYREF) ? *request->pparray : request->parray;
        LONG rows = 0;
        SafeArrayGetUBound(psa, 2, &rows);
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I2;
        v.iVal = 0;
        LONG status[2] = {4, 0};
        SafeArrayPutElement(psa, status, &v);
        for (LONG row = 1; row <= rows; ++row) {
            VARIANT answer;
            VariantInit(&answer);
            if (row % 2) {
                answer.vt = VT_R8;
                answer.dblVal = 100.0 / 3.0 + row;
            } else {
                answer.vt = VT_BSTR;
                answer.bstrVal = SysAllocString(L"answer \x20AC");
            }
            LONG idx[2] = {1, row};
            SafeArrayPutElement(psa, idx, &answer);
            VariantClear(&answer);
        }
    }
    LONG Notify(short code) {
        static BYTE params[] = VTS_I2 VTS_BSTR;
        return events_.FireEvent(1, params, static_cast<int>(code), L"joveng exit");
    }
    void Fail() { AfxThrowOleDispatchException(0, L"no such symbol"); }
    // True once another peer of the caller got served, waiting 700 ms at most (less than the
    // one second after which a waiting caller would look at its apartment anyway).
    bool WaitForPeer() {
        g_peerWanted = true;
        for (int i = 0; i < 140 && !g_peerServed; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return g_peerServed;
    }

    CConnectionPoint events_;
};

class CFactory : public IClassFactory {
  public:
    HRESULT QueryInterface(REFIID iid, void** ppv) override {
        if (iid != IID_IUnknown && iid != IID_IClassFactory) return *ppv = nullptr, E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** ppv) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* object = new CServerObject;
        HRESULT hr = object->GetInterface()->QueryInterface(iid, ppv);
        object->InternalRelease();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
    std::atomic<long> refs{1};
};

// A sink of ITestEvents.
class CSink : public jov::com::test::CTestSink {
  public:
    explicit CSink(bool fail = false) : CTestSink(fail, IID_ITestEvents) {}
};

// The class object served by a thread of this process (the factory outlives the thread).
struct FactoryHolder {
    CFactory factory;
};
class ServerThread : private FactoryHolder, public jov::com::test::ServerThread {
  public:
    ServerThread() : jov::com::test::ServerThread(CLSID_TestServer, &factory) {}
};

class ConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }

    CComPtr<IDispatch> Create() {
        CComPtr<IClassFactory> factory;
        EXPECT_EQ(jov::com::ConnectToClassObject(CLSID_TestServer, IID_IClassFactory,
                                                 reinterpret_cast<void**>(&factory)),
                  S_OK);
        CComPtr<IDispatch> object;
        if (factory) {
            EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)),
                      S_OK);
        }
        return object;
    }
    // The object's ITestEvents connection point.
    static CComPtr<IConnectionPoint> EventsOf(IDispatch* object) {
        return jov::com::test::ConnectionPointOf(object, IID_ITestEvents);
    }
};

TEST_F(ConnectionTest, CallByDispidWithByReferenceArguments) {
    ServerThread server;
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    EXPECT_NE(jov::com::RemoteObject::From(object), nullptr) << "a proxy";
    COleDispatchDriver driver(object.p(), FALSE);
    BSTR key = SysAllocString(L"handle"), text = SysAllocString(L"");
    double value = 0;
    short result = -1;
    static BYTE params[] = VTS_PBSTR VTS_PBSTR VTS_PR8;
    driver.InvokeHelper(2, DISPATCH_METHOD, VT_I2, &result, params, &key, &text, &value);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(text, L"OK handle");
    EXPECT_EQ(value, 42.5);
    EXPECT_EQ(g_lastCallThread.load(), server.Id()) << "calls run in the object's apartment";
    SysFreeString(key);
    SysFreeString(text);
}

TEST_F(ConnectionTest, RequestArrayIsAnsweredInPlace) {
    ServerThread server;
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    SAFEARRAYBOUND bounds[2] = {{15, 0}, {3, 0}};
    SAFEARRAY* psa = SafeArrayCreate(VT_VARIANT, 2, bounds);
    VARIANT symbol;
    VariantInit(&symbol);
    symbol.vt = VT_BSTR;
    symbol.bstrVal = SysAllocString(L"AAPL");
    LONG at[2] = {1, 0};
    SafeArrayPutElement(psa, at, &symbol);
    VariantClear(&symbol);
    VARIANT holder;
    VariantInit(&holder);
    holder.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
    holder.pparray = &psa;
    SAFEARRAY* const before = psa;

    COleDispatchDriver driver(object.p(), FALSE);
    static BYTE params[] = VTS_PVARIANT;
    driver.InvokeHelper(4, DISPATCH_METHOD, VT_EMPTY, nullptr, params, &holder);

    EXPECT_EQ(psa, before) << "the caller's array is written in place";
    auto* cells = static_cast<VARIANT*>(psa->pvData);
    EXPECT_EQ(cells[4].vt, VT_I2);
    EXPECT_EQ(cells[1].vt, VT_BSTR);
    EXPECT_STREQ(cells[1].bstrVal, L"AAPL");
    EXPECT_EQ(cells[15 + 1].vt, VT_R8);
    EXPECT_EQ(cells[15 + 1].dblVal, 100.0 / 3.0 + 1) << "bit for bit";
    EXPECT_EQ(cells[30 + 1].vt, VT_BSTR);
    EXPECT_STREQ(cells[30 + 1].bstrVal, L"answer \x20AC");
    SafeArrayDestroy(psa);
}

TEST_F(ConnectionTest, ExceptionsAndUnknownMembersComeBack) {
    ServerThread server;
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    COleDispatchDriver driver(object.p(), FALSE);
    try {
        driver.InvokeHelper(8, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        FAIL();
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_strDescription, CString(L"no such symbol"));
        e->Delete();
    }
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(object->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    LPOLESTR name = const_cast<LPOLESTR>(L"getgroupinfo");
    DISPID id = 0;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 4);
}

TEST_F(ConnectionTest, EventsReachEveryAdvisedSinkOnItsThreadAndAFailingOneIsSkipped) {
    ServerThread server;
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    CComPtr<IConnectionPoint> point = EventsOf(object);
    ASSERT_TRUE(point);
    IID iid{};
    ASSERT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IID_ITestEvents);

    auto* good = new CSink;
    auto* broken = new CSink(true);
    auto* other = new CSink;
    DWORD cookies[3] = {};
    ASSERT_EQ(point->Advise(good->GetInterface(), &cookies[0]), S_OK);
    ASSERT_EQ(point->Advise(broken->GetInterface(), &cookies[1]), S_OK);
    ASSERT_EQ(point->Advise(other->GetInterface(), &cookies[2]), S_OK);

    // The server fires while this thread waits for Notify: the sinks run here, nested.
    COleDispatchDriver driver(object.p(), FALSE);
    LONG delivered = 0;
    static BYTE params[] = VTS_I2;
    driver.InvokeHelper(7, DISPATCH_METHOD, VT_I4, &delivered, params, 99);
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(good->calls, 1);
    EXPECT_EQ(good->lastCode, 99);
    EXPECT_EQ(good->lastText, CString(L"joveng exit"));
    EXPECT_EQ(good->thread, std::this_thread::get_id());
    EXPECT_EQ(other->calls, 1);

    for (DWORD c : cookies) EXPECT_EQ(point->Unadvise(c), S_OK);
    // Unadvise gave the server's references back before it returned.
    EXPECT_EQ(good->RefCount(), 1);
    delete good;
    delete broken;
    delete other;
}

TEST_F(ConnectionTest, MultithreadedClientGetsEventsOnTheLayersWorker) {
    ServerThread server;
    std::thread client([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            CComPtr<IClassFactory> factory;
            ASSERT_EQ(jov::com::ConnectToClassObject(CLSID_TestServer, IID_IClassFactory,
                                                     reinterpret_cast<void**>(&factory)),
                      S_OK);
            CComPtr<IDispatch> object;
            ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)),
                      S_OK);
            CComPtr<IConnectionPointContainer> container;
            ASSERT_EQ(
                object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container)),
                S_OK);
            CComPtr<IConnectionPoint> point;
            ASSERT_EQ(container->FindConnectionPoint(IID_ITestEvents, &point), S_OK);
            auto* sink = new CSink;
            DWORD cookie = 0;
            ASSERT_EQ(point->Advise(sink->GetInterface(), &cookie), S_OK);
            COleDispatchDriver driver(object.p(), FALSE);
            LONG delivered = 0;
            static BYTE params[] = VTS_I2;
            driver.InvokeHelper(7, DISPATCH_METHOD, VT_I4, &delivered, params, 5);
            EXPECT_EQ(delivered, 1);
            EXPECT_EQ(sink->calls, 1);
            EXPECT_NE(sink->thread, std::this_thread::get_id())
                << "the multithreaded apartment's worker took it";
            EXPECT_EQ(point->Unadvise(cookie), S_OK);
            sink->InternalRelease();
        }
        CoUninitialize();
    });
    client.join();
}

TEST_F(ConnectionTest, ReleasingTheLastProxyDestroysTheServerObject) {
    ServerThread server;
    const int before = g_objects.load();
    {
        CComPtr<IDispatch> object = Create();
        ASSERT_TRUE(object);
        EXPECT_EQ(g_objects.load(), before + 1);
        CComPtr<IUnknown> identity;
        ASSERT_EQ(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
        CComPtr<IDispatch> again;
        ASSERT_EQ(identity->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&again)), S_OK);
        EXPECT_EQ(again.p(), object.p()) << "one proxy per object";
    }
    for (int i = 0; i < 500 && g_objects.load() != before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(g_objects.load(), before);
}

// The caller waits on its apartment's only connection (it handed the server a sink) while a
// peer connects to a class this apartment serves: the peer is served during the wait.
TEST_F(ConnectionTest, CallOnTheApartmentsOnlyConnectionServesAPeerThatConnectsMeanwhile) {
    ServerThread server;
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    CComPtr<IConnectionPoint> point = EventsOf(object);
    ASSERT_TRUE(point);
    auto* sink = new CSink;
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink->GetInterface(), &cookie), S_OK);

    CFactory peerFactory;
    DWORD registration = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_TestPeer, &peerFactory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                    &registration),
              S_OK);
    g_peerWanted = false;
    g_peerServed = false;
    std::atomic<bool> peerDone{false};
    std::thread peer([&peerDone] {
        // Connects once the caller waits for the server.
        for (int i = 0; i < 1000 && !g_peerWanted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        {
            CComPtr<IClassFactory> factory;
            CComPtr<IDispatch> created;
            if (jov::com::ConnectToClassObject(CLSID_TestPeer, IID_IClassFactory,
                                               reinterpret_cast<void**>(&factory)) == S_OK &&
                factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&created)) == S_OK)
                g_peerServed = true;
        }
        CoUninitialize();
        peerDone = true;
    });
    COleDispatchDriver driver(object.p(), FALSE);
    BOOL served = FALSE;
    driver.InvokeHelper(9, DISPATCH_METHOD, VT_BOOL, &served, nullptr);
    // The peer is served here at the latest (its releases too), for five seconds at most.
    auto apartment = jov::com::Apartment::Current();
    for (int i = 0; i < 500 && !peerDone; ++i) apartment->WaitAndRunPending(10);
    peer.join();
    EXPECT_TRUE(served) << "the peer waited for the caller's call to end";
    EXPECT_TRUE(g_peerServed);

    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_EQ(CoRevokeClassObject(registration), S_OK);
    delete sink;
}

TEST_F(ConnectionTest, ClosedConnectionFailsCallsAtOnce) {
    ServerThread server;
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    jov::com::RemoteObject::From(object)->GetConnection().Close();
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(object->Invoke(8, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE));
    EXPECT_TRUE(jov::com::IsDisconnected(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE)));
}

}  // namespace
