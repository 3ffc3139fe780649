// Local servers in separate processes: the test server and client of tests/fixtures, started
// the way COM starts them.

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/com/automation_object.h"
#include "platform/com/class_objects.h"
#include "platform/com/class_registration.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/connection.h"
#include "platform/com/local_socket.h"
#include "platform/com/ole_app.h"
#include "platform/com/protocol.h"
#include "platform/com/tests/fixtures/child_process.h"
#include "platform/com/tests/fixtures/connection_point.h"
#include "platform/com/tests/fixtures/home_files.h"
#include "platform/com/tests/fixtures/test_request.h"
#include "platform/com/tests/fixtures/test_sink.h"
#include "platform/win/messages.h"
#include "platform/win/registry_key.h"
#include "platform/win/thread_id.h"
#include "tests/support/test_home.h"

namespace {

using namespace jov::com::test;
using std::chrono::milliseconds;

using CSink = CTestSink;

class LocalServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ChildProcess reg(COM_TEST_SERVER, {"/RegServer"});
        ASSERT_EQ(reg.Wait(), 0);
    }
    void TearDown() override {
        CoUninitialize();
        for (pid_t pid : ServerPids()) ::kill(pid, SIGKILL);
    }

    CComPtr<IDispatch> Create(REFCLSID clsid = CLSID_ComTestServer) {
        CComPtr<IDispatch> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&object)),
                  S_OK);
        return object;
    }
    // The test object's event connection point.
    static CComPtr<IConnectionPoint> EventsOf(IDispatch* object) {
        return jov::com::test::ConnectionPointOf(object, IID_IComTestEvents);
    }
    static LONG CallLong(IDispatch* object, DISPID dispid) {
        COleDispatchDriver driver(object, FALSE);
        LONG value = -1;
        driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_I4, &value, nullptr);
        return value;
    }
};

TEST_F(LocalServerTest, RegistrationSwitchesWriteAndRemoveTheClasses) {
    std::filesystem::path program;
    ASSERT_EQ(jov::com::LocalServerPath(CLSID_ComTestServer, program), S_OK);
    EXPECT_EQ(program, std::filesystem::path(COM_TEST_SERVER));
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(L"jovtest.COMSERVER", &clsid), S_OK) << "ProgIDs compare without case";
    EXPECT_EQ(clsid, CLSID_ComTestServer);
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(CLSID_ComTestSingleUse, &progId), S_OK);
    EXPECT_STREQ(progId, kSingleUseProgId);
    CoTaskMemFree(progId);
    CRegKey key;
    EXPECT_EQ(key.Open(HKEY_CURRENT_USER,
                       (L"Software\\Classes\\CLSID\\" + jov::com::GuidText(CLSID_ComTestServer) +
                        L"\\LocalServer32")
                           .c_str(),
                       KEY_READ),
              ERROR_SUCCESS)
        << "written for the current user";
    key.Close();

    ChildProcess unreg(COM_TEST_SERVER, {"-UnregServer"});
    ASSERT_EQ(unreg.Wait(), 0);
    EXPECT_EQ(CLSIDFromProgID(kServerProgId, &clsid), CO_E_CLASSSTRING);
    IDispatch* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ComTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&object)),
              REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(ServerPids().empty()) << "the switches end without serving";
}

