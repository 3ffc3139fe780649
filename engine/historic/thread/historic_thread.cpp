#include "engine/historic/thread/historic_thread.h"

#include <chrono>
#include <thread>

#include "common/client/request_array.h"
#include "common/settings/global_options_lite.h"
#include "engine/core/history_ready.h"
#include "engine/core/thread_name.h"
#include "engine/database/background_whole_reads.h"
#include "engine/historic/dbmanager/hist_symbol_info_list.h"
#include "engine/historic/thread/historicals.h"
#include "engine/model/bars/historic_bar.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/net/net_settings.h"
#include "engine/providers/norgate/norgate_bar_set.h"
#include "engine/providers/norgate/norgate_bridge_results.h"
#include "engine/quotes/intraday_download.h"
#include "engine/settings/data_folders.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "engine/settings/pdu_dll_loader.h"
#include "platform/win/crash_handler.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

IMPLEMENT_DYNCREATE(CHistoricThread, CWinThread)

BEGIN_MESSAGE_MAP(CHistoricThread, CWinThread)
ON_THREAD_MESSAGE(WM_TIMER, OnTimerTick)
ON_THREAD_MESSAGE(CHistoricThread::kMsgPassRequest, OnPassRequest)
END_MESSAGE_MAP()

namespace {

constexpr UINT kMsgProgress = 0x0400 + 4;      // 1028
constexpr UINT kMsgDataChanged = 0x0400 + 21;  // 1045
constexpr std::int32_t kOptionDataFolder = 22;
constexpr std::int32_t kOptionForceRecalc = 34;
constexpr std::int32_t kOptionProcessingPaused = 42;
constexpr std::int32_t kOptionGridsReady = 123;
constexpr UINT kTimerPeriodMs = 100;
constexpr auto kStopPoll = std::chrono::milliseconds(20);
constexpr LPARAM kProgressBridgeBars = 2;

bool CrashReportingOn() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options && options->GetLongOption(jov::net::kOptionEnableCrashReporting) == 1;
}

// The bar set of one finished bridge request.
std::unique_ptr<CHistoricBarSet> BarSetOf(const NorgateBridgeResults& results) {
    auto set = std::make_unique<CHistoricBarSet>();
    const NorgateBridgeRequest& request = *results.request;
    set->symbol =
        CString(request.symbol, static_cast<int>(wcsnlen(request.symbol, std::size(request.symbol))));
    set->Kind = request.period;
    set->sourceId = request.sourceId;
    const NorgateBridgeBarArray* array = results.bars;
    const std::int32_t count = array && array->bars ? array->count : 0;
    AddNorgateBars(*set, count ? array->bars : nullptr, count);
    if (count > 0) set->Complete = true;
    return set;
}

struct SourceRow {
    const wchar_t* name;
    const wchar_t* letter;
    std::int32_t id;
};

// Creation order is the order of every per-source loop.
constexpr SourceRow kSources[] = {
    {L"TRADIER", L"T", 1002},
    {L"YAHOO", L"Y", 1001},
    {L"IQFEED", L"Q", 1003},
    {L"IB", L"B", 1004},
    {L"POLYGON", L"G", 1006},
    {L"TIINGO", L"I", 1025},
    {L"EODHD", L"6", 1031},
    {L"FMP", L"9", 1037},
    {L"JOV2", L"7", 1032},
    {L"BARCHART", L"4", 1029},
    {L"ETRADE", L"8", 1027},
    {L"STOCKWATCH", L"3", 1007},
    {L"STOCKWATCH-C", L"C", 1008},
    {L"TDA", L"A", 1005},
    {L"SCHWAB", L"S", 1028},
    {L"PREMIUMDATA-US", L"D", 1009},
    {L"NORGATE-US", L"U", 1015},
    {L"NORGATE-AU", L"V", 1016},
    {L"NORGATE-WORLD", L"W", 1017},
    {L"NORGATE-USINDEX", L"K", 1019},
    {L"NORGATE-AUINDEX", L"L", 1020},
    {L"NORGATE-AUWARRANT", L"R", 1033},
    {L"NORGATE-AUETO", L"x", 1034},
    {L"NORGATE-CA", L"y", 1035},
    {L"NORGATE-CAINDEX", L"z", 1036},
    {L"NORGATE-ECONOMIC", L"J", 1018},
    {L"NORGATE-FOREX", L"M", 1021},
    {L"NORGATE-CASHCOMMODITIES", L"O", 1023},
    {L"NORGATE-CONTFUTURES", L"N", 1022},
    {L"NORGATE-FUTURES", L"Z", 1024},
    {L"PREMIUMDATA-ASX", L"E", 1010},
    {L"PREMIUMDATA-SGX", L"P", 1011},
    {L"PREMIUMDATA-FOREX", L"H", 1013},
    {L"PREMIUMDATA-FUT", L"F", 1012},
    {L"PROFITSCORE", L"5", 1030},
};

