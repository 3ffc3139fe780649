#include "engine/providers/tda/tda_websocket_thread.h"

#include "engine/core/status_logs.h"
#include "engine/core/thread_name.h"
#include "engine/net/stream_symbol_lists.h"
#include "engine/providers/tda/tda_connect_2019.h"
#include "engine/providers/tda/tda_token.h"
#include "engine/providers/tda/tda_websocket.h"
#include "engine/settings/global_options.h"
#include "platform/win/crash_handler.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/single_lock.h"

IMPLEMENT_DYNCREATE(CWebSocketThread, CWinThread)

BEGIN_MESSAGE_MAP(CWebSocketThread, CWinThread)
ON_THREAD_MESSAGE(WM_TIMER, OnTimerTick)
ON_THREAD_MESSAGE(CWebSocketThread::kPassMessage, OnPassMessage)
END_MESSAGE_MAP()

namespace {

constexpr std::int32_t kOptionCrashReporting = 139;
constexpr std::int32_t kOptionStreamSpeed = 276;  // TDASTREAMSPEED: 6 and above stream nothing

std::int32_t LongOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : 0;
}

}  // namespace

CWebSocketThread::CWebSocketThread() { m_bAutoDelete = FALSE; }

CWebSocketThread::~CWebSocketThread() = default;

BOOL CWebSocketThread::InitInstance() {
    m_bAutoDelete = FALSE;
    if (LongOption(kOptionCrashReporting) == 1) jov::win::InstallCrashHandlerOnCurrentThread();
    if (m_nTimerId) ::KillTimer(nullptr, m_nTimerId);
    m_nTimerId = ::SetTimer(nullptr, 0, kTimerMs, nullptr);
    SetThreadName(m_nThreadID, "WebSocket Thread");
    return TRUE;
}

int CWebSocketThread::ExitInstance() {
    // Whatever the option says now (it may have changed, or the options may be gone): a thread
    // must not end on the signal stack it installed.
    jov::win::UninstallCrashHandlerFromCurrentThread();
    if (m_nTimerId) {
        ::KillTimer(nullptr, m_nTimerId);
        m_nTimerId = 0;
    }
    return CWinThread::ExitInstance();
}

void CWebSocketThread::OnTimerTick(WPARAM, LPARAM) { RunPass(); }

void CWebSocketThread::OnPassMessage(WPARAM, LPARAM) {
    m_bPassQueued = false;
    RunPass();
}

void CWebSocketThread::Log(const CString& text) const { AddStatusLine(m_nSourceId, text); }

std::shared_ptr<CTDAWebSocket> CWebSocketThread::GetStreamer() const {
    std::lock_guard lock(m_streamerLock);
    return m_pStreamer;
}

bool CWebSocketThread::IsWanted() const {
    if (!m_pSymbolLists) return false;
    CSingleLock lock(&m_pSymbolLists->m_mutex, TRUE);
    bool pending = false, active = false;
    int cursor = 0;
    do {
        const CStreamSymbolGroup* group = m_pSymbolLists->SelectGroup(CStreamSymbolLists::kAllGroups, cursor);
        if (!group) continue;
        pending = pending || !group->pendingAdd.empty();
        active = active || !group->active.empty();
    } while (cursor != -1);
    return pending || active;
}

void CWebSocketThread::RunPass() {
    if (m_bInPass) return;
    m_bInPass = true;
    if (m_bStopRequested) {
        m_bQuitPosted = true;
        PostQuitMessage(0);
        m_bInPass = false;
        return;
    }
    if (m_nSourceId == 9 && !m_bRunning && LongOption(kOptionStreamSpeed) < 6 && IsWanted()) StartStreamer();
    m_bInPass = false;
}

void CWebSocketThread::StartStreamer() {
    if (m_bRunning) return;
    if (!RefreshTDAToken()) return;
    {
        std::lock_guard lock(m_streamerLock);
        m_pStreamer.reset();
    }
    CTDAConnect2019 rest;
    if (rest.RequestUserPrincipals()) {
        Log(L"Stream init 1 OK");
        auto streamer =
            std::make_shared<CTDAWebSocket>(m_pSymbolLists, &m_bRunning, std::move(rest.principals));
        streamer->notifyWindow = m_hNotifyWindow;
        {
            std::lock_guard lock(m_streamerLock);
            m_pStreamer = streamer;
        }
        const CString address = streamer->StreamerAddress();
        if (address.IsEmpty()) {
            Log(L"Stream address refused - not a plain streamer host");
        } else if (!m_bStopRequested) {
            streamer->Connect(address);
            Log(L"Stream End");
        }
    } else {
        Log(L"Stream init 1 Failed");
    }
    {
        std::lock_guard lock(m_streamerLock);
        m_pStreamer.reset();
    }
    m_bRunning = false;
    Log(L"Stream End 2");
}

void CWebSocketThread::RequestStop() {
    if (!m_bStopRequested && m_bRunning) {
        if (const std::shared_ptr<CTDAWebSocket> streamer = GetStreamer()) {
            streamer->SendLogout();
            // The streamer closes after a sign-out; the connection is closed here as well, so
            // that a silent server cannot hold the thread.
            streamer->CloseConnection();
        }
    }
    m_bStopRequested = true;
    if (m_bQuitPosted) {
        PostThreadMessage(WM_QUIT, 0, 0);
    } else if (!m_bPassQueued.exchange(true)) {
        PostThreadMessage(kPassMessage, 0, 0);
    }
}

bool CWebSocketThread::CheckConnection() {
    const std::shared_ptr<CTDAWebSocket> streamer = GetStreamer();
    if (m_bStopRequested || !m_bRunning || !streamer) return false;
    if (!streamer->loggedIn && streamer->closed) {
        m_bRunning = false;
        return false;
    }
    bool reset = false;
    if (streamer->problem.exchange(false)) {
        Log(L"Problem with connection?? Reset");
        reset = true;
    }
    const double lastData = streamer->lastDataTime.load();
    if (lastData > 0 && jov::MonotonicClock::Seconds() - lastData > kIdleLimitSeconds) {
        Log(L"Problem with connection? Reset");
        return true;
    }
    return reset;
}