TEST_F(LocalServerTest, RequestArrayComesBackWrittenInPlaceBitForBit) {
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    const std::wstring symbol = L"MSFT";
    SAFEARRAY* request = MakeRequest(symbol, 2, 12345);  // 15 x 3
    SAFEARRAY* before = nullptr;
    SafeArrayCopy(request, &before);
    SAFEARRAY* const original = request;
    VARIANT holder;
    VariantInit(&holder);
    holder.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
    holder.pparray = &request;
    COleDispatchDriver driver(object.p(), FALSE);
    static BYTE params[] = VTS_PVARIANT;
    driver.InvokeHelper(kGetGroupInfo, DISPATCH_METHOD, VT_EMPTY, nullptr, params, &holder);
    EXPECT_EQ(request, original);
    EXPECT_EQ(CheckAnswers(before, request, symbol), "");
    SafeArrayDestroy(request);
    SafeArrayDestroy(before);

    BSTR key = SysAllocString(L"isdataready"), text = SysAllocString(L"in");
    double value = 0;
    short result = -1;
    static BYTE misc[] = VTS_PBSTR VTS_PBSTR VTS_PR8;
    driver.InvokeHelper(kGetMiscInfo, DISPATCH_METHOD, VT_I2, &result, misc, &key, &text, &value);
    EXPECT_STREQ(text, L"OK isdataready");
    EXPECT_EQ(value, 42.5);
    SysFreeString(key);
    SysFreeString(text);

    try {
        driver.InvokeHelper(kFail, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
        ADD_FAILURE() << "expected the server's exception";
    } catch (COleDispatchException* e) {
        EXPECT_EQ(e->m_strDescription, CString(L"no such symbol"));
        e->Delete();
    }
}

TEST_F(LocalServerTest, ServerStartedForEmbeddingEndsWithItsLastObject) {
    pid_t server = 0;
    {
        CComPtr<IDispatch> object = Create();
        ASSERT_TRUE(object);
        server = CallLong(object, kProcessId);
        EXPECT_TRUE(ProcessAlive(server));
    }
    EXPECT_TRUE(WaitFor([&] {
        return HomeFile("destroyed.log").find(std::to_string(server) + " 1") != std::string::npos;
    })) << "the object's destructor ran";
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(server); })) << "and the server ended";
}

TEST_F(LocalServerTest, ServerStartedByTheUserStaysWhenItsObjectsGo) {
    ChildProcess user(COM_TEST_SERVER, {});
    ASSERT_TRUE(WaitFor([] { return ServerPids().size() == 1; }));
    const pid_t server = ServerPids().front();
    {
        CComPtr<IDispatch> object = Create();
        ASSERT_TRUE(object);
        EXPECT_EQ(CallLong(object, kProcessId), server) << "the running server serves the creation";
    }
    ASSERT_TRUE(WaitFor([&] { return !HomeFile("destroyed.log").empty(); }));
    EXPECT_TRUE(ProcessAlive(server)) << "under the user's control it stays";
    EXPECT_EQ(ServerPids().size(), 1u);
}

TEST_F(LocalServerTest, TenClientsAtOnceGetTheirOwnObjectsAndNeverInterleave) {
    // Held here so that the one server lives through all clients and can be asked afterwards.
    CComPtr<IDispatch> probe = Create();
    ASSERT_TRUE(probe);
    const LONG server = CallLong(probe, kProcessId);
    std::vector<std::unique_ptr<ChildProcess>> clients;
    for (int i = 0; i < 10; ++i)
        clients.push_back(std::make_unique<ChildProcess>(COM_TEST_CLIENT,
                                                         std::vector<std::string>{"calls", "server", "200"}));
    std::set<long> objects;
    for (auto& c : clients) {
        const std::string line = c->ReadLine();
        long pid = 0, id = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "ok %ld %ld", &pid, &id), 2) << line;
        EXPECT_EQ(pid, server) << "one server process";
        objects.insert(id);
        EXPECT_EQ(c->Wait(), 0);
    }
    EXPECT_EQ(objects.size(), 10u) << "each client its own object";
    EXPECT_GE(CallLong(probe, kCalls), 10 * 200);
    EXPECT_EQ(CallLong(probe, kViolations), 0) << "calls ran one at a time on the application thread";
    EXPECT_EQ(ServerPids().size(), 1u);
}

