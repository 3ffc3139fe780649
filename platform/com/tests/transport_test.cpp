// The transport under load, every peer a real process or a real socket: clients signing on at
// once from many threads and processes, servers calling back into clients, peers that close in
// the same breath as their last frame, die inside a callback, never read, announce huge frames
// or hold every descriptor the server may open.

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/descriptor_reserve.h"
#include "platform/com/local_socket.h"
#include "platform/com/ole_dispatch_driver.h"
#include "platform/com/protocol.h"
#include "platform/com/tests/fixtures/child_process.h"
#include "platform/com/tests/fixtures/home_files.h"
#include "platform/com/tests/fixtures/test_sink.h"
#include "tests/support/test_home.h"

namespace {

using namespace jov::com::test;
using std::chrono::milliseconds;

// What /proc tells about a process: resident memory in kB, open descriptors, CPU ticks used.
long StatusField(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field + ":", 0) == 0) return std::atol(line.c_str() + field.size() + 1);
    return -1;
}
long ResidentKb(pid_t pid) { return StatusField(pid, "VmRSS"); }

// AddressSanitizer keeps freed memory in quarantine: resident sizes say nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentSizeMeaningful = false;
#else
constexpr bool kResidentSizeMeaningful = true;
#endif
long OpenDescriptors(pid_t pid) {
    std::error_code ec;
    long n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}
long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
    long user = 0, system = 0;
    fields >> user >> system;
    return user + system;
}

// The call's answer, or -1 (and a failure) when it failed.
LONG CallLong(IDispatch* object, DISPID dispid) {
    COleDispatchDriver driver(object, FALSE);
    LONG value = -1;
    try {
        driver.InvokeHelper(dispid, DISPATCH_METHOD, VT_I4, &value, nullptr);
    } catch (CException* e) {
        ADD_FAILURE() << "call " << dispid << " failed: " << std::hex << COleException::Process(e);
        e->Delete();
        return -1;
    }
    return value;
}

// One client's whole session on its own thread: sign on, advise a sink (then signedOn), have
// the server call the sink back inside a call, ask a by-reference question, sign off. Returns the server's
// process id, or 0 with the reason in `failure`.
long ClientSession(std::string& failure, const std::function<void()>& signedOn) {
    if (FAILED(CoInitialize(nullptr))) {
        failure = "CoInitialize";
        return 0;
    }
    long server = 0;
    {
        CComPtr<IDispatch> object;
        HRESULT hr = CoCreateInstance(CLSID_ComTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                      reinterpret_cast<void**>(&object));
        CComPtr<IConnectionPointContainer> container;
        CComPtr<IConnectionPoint> point;
        auto* sink = new CTestSink;
        DWORD cookie = 0;
        int step = 0;
        if (FAILED(hr) ||
            (++step, FAILED(hr = object->QueryInterface(IID_IConnectionPointContainer,
                                                        reinterpret_cast<void**>(&container)))) ||
            (++step, FAILED(hr = container->FindConnectionPoint(IID_IComTestEvents, &point))) ||
            (++step, FAILED(hr = point->Advise(sink->GetInterface(), &cookie)))) {
            char text[64];
            std::snprintf(text, sizeof(text), "sign-on step %d failed: %08X", step,
                          static_cast<unsigned>(hr));
            failure = text;
        } else {
            signedOn();
            COleDispatchDriver driver(object.p(), FALSE);
            try {
                static BYTE fireParams[] = VTS_I2;
                LONG reached = 0;
                driver.InvokeHelper(kFire, DISPATCH_METHOD, VT_I4, &reached, fireParams, 5);
                BSTR key = SysAllocString(L"K"), text = SysAllocString(L"");
                double value = 0;
                short status = -1;
                static BYTE infoParams[] = VTS_PBSTR VTS_PBSTR VTS_PR8;
                driver.InvokeHelper(kGetMiscInfo, DISPATCH_METHOD, VT_I2, &status, infoParams, &key, &text,
                                    &value);
                const bool rightAnswer =
                    status == 0 && text && std::wstring(text) == L"OK K" && value == 42.5;
                SysFreeString(key);
                SysFreeString(text);
                if (reached != 1 || sink->calls != 1 || sink->lastCode != 5 ||
                    sink->thread != std::this_thread::get_id())
                    failure = "the callback did not reach this client's sink on its thread";
                else if (!rightAnswer)
                    failure = "wrong answer";
                else
                    server = CallLong(object, kProcessId);
            } catch (CException* e) {
                e->Delete();
                failure = "call failed";
            }
            if (FAILED(point->Unadvise(cookie))) failure = "unadvise failed";
        }
        point.Release();
        container.Release();
        object.Release();
        sink->GetInterface()->Release();
    }
    CoUninitialize();
    return failure.empty() ? server : 0;
}

class TransportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ChildProcess reg(COM_TEST_SERVER, {"/RegServer"});
        ASSERT_EQ(reg.Wait(), 0);
    }
    void TearDown() override {
        for (pid_t pid : ServerPids()) ::kill(pid, SIGKILL);
    }

    // Threads sign on, call and sign off together, cycle after cycle. The first cycle starts the
    // server: all its threads must share that one process; and every server ever started served
    // some client (no start was wasted by a race).
    void SignOnTogether(int threads, int cycles) {
        std::barrier together(threads);
        std::barrier signedOn(threads);
        std::mutex mutex;
        std::vector<std::string> failures;
        std::vector<std::set<long>> serversByCycle(cycles);
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&] {
                for (int cycle = 0; cycle < cycles; ++cycle) {
                    together.arrive_and_wait();
                    std::string failure;
                    // All sign on, then all call and sign off: the server lives through the cycle.
                    const long server = ClientSession(failure, [&] { signedOn.arrive_and_wait(); });
                    std::lock_guard<std::mutex> lock(mutex);
                    if (!failure.empty())
                        failures.push_back("cycle " + std::to_string(cycle) + ": " + failure);
                    serversByCycle[cycle].insert(server);
                }
            });
        }
        for (auto& thread : pool) thread.join();
        ASSERT_TRUE(failures.empty()) << failures.size() << " sessions failed, first: " << failures.front();
        EXPECT_EQ(serversByCycle[0].size(), 1u) << "one server for the clients that started it together";
        std::set<long> served;
        for (auto& servers : serversByCycle) served.insert(servers.begin(), servers.end());
        for (pid_t pid : ServerPids()) EXPECT_TRUE(served.count(pid)) << "server " << pid << " served nobody";
    }
};

TEST_F(TransportTest, SixThreadsOfOneProcessSignOnTogether) { SignOnTogether(6, 20); }
TEST_F(TransportTest, TwelveThreadsOfOneProcessSignOnTogether) { SignOnTogether(12, 20); }
TEST_F(TransportTest, SixteenThreadsOfOneProcessSignOnTogether) { SignOnTogether(16, 20); }

TEST_F(TransportTest, TwelveProcessesStartingTheServerTogetherShareOne) {
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<ChildProcess>> clients;
        for (int i = 0; i < 12; ++i)
            clients.push_back(std::make_unique<ChildProcess>(
                COM_TEST_CLIENT, std::vector<std::string>{"callshold", "server", "20"}));
        std::set<long> servers;
        for (auto& client : clients) {
            const std::string line = client->ReadLine();
            long pid = 0, id = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "ok %ld %ld", &pid, &id), 2)
                << "round " << round << ": " << line;
            servers.insert(pid);
        }
        EXPECT_EQ(servers.size(), 1u) << "round " << round;
        for (auto& client : clients) client->CloseInput();
        for (auto& client : clients) EXPECT_EQ(client->Wait(), 0);
        // The server ends with its last client before the next round starts a new one.
        for (long pid : servers) ASSERT_TRUE(WaitFor([&] { return !ProcessAlive(static_cast<pid_t>(pid)); }));
    }
    EXPECT_EQ(ServerPids().size(), 5u) << "one server start per round";
}

// The client's Release and its close arrive together; the server must see both, release the
// client's second object too, and end as a server started for embedding does.
TEST_F(TransportTest, ServerEndsWhenItsLastClientReleasesAndExitsAtOnce) {
    for (int run = 0; run < 40; ++run) {
        ChildProcess client(COM_TEST_CLIENT, {"releaseexit", "server"});
        long server = 0, id = 0;
        const std::string line = client.ReadLine();
        ASSERT_EQ(std::sscanf(line.c_str(), "ok %ld %ld", &server, &id), 2) << "run " << run << ": " << line;
        EXPECT_EQ(client.Wait(), 0);
        ASSERT_TRUE(WaitFor([&] { return !ProcessAlive(static_cast<pid_t>(server)); }, milliseconds(10000)))
            << "run " << run << ": the server did not end";
    }
}

