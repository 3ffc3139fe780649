#include "engine/providers/iqfeed/iqfeed_session.h"

#include <algorithm>
#include <cstring>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/net/connection_backoff.h"
#include "engine/net/curl_multi_list.h"
#include "platform/win/window.h"

namespace {
constexpr UINT kMsgTrayStatus = 0x0400 + 4;
constexpr char kSyntaxError[] = "E,!SYNTAX_ERROR!";
}  // namespace

jov::net::CConnectionBackoff& CIQFeedSession::ClientBackoff(int port) {
    return jov::net::ConnectionBackoffOf(jov::net::PeerOfUrl("http://127.0.0.1", static_cast<unsigned>(port)),
                                         jov::net::kLocalPeerProfile);
}

bool CIQFeedSession::OpenSession(const CString& name, int port) {
    ClientBackoff(std::clamp(port, 0, 65535));  // made with the local pauses before any transfer
    if (!Open(name, L"http://127.0.0.1", true, false)) return false;
    // The client's lines carry no HTTP status line: they are the body of an HTTP/0.9 answer.
    curl_easy_setopt(EasyHandle(), CURLOPT_HTTP09_ALLOWED, 1L);
    m_nPort = static_cast<unsigned int>(std::clamp(port, 0, 65535));
    return true;
}

bool CIQFeedSession::SendCommand(const CString& command) { return Perform(L"", command, true); }

void CIQFeedSession::Log(const CString& text) const {
    if (CStatusItem* log = GetStatusLog(logId)) log->AddLine(text, true);
}

void CIQFeedSession::ParseResponseLines(
    const std::function<LineOutcome(const char* bytes, int& position, int count)>& handler) {
    const char* bytes = ResponseBytes();
    const int count = ResponseLength();
    int position = 0;
    while (position < count) {
        if (count - position < 3 && position > 0) break;
        int at = position;
        if (handler(bytes, at, count) == LineOutcome::kStop) break;
        position = at;
    }
    DiscardResponseBytes(position);
}

bool CIQFeedSession::IsSyntaxErrorLine(const char* bytes, int position, int count) {
    const int length = static_cast<int>(sizeof(kSyntaxError) - 1);
    return count - position >= length && std::memcmp(bytes + position, kSyntaxError, length) == 0;
}

void CIQFeedSession::MarkFinished() {
    if (m_nConnectionState == kOpenStateFinished) return;
    m_nConnectionState = kOpenStateFinished;
    if (m_pMultiList && m_pMultiList->m_bCollect) m_pMultiList->m_finished.push_back(this);
}

void CIQFeedSession::PostTrayStatus() const {
    if (notifyWindow) ::PostMessage(notifyWindow, kMsgTrayStatus, 0, 2);
}
