#include "platform/com/com_runtime.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/com/apartment.h"
#include "platform/com/class_objects.h"
#include "platform/com/connection.h"
#include "platform/com/local_socket.h"
#include "platform/com/running_object_table.h"
#include "platform/com/server_launcher.h"
#include "platform/win/stop_signals.h"

namespace net = jov::com::net;

namespace {

std::atomic<int> g_startTimeoutMs{30000};

std::wstring ActiveObjectName(REFCLSID clsid) { return L"!" + jov::com::GuidText(clsid); }

// Asks the serving process for the class object over a fresh connection.
HRESULT Bootstrap(net::UniqueFd fd, REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    auto connection = jov::com::Connection::Open(std::move(fd), jov::com::Connection::Side::Client);
    HRESULT hr = connection->Call(
        jov::com::protocol::kBootstrapIpid, jov::com::protocol::Op::Bootstrap,
        [&](jov::com::wire::Writer& w) {
            w.U32(jov::com::protocol::kMagic);
            w.U16(jov::com::protocol::kVersion);
            w.U8(static_cast<std::uint8_t>(jov::com::protocol::BootstrapTarget::ClassObject));
            w.Guid(clsid);
            return S_OK;
        },
        [&](jov::com::wire::Reader& r, HRESULT remote) {
            if (FAILED(remote)) return remote;
            return connection->ReadInterface(r, riid, reinterpret_cast<IUnknown**>(ppv));
        });
    if (FAILED(hr)) connection->Close();
    return hr;
}

}  // namespace

HRESULT CoInitialize(LPVOID) { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
    // A peer that goes while we write to it must not end this process.
    jov::win::IgnoreBrokenPipes();
    const bool sta = (dwCoInit & COINIT_APARTMENTTHREADED) != 0;
    return jov::com::Apartment::Enter(sta ? jov::com::Apartment::Model::SingleThreaded
                                          : jov::com::Apartment::Model::MultiThreaded);
}

void CoUninitialize() {
    if (jov::com::Apartment::Leave()) CoFreeUnusedLibraries();
}

HRESULT OleInitialize(LPVOID) { return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
void OleUninitialize() { CoUninitialize(); }

HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown* pUnk, DWORD dwClsContext, DWORD flags,
                              LPDWORD lpdwRegister) {
    return jov::com::ClassObjects::Instance().Register(rclsid, pUnk, dwClsContext, flags, lpdwRegister);
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
    return jov::com::ClassObjects::Instance().Revoke(dwRegister);
}

HRESULT CoSuspendClassObjects() {
    jov::com::ClassObjects::Instance().Suspend();
    return S_OK;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    HRESULT hr = E_FAIL;
    // A local server that ends just as the creation reaches it is started again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        IClassFactory* factory = nullptr;
        hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory,
                              reinterpret_cast<void**>(&factory));
        if (FAILED(hr)) return hr;
        hr = factory->CreateInstance(pUnkOuter, riid, ppv);
        factory->Release();
        if (!jov::com::IsDisconnected(hr)) return hr;
    }
    return hr;
}

HRESULT CoDisconnectObject(IUnknown* pUnk, DWORD) {
    if (!pUnk) return E_INVALIDARG;
    IUnknown* identity = nullptr;
    if (FAILED(pUnk->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)))) return E_INVALIDARG;
    identity->Release();
    jov::com::Connection::DisconnectObject(identity);
    return S_OK;
}

HRESULT RegisterActiveObject(IUnknown* punk, REFCLSID rclsid, DWORD dwFlags, LPDWORD pdwRegister) {
    return jov::com::RunningObjectTable::Instance().Register(ActiveObjectName(rclsid), punk,
                                                             (dwFlags & ACTIVEOBJECT_WEAK) != 0, pdwRegister);
}

HRESULT RevokeActiveObject(DWORD dwRegister, LPVOID) {
    return jov::com::RunningObjectTable::Instance().Revoke(dwRegister);
}

HRESULT GetActiveObject(REFCLSID rclsid, LPVOID, IUnknown** ppunk) {
    return jov::com::RunningObjectTable::Instance().GetObject(ActiveObjectName(rclsid), ppunk);
}