TEST_F(LocalServerTest, EventsReachEveryAdvisedSinkAndAFailingOneIsSkipped) {
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    CComPtr<IConnectionPoint> point = EventsOf(object);
    ASSERT_TRUE(point);
    auto* first = new CSink;
    auto* broken = new CSink(true);
    auto* last = new CSink;
    DWORD cookies[3] = {};
    ASSERT_EQ(point->Advise(first->GetInterface(), &cookies[0]), S_OK);
    ASSERT_EQ(point->Advise(broken->GetInterface(), &cookies[1]), S_OK);
    ASSERT_EQ(point->Advise(last->GetInterface(), &cookies[2]), S_OK);

    // Fired during this thread's own call: the sinks run here while it waits.
    COleDispatchDriver driver(object.p(), FALSE);
    LONG delivered = 0;
    static BYTE params[] = VTS_I2;
    driver.InvokeHelper(kFire, DISPATCH_METHOD, VT_I4, &delivered, params, 99);
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(first->lastCode, 99);
    EXPECT_EQ(first->lastText, CString(L"joveng exit"));
    EXPECT_EQ(first->thread, std::this_thread::get_id());
    EXPECT_EQ(last->calls, 1);

    // Fired outside any call: it reaches this thread through its message loop.
    static BYTE later[] = VTS_I4;
    driver.InvokeHelper(kFireLater, DISPATCH_METHOD, VT_EMPTY, nullptr, later, LONG(20));
    const UINT_PTR tick = ::SetTimer(nullptr, 0, 10, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    MSG msg;
    while ((first->calls < 2 || last->calls < 2) && std::chrono::steady_clock::now() < deadline &&
           GetMessage(&msg, nullptr, 0, 0))
        DispatchMessage(&msg);
    ::KillTimer(nullptr, tick);
    EXPECT_EQ(first->calls, 2);
    EXPECT_EQ(first->lastCode, 7);
    EXPECT_EQ(first->lastText, CString(L"later"));
    EXPECT_EQ(first->thread, std::this_thread::get_id());
    EXPECT_EQ(last->calls, 2);

    for (DWORD c : cookies) EXPECT_EQ(point->Unadvise(c), S_OK);
    EXPECT_EQ(first->RefCount(), 1) << "the server gave its references back";
    delete first;
    delete broken;
    delete last;
}

TEST_F(LocalServerTest, ThreadWaitsAtOnceOnItsQueueItsApartmentsSocketAndAnotherDescriptor) {
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    CComPtr<IConnectionPoint> point = EventsOf(object);
    ASSERT_TRUE(point);
    auto* sink = new CSink;
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink->GetInterface(), &cookie), S_OK);

    // A pipe beside the apartment's connections, watched by the same waits.
    int pipe[2];
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC | O_NONBLOCK), 0);
    int pipeReads = 0;
    ASSERT_TRUE(jov::win::AddMessageWaitSource(pipe[0], [&] {
        char byte;
        while (::read(pipe[0], &byte, 1) == 1) ++pipeReads;
    }));

    // The server fires from a timer after the call returned: the event comes in on the
    // apartment's socket while this thread waits in GetMessage; meanwhile another thread
    // writes to the pipe and posts to this thread.
    COleDispatchDriver driver(object.p(), FALSE);
    static BYTE later[] = VTS_I4;
    driver.InvokeHelper(kFireLater, DISPATCH_METHOD, VT_EMPTY, nullptr, later, LONG(40));
    const DWORD me = GetCurrentThreadId();
    constexpr UINT WM_WORK = WM_APP + 21;
    std::thread other([&] {
        std::this_thread::sleep_for(milliseconds(20));
        EXPECT_EQ(::write(pipe[1], "x", 1), 1);
        PostThreadMessage(me, WM_WORK, 0, 0);
    });
    int posted = 0;
    const UINT_PTR tick = ::SetTimer(nullptr, 0, 50, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    MSG msg;
    while ((sink->calls < 1 || pipeReads < 1 || posted < 1) && std::chrono::steady_clock::now() < deadline &&
           GetMessage(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_WORK) ++posted;
        DispatchMessage(&msg);
    }
    ::KillTimer(nullptr, tick);
    other.join();
    EXPECT_EQ(sink->calls, 1);
    EXPECT_EQ(sink->lastText, CString(L"later"));
    EXPECT_EQ(sink->thread, std::this_thread::get_id());
    EXPECT_EQ(pipeReads, 1);
    EXPECT_EQ(posted, 1);

    // Without the pipe the apartment is still served.
    EXPECT_TRUE(jov::win::RemoveMessageWaitSource(pipe[0]));
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    EXPECT_GT(CallLong(object, kProcessId), 0);
    delete sink;
    ::close(pipe[0]);
    ::close(pipe[1]);
}

TEST_F(LocalServerTest, KilledClientReleasesItsObjects) {
    ChildProcess client(COM_TEST_CLIENT, {"hold", "server"});
    const std::string line = client.ReadLine();
    long server = 0, id = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "ready %ld %ld", &server, &id), 2) << line;
    EXPECT_EQ(HomeFile("destroyed.log"), "");
    client.Kill(SIGKILL);
    client.Wait();
    const std::string mark = std::to_string(server) + " " + std::to_string(id);
    EXPECT_TRUE(WaitFor([&] { return HomeFile("destroyed.log").find(mark) != std::string::npos; }))
        << "the object's destructor ran in the server";
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(static_cast<pid_t>(server)); }))
        << "its last object gone, it ended";
}

