// One automation call with a 15 x 2 request array through a local server process, beside a
// raw Unix-socket ping-pong of the same bytes between two processes: the cost of the layer
// over the bare transport.

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/ole_dispatch_driver.h"
#include "platform/com/tests/fixtures/child_process.h"
#include "platform/com/tests/fixtures/raw_round_trip.h"
#include "platform/com/tests/fixtures/test_request.h"
#include "platform/com/tests/fixtures/test_sink.h"
#include "platform/com/wire_format.h"

namespace {

using namespace jov::com::test;

void BM_RawSocketPingPong(benchmark::State& state) {
    RawRoundTrip raw;
    if (!raw.Ready()) return state.SkipWithError("socketpair");
    for (auto _ : state) raw.Once();
    state.counters["request_bytes"] = static_cast<double>(raw.RequestBytes());
    state.counters["reply_bytes"] = static_cast<double>(raw.ReplyBytes());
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
            if (FAILED(object->QueryInterface(IID_IConnectionPointContainer,
                                              reinterpret_cast<void**>(&container))) ||
                FAILED(container->FindConnectionPoint(IID_IComTestEvents, &point)) ||
                FAILED(point->Advise(sink->GetInterface(), &cookie)))
                return state.SkipWithError("advise");
        }
        COleDispatchDriver driver(object.p(), FALSE);
        static BYTE params[] = VTS_PVARIANT;
        for (auto _ : state)
            driver.InvokeHelper(kGetGroupInfo, DISPATCH_METHOD, VT_EMPTY, nullptr, params, &holder);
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
