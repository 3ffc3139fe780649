#include "platform/com/class_objects.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <vector>

#include "platform/com/com_runtime.h"
#include "platform/com/connection.h"
#include "platform/com/descriptor_reserve.h"
#include "platform/com/io_thread.h"
#include "platform/com/local_socket.h"
#include "platform/com/running_object_table.h"
#include "platform/com/server_launcher.h"

namespace jov::com {
namespace {

struct Registration {
    DWORD cookie;
    CLSID clsid;
    IUnknown* object;  // one reference
    DWORD context;
    DWORD flags;
    std::shared_ptr<Apartment> apartment;
    net::UniqueFd listener;
    net::FileLock serving;  // shared: this process serves the class, or is ending
    std::filesystem::path socketPath;
    ino_t socketInode = 0;
    // The socket of the start that made this process, where the client that started it connects.
    net::UniqueFd launchListener;
    std::filesystem::path launchPath;
    ino_t launchInode = 0;
    bool used = false;
};

// How long a listener rests when the process is out of descriptors; its peers wait in the
// backlog meanwhile, and the connected clients are served as usual.
constexpr std::chrono::milliseconds kOutOfDescriptorsPause{100};

// Accepts the user's connections on a listening socket: the peers then bootstrap.
void AcceptAll(int listenFd, const std::weak_ptr<Apartment>& home) {
    auto& reserve = DescriptorReserve::Instance();
    for (;;) {
        // The connection stays waiting, and the level-triggered listener would report it
        // again at once: rest instead of spinning until a descriptor is free.
        if (!reserve.Hold()) {
            IoThread::Instance().PauseListener(listenFd, kOutOfDescriptorsPause);
            return;
        }
        net::UniqueFd fd = net::Accept(listenFd);
        if (!fd) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                reserve.Release();  // what the process needs for its own work meanwhile
                IoThread::Instance().PauseListener(listenFd, kOutOfDescriptorsPause);
            }
            return;
        }
        AcceptPeer(std::move(fd), home.lock());
    }
}

ino_t InodeOf(const std::filesystem::path& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The start's socket named in the environment, when it lies in our own folder.
std::filesystem::path OwnLaunchSocket(REFCLSID clsid) {
    const std::filesystem::path path = LaunchSocketOf(clsid);
    if (path.empty() || path.parent_path() != net::ComFolder()) return {};
    return path;
}

// Clients read the mark to start a single-use server each, side by side.
void MarkSingleUse(REFCLSID clsid, bool singleUse) {
    const std::filesystem::path mark = net::ClassSingleUsePath(clsid);
    if (mark.empty()) return;
    if (!singleUse) {
        ::unlink(mark.c_str());
        return;
    }
    const int fd = ::open(mark.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

}  // namespace

bool AcceptPeer(net::UniqueFd fd, const std::shared_ptr<Apartment>& home) {
    if (!fd || !net::PeerIsSameUser(fd.Get())) return false;  // another user's process: refused
    Connection::Open(std::move(fd), Connection::Side::Server, home);
    return true;
}

void StartAccepting(int listenFd, const std::shared_ptr<Apartment>& home) {
    std::weak_ptr<Apartment> weak = home;
    IoThread::Instance().AddListener(listenFd, [listenFd, weak] { AcceptAll(listenFd, weak); });
}

struct ClassObjects::Impl {
    std::mutex mutex;
    std::vector<Registration> registrations;
    DWORD nextCookie = 1;
    // Held until the process ends: the classes it announced it will serve.
    std::vector<net::FileLock> announced;

    // Stops offering a registration to other processes (with mutex held). A process that is
    // ending keeps its server lock until it exits, so that no client starts the next server
    // while this one still runs.
    static void StopListening(Registration& r, bool ending = false) {
        if (!ending) r.serving.Unlock();
        Close(r.listener, r.socketPath, r.socketInode);
        Close(r.launchListener, r.launchPath, r.launchInode);
    }
    static void Close(net::UniqueFd& listener, const std::filesystem::path& path, ino_t inode) {
        if (!listener) return;
        IoThread::Instance().RemoveListener(listener.Get());
        // The path may already belong to a newer server of the class.
        if (inode && InodeOf(path) == inode) ::unlink(path.c_str());
        listener.Reset();
    }
};

ClassObjects& ClassObjects::Instance() {
    static ClassObjects* instance = new ClassObjects;
    return *instance;
}

ClassObjects::ClassObjects() : impl_(std::make_unique<Impl>()) {
    Connection::SetBootstrapHandler(&ClassObjects::AnswerBootstrap);
}

HRESULT ClassObjects::Register(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags, DWORD* cookie) {
    if (!object || !cookie) return E_INVALIDARG;
    *cookie = 0;
    if (flags > REGCLS_MULTI_SEPARATE) return E_INVALIDARG;
    Registration r;
    r.clsid = clsid;
    r.context = context;
    r.flags = flags;
    r.apartment = Apartment::ForExport();
    if (context & CLSCTX_LOCAL_SERVER) {
        r.socketPath = net::ClassSocketPath(clsid);
        if (r.socketPath.empty()) return E_ACCESSDENIED;
        const bool singleUse = flags == REGCLS_SINGLEUSE;
        MarkSingleUse(clsid, singleUse);
        r.serving = net::FileLock(net::ClassServerLockPath(clsid),
                                  std::chrono::steady_clock::now() + std::chrono::seconds(5),
                                  net::FileLock::Mode::Shared);
        r.launchPath = OwnLaunchSocket(clsid);
        // A single-use server started for a client serves that client alone: it does not offer
        // itself on the class's socket, where another client could take it first.
        if (!singleUse || r.launchPath.empty()) {
            if (HRESULT hr = net::Listen(r.socketPath, r.listener); FAILED(hr)) return hr;
            r.socketInode = InodeOf(r.socketPath);
        }
        if (!r.launchPath.empty()) {
            if (HRESULT hr = net::Listen(r.launchPath, r.launchListener); FAILED(hr)) {
                if (!r.listener) return hr;
                r.launchPath.clear();
            } else {
                r.launchInode = InodeOf(r.launchPath);
            }
        }
    }
    object->AddRef();
    r.object = object;
    const int listenFd = r.listener ? r.listener.Get() : -1;
    const int launchFd = r.launchListener ? r.launchListener.Get() : -1;
    const std::shared_ptr<Apartment> home = r.apartment;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        r.cookie = impl_->nextCookie++;
        *cookie = r.cookie;
        impl_->registrations.push_back(std::move(r));
    }
    if (listenFd >= 0) StartAccepting(listenFd, home);
    if (launchFd >= 0) StartAccepting(launchFd, home);
    return S_OK;
}

HRESULT ClassObjects::Revoke(DWORD cookie) {
    IUnknown* object = nullptr;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        auto& list = impl_->registrations;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r.cookie == cookie; });
        if (it == list.end()) return CO_E_OBJNOTREG;
        Impl::StopListening(*it);
        object = it->object;
        list.erase(it);
    }
    object->Release();
    return S_OK;
}