TEST_F(LocalServerTest, KilledServerFailsThePendingCallAtOnce) {
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    const pid_t server = CallLong(object, kProcessId);
    std::atomic<long long> killedAt{0};
    std::thread killer([&] {
        if (!WaitFor([] { return !HomeFile("holding").empty(); })) return;
        killedAt = std::chrono::steady_clock::now().time_since_epoch().count();
        ::kill(server, SIGKILL);
    });
    DISPPARAMS params{};
    VARIANT ms;
    VariantInit(&ms);
    ms.vt = VT_I4;
    ms.lVal = 30000;
    params.rgvarg = &ms;
    params.cArgs = 1;
    const HRESULT hr =
        object->Invoke(kHold, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    const auto returnedAt = std::chrono::steady_clock::now().time_since_epoch().count();
    killer.join();
    ASSERT_NE(killedAt.load(), 0) << "the server held the call";
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(RPC_S_CALL_FAILED));
    EXPECT_LT(std::chrono::steady_clock::duration(returnedAt - killedAt.load()), std::chrono::seconds(1));
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(object->Invoke(kProcessId, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE))
        << "later calls fail at once too";
}

TEST_F(LocalServerTest, CallsWaitNoLongerThanThePendingDelay) {
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    COleMessageFilter* filter = AfxOleGetMessageFilter();
    const DWORD before = filter->GetMessagePendingDelay();
    filter->SetMessagePendingDelay(100);
    DISPPARAMS params{};
    VARIANT ms;
    VariantInit(&ms);
    ms.vt = VT_I4;
    ms.lVal = 1500;
    params.rgvarg = &ms;
    params.cArgs = 1;
    EXPECT_EQ(object->Invoke(kHold, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              RPC_E_TIMEOUT);
    filter->SetMessagePendingDelay(before);
    // The answer that comes late is dropped; the next call gets its own.
    EXPECT_GT(CallLong(object, kProcessId), 0);
}

// A thread that signs on waits briefly for each answer; the other threads of the process keep
// their usual limit meanwhile.
TEST_F(LocalServerTest, AThreadsOwnCallLimitHoldsForItsCallsAlone) {
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    auto hold = [](IDispatch* target, LONG ms) {
        DISPPARAMS params{};
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_I4;
        value.lVal = ms;
        params.rgvarg = &value;
        params.cArgs = 1;
        return target->Invoke(kHold, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    };
    const int processLimit = jov::com::CallTimeout();
    std::atomic<bool> limitHeld{false};
    HRESULT limitedResult = S_OK;
    int limitAfter = -1;
    std::thread limited([&] {
        CoInitialize(nullptr);
        {
            CComPtr<IDispatch> own = Create();
            jov::com::ThreadCallLimit limit(200);
            limitHeld = true;
            limitedResult = hold(own, 1500);
        }
        limitAfter = jov::com::ThreadCallTimeout();
        CoUninitialize();
    });
    while (!limitHeld) std::this_thread::sleep_for(milliseconds(1));
    // Served after the other thread's hold: longer than its limit, far below the process's.
    EXPECT_EQ(hold(object, 400), S_OK);
    limited.join();
    EXPECT_EQ(limitedResult, RPC_E_TIMEOUT);
    EXPECT_EQ(limitAfter, 0) << "the thread's limit goes with the scope";
    EXPECT_EQ(jov::com::CallTimeout(), processLimit);
}

TEST_F(LocalServerTest, TwoClientsStartingAStoppedServerShareOne) {
    ChildProcess a(COM_TEST_CLIENT, {"hold", "server"});
    ChildProcess b(COM_TEST_CLIENT, {"hold", "server"});
    long pidA = 0, pidB = 0, idA = 0, idB = 0;
    ASSERT_EQ(std::sscanf(a.ReadLine().c_str(), "ready %ld %ld", &pidA, &idA), 2);
    ASSERT_EQ(std::sscanf(b.ReadLine().c_str(), "ready %ld %ld", &pidB, &idB), 2);
    EXPECT_EQ(pidA, pidB);
    EXPECT_NE(idA, idB);
    EXPECT_EQ(ServerPids().size(), 1u) << "exactly one server process was started";
}

TEST_F(LocalServerTest, SingleUseClassStartsOneProcessPerObject) {
    CComPtr<IDispatch> first = Create(CLSID_ComTestSingleUse);
    CComPtr<IDispatch> second = Create(CLSID_ComTestSingleUse);
    ASSERT_TRUE(first && second);
    EXPECT_NE(CallLong(first, kProcessId), CallLong(second, kProcessId));
    EXPECT_EQ(ServerPids().size(), 2u);
}

// Clients that ask for a single-use class at once each get a server of their own, in time: the
// first round finds no server of the class yet, the second knows that its servers serve one
// client each. No client takes the server that another one started and waits for.
TEST_F(LocalServerTest, ClientsAskingForASingleUseClassTogetherEachGetAServer) {
    constexpr int kClients = 8;
    for (int round = 0; round < 2; ++round) {
        std::vector<std::thread> clients;
        std::vector<long> pids(kClients, 0);
        std::atomic<int> ready{0};
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < kClients; ++i)
            clients.emplace_back([&, i] {
                CoInitialize(nullptr);
                ++ready;
                while (ready.load() < kClients) std::this_thread::yield();
                {
                    CComPtr<IDispatch> object;
                    if (CoCreateInstance(CLSID_ComTestSingleUse, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                         reinterpret_cast<void**>(&object)) == S_OK)
                        pids[static_cast<std::size_t>(i)] = CallLong(object, kProcessId);
                }
                CoUninitialize();
            });
        for (auto& client : clients) client.join();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "round " << round;
        std::set<long> distinct(pids.begin(), pids.end());
        EXPECT_EQ(distinct.count(0), 0u) << "every client got its object, round " << round;
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kClients)) << "one server each, round " << round;
    }
}

