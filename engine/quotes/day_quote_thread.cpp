#include "engine/quotes/day_quote_thread.h"

#include <cmath>
#include <mutex>

#include "common/client/request_array.h"
#include "common/settings/source_list.h"
#include "engine/core/date_helpers.h"
#include "engine/core/thread_name.h"
#include "engine/quotes/quote_engine_links.h"
#include "engine/quotes/quote_settings.h"
#include "engine/quotes/quote_stream.h"
#include "platform/win/crash_handler.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/window.h"

IMPLEMENT_DYNCREATE(CDayQuoteThread, CWinThread)

BEGIN_MESSAGE_MAP(CDayQuoteThread, CWinThread)
ON_THREAD_MESSAGE(WM_TIMER, OnTimerTick)
ON_THREAD_MESSAGE(kMsgStreamPass, OnPassRequest)
END_MESSAGE_MAP()

namespace {

constexpr std::int32_t kOptionDefaultSource = 19;
constexpr std::int32_t kOptionSaveOnInterval = 54;  // minutes, 0 off
constexpr std::int32_t kOptionIQFeedWanted = 111;
constexpr std::int32_t kOptionIQFeedState = 114;
constexpr std::int32_t kOptionTdaTokenRefreshed = 125;
constexpr std::int32_t kOptionTdaStartWanted = 126;
constexpr std::int32_t kOptionSchwabAccounts = 429;
constexpr std::int32_t kOptionETradeAccounts = 443;
constexpr std::int32_t kOptionTradierAccounts = 414;
constexpr std::int32_t kOptionCrashReporting = 139;
constexpr UINT kTimerPeriodMs = 2000;
constexpr UINT kMsgSchwabAccountsRefreshed = 0x0400 + 38;
// The startup check and the saves are timed on the monotonic clock, in seconds.
constexpr double kStartupCheckDelaySeconds = 86.4;
constexpr double kStartupCheckDone = -1;

std::mutex gSetClassesLock;
std::map<int, QuoteSetFactory> gSetClasses;

QuoteSetFactory FindQuoteSetClass(int sourceId) {
    std::lock_guard<std::mutex> guard(gSetClassesLock);
    auto found = gSetClasses.find(sourceId);
    return found == gSetClasses.end() ? nullptr : found->second;
}

// The setting that holds the access key a source needs before it answers; 0 for none.
std::int32_t TokenOption(int sourceId) {
    switch (sourceId) {
        case 3:
            return 433;
        case 5:
        case 20:
            return 203;
        case 6:
            return 399;
        case 11:
        case 14:
            return 419;
        case 13:
        case 22:
            return 405;
        case 16:
        case 21:
            return 260;
        case 18:
        case 19:
            return 261;
        default:
            return 0;
    }
}

bool HasRealtimeSource(int sourceId) {
    IQuoteSettings* settings = GetQuoteSettings();
    return settings && settings->GetRealtimeSources().FindById(sourceId) != nullptr;
}

}  // namespace

void RegisterQuoteSetClass(int sourceId, QuoteSetFactory factory) {
    std::lock_guard<std::mutex> guard(gSetClassesLock);
    if (factory) {
        gSetClasses[sourceId] = factory;
    } else {
        gSetClasses.erase(sourceId);
    }
}

void RegisterDayQuoteWorker() {
    RegisterEngineWorkerClass(EngineWorkerKind::DayQuote, RUNTIME_CLASS(CDayQuoteThread));
}

CDayQuoteThread::CDayQuoteThread() = default;

const void* CDayQuoteThread::FindQuoteSetObject(int sourceId) const {
    CSingleLock guard(&lock_, TRUE);
    auto found = sets_.find(sourceId);
    return found == sets_.end() ? nullptr : found->second;
}

CString CDayQuoteThread::GetQuoteSetSymbolListText(int sourceId) const {
    CString text;
    CSingleLock guard(&lock_, TRUE);
    auto found = sets_.find(sourceId);
    if (found != sets_.end()) found->second->ListSymbols(text);
    return text;
}

CDayQuoteThread::~CDayQuoteThread() {
    for (auto& [id, set] : sets_) {
        // A streaming thread that never ended cannot be deleted safely while it runs; the
        // normal shutdown has reaped every one before this point.
        if (IQuoteStream* stream = set->ReleaseStream()) {
            if (stream->HasEnded()) delete stream;
        }
        delete set;
    }
    sets_.clear();
}

int CDayQuoteThread::DefaultSourceId() const {
    IQuoteSettings* settings = GetQuoteSettings();
    if (!settings) return -1;
    CString name = settings->GetStringOption(kOptionDefaultSource);
    if (name.IsEmpty()) name = L"YAHOO";
    return settings->GetRealtimeSources().GetSourceId(name);
}