namespace jov::com {

void SetServerStartTimeout(int milliseconds) { g_startTimeoutMs = std::max(1, milliseconds); }

void AnnounceLocalServer(REFCLSID rclsid) { ClassObjects::Instance().AnnounceServer(rclsid); }

namespace {

// Waits until no server of the class runs or is ending (true: the caller starts one) or one
// serves its socket (true, with `connected`); false at the deadline.
bool WaitForServerOrNone(REFCLSID rclsid, const std::filesystem::path& socket, net::Deadline deadline,
                         net::UniqueFd& connected) {
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (SUCCEEDED(net::Connect(socket, connected))) return true;
        if (net::FileLock(net::ClassServerLockPath(rclsid), std::chrono::steady_clock::now()).Held())
            return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

}  // namespace

HRESULT ConnectToClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    net::UniqueFd fd;
    const auto path = net::ClassSocketPath(rclsid);
    if (path.empty()) return E_ACCESSDENIED;
    if (HRESULT hr = net::Connect(path, fd); FAILED(hr)) return hr;
    return Bootstrap(std::move(fd), rclsid, riid, ppv);
}

// The local server of the class: connect, or start it under the class's lock so that clients
// that come at once start one server between them. A class whose servers serve one client each
// (single use) needs no lock: each client starts its own, side by side.
HRESULT GetLocalClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(g_startTimeoutMs.load());
    const auto path = net::ClassSocketPath(rclsid);
    if (path.empty()) return E_ACCESSDENIED;
    HRESULT hr = E_FAIL;
    // A single-use server may be taken, or a server may be ending, between connect and
    // bootstrap: try again, with a new server if need be.
    const auto tryAgain = [](HRESULT result) {
        return result == CO_E_SERVER_STOPPING || IsDisconnected(result);
    };
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
        net::UniqueFd fd;
        if (SUCCEEDED(net::Connect(path, fd))) {
            hr = Bootstrap(std::move(fd), rclsid, riid, ppv);
            if (!tryAgain(hr)) return hr;
            continue;
        }
        std::error_code ignored;
        const bool singleUse = std::filesystem::exists(net::ClassSingleUsePath(rclsid), ignored);
        // A server of the class that is still starting is waited for, registered or not (a
        // user's first start registers its class only once it runs), and one that is still
        // ending goes first (a second one started now could find it and end at once, as a
        // single-instance program does). Servers of one client each are not waited for.
        if (!singleUse) {
            if (!WaitForServerOrNone(rclsid, path, deadline, fd)) return CO_E_SERVER_EXEC_FAILURE;
            if (fd) {
                hr = Bootstrap(std::move(fd), rclsid, riid, ppv);
                if (!tryAgain(hr)) return hr;
                continue;
            }
        }
        std::filesystem::path program;
        if (HRESULT found = LocalServerPath(rclsid, program); FAILED(found)) return found;
        if (singleUse) {
            hr = LaunchLocalServer(program, rclsid, deadline, fd);
        } else {
            net::FileLock lock(net::ClassLockPath(rclsid), deadline);
            if (!lock.Held()) return CO_E_SERVER_EXEC_FAILURE;
            hr = S_OK;
            if (std::filesystem::exists(net::ClassSingleUsePath(rclsid), ignored)) {
                // The first server of the class, which another client started meanwhile, has
                // said that it serves one client: this one starts its own, side by side.
                lock.Unlock();
                hr = LaunchLocalServer(program, rclsid, deadline, fd);
            } else {
                // Another client may have started one meanwhile.
                if (!WaitForServerOrNone(rclsid, path, deadline, fd)) return CO_E_SERVER_EXEC_FAILURE;
                if (!fd) hr = LaunchLocalServer(program, rclsid, deadline, fd);
            }
        }
        if (hr == CO_E_SERVER_STOPPING) {
            hr = CO_E_SERVER_EXEC_FAILURE;  // unless a later attempt does better
            continue;
        }
        if (FAILED(hr)) return hr == RPC_E_TIMEOUT ? CO_E_SERVER_EXEC_FAILURE : hr;
        hr = Bootstrap(std::move(fd), rclsid, riid, ppv);
        if (!tryAgain(hr)) return hr;
    }
    return hr;
}

}  // namespace jov::com