// Another client that takes whatever server of the class it finds never takes the one a client
// started for itself: that client is served, not left waiting for a server that is gone.
TEST_F(LocalServerTest, ASingleUseServerStartedForAClientServesThatClient) {
    jov::com::SetServerStartTimeout(5000);
    std::atomic<bool> stop{false};
    std::atomic<int> taken{0};
    std::thread thief([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        while (!stop) {
            IClassFactory* factory = nullptr;
            if (jov::com::ConnectToClassObject(CLSID_ComTestSingleUse, IID_IClassFactory,
                                               reinterpret_cast<void**>(&factory)) == S_OK) {
                ++taken;
                factory->Release();
            }
        }
        CoUninitialize();
    });
    for (int i = 0; i < 3; ++i) {
        CComPtr<IDispatch> object;
        EXPECT_EQ(CoCreateInstance(CLSID_ComTestSingleUse, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&object)),
                  S_OK)
            << "creation " << i;
        if (object) {
            EXPECT_GT(CallLong(object, kProcessId), 0);
        }
    }
    stop = true;
    thief.join();
    jov::com::SetServerStartTimeout(30000);
    EXPECT_EQ(taken.load(), 0) << "a server started for a client offered itself to others";
}

TEST_F(LocalServerTest, RunningObjectTableAcrossProcesses) {
    IUnknown* found = nullptr;
    EXPECT_EQ(GetActiveObject(CLSID_ComTestServer, nullptr, &found), MK_E_UNAVAILABLE);
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    COleDispatchDriver driver(object.p(), FALSE);
    driver.InvokeHelper(kRegisterActive, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    CComPtr<IUnknown> active;
    ASSERT_EQ(GetActiveObject(CLSID_ComTestServer, nullptr, &active), S_OK);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(active->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    EXPECT_EQ(CallLong(dispatch, kObjectId), CallLong(object, kObjectId)) << "the registered object itself";
    driver.InvokeHelper(kRevokeActive, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    EXPECT_EQ(GetActiveObject(CLSID_ComTestServer, nullptr, &found), MK_E_UNAVAILABLE);

    // An entry whose process died is dropped when it is looked up.
    driver.InvokeHelper(kRegisterActive, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
    const pid_t server = CallLong(object, kProcessId);
    ::kill(server, SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return !ProcessAlive(server); }));
    EXPECT_EQ(GetActiveObject(CLSID_ComTestServer, nullptr, &found), MK_E_UNAVAILABLE);
}

// A class registered again as another kind of server keeps nothing of its older registration.
TEST_F(LocalServerTest, ARegistrationReplacesTheClassesOlderOne) {
    const CString classKey =
        CString(L"Software\\Classes\\CLSID\\") + CString(jov::com::GuidText(CLSID_ComTestServer));
    const auto exists = [&](LPCWSTR sub) {
        CRegKey key;
        return key.Open(HKEY_CURRENT_USER, classKey + sub, KEY_READ) == ERROR_SUCCESS;
    };
    {
        CRegKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, classKey), ERROR_SUCCESS);
        ASSERT_EQ(key.SetStringValue(L"AppID", L"{old}"), ERROR_SUCCESS);
    }
    jov::com::ClassRegistration r;
    r.clsid = CLSID_ComTestServer;
    r.friendlyName = L"In process now";
    r.progId = kServerProgId;
    r.versionIndependentProgId = L"JovTest.ComServerAny";
    r.server = COM_TEST_INPROC;
    r.inProcess = true;
    ASSERT_EQ(jov::com::RegisterClassServer(r), S_OK);
    std::filesystem::path program;
    EXPECT_EQ(jov::com::LocalServerPath(CLSID_ComTestServer, program), REGDB_E_CLASSNOTREG);
    EXPECT_TRUE(exists(L"\\InprocServer32"));
    EXPECT_TRUE(exists(L"\\VersionIndependentProgID"));
    CRegKey key;
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, classKey, KEY_READ), ERROR_SUCCESS);
    CString text;
    EXPECT_NE(key.QueryStringValue(L"AppID", text), ERROR_SUCCESS) << "a value of the older one";
    EXPECT_EQ(key.QueryStringValue(nullptr, text), ERROR_SUCCESS);
    EXPECT_EQ(text, L"In process now");
    key.Close();

    r.inProcess = false;
    r.versionIndependentProgId.clear();
    r.server = COM_TEST_SERVER;
    ASSERT_EQ(jov::com::RegisterClassServer(r), S_OK);
    EXPECT_EQ(jov::com::LocalServerPath(CLSID_ComTestServer, program), S_OK);
    EXPECT_FALSE(exists(L"\\InprocServer32"));
    EXPECT_FALSE(exists(L"\\VersionIndependentProgID"));
    EXPECT_TRUE(exists(L"\\ProgID"));
}