void ClassObjects::AnnounceServer(REFCLSID clsid) {
    net::FileLock lock(net::ClassServerLockPath(clsid),
                       std::chrono::steady_clock::now() + std::chrono::seconds(5),
                       net::FileLock::Mode::Shared);
    if (!lock.Held()) return;
    std::lock_guard<std::mutex> guard(impl_->mutex);
    impl_->announced.push_back(std::move(lock));
}

void ClassObjects::Suspend() {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (Registration& r : impl_->registrations) {
        if (!(r.context & CLSCTX_LOCAL_SERVER)) continue;
        Impl::StopListening(r, true);
        r.used = true;
    }
}

IUnknown* ClassObjects::Find(REFCLSID clsid, DWORD context) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (Registration& r : impl_->registrations) {
        if (r.clsid != clsid || !(r.context & context) || r.used) continue;
        if ((r.context & CLSCTX_LOCAL_SERVER) && r.flags == REGCLS_SINGLEUSE) {
            r.used = true;
            Impl::StopListening(r);
        }
        r.object->AddRef();
        return r.object;
    }
    return nullptr;
}

HRESULT ClassObjects::AnswerBootstrap(Connection& connection, protocol::BootstrapTarget target,
                                      wire::Reader& in, wire::Writer& out) {
    if (target == protocol::BootstrapTarget::RunningObject)
        return RunningObjectTable::Instance().Answer(connection, in, out);
    if (target != protocol::BootstrapTarget::ClassObject) return RPC_E_INVALID_DATAPACKET;
    CLSID clsid{};
    if (!in.Guid(clsid) || !in.AtEnd()) return RPC_E_INVALID_DATAPACKET;
    auto& impl = *ClassObjects::Instance().impl_;
    IUnknown* object = nullptr;
    std::shared_ptr<Apartment> apartment;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        for (Registration& r : impl.registrations) {
            if (r.clsid != clsid || !(r.context & CLSCTX_LOCAL_SERVER)) continue;
            // A single-use class object serves one client; the next one starts a new server.
            if (r.used) return CO_E_SERVER_STOPPING;
            if (r.flags == REGCLS_SINGLEUSE) {
                r.used = true;
                Impl::StopListening(r);
            }
            object = r.object;
            object->AddRef();
            apartment = r.apartment;
            break;
        }
    }
    if (!object) return CO_E_SERVER_STOPPING;
    HRESULT hr = connection.WriteInterfaceFrom(out, object, IID_IClassFactory, apartment);
    IClassFactory* factory = nullptr;
    if (SUCCEEDED(hr) &&
        SUCCEEDED(object->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
        connection.HoldCreationLock(factory, apartment);
        factory->Release();
    }
    object->Release();
    return hr;
}

}  // namespace jov::com
