// One automation call with a 15 x 2 request array through a local server process, beside a
// raw Unix-socket ping-pong of the same bytes between two processes: the cost of the layer
// over the bare transport.

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/ole_dispatch_driver.h"
#include "platform/com/protocol.h"
#include "platform/com/tests/fixtures/child_process.h"
#include "platform/com/tests/fixtures/test_request.h"
#include "platform/com/tests/fixtures/test_sink.h"
#include "platform/com/wire_format.h"

namespace {

using namespace jov::com::test;

// The frames the call exchanges: request (the Invoke with the array by reference) and reply
// (the array written back), as the proxy and the stub build them.
struct Frames {
    std::vector<std::uint8_t> request, reply;
};

Frames CallFrames(SAFEARRAY** request) {
    VARIANT holder;
    VariantInit(&holder);
    holder.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
    holder.pparray = request;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_VARIANT | VT_BYREF;
    arg.pvarVal = &holder;
    Frames f;
    jov::com::wire::Writer w(f.request);
    w.U32(0), w.U8(1), w.U32(7), w.U32(3), w.U8(static_cast<std::uint8_t>(jov::com::protocol::Op::Invoke));
    w.I32(kGetGroupInfo), w.U32(0), w.U16(DISPATCH_METHOD), w.U8(2), w.U16(1), w.U16(0);
    w.Variant(arg, nullptr);
    jov::com::wire::Writer r(f.reply);
    r.U32(0), r.U8(2), r.U32(7), r.I32(0), r.U8(0), r.U16(1), r.U16(0);
    r.Variant(arg, nullptr);
    r.U32(0);
    for (auto* frame : {&f.request, &f.reply}) {
        const auto n = static_cast<std::uint32_t>(frame->size() - 4);
        std::memcpy(frame->data(), &n, 4);
    }
    return f;
}

bool ReadFull(int fd, std::uint8_t* data, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::read(fd, data, n);
        if (got <= 0) return false;
        data += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteFull(int fd, const std::uint8_t* data, std::size_t n) {
    while (n > 0) {
        const ssize_t put = ::send(fd, data, n, MSG_NOSIGNAL);
        if (put <= 0) return false;
        data += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

void BM_RawSocketPingPong(benchmark::State& state) {
    SAFEARRAY* request = MakeRequest(L"MSFT", 1, 1);
    const Frames frames = CallFrames(&request);
    SafeArrayDestroy(request);
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return state.SkipWithError("socketpair");
    const pid_t echo = fork();
    if (echo == 0) {
        // The other process: reads a request, answers with the reply bytes.
        close(pair[0]);
        std::vector<std::uint8_t> in(frames.request.size());
        while (ReadFull(pair[1], in.data(), in.size()) && WriteFull(pair[1], frames.reply.data(), frames.reply.size())) {
        }
        _exit(0);
    }
    close(pair[1]);
    std::vector<std::uint8_t> in(frames.reply.size());
    for (auto _ : state) {
        WriteFull(pair[0], frames.request.data(), frames.request.size());
        ReadFull(pair[0], in.data(), in.size());
    }
    close(pair[0]);
    waitpid(echo, nullptr, 0);
    state.counters["request_bytes"] = static_cast<double>(frames.request.size());
    state.counters["reply_bytes"] = static_cast<double>(frames.reply.size());
}
BENCHMARK(BM_RawSocketPingPong)->UseRealTime();

// With range(0) = 1 the client first advises a sink: its connection then also carries calls
// from the server and is watched while idle, and each call's reply must still come straight to
// the caller without waking another thread.
void BM_LocalServerCall(benchmark::State& state) {
    // A home of its own, with the test server registered and started by COM for the object.
    char home[] = "/tmp/jov-bench-XXXXXX";
    if (!mkdtemp(home)) return state.SkipWithError("home");
    setenv("JOV_HOME", home, 1);
    setenv("JOV_COM_TEST_CALL_SPIN_US", "0", 1);
    {
        ChildProcess reg(COM_TEST_SERVER, {"/RegServer"});
        if (reg.Wait() != 0) return state.SkipWithError("registration");
    }
    CoInitialize(nullptr);
    {
        CComPtr<IDispatch> object;
        if (FAILED(CoCreateInstance(CLSID_ComTestServer, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                    reinterpret_cast<void**>(&object))))
            return state.SkipWithError("create");
        SAFEARRAY* request = MakeRequest(L"MSFT", 1, 1);  // 15 x 2
        VARIANT holder;
        VariantInit(&holder);
        holder.vt = VT_ARRAY | VT_VARIANT | VT_BYREF;
        holder.pparray = &request;
        CComPtr<IConnectionPoint> point;
        auto* sink = new CTestSink;
        DWORD cookie = 0;
        if (state.range(0)) {
            CComPtr<IConnectionPointContainer> container;
            if (FAILED(object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container))) ||
                FAILED(container->FindConnectionPoint(IID_IComTestEvents, &point)) ||
                FAILED(point->Advise(sink->GetInterface(), &cookie)))
                return state.SkipWithError("advise");
        }
        COleDispatchDriver driver(object.p(), FALSE);
        static BYTE params[] = VTS_PVARIANT;
        for (auto _ : state) driver.InvokeHelper(kGetGroupInfo, DISPATCH_METHOD, VT_EMPTY, nullptr, params, &holder);
        SafeArrayDestroy(request);
        if (point) point->Unadvise(cookie);
        sink->GetInterface()->Release();
    }
    CoUninitialize();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_LocalServerCall)->ArgName("sink")->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
