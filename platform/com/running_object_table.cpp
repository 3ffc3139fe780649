#include "platform/com/running_object_table.h"

#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/bstr.h"
#include "platform/com/connection.h"
#include "platform/com/io_thread.h"
#include "platform/com/local_socket.h"
#include "platform/win/text_convert.h"

namespace jov::com {

void StartAccepting(int listenFd, const std::shared_ptr<Apartment>& home);  // class_objects.cpp

namespace {

struct Entry {
    DWORD cookie;
    std::wstring name;
    IUnknown* object;
    bool weak;
    std::shared_ptr<Apartment> apartment;
};

// The entry file of a name: its hash, so that any name fits a file name.
std::filesystem::path EntryPath(const std::wstring& name) {
    auto folder = net::RunningObjectFolder();
    if (folder.empty()) return folder;
    std::uint64_t h = 1469598103934665603ull;
    for (wchar_t c : name) {
        h ^= static_cast<std::uint32_t>(c);
        h *= 1099511628211ull;
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%016llx.entry", static_cast<unsigned long long>(h));
    return folder / text;
}

// An entry file holds the process id on its first line and the name (UTF-8) on the second.
bool ReadEntry(const std::filesystem::path& path, pid_t& pid, std::wstring& name) {
    std::ifstream in(path);
    std::string pidText, nameText;
    if (!std::getline(in, pidText) || !std::getline(in, nameText)) return false;
    pid = static_cast<pid_t>(std::atol(pidText.c_str()));
    name = jov::WideFromUtf8(nameText);
    return pid > 0;
}

bool WriteEntry(const std::filesystem::path& path, const std::wstring& name) {
    const auto temp = path.string() + "." + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        out << getpid() << "\n" << jov::Utf8FromWide(name) << "\n";
        if (!out) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace

struct RunningObjectTable::Impl {
    std::mutex mutex;
    std::vector<Entry> entries;
    DWORD nextCookie = 1;
    net::UniqueFd listener;

    // The process's socket, where other processes ask for its running objects.
    HRESULT EnsureListening() {
        if (listener) return S_OK;
        auto path = net::ProcessSocketPath(getpid());
        if (path.empty()) return E_ACCESSDENIED;
        ::unlink(path.c_str());  // a dead process with our pid left it
        if (HRESULT hr = net::Listen(path, listener); FAILED(hr)) return hr;
        StartAccepting(listener.Get(), nullptr);
        return S_OK;
    }
};

RunningObjectTable& RunningObjectTable::Instance() {
    static RunningObjectTable* instance = new RunningObjectTable;
    return *instance;
}

RunningObjectTable::RunningObjectTable() : impl_(std::make_unique<Impl>()) {}

HRESULT RunningObjectTable::Register(const std::wstring& name, IUnknown* object, bool weak, DWORD* cookie) {
    if (!object || !cookie || name.empty()) return E_INVALIDARG;
    *cookie = 0;
    const auto path = EntryPath(name);
    if (path.empty()) return E_ACCESSDENIED;
    std::lock_guard<std::mutex> lock(impl_->mutex);
    if (HRESULT hr = impl_->EnsureListening(); FAILED(hr)) return hr;
    if (!WriteEntry(path, name)) return E_FAIL;
    if (!weak) object->AddRef();
    const DWORD c = impl_->nextCookie++;
    impl_->entries.push_back(Entry{c, name, object, weak, Apartment::ForExport()});
    *cookie = c;
    return S_OK;
}

HRESULT RunningObjectTable::Revoke(DWORD cookie) {
    Entry entry;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        auto& list = impl_->entries;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.cookie == cookie; });
        if (it == list.end()) return E_INVALIDARG;
        entry = *it;
        list.erase(it);
        const bool nameLeft =
            std::any_of(list.begin(), list.end(), [&](auto& e) { return e.name == entry.name; });
        pid_t pid = 0;
        std::wstring stored;
        const auto path = EntryPath(entry.name);
        if (!nameLeft && ReadEntry(path, pid, stored) && pid == getpid() && stored == entry.name)
            ::unlink(path.c_str());
    }
    if (!entry.weak) entry.object->Release();
    return S_OK;
}

HRESULT RunningObjectTable::GetObject(const std::wstring& name, IUnknown** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        // The latest registration of the name in this process.
        for (auto it = impl_->entries.rbegin(); it != impl_->entries.rend(); ++it) {
            if (it->name != name) continue;
            it->object->AddRef();
            *object = it->object;
            return S_OK;
        }
    }
    const auto path = EntryPath(name);
    pid_t pid = 0;
    std::wstring stored;
    if (path.empty() || !ReadEntry(path, pid, stored) || stored != name || pid == getpid())
        return MK_E_UNAVAILABLE;
    net::UniqueFd fd;
    if (FAILED(net::Connect(net::ProcessSocketPath(pid), fd))) {
        ::unlink(path.c_str());  // its process is gone
        return MK_E_UNAVAILABLE;
    }
    auto connection = Connection::Open(std::move(fd), Connection::Side::Client);
    HRESULT hr = connection->Call(
        protocol::kBootstrapIpid, protocol::Op::Bootstrap,
        [&](wire::Writer& w) {
            w.U32(protocol::kMagic);
            w.U16(protocol::kVersion);
            w.U8(static_cast<std::uint8_t>(protocol::BootstrapTarget::RunningObject));
            w.Text(std::wstring_view(name));
            return S_OK;
        },
        [&](wire::Reader& r, HRESULT remote) {
            if (FAILED(remote)) return remote;
            return connection->ReadInterface(r, IID_IUnknown, object);
        });
    if (FAILED(hr)) connection->Close();
    if (IsDisconnected(hr)) {
        // Its process was ending: the entry goes with it.
        pid_t stillPid = 0;
        std::wstring stillName;
        if (ReadEntry(path, stillPid, stillName) && stillPid == pid) ::unlink(path.c_str());
        return MK_E_UNAVAILABLE;
    }
    return hr;
}

bool RunningObjectTable::IsRunning(const std::wstring& name) {
    IUnknown* object = nullptr;
    if (FAILED(GetObject(name, &object))) return false;
    object->Release();
    return true;
}

HRESULT RunningObjectTable::Answer(Connection& connection, wire::Reader& in, wire::Writer& out) {
    BSTR raw = nullptr;
    if (FAILED(in.Text(raw)) || !in.AtEnd()) {
        SysFreeString(raw);
        return RPC_E_INVALID_DATAPACKET;
    }
    std::wstring name(raw ? raw : L"", SysStringLen(raw));
    SysFreeString(raw);
    IUnknown* object = nullptr;
    std::shared_ptr<Apartment> apartment;
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        for (auto it = impl_->entries.rbegin(); it != impl_->entries.rend(); ++it) {
            if (it->name != name) continue;
            object = it->object;
            object->AddRef();
            apartment = it->apartment;
            break;
        }
    }
    if (!object) return MK_E_UNAVAILABLE;
    HRESULT hr = connection.WriteInterfaceFrom(out, object, IID_IUnknown, apartment);
    object->Release();
    return hr;
}

}  // namespace jov::com