CDayQuote* CDayQuoteThread::FindQuoteSet(int sourceId) {
    CSingleLock guard(&lock_, TRUE);
    if (sourceId == 0) sourceId = DefaultSourceId();
    auto found = sets_.find(sourceId);
    return found == sets_.end() ? nullptr : found->second;
}

CDayQuote* CDayQuoteThread::MakeQuoteSet(int sourceId) {
    if (QuoteSetFactory factory = FindQuoteSetClass(sourceId)) return factory(sourceId, this, notifyWindow_);
    // The AAII databases (2000-2004) and FinDynamics (2005) are sets of their own classes: without
    // their registration they have none.
    if (sourceId >= 2000 && sourceId <= 2005) return nullptr;
    if (!HasRealtimeSource(sourceId)) return nullptr;
    return new CDayQuote(sourceId, this, notifyWindow_);
}

CDayQuote* CDayQuoteThread::GetOrCreateQuoteSet(int sourceId) {
    CSingleLock guard(&lock_, TRUE);
    if (sourceId == 0) sourceId = DefaultSourceId();
    auto found = sets_.find(sourceId);
    if (found != sets_.end()) return found->second;
    if (sourceId == 4) return nullptr;
    CDayQuote* set = MakeQuoteSet(sourceId);
    if (set) sets_[sourceId] = set;
    return set;
}

void CDayQuoteThread::NotifyStreamsSettingsChanged() {
    CSingleLock guard(&lock_, TRUE);
    for (const auto& [sourceId, set] : sets_)
        if (set && set->GetStreamThreadId())
            ::PostThreadMessage(set->GetStreamThreadId(), kMsgStreamSettingsChanged, 0, 0);
}

CDayQuote* CDayQuoteThread::GetOrCreateQuoteSetByName(const CString& sourceName) {
    IQuoteSettings* settings = GetQuoteSettings();
    if (!settings) return nullptr;
    int id = settings->GetRealtimeSources().GetSourceId(sourceName);
    return id < 0 ? nullptr : GetOrCreateQuoteSet(id);
}

CDayQuote* CDayQuoteThread::FindQuoteSetByName(const CString& sourceName) {
    IQuoteSettings* settings = GetQuoteSettings();
    if (!settings) return nullptr;
    const int id = settings->GetRealtimeSources().GetSourceId(sourceName);
    return id < 0 ? nullptr : FindQuoteSet(id);
}

void CDayQuoteThread::ForEachQuoteSet(const std::function<void(CDayQuote&)>& fn) const {
    CSingleLock guard(&lock_, TRUE);
    for (const auto& [id, set] : sets_) fn(*set);
}

CQuote2* CDayQuoteThread::SubscribeQuote(const CString& sourceName, const CString& symbol, HWND window) {
    if (symbol.IsEmpty()) return nullptr;
    CDayQuote* set = GetOrCreateQuoteSetByName(sourceName);
    return set ? set->AttachView(symbol, window) : nullptr;
}

void CDayQuoteThread::UnsubscribeQuote(const CString& sourceName, const CString& symbol, HWND window) {
    if (symbol.IsEmpty()) return;
    if (CDayQuote* set = FindQuoteSetByName(sourceName)) set->DetachView(symbol, window);
}

void CDayQuoteThread::HandleRequest(CRequestArray& request) {
    const int requested = request.GetSourceId();
    const int resolved = requested == 0 ? DefaultSourceId() : requested;
    CDayQuote* set = GetOrCreateQuoteSet(requested);
    if (!set) {
        request.SetStatus(resolved == 4 ? kStatusSourceRefused : kStatusInvalidDataSource);
        return;
    }
    if (std::int32_t token = TokenOption(set->GetSourceId());
        token != 0 && QuoteStringOption(token).IsEmpty()) {
        request.SetStatus(kStatusSourceNotSubscribed);
        return;
    }
    set->AnswerRequest(request);
}

void CDayQuoteThread::WakeStreamThreads(int sourceId) {
    CSingleLock guard(&lock_, TRUE);
    for (auto& [id, set] : sets_) {
        if (sourceId != -1 && id != sourceId) continue;
        if (IQuoteStream* stream = set->GetStream()) stream->RequestPass();
    }
}

void CDayQuoteThread::QueuePass() {
    if (m_nThreadID) ::PostThreadMessageOnce(m_nThreadID, kMsgStreamPass, 0, 0);
}

void CDayQuoteThread::RequestStop() {
    stopRequested_.store(true);
    if (streamsEnded_.load()) {
        PostThreadMessage(WM_QUIT, 0, 0);
        return;
    }
    {
        CSingleLock guard(&lock_, TRUE);
        for (auto& [id, set] : sets_) {
            if (IQuoteStream* stream = set->GetStream()) stream->Stop();
        }
    }
    QueuePass();
}