// Real-time ids that stand for a provider's historical source.
constexpr std::pair<std::int32_t, std::int32_t> kRealtimeToHistoric[] = {
    {1, 1001},  {3, 1027},  {5, 1025},  {6, 1006},  {7, 1003},  {8, 1004},  {9, 1005},
    {13, 1002}, {14, 1028}, {15, 1029}, {16, 1031}, {17, 1032}, {18, 1037},
};

// Letters a user may type for a source, tested before the names.
constexpr std::pair<wchar_t, std::int32_t> kTypedLetters[] = {
    {L'Y', 1001}, {L'T', 1002}, {L'Q', 1003}, {L'B', 1004}, {L'G', 1006}, {L'A', 1005}, {L'S', 1028},
    {L'D', 1009}, {L'U', 1009}, {L'E', 1010}, {L'P', 1011}, {L'H', 1013}, {L'F', 1012}, {L'5', 1030},
    {L'3', 1007}, {L'C', 1008}, {L'I', 1025}, {L'4', 1029}, {L'8', 1027},
};

CString DefaultHistoricSourceName() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(jov::options::ids::kDefaultHistoricSource) : CString();
}

std::int32_t DefaultHistoricSourceId() {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return -1;
    return options->GetHistoricSourceList().GetSourceId(DefaultHistoricSourceName());
}

}  // namespace

void RegisterHistoricWorker() {
    RegisterEngineWorkerClass(EngineWorkerKind::Historic, RUNTIME_CLASS(CHistoricThread));
}

CHistoricThread::CHistoricThread() {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return;
    const CSourceList& enabled = options->GetHistoricSourceList();
    for (const SourceRow& row : kSources)
        if (enabled.HasSource(row.name)) sources_.push_back(new CHistoricals(row.letter, row.id));
}

CHistoricThread::~CHistoricThread() {
    for (CHistoricals* source : sources_) delete source;
    sources_.clear();
}

CHistoricals* CHistoricThread::GetHistoricalsByHistoricId(std::int32_t sourceId) const {
    for (CHistoricals* source : sources_)
        if (source->GetSourceId() == sourceId) return source;
    return nullptr;
}

CHistoricals* CHistoricThread::GetHistoricalsById(std::int32_t sourceId) const {
    if (sourceId == 1000) sourceId = DefaultHistoricSourceId();
    for (const auto& [realtime, historic] : kRealtimeToHistoric)
        if (realtime == sourceId) return GetHistoricalsByHistoricId(historic);
    if (sourceId < 1001 || sourceId > 1037 || sourceId == 1014 || sourceId == 1026) return nullptr;
    return GetHistoricalsByHistoricId(sourceId);
}

CHistoricals* CHistoricThread::GetHistoricalsForSource(const CString& code) const {
    CString text = code;
    text.Trim();
    text.MakeUpper();
    if (text.IsEmpty()) {
        text = DefaultHistoricSourceName();
        text.Trim();
        text.MakeUpper();
    }
    if (text.GetLength() == 1)
        for (const auto& [letter, id] : kTypedLetters)
            if (letter == text[0]) return GetHistoricalsByHistoricId(id);
    for (const SourceRow& row : kSources)
        if (text == row.name) return GetHistoricalsByHistoricId(row.id);
    return nullptr;
}

