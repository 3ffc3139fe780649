#include "engine/net/port_listener_thread.h"

#include <memory>

#include "engine/core/thread_name.h"
#include "engine/net/listener_port.h"
#include "engine/net/net_settings.h"
#include "platform/win/crash_handler.h"

IMPLEMENT_DYNCREATE(CPortListenerThread, CWinThread)

BEGIN_MESSAGE_MAP(CPortListenerThread, CWinThread)
ON_THREAD_MESSAGE(WM_TIMER, OnTimerTick)
ON_THREAD_MESSAGE(CPortListenerThread::kPassMessage, OnPassMessage)
END_MESSAGE_MAP()

CPortListenerThread::CPortListenerThread() { m_bAutoDelete = FALSE; }

BOOL CPortListenerThread::InitInstance() {
    m_bAutoDelete = FALSE;
    if (jov::net::NetLongOption(jov::net::kOptionEnableCrashReporting) == 1)
        jov::win::InstallCrashHandlerOnCurrentThread();
    if (m_nTimerId) ::KillTimer(nullptr, m_nTimerId);
    m_nTimerId = ::SetTimer(nullptr, 0, 1000, nullptr);
    SetThreadName(m_nThreadID, "PortListener Thread");
    return TRUE;
}

int CPortListenerThread::ExitInstance() {
    if (jov::net::NetLongOption(jov::net::kOptionEnableCrashReporting) == 1)
        jov::win::UninstallCrashHandlerFromCurrentThread();
    if (m_nTimerId) {
        ::KillTimer(nullptr, m_nTimerId);
        m_nTimerId = 0;
    }
    return CWinThread::ExitInstance();
}

void CPortListenerThread::OnTimerTick(WPARAM, LPARAM) { RunPass(); }

void CPortListenerThread::OnPassMessage(WPARAM, LPARAM) {
    m_bPassQueued = false;
    RunPass();
}

int CPortListenerThread::BrokerOf(int sourceId) {
    switch (sourceId) {
        case kSourceSchwab:
            return kSchwab;
        case kSourceTDAmeritrade:
            return kTDAmeritrade;
        case kSourceETrade:
            return kETrade;
        case kSourceTradier:
            return kTradier;
        default:
            return -1;
    }
}

bool CPortListenerThread::AnyClaim() const {
    for (const auto& claim : m_bClaims)
        if (claim) return true;
    return false;
}

void CPortListenerThread::Claim(int sourceId) {
    const int broker = BrokerOf(sourceId);
    if (broker >= 0) m_bClaims[broker] = true;
}

void CPortListenerThread::StopServer() {
    std::lock_guard lock(m_serverLock);
    if (m_pServer) m_pServer->Stop();
}

void CPortListenerThread::RunPass() {
    if (m_bPassRunning) return;
    m_bPassRunning = true;
    if (m_bStopRequested) {
        m_bQuit = true;
        if (!AnyClaim()) {
            StopServer();
            PostQuitMessage(0);
        }
    } else if (!m_pServer) {
        // A port taken by another program gives no holder; the port search moves on.
        std::unique_ptr<CLocalHttpServer> server = CLocalHttpServer::Create(jov::net::ListenerPort());
        if (server) {
            {
                std::lock_guard lock(m_serverLock);
                m_pServer = server.get();
                if (m_bStopRequested) m_pServer->Stop();
            }
            server->Run();
            std::lock_guard lock(m_serverLock);
            m_pServer = nullptr;
            server.reset();
        }
    }
    m_bPassRunning = false;
}

bool CPortListenerThread::ReleaseSource(int sourceId) {
    if (sourceId == kAllSources) {
        for (auto& claim : m_bClaims) claim = false;
    } else if (const int broker = BrokerOf(sourceId); broker >= 0) {
        m_bClaims[broker] = false;
    }
    if (AnyClaim()) return false;
    m_bStopRequested = true;
    StopServer();
    if (m_bQuit) {
        PostThreadMessage(WM_QUIT, 0, 0);
    } else if (!m_bPassQueued.exchange(true)) {
        PostThreadMessage(kPassMessage, 0, 0);
    }
    return true;
}

bool CPortListenerThread::GetCapturedText(int capture, CString& text) {
    if (capture < 0 || capture >= CLocalHttpServer::kCaptureCount) return false;
    const auto kind = static_cast<CLocalHttpServer::Capture>(capture);
    return WithServer([&](const CLocalHttpServer* server) {
        if (!server || !server->Received(kind)) return false;
        text = server->CapturedText(kind);
        return true;
    });
}