// A server inside a call back into one client (which dies there) still serves another client.
TEST_F(TransportTest, ClientKilledInsideACallbackLeavesTheServerServingOthers) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    {
        ChildProcess victim(COM_TEST_CLIENT, {"sinkblock", "server"});
        long server = 0;
        ASSERT_EQ(std::sscanf(victim.ReadLine().c_str(), "ready %ld", &server), 1);
        ASSERT_EQ(victim.ReadLine(), "in-sink") << "the server called back into the client";
        CComPtr<IDispatch> other;
        ASSERT_EQ(CoCreateInstance(CLSID_ComTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&other)),
                  S_OK);
        victim.Kill(SIGKILL);
        victim.Wait();
        EXPECT_EQ(CallLong(other, kProcessId), server) << "the server goes on serving";
        EXPECT_EQ(CallLong(other, kViolations), 0);
    }
    CoUninitialize();
}

// ---- peers that misbehave, seen from raw sockets ----

// A raw connection to the class's socket.
jov::com::net::UniqueFd RawConnection(bool nonBlocking = false) {
    const auto path = jov::com::net::ClassSocketPath(CLSID_ComTestServer);
    jov::com::net::UniqueFd fd(
        socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof(addr.sun_path) - 1);
    if (connect(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) return {};
    return fd;
}

// A call frame for an interface the server never handed out: answered with an error reply.
std::vector<std::uint8_t> StrayCall(std::uint32_t callId) {
    std::vector<std::uint8_t> frame(4 + 10);
    const std::uint32_t length = 10, ipid = 0x7fff0000;
    std::memcpy(frame.data(), &length, 4);
    frame[4] = static_cast<std::uint8_t>(jov::com::protocol::FrameKind::Call);
    std::memcpy(frame.data() + 5, &callId, 4);
    std::memcpy(frame.data() + 9, &ipid, 4);
    frame[13] = static_cast<std::uint8_t>(jov::com::protocol::Op::Invoke);
    return frame;
}

bool PeerClosed(int fd, milliseconds within) {
    return WaitFor(
        [&] {
            char buffer[4096];
            const ssize_t n = recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        },
        within);
}

constexpr long kServerDescriptorLimit = 300;

class HostileClientTest : public TransportTest {
  protected:
    void SetUp() override {
        TransportTest::SetUp();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // A server started by hand, with a small descriptor limit and a short patience for
        // unfinished frames.
        setenv("JOV_COM_TEST_FD_LIMIT", std::to_string(kServerDescriptorLimit).c_str(), 1);
        setenv("JOV_COM_TEST_STALLED_FRAME_MS", "500", 1);
        server_ = std::make_unique<ChildProcess>(COM_TEST_SERVER, std::vector<std::string>{});
        unsetenv("JOV_COM_TEST_FD_LIMIT");
        unsetenv("JOV_COM_TEST_STALLED_FRAME_MS");
        ASSERT_TRUE(WaitFor([] { return ServerPids().size() == 1; }));
        pid_ = server_->Pid();
        ASSERT_EQ(CoCreateInstance(CLSID_ComTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&probe_)),
                  S_OK);
        ASSERT_EQ(CallLong(probe_, kProcessId), pid_);
        baseRss_ = ResidentKb(pid_);
        baseFds_ = OpenDescriptors(pid_);
    }
    void TearDown() override {
        probe_.Release();
        CoUninitialize();
        server_.reset();
        TransportTest::TearDown();
    }
    // The probe's call comes back, and correct, while the hostile peers are there.
    void ExpectProbeAnswered() {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(CallLong(probe_, kProcessId), pid_);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    // Once the peers are gone the server holds what it held before.
    void ExpectServerBackToStart() {
        EXPECT_TRUE(WaitFor([&] { return OpenDescriptors(pid_) == baseFds_; }))
            << OpenDescriptors(pid_) << " descriptors open, " << baseFds_ << " before";
        if (kResidentSizeMeaningful) {
            EXPECT_TRUE(WaitFor([&] { return ResidentKb(pid_) < baseRss_ + 10 * 1024; }))
                << ResidentKb(pid_) << " kB resident, " << baseRss_ << " kB before";
        }
        ExpectProbeAnswered();
    }

    std::unique_ptr<ChildProcess> server_;
    pid_t pid_ = 0;
    CComPtr<IDispatch> probe_;
    long baseRss_ = 0;
    long baseFds_ = 0;
};

TEST_F(HostileClientTest, AClientThatNeverReadsItsRepliesStallsNobody) {
    jov::com::net::UniqueFd greedy = RawConnection();
    ASSERT_TRUE(greedy);
    // Far more replies than the socket buffers hold; the server writes them as they are read.
    std::vector<std::uint8_t> burst;
    for (std::uint32_t id = 1; id <= 20000; ++id) {
        auto frame = StrayCall(id);
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    ASSERT_EQ(send(greedy.Get(), burst.data(), burst.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(burst.size()));
    ExpectProbeAnswered();
    // Its replies are all there, in order, once it reads.
    std::size_t received = 0;
    std::vector<std::uint8_t> buffer(1 << 16);
    const std::size_t expected = 20000u * (4 + 9);
    ASSERT_TRUE(WaitFor([&] {
        const ssize_t n = recv(greedy.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0) received += static_cast<std::size_t>(n);
        return received >= expected;
    }));
    EXPECT_EQ(received, expected);
    greedy.Reset();
    ExpectServerBackToStart();
}

TEST_F(HostileClientTest, PeersAnnouncingHugeFramesHoldNoMemoryAndAreClosedWhenTheyStall) {
    std::vector<jov::com::net::UniqueFd> peers;
    for (int i = 0; i < 20; ++i) {
        peers.push_back(RawConnection());
        ASSERT_TRUE(peers.back());
        std::vector<std::uint8_t> start(4 + 1024, 0x5a);
        const std::uint32_t announced = jov::com::protocol::kMaxFrame;
        std::memcpy(start.data(), &announced, 4);
        ASSERT_EQ(send(peers.back().Get(), start.data(), start.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(start.size()));
    }
    ExpectProbeAnswered();
    if (kResidentSizeMeaningful) {
        EXPECT_LT(ResidentKb(pid_), baseRss_ + 10 * 1024) << "announcing 20 x 64 MB allocates nothing";
    }
    for (auto& peer : peers)
        EXPECT_TRUE(PeerClosed(peer.Get(), milliseconds(10000))) << "a stalled frame ends its connection";
    peers.clear();
    ExpectServerBackToStart();
}

TEST_F(HostileClientTest, MoreIdleConnectionsThanDescriptorsLeaveTheServerServingAndIdle) {
    std::vector<jov::com::net::UniqueFd> idle;
    // The backlog takes what the server cannot accept any more; a full backlog refuses for a
    // moment while the server catches up.
    for (int i = 0, refused = 0; i < 350 && refused < 50;) {
        if (auto fd = RawConnection(true)) {
            idle.push_back(std::move(fd));
            ++i;
        } else {
            ++refused;
            std::this_thread::sleep_for(milliseconds(2));
        }
    }
    // What the server's limit and its backlog hold together: more than its limit in any case.
    EXPECT_GT(idle.size(), 320u);
    EXPECT_TRUE(WaitFor([&] { return OpenDescriptors(pid_) >= 290; })) << "the server reached its limit";
    ExpectProbeAnswered();
    // At its limit the server rests instead of retrying the accept in a loop.
    const long before = CpuTicks(pid_);
    std::this_thread::sleep_for(milliseconds(1000));
    EXPECT_LT(CpuTicks(pid_) - before, sysconf(_SC_CLK_TCK) / 2) << "the server spins";
    // ... and keeps descriptors free for its own work (its calls' events, its files).
    const long mostHeld =
        kServerDescriptorLimit - static_cast<long>(jov::com::DescriptorReserve::kDescriptors);
    EXPECT_TRUE(WaitFor([&] { return OpenDescriptors(pid_) <= mostHeld; }))
        << OpenDescriptors(pid_) << " descriptors open";
    ExpectProbeAnswered();
    idle.clear();
    ExpectServerBackToStart();
}

}  // namespace