const void* CHistoricThread::GetHistoricalsObject(int historicSourceId) const {
    return GetHistoricalsByHistoricId(historicSourceId);
}

void CHistoricThread::QueueSymbol(int historicSourceId, const CString& symbol) {
    CHistoricals* source = GetHistoricalsByHistoricId(historicSourceId);
    if (!source || symbol.IsEmpty()) return;
    CHistSymbolInfoList& list = source->GetSymbolInfoList();
    list.AddUnique(list.FindOrAdd(symbol));
    source->SetNotifyPending();
    RequestPass();
}

int CHistoricThread::GetPendingWorkCount(int historicSourceId) const {
    if (!initialised.load(std::memory_order_acquire)) return 0;
    const CHistoricals* source = GetHistoricalsByHistoricId(historicSourceId);
    return source ? source->GetPendingWorkCount() : 0;
}

void CHistoricThread::RequestPendingSymbolsRefresh(int historicSourceId) {
    if (IsStopRequested()) return;
    CHistoricals* source = GetHistoricalsByHistoricId(historicSourceId);
    if (!source) return;
    source->SetNotifyPending();
    RequestPass();
}

void CHistoricThread::RequestSourceReload(int historicSourceId) {
    // A stopping thread is left alone: its sources are being torn down and no pass would run.
    if (IsStopRequested()) return;
    CHistoricals* source = GetHistoricalsByHistoricId(historicSourceId);
    if (!source) return;
    source->SetReloadFlag();
    RequestPass();
}

void CHistoricThread::RefreshSource(int historicSourceId) {
    if (IsStopRequested()) return;
    bool any = false;
    for (CHistoricals* source : sources_) {
        if (historicSourceId != -1 && source->GetSourceId() != historicSourceId) continue;
        source->RequestRefresh();
        any = true;
    }
    if (any) RequestPass();
}

void CHistoricThread::ForgetOutages() {
    if (IsStopRequested()) return;
    for (CHistoricals* source : sources_) source->ForgetOutage();
    RequestPass();
}

bool CHistoricThread::TakeFinishedIntradayDownload(std::unique_ptr<CIntradayDownload>& download) {
    CHistoricals* iqfeed = GetHistoricalsForSource(L"IQFEED");
    if (!iqfeed) return false;
    download = iqfeed->TakeFinishedIntradayDownload();
    return download != nullptr;
}

void CHistoricThread::MarkAllDataChanged() {
    if (IsStopRequested()) return;
    for (CHistoricals* source : sources_) source->MarkAllDataChanged();
    RequestPass();
}

bool CHistoricThread::AnswerSummary(CRequestArray& request) {
    const std::int32_t field = request.GetFieldId(1);
    if (field != 10023 && field != 60012 && field != 60109) return false;
    const std::int32_t source = request.GetSourceId();
    if (source != -1 && source != 3000) return false;
    double answer = 0.0;
    if (initialised.load(std::memory_order_acquire)) {
        for (CHistoricals* historicals : sources_) {
            if (field == 60012) answer += historicals->GetToDoCount();
            if (field == 60109) answer += historicals->GetPendingPercent();
        }
        if (field == 10023) answer = lastUpdateTime_.load();
    }
    request.SetAnswerNumber(1, answer);
    return true;
}

void CHistoricThread::HandleRequest(CRequestArray& request) {
    if (!initialised.load(std::memory_order_acquire)) {
        request.SetStatus(7);
        return;
    }
    if (AnswerSummary(request)) return;
    std::int32_t source = request.GetSourceId();
    if (CHistoricals* historicals = GetHistoricalsById(source)) {
        historicals->HandleRequest(request);
        return;
    }
    if (source == 1000) source = DefaultHistoricSourceId();
    request.SetStatus(source == 1026 ? 12 : 1);
}

int CHistoricThread::GetDoneCount() const {
    if (!initialised.load(std::memory_order_acquire)) return 0;
    int done = 0;
    for (CHistoricals* source : sources_) done += source->GetStoredCount() - source->GetToDoCount();
    return done;
}