// Scripts started together on a fresh installation each register the class they ask for while
// the others look it up: a lookup finds the class before, during and after another process
// registers it again, never half written (its ProgID there but not its program, say).
TEST_F(LocalServerTest, AClassRegisteredAgainMeanwhileIsAlwaysFoundWhole) {
    std::atomic<bool> registering{true};
    std::thread again([&] {
        for (int i = 0; i < 40; ++i) {
            ChildProcess reg(COM_TEST_SERVER, {"/RegServer"});
            if (reg.Wait() != 0) ADD_FAILURE() << "registration " << i << " failed";
        }
        registering = false;
    });
    int lookups = 0, halfWritten = 0;
    while (registering.load()) {
        ++lookups;
        CLSID clsid{};
        std::filesystem::path program;
        if (CLSIDFromProgID(kServerProgId, &clsid) != S_OK || clsid != CLSID_ComTestServer ||
            jov::com::LocalServerPath(clsid, program) != S_OK || program.empty())
            ++halfWritten;
    }
    again.join();
    EXPECT_GT(lookups, 100);
    EXPECT_EQ(halfWritten, 0) << "of " << lookups << " lookups";
}

TEST_F(LocalServerTest, MissingServerProgramFailsTheCreation) {
    jov::com::ClassRegistration r;
    r.clsid = CLSID_ComTestServer;
    r.progId = kServerProgId;
    r.server = jov::test::TestHome() / "no-such-server";
    ASSERT_EQ(jov::com::RegisterClassServer(r), S_OK);
    IDispatch* object = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_ComTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(&object)),
              CO_E_SERVER_EXEC_FAILURE);
}

