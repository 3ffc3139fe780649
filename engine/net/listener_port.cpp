#include "engine/net/listener_port.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/net/curl_single.h"
#include "engine/net/net_settings.h"
#include "engine/net/url_encode.h"

namespace jov::net {
namespace {

std::mutex gLock;
std::vector<std::int32_t>& Sequence() {
    static std::vector<std::int32_t> ports = DefaultListenerPorts();
    return ports;
}
ListenerRedirectPages& RedirectPages() {
    static ListenerRedirectPages pages;
    return pages;
}
std::atomic<std::int32_t> gCurrentPort{8601};

// The port after `port` in the sequence; -1 after the last (or for a port not in it).
std::int32_t NextPort(std::int32_t port) {
    std::lock_guard lock(gLock);
    const auto& ports = Sequence();
    auto it = std::find(ports.begin(), ports.end(), port);
    if (it == ports.end() || ++it == ports.end()) return -1;
    return *it;
}

CString RedirectPageForCurrentPort() {
    std::size_t page = 0;
    ListenerRedirectPages set;
    {
        std::lock_guard lock(gLock);
        const auto& ports = Sequence();
        auto it = std::find(ports.begin(), ports.end(), gCurrentPort.load());
        if (it == ports.end()) return {};
        const auto position = static_cast<std::size_t>(it - ports.begin());
        // The first two ports share a page; the others have one each.
        page = position <= 1 ? 0 : position - 1;
        set = RedirectPages();
    }
    if (page >= std::size(set.pages)) return {};
    const bool anySet = std::any_of(std::begin(set.pages), std::end(set.pages),
                                    [](const CString& p) { return !p.IsEmpty(); });
    // The settings are read outside the port lock: the options store has its own.
    return anySet ? set.pages[page]
                  : NetStringOption(kOptionListenerRedirectPage + static_cast<std::int32_t>(page));
}

}  // namespace

const std::vector<std::int32_t>& DefaultListenerPorts() {
    static const std::vector<std::int32_t> ports = {8601, 8418, 8503, 12301, 22006};
    return ports;
}

std::vector<std::int32_t> ParseListenerPorts(const CString& text) {
    std::vector<std::int32_t> ports;
    const std::wstring& all = text.str();
    std::size_t at = 0;
    for (;;) {
        at = all.find_first_not_of(L", \t", at);
        if (at == std::wstring::npos) break;
        const std::size_t end = std::min(all.find_first_of(L", \t", at), all.size());
        const std::wstring word = all.substr(at, end - at);
        at = end;
        if (word.size() > 5 || word.find_first_not_of(L"0123456789") != std::wstring::npos) return {};
        const std::int32_t port = std::stoi(word);
        if (port < 1 || port > 65535 || std::find(ports.begin(), ports.end(), port) != ports.end()) return {};
        ports.push_back(port);
    }
    return ports;
}

std::int32_t ListenerPort() { return gCurrentPort.load(); }

void SetListenerPortSequence(std::vector<std::int32_t> ports) {
    std::lock_guard lock(gLock);
    Sequence() = std::move(ports);
    gCurrentPort.store(Sequence().empty() ? -1 : Sequence().front());
}

void ResetListenerPort() {
    std::lock_guard lock(gLock);
    gCurrentPort.store(Sequence().empty() ? -1 : Sequence().front());
}

void MoveListenerPortOn() { gCurrentPort.store(NextPort(gCurrentPort.load())); }

void SetListenerRedirectPages(const ListenerRedirectPages& pages) {
    std::lock_guard lock(gLock);
    RedirectPages() = pages;
}

}  // namespace jov::net

bool ProbeListenerPort(CjovCurlSingle& request, std::int32_t port) {
    // The listener binds to the loopback address; probing the same address cannot reach
    // another program's IPv6 listener on the port. It speaks plain HTTP.
    if (!request.Open(L"PortProbe", CString(L"http://127.0.0.1:") + CString(std::to_wstring(port)), false,
                      true))
        return false;
    if (!request.Perform(L"?test=jov", L"", false)) return false;
    request.OnComplete();
    if (request.TakeError()) {
        request.Close();
        request.m_nState = 0;
    }
    if (request.ResponseLength() <= 0) return false;
    CString text;
    request.DecodeResponseUtf8(text);
    return text.Find(L"JOV=OK") >= 0;
}

bool FindFreeListenerPort(const std::function<void()>& stopRunningListener,
                          std::chrono::milliseconds settle) {
    using namespace jov::net;
    if (ListenerPort() == -1) return false;
    for (;;) {
        CjovCurlSingle probe;
        if (ProbeListenerPort(probe, ListenerPort())) return true;
        MoveListenerPortOn();
        if (ListenerPort() == -1) return false;
        if (stopRunningListener) stopRunningListener();
        std::this_thread::sleep_for(settle);
    }
}

CString GetListenerRedirectUrl() {
    const CString page = jov::net::RedirectPageForCurrentPort();
    return page.IsEmpty() ? CString() : UrlEncodeUtf8(page);
}

CString ListenerRedirectUri() {
    const CString page = GetListenerRedirectUrl();
    const std::int32_t port = jov::net::ListenerPort();
    if (!page.IsEmpty() || port < 0) return page;
    CString own;
    own.Format(L"http://127.0.0.1:%d/", port);
    return UrlEncodeUtf8(own);
}