bool CHistoricThread::CheckAllUpToDate(bool changed) {
    if (changed && !IsStopRequested()) {
        if (CGlobalOptions* options = GetGlobalOptions()) {
            options->GetSettingsCounters().AddHistoricalDataChange();
            options->GetSettingsCounters().AddSettingsChange();
        }
    }
    int stored = 0;
    for (CHistoricals* source : sources_) stored += source->GetStoredCount();
    if (stored != GetDoneCount()) return false;
    if (!IsStopRequested()) Post(kMsgProgress, 0, 1);
    return true;
}

void CHistoricThread::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (message == kMsgDataChanged) NoteAnswersChanged();
    if (notifyWindow_) PostMessage(notifyWindow_, message, wParam, lParam);
}

void CHistoricThread::RequestPass() {
    if (!passQueued_.exchange(true, std::memory_order_acq_rel)) PostThreadMessage(kMsgPassRequest, 0, 0);
}

BOOL CHistoricThread::InitInstance() {
    m_bAutoDelete = FALSE;  // the global document deletes the object after the thread ended
    crashHandlerInstalled_ = CrashReportingOn() && jov::win::InstallCrashHandlerOnCurrentThread() == 0;
    Initialise();
    if (timerId_) KillTimer(nullptr, timerId_);
    timerId_ = SetTimer(nullptr, 0, kTimerPeriodMs, nullptr);
    SetThreadName(m_nThreadID, "Historic Thread");
    return TRUE;
}

void CHistoricThread::Initialise() {
    // A finished retrieval is taken over, and the next one started, in the pass it asks for.
    pool_.SetDoneListener([this] { RequestPass(); });
    pool_.StartThreads(L"Historic", kSharedPoolSize, notifyWindow_, false);
    for (CHistoricals* source : sources_) source->Initialise(this);
    CGlobalOptions* options = GetGlobalOptions();
    if (options) {
        options->SetLongOption(kOptionForceRecalc, 0);
        // Stale data files of earlier versions, gone before anyone sees the thread ready; only
        // files directly in the data folder are removed.
        CString folder = options->GetStringOption(kOptionDataFolder);
        folder.Trim();
        while (!folder.IsEmpty() && (folder.Right(1) == L"\\" || folder.Right(1) == L"/"))
            folder = folder.Left(folder.GetLength() - 1);
        if (!folder.IsEmpty()) jov::options::DeleteMatchingFiles(folder + L"/", L"Y*.jov");
    }
    initialised.store(true, std::memory_order_release);
    // Every source is open: the files that must be read whole are read now, beside the answers.
    jov::database::BackgroundWholeReads::Get().Start();
    Post(kMsgProgress, 0, 7);
    Post(kMsgProgress, 0, 6);
    Post(kMsgDataChanged, 0, 1);
    if (!options) return;
    options->SetLongOption(kOptionGridsReady, 1);
}

void CHistoricThread::OnTimerTick(WPARAM, LPARAM) { RunPass(); }

void CHistoricThread::OnPassRequest(WPARAM, LPARAM) {
    passQueued_.store(false, std::memory_order_release);
    RunPass();
}

void CHistoricThread::RunPass() {
    bool expected = false;
    if (!passRunning_.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) return;
    if (IsStopRequested()) {
        for (CHistoricals* source : sources_)
            if (CMsgThreadPool* own = source->GetPrivatePool()) own->Reap();
        if (pool_.Reap() == 0) threadsGone_.store(true, std::memory_order_release);
        if (threadsGone_.load(std::memory_order_acquire)) {
            PostThreadMessage(WM_QUIT, 0, 0);
        } else {
            pool_.RequestStopAll();
            for (CHistoricals* source : sources_)
                if (CMsgThreadPool* own = source->GetPrivatePool()) own->RequestStopAll();
            RequestPass();
        }
    } else if (CGlobalOptions* clock = GetGlobalOptions()) {
        // The start-up clock check: at once once it has succeeded or given up.
        clock->GetMarketTime().CheckMarketTime();
    }
    for (CHistoricals* source : sources_) source->CollectMultiResults();
    CollectFinished();
    const CGlobalOptions* options = GetGlobalOptions();
    const bool paused = options && options->GetLongOption(kOptionProcessingPaused) != 0;
    if (!paused)
        for (CHistoricals* source : sources_) source->RunPass();
    for (CHistoricals* source : sources_) {
        if (IsStopRequested()) break;
        if (source->RunCalculations()) NoteAnswersChanged();
    }
    for (CHistoricals* source : sources_) source->SettleStores();
    // Once per pass at most, and only after the pass's stores were settled.
    if (answersChanged_.exchange(false, std::memory_order_acq_rel) && !IsStopRequested())
        jov::engine::RingHistoryReady();
    passRunning_.store(false, std::memory_order_release);
}