// Frames a server must survive: each is sent on a connection of its own, then a proper call
// on the held object shows that the server still serves.
TEST_F(LocalServerTest, MalformedAndTruncatedFramesAreRejected) {
    CComPtr<IDispatch> object = Create();
    ASSERT_TRUE(object);
    const pid_t server = CallLong(object, kProcessId);
    auto frame = [](std::vector<std::uint8_t> payload, std::uint32_t length = 0) {
        const std::uint32_t n = length ? length : static_cast<std::uint32_t>(payload.size());
        std::vector<std::uint8_t> f{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                    static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
        f.insert(f.end(), payload.begin(), payload.end());
        return f;
    };
    auto bootstrap = [](std::uint32_t magic) {
        std::vector<std::uint8_t> p{1, 1, 0, 0, 0, 0, 0, 0, 0, 1};  // Call, id 1, ipid 0, Bootstrap
        for (int i = 0; i < 4; ++i) p.push_back(static_cast<std::uint8_t>(magic >> (8 * i)));
        p.push_back(1);
        p.push_back(0);  // version
        p.push_back(1);  // class object
        GUID clsid = CLSID_ComTestServer;
        const auto* g = reinterpret_cast<const std::uint8_t*>(&clsid);
        p.insert(p.end(), g, g + sizeof(GUID));
        const std::uint32_t n = static_cast<std::uint32_t>(p.size());
        std::vector<std::uint8_t> f{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                                    static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
        f.insert(f.end(), p.begin(), p.end());
        return f;
    };
    const std::vector<std::vector<std::uint8_t>> attacks = {
        frame({}, 0),                                 // zero length
        frame({1, 2, 3}, 0x7FFFFFFF),                 // beyond the largest frame
        frame({1, 1, 0, 0}),                          // a call cut short
        frame({9, 1, 2, 3, 4}),                       // unknown kind
        frame({1, 1, 0, 0, 0, 7, 0, 0, 0, 3, 1, 2}),  // an Invoke on an ipid nobody exported
        frame({3, 0xFF, 0xFF, 0xFF, 0xFF, 1}),        // a release list longer than the frame
        frame({2, 5, 0, 0, 0}),                       // a reply nobody asked for
        bootstrap(0x12345678),                        // wrong magic
        {0x20, 0, 0, 0, 1, 1},                        // truncated, then the connection ends
    };
    for (const auto& bytes : attacks) {
        jov::com::net::UniqueFd fd;
        ASSERT_EQ(jov::com::net::Connect(jov::com::net::ClassSocketPath(CLSID_ComTestServer), fd), S_OK);
        send(fd.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        // A proper bootstrap then garbage inside an Invoke on the class object it hands out.
        std::vector<std::uint8_t> good = bootstrap(jov::com::protocol::kMagic);
        send(fd.Get(), good.data(), good.size(), MSG_NOSIGNAL);
        std::vector<std::uint8_t> invoke =
            frame({1, 2, 0, 0, 0, 1, 0, 0, 0, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
        send(fd.Get(), invoke.data(), invoke.size(), MSG_NOSIGNAL);
        fd.Reset();
        EXPECT_EQ(CallLong(object, kProcessId), server) << "the server still answers";
    }
    EXPECT_TRUE(ProcessAlive(server));
    EXPECT_EQ(ServerPids().size(), 1u);
}

TEST(PeerCheck, AConnectionFromAnotherUserIsRefused) {
    // Running as any user, another user's process is played by a faked credential read.
    jov::com::net::SetPeerUidReaderForTesting([](int, uid_t* uid) {
        *uid = geteuid() + 1;
        return true;
    });
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    jov::com::net::UniqueFd ours(pair[1]);
    EXPECT_FALSE(jov::com::AcceptPeer(jov::com::net::UniqueFd(pair[0])));
    char byte;
    EXPECT_EQ(recv(ours.Get(), &byte, 1, 0), 0) << "closed at once";

    // A client does not talk to a server of another user either.
    jov::com::net::UniqueFd listener;
    const auto path = jov::test::TestHome() / "peer.sock";
    ASSERT_EQ(jov::com::net::Listen(path, listener), S_OK);
    jov::com::net::UniqueFd client;
    EXPECT_EQ(jov::com::net::Connect(path, client), E_ACCESSDENIED);
    jov::com::net::SetPeerUidReaderForTesting(nullptr);
    EXPECT_EQ(jov::com::net::Connect(path, client), S_OK);
}

}  // namespace
