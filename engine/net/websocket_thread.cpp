#include "engine/net/websocket_thread.h"

#include <iostream>

#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/status_logs.h"
#include "engine/core/thread_name.h"
#include "engine/net/connection_backoff.h"
#include "engine/net/net_settings.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/net/url_encode.h"
#include "engine/net/websocket_session.h"
#include "platform/win/crash_handler.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/single_lock.h"
#include "platform/win/text_convert.h"
#include "platform/win/tick_count.h"

IMPLEMENT_DYNCREATE(CWebSocketThread2023, CWinThread)

BEGIN_MESSAGE_MAP(CWebSocketThread2023, CWinThread)
ON_THREAD_MESSAGE(WM_TIMER, OnTimerTick)
ON_THREAD_MESSAGE(CWebSocketThread2023::kPassMessage, OnPassMessage)
END_MESSAGE_MAP()

CWebSocketThread2023::CWebSocketThread2023() {
    // The session deletes the object once the thread has ended.
    m_bAutoDelete = FALSE;
    const jov::net::NetSettings settings = jov::net::GetNetSettings();
    m_nPassMilliseconds = settings.websocketPassMilliseconds;
    m_nRetryWaitMilliseconds = settings.websocketRetryWaitMilliseconds;

    jov::net::WsClientEndpoint::Handlers handlers;
    handlers.onOpen = [this] { OnOpen(); };
    handlers.onMessage = [this](const std::string& payload, bool isText) { OnMessage(payload, isText); };
    handlers.onFail = [this] { OnFail(); };
    handlers.onCertificateRefused = [this](const std::string& line) {
        AddStatusLine(CString(jov::WideFromUtf8(line)));
    };
    handlers.onClose = [this] { OnClose(); };
    // The library's own channels go to standard error, with URL queries (tokens) hidden.
    m_pEndpoint = std::make_unique<jov::net::WsClientEndpoint>(
        std::move(handlers), jov::net::WsClientEndpoint::Options{settings.caBundleFile, &std::clog});
}

CWebSocketThread2023::~CWebSocketThread2023() = default;

BOOL CWebSocketThread2023::InitInstance() {
    m_bAutoDelete = FALSE;
    if (jov::net::NetLongOption(jov::net::kOptionEnableCrashReporting) == 1)
        jov::win::InstallCrashHandlerOnCurrentThread();
    if (m_nTimerId) ::KillTimer(nullptr, m_nTimerId);
    m_nTimerId = ::SetTimer(nullptr, 0, m_nPassMilliseconds, nullptr);
    const std::string name = jov::Utf8FromWide(m_strThreadName.str()) + " WebSocket Thread";
    SetThreadName(m_nThreadID, name.c_str());
    return TRUE;
}

int CWebSocketThread2023::ExitInstance() {
    if (jov::net::NetLongOption(jov::net::kOptionEnableCrashReporting) == 1)
        jov::win::UninstallCrashHandlerFromCurrentThread();
    if (m_nTimerId) {
        ::KillTimer(nullptr, m_nTimerId);
        m_nTimerId = 0;
    }
    return CWinThread::ExitInstance();
}

void CWebSocketThread2023::OnTimerTick(WPARAM, LPARAM) { RunPass(); }

void CWebSocketThread2023::OnPassMessage(WPARAM, LPARAM) {
    m_bPassQueued = false;
    RunPass();
}

void CWebSocketThread2023::AddStatusLine(const CString& text) const { ::AddStatusLine(m_nSourceId, text); }

bool CWebSocketThread2023::IsWanted() {
    if (!m_pSymbolLists) return false;
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    int cursor = 0;
    do {
        CStreamSymbolGroup* group = m_pSymbolLists->SelectGroup(m_nGroupKind, cursor);
        if (group && (!group->pendingAdd.empty() || !group->active.empty())) return true;
    } while (cursor != -1);
    return m_pSymbolLists->m_bAccountEvents.load();
}

void CWebSocketThread2023::RunPass() {
    if (m_bInPass) return;
    m_bInPass = true;
    if (m_bStopRequested) {
        m_bQuitPosted = true;
        PostQuitMessage(0);
        m_bInPass = false;
        return;
    }
    m_bStopAll = false;
    if (!m_bConnected && IsWanted() && m_pSession && m_pSession->IsReady(m_nIndex)) Reconnect();
    m_bInPass = false;
}