void CHistoricThread::CollectBridgeResults() {
    const CGlobalOptions* options = GetGlobalOptions();
    CPDUDLLLoader* loader = options ? options->GetNorgateLoader() : nullptr;
    if (!loader || !loader->GetHandle()) return;
    int ready = 0;
    while (loader->Call(CPDUDLLLoader::HaveThreadDateReady, &ready) && ready) {
        NorgateBridgeResults results{nullptr, nullptr};
        if (!loader->Call<void>(CPDUDLLLoader::GetHistoricDataResults, nullptr, &results) || !results.request)
            break;
        CHistoricals* source = GetHistoricalsByHistoricId(results.request->sourceId);
        if (!source) continue;
        std::unique_ptr<CHistoricBarSet> bars = BarSetOf(results);
        if (bars->BarCount() > 0) Post(kMsgProgress, 0, kProgressBridgeBars);
        if (source->StoreBridgeResult(std::move(bars)) && !IsStopRequested())
            Post(kMsgDataChanged, static_cast<WPARAM>(source->GetSourceId()), 0);
        ready = 0;
    }
}

void CHistoricThread::CollectFinished() {
    CollectBridgeResults();
    for (CHistoricals* source : sources_) {
        CMsgThreadPool* own = source->GetPrivatePool();
        while (CMsgThreadBase* thread = own ? own->FindDone() : nullptr)
            if (source->OnRetrievalDone(*thread) && !IsStopRequested())
                Post(kMsgDataChanged, static_cast<WPARAM>(source->GetSourceId()), 0);
    }
    while (CMsgThreadBase* thread = pool_.FindDone()) {
        const std::int32_t sourceId = thread->GetRetrieval() ? thread->GetRetrieval()->sourceId : 0;
        CHistoricals* source = GetHistoricalsByHistoricId(sourceId);
        if (!source) {
            thread->ReleaseJob();
            continue;
        }
        const bool changed = thread->GetJobKind() == CMsgThreadBase::kMarketDay
                                 ? source->OnMarketDayDone(*thread)
                                 : source->OnRetrievalDone(*thread);
        if (changed && !IsStopRequested()) Post(kMsgDataChanged, static_cast<WPARAM>(sourceId), 0);
        const CGlobalOptions* options = GetGlobalOptions();
        if (!options || options->GetLongOption(kOptionProcessingPaused) == 0)
            for (CHistoricals* each : sources_) each->RunPass();
    }
}

void CHistoricThread::RequestStop() {
    // A stop during start-up waits until the sources have opened their databases.
    while (!initialised.load(std::memory_order_acquire)) std::this_thread::sleep_for(kStopPoll);
    stopRequested_.store(true, std::memory_order_release);
    if (threadsGone_.load(std::memory_order_acquire)) {
        PostThreadMessage(WM_QUIT, 0, 0);
        return;
    }
    // The pools and the sources are this thread's own (it reaps the pools and deletes the
    // sources as it ends): its next pass asks them to stop, never the requesting thread.
    RequestPass();
}

int CHistoricThread::ExitInstance() {
    if (timerId_) KillTimer(nullptr, timerId_);
    timerId_ = 0;
    for (CHistoricals* source : sources_) delete source;
    sources_.clear();
    if (crashHandlerInstalled_) jov::win::UninstallCrashHandlerFromCurrentThread();
    return CWinThread::ExitInstance();
}