BOOL CDayQuoteThread::InitInstance() {
    m_bAutoDelete = FALSE;
    if (QuoteLongOption(kOptionCrashReporting) == 1) jov::win::InstallCrashHandlerOnCurrentThread();
    LoadOrSaveConfig(0);
    lastSave_.store(jov::MonotonicClock::Seconds());
    if (timerId_) ::KillTimer(nullptr, timerId_);
    timerId_ = ::SetTimer(nullptr, 0, kTimerPeriodMs, nullptr);
    SetThreadName(m_nThreadID, "DayQuote Thread");
    return TRUE;
}

int CDayQuoteThread::ExitInstance() {
    if (timerId_) ::KillTimer(nullptr, timerId_);
    timerId_ = 0;
    LoadOrSaveConfig(1);
    // Whatever the option says now (it may have changed, or the options may be gone): a thread
    // must not end on the signal stack it installed.
    jov::win::UninstallCrashHandlerFromCurrentThread();
    return CWinThread::ExitInstance();
}

void CDayQuoteThread::OnTimerTick(WPARAM, LPARAM) { RunPass(); }

void CDayQuoteThread::OnPassRequest(WPARAM, LPARAM) { RunPass(); }

void CDayQuoteThread::RunStartupCheck(double now) {
    if (checkInTime_ == 0) checkInTime_ = now + kStartupCheckDelaySeconds;
    if (checkInTime_ == kStartupCheckDone || now <= checkInTime_) return;
    CQuoteEngineLinks links = GetQuoteEngineLinks();
    if (links.runStartupCheck) links.runStartupCheck();
    checkInTime_ = kStartupCheckDone;
}

void CDayQuoteThread::RunPass() {
    CQuoteEngineLinks links = GetQuoteEngineLinks();
    if (links.globalDocumentExists && !links.globalDocumentExists()) return;
    if (inPass_.exchange(true)) return;

    if (stopRequested_.load()) {
        bool allEnded = true;
        {
            CSingleLock guard(&lock_, TRUE);
            for (auto& [id, set] : sets_) {
                IQuoteStream* stream = set->GetStream();
                if (!stream) continue;
                if (!stream->HasEnded()) {
                    stream->Stop();
                    allEnded = false;
                } else {
                    delete set->ReleaseStream();
                }
            }
            if (!allEnded) {
                for (auto& [id, set] : sets_) {
                    if (IQuoteStream* stream = set->GetStream()) stream->Stop();
                }
            }
        }
        if (allEnded) {
            streamsEnded_.store(true);
            PostThreadMessage(WM_QUIT, 0, 0);
        } else {
            QueuePass();
        }
        inPass_.store(false);
        return;
    }

    const double now = jov::MonotonicClock::Seconds();
    RunStartupCheck(now);

    const std::int32_t interval = QuoteLongOption(kOptionSaveOnInterval);
    if (interval > 0) {
        // Never saved (the thread's start was not seen): saved now.
        const double lastSave = lastSave_.load();
        const double elapsedSeconds = now - lastSave + 0.5;
        if (lastSave == 0 || static_cast<std::int64_t>(std::floor(elapsedSeconds / 60.0)) >= interval) {
            LoadOrSaveConfig(1);
            lastSave_.store(now);
        }
    }

    auto startSet = [this](int sourceId) {
        CSingleLock guard(&lock_, TRUE);
        if (sets_.count(sourceId) || !HasRealtimeSource(sourceId)) return;
        sets_[sourceId] = new CDayQuote(sourceId, this, notifyWindow_);
    };
    if (QuoteLongOption(kOptionIQFeedWanted) == 1 && QuoteLongOption(kOptionIQFeedState) == 0) startSet(7);
    if (QuoteLongOption(kOptionTdaStartWanted) == 1 && QuoteLongOption(kOptionTdaTokenRefreshed) == 0)
        startSet(9);

    if (QuoteLongOption(kOptionSchwabAccounts) == 1 && links.finishSchwabAccountRefresh &&
        links.finishSchwabAccountRefresh()) {
        ::PostMessage(links.mainWindow, kMsgSchwabAccountsRefreshed, 0, 0);
    }
    // E*Trade's accounts are finished on the same pass, and tell the window the same way.
    if (QuoteLongOption(kOptionETradeAccounts) == 1 && links.finishETradeAccountRefresh &&
        links.finishETradeAccountRefresh()) {
        ::PostMessage(links.mainWindow, kMsgSchwabAccountsRefreshed, 0, 0);
    }
    if (QuoteLongOption(kOptionTradierAccounts) == 1 && links.finishTradierAccountRefresh &&
        links.finishTradierAccountRefresh()) {
        ::PostMessage(links.mainWindow, kMsgSchwabAccountsRefreshed, 0, 0);
    }
    inPass_.store(false);
}