void CWebSocketThread2023::Reconnect() {
    if (m_nFailureCount > kMaxClosures) {
        if (!m_bNoticeGiven) {
            CString line;
            line.Format(L"Stream (%s) Too many failed connections - stop trying till next start",
                        m_strDisplayName);
            AddStatusLine(line);
            m_bNoticeGiven = true;
        }
        return;
    }
    if (m_bCheckMarketHours && !jov::net::IsMarketDay()) {
        if (!m_bNoticeGiven) {
            AddStatusLine(L"Market Not Open");
            m_bNoticeGiven = true;
        }
        return;
    }
    if (m_bConnected || m_pEndpoint->HasConnection() || m_bStopRequested) return;
    // An endpoint that cannot be reached is tried once per pause of its back-off.
    jov::net::CConnectionBackoff& endpoint =
        jov::net::ConnectionBackoffOf(jov::net::PeerOfUrl(jov::Utf8FromWide(m_strUrl.str())));
    if (!endpoint.BeginTry()) return;
    m_bNoticeGiven = false;
    CString endLine;
    endLine.Format(L"Stream (%s) End", m_strDisplayName);

    // A stop request ends the wait as an engine shutdown does.
    for (int waited = 0; waited < m_nFailureCount && !IsEngineShuttingDown() && !m_bStopRequested; ++waited)
        ::Sleep(m_nRetryWaitMilliseconds);
    if (m_bStopRequested) return;

    m_bLoggedIn = false;
    m_bConnected = true;
    CString url = m_strUrl;
    const CString token = m_pSession ? m_pSession->GetToken() : CString();
    // A token may hold '&', '#', '+' or spaces: encoded, it stays one query value.
    if (!token.IsEmpty()) url += CString(L"?api_token=") + UrlEncodeUtf8(token);
    m_bOpened = false;
    Connect(url);
    m_bConnected = false;
    if (m_bOpened || m_bStopRequested) {
        AddStatusLine(endLine);
        return;
    }
    // Not opened: the outage is told once, and its end when a connection opens again.
    endpoint.Unreachable(L"the connection could not be made");
    endpoint.TellLog(m_nSourceId);
}

void CWebSocketThread2023::Connect(const CString& url) {
    // A refused URL is written to the endpoint's access log; the pass ends as after a failure.
    m_pEndpoint->ConnectAndRun(jov::Utf8FromWide(url.str()));
}

void CWebSocketThread2023::OnOpen() {
    m_bOpened = true;
    jov::net::ConnectionBackoffOf(jov::net::PeerOfUrl(jov::Utf8FromWide(m_strUrl.str()))).Reached();
    // A stop asked for while the connection was being made ends it now, so the thread can exit.
    if (m_bStopRequested) {
        CloseConnection();
        return;
    }
    bool send = false;
    const CString login =
        m_pSession ? m_pSession->BuildMessage(L"login", CString(), nullptr, send) : CString();
    if (send) SendText(login);
    m_bConnected = true;
    if (m_pSession && m_pSession->SubscribeAtOpen(m_nIndex)) m_bLoggedIn = true;
}

void CWebSocketThread2023::OnMessage(const std::string& payload, bool isText) {
    m_nFailureCount = 0;
    if (!isText) return;
    if (m_pSession && m_pSession->ParseFrame(m_nIndex, payload)) m_bLoggedIn = true;
    m_dLastMessageTime = jov::MonotonicClock::Seconds();
}

void CWebSocketThread2023::OnFail() {
    m_bLoggedIn = false;
    OnConnectionFailed();
}

void CWebSocketThread2023::OnClose() {
    m_bLoggedIn = false;
    m_bCloseNoticed = true;
    ++m_nFailureCount;
    OnConnectionClosed();
}

bool CWebSocketThread2023::SendText(const CString& text) {
    return m_pEndpoint->SendText(jov::Utf8FromWide(text.str()));
}

void CWebSocketThread2023::CloseConnection() { m_pEndpoint->Close(1000, ""); }

void CWebSocketThread2023::RequestStop() {
    if (!m_bStopRequested && m_bConnected && m_pEndpoint->HasConnection()) CloseConnection();
    m_bStopRequested = true;
    if (m_bQuitPosted) {
        PostThreadMessage(WM_QUIT, 0, 0);
        return;
    }
    if (!m_bPassQueued.exchange(true)) PostThreadMessage(kPassMessage, 0, 0);
}

void CWebSocketThread2023::CheckIdle() {
    CString line;
    line.Format(L"Problem with connection (%s)?? Reset", m_strDisplayName);
    if (m_bCloseNoticed.exchange(false)) AddStatusLine(line);
    const double last = m_dLastMessageTime;
    const double now = jov::MonotonicClock::Seconds();
    if (last > 0 && now - last > kIdleLimitSeconds) {
        AddStatusLine(line);
        m_dLastMessageTime = now;
    }
}
