#include "engine/providers/iqfeed/threads/streaming_thread_iqfeed.h"

#include <functional>
#include <vector>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/core/thread_name.h"
#include "engine/historic/thread/intraday_backfill_bars.h"
#include "engine/net/connection_backoff.h"
#include "engine/providers/iqfeed/iqfeed_client.h"
#include "engine/providers/iqfeed/iqfeed_connect_admin.h"
#include "engine/providers/iqfeed/iqfeed_connect_historic.h"
#include "engine/providers/iqfeed/iqfeed_connect_lookup.h"
#include "engine/providers/iqfeed/iqfeed_fundamental_message.h"
#include "engine/providers/iqfeed/iqfeed_update_message.h"
#include "engine/providers/iqfeed/threads/iqfeed_receiver_thread.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_intraday_links.h"
#include "engine/quotes/quote_stream.h"
#include "engine/settings/global_options.h"
#include "platform/win/messages.h"
#include "platform/win/single_lock.h"
#include "platform/win/tick_count.h"

IMPLEMENT_DYNCREATE(CStreamingThreadIQFeed, CStreamingThread)

namespace {

constexpr std::int32_t kOptionClientAccepted = 53;
// How many seconds a reset waits for the client's windows to close (its admin port to go).
constexpr std::int32_t kOptionResetWait = 951;
constexpr int kNotFound = 2;

}  // namespace

CStreamingThreadIQFeed::CStreamingThreadIQFeed()
    : backfills_(std::make_unique<CCurlMultiList>()), admin_(new CIQFeedConnectAdmin) {
    backfills_->m_nCapacity = kBackfillLimit;
    backfills_->m_bCollect = true;
    sessions_.m_bCollect = true;
}

CStreamingThreadIQFeed::~CStreamingThreadIQFeed() {
    StopReceiver();
    // Sessions leave their lists as they go; the lists delete what is still queued.
    delete admin_;
    admin_ = nullptr;
    DropLookup();
    for (CjovCurlSingle* session : backfills_->m_finished) {
        backfills_->Remove(session);
        delete session;
    }
    backfills_->m_finished.clear();
    backfills_.reset();
}

BOOL CStreamingThreadIQFeed::InitInstance() {
    CStreamingThread::InitInstance();
    SetThreadName(m_nThreadID, "Stream Thread IQFeed");
    RestartTimer();
    return TRUE;
}

void CStreamingThreadIQFeed::RestartTimer() {
    if (timerId) ::KillTimer(nullptr, timerId);
    timerId = ::SetTimer(nullptr, 0, 250, nullptr);
}

void CStreamingThreadIQFeed::Log(const CString& text) const {
    if (CStatusItem* log = GetStatusLog(sourceId ? sourceId : kIQFeedStatusLog)) log->AddLine(text, true);
}

void CStreamingThreadIQFeed::AttachQuote(CQuote2* quote) {
    // The base attach takes the quote map's lock; it is not held together with the own lock
    // here, since the publish step holds the map's lock while it detaches.
    CStreamingThread::AttachQuote(quote);
    if (!IsSafeIQFeedSymbol(quote->GetSymbol())) {
        // Such a symbol would add commands to the client's watch list; it is answered as unknown.
        if (quote->BlockAsNotFound()) Notify(kMsgQuotesChanged, static_cast<WPARAM>(sourceId), 0);
        return;
    }
    CSingleLock hold(&iqLock_, TRUE);
    if (receiver_) symbolLists.m_groups[0].pendingAdd.push_back(quote->GetSymbol());
}

bool CStreamingThreadIQFeed::DetachQuote(CQuote2* quote) {
    CSingleLock hold(&iqLock_, TRUE);
    if (IsSafeIQFeedSymbol(quote->GetSymbol()))
        symbolLists.m_groups[0].pendingRemove.push_back(quote->GetSymbol());
    quote->attachedToStream = 0;
    return true;
}

bool CStreamingThreadIQFeed::IsStopping() {
    stopDone = receiver_ == nullptr;
    return stopDone.load();
}

bool CStreamingThreadIQFeed::WaitWhile(const std::function<bool()>& condition, DWORD stepMs, int maxSteps) {
    for (int step = 0; step < maxSteps && condition(); ++step) {
        // Waits in short slices so that a stop request ends the wait at once.
        for (DWORD waited = 0; waited < stepMs && !stopRequested.load(); waited += 50) Sleep(50);
        if (stopRequested.load()) return false;
    }
    return !condition();
}

void CStreamingThreadIQFeed::RunPass() {
    if (inPass) return;
    inPass = true;
    if (stopRequested.load()) {
        if (admin_) admin_->Close();
        StopReceiver();
        stopDone = true;
    } else {
        ConnectLevel1();
    }
    sessions_.Pump();
    backfills_->Pump();
    CStreamingThread::RunPass();
    inPass = false;
    // A start-up step that the replies just made due runs in the next pass, not a timer later.
    if (!stopRequested.load() && IsStartupStepDue()) QueuePass();
}

bool CStreamingThreadIQFeed::IsStartupStepDue() const {
    if (receiver_ || !admin_ || !admin_->IsConnected()) return false;
    if (!lookupsDone_) return !lookup_ || lookup_->IsFinished();
    return IQFeedLongSetting(kOptionClientAccepted) == 1;
}

void CStreamingThreadIQFeed::StopReceiver() {
    if (!receiver_) return;
    CIQFeedReceiverThread* receiver = receiver_;
    // The receiver is ended between two receive steps (at most 20 waits of 500 ms).
    for (int step = 0; step < 20 && !receiver->IsIdle(); ++step) Sleep(500);
    receiver->PostThreadMessage(WM_QUIT, 0, 0);
    const ULONGLONG deadline = GetTickCount64() + 10000;
    DWORD code = STILL_ACTIVE;
    while (GetExitCodeThread(receiver->m_hThread, &code) && code == STILL_ACTIVE &&
           GetTickCount64() < deadline)
        Sleep(5);
    if (code == STILL_ACTIVE) return;  // left to run out; never deleted under its own feet
    receiver_ = nullptr;
    delete receiver;
}

void CStreamingThreadIQFeed::ResetConnection() {
    Log(L"Disconnect for reset");
    if (admin_) admin_->Close();
    delete admin_;
    admin_ = new CIQFeedConnectAdmin;
    admin_->notifyWindow = notifyWindow;
    StopReceiver();
    resetPending_ = false;
    // The client closes once its last application has gone; it is given a bounded time.
    const int limit = IQFeedLongSetting(kOptionResetWait);
    int closing = 1;
    WaitWhile(
        [&] {
            if (closing > limit || !IsIQFeedClientRunning()) return false;
            CString line;
            line.Format(L"Closing %d", closing++);
            Log(line);
            return true;
        },
        1000, limit + 1);
}

void CStreamingThreadIQFeed::ConnectLevel1() {
    CSingleLock hold(&iqLock_, TRUE);
    if (resetPending_.load()) {
        ResetConnection();
        return;
    }
    if (!admin_->IsConnected()) {
        if (!admin_->HasStatus()) {
            admin_->notifyWindow = notifyWindow;
            admin_->m_pMultiList = &sessions_;
            admin_->Connect();
        }
        // No client, or a client that reports itself not connected: the quotes that wait for
        // data will not get any until it is.
        if (admin_->HasStatus() || CIQFeedConnectAdmin::IsClientUnreachable()) SetNotServing(kNotAvailable);
        return;
    }
    SetNotServing(0);
    if (receiver_) {
        UpdateWatchList();
        if (intradayBacklogWanted.load() || historyBacklogWanted.load()) ProcessIntradayBacklog();
        return;
    }
    if (!lookupsDone_) {
        AdvanceLookups();
        return;
    }
    if (IQFeedLongSetting(kOptionClientAccepted) == 1) StartReceiver();
}

void CStreamingThreadIQFeed::DropLookup() {
    if (!lookup_) return;
    sessions_.Remove(lookup_);
    for (auto it = sessions_.m_finished.begin(); it != sessions_.m_finished.end();)
        it = *it == lookup_ ? sessions_.m_finished.erase(it) : it + 1;
    delete lookup_;
    lookup_ = nullptr;
}

void CStreamingThreadIQFeed::StartLookup(int kind) {
    DropLookup();
    lookup_ = new CIQFeedConnectLookup;
    lookup_->logId = sourceId ? sourceId : kIQFeedStatusLog;
    if (lookup_->Connect()) lookup_->m_pMultiList = &sessions_;
    lookup_->RequestLists(kind);
}

void CStreamingThreadIQFeed::AdvanceLookups() {
    if (!lookup_) {
        StartLookup(CIQFeedConnectLookup::kListedMarkets);
        Log(L"Initializing ...1");
        return;
    }
    if (lookup_->IsCutOff()) {
        // The client went away during the list (or could not be asked): the same list is asked
        // again on a new connection, once a pause of the lookup port allows a try.
        if (CIQFeedSession::ClientBackoff(GetIQFeedLookupPort()).MayTry())
            StartLookup(lookup_->ListKindRequested());
        return;
    }
    if (!lookup_->IsFinished()) return;
    switch (lookup_->ListKindRequested()) {
        case CIQFeedConnectLookup::kListedMarkets:
            PublishIQFeedListedMarkets(lookup_->ListedMarkets());
            StartLookup(CIQFeedConnectLookup::kSicCodes);
            Log(L"Initializing ...2");
            break;
        case CIQFeedConnectLookup::kSicCodes:
            StartLookup(CIQFeedConnectLookup::kNaicsCodes);
            Log(L"Initializing ...3");
            break;
        case CIQFeedConnectLookup::kNaicsCodes:
            StartLookup(CIQFeedConnectLookup::kSecurityTypes);
            Log(L"Initializing ...4");
            break;
        default:
            PublishIQFeedSecurityTypes(lookup_->SecurityTypes());
            DropLookup();
            lookupsDone_ = true;
            Log(L"Initializing ...5");
            break;
    }
}

void CStreamingThreadIQFeed::StartReceiver() {
    auto* receiver = new CIQFeedReceiverThread;
    receiver->SetOwner(this);
    if (!receiver->CreateThread(CREATE_SUSPENDED)) {
        delete receiver;
        return;
    }
    receiver_ = receiver;
    receiver->ResumeThread();
    const CString watchList = BuildWatchList();
    // The receiver tries the port at once; the wait is bounded (20 steps of 1.5 s).
    WaitWhile([&] { return receiver->GetPortState() == CIQFeedReceiverThread::kPortUntried; }, 1500, 20);
    receiver->SendCommand(CString(L"S,SET PROTOCOL,6.2\r\n") + L"S,REQUEST ALL UPDATE FIELDNAMES\r\n" +
                          SelectUpdateFields() + watchList);
}

CString CStreamingThreadIQFeed::BuildWatchList() {
    CString text;
    CSingleLock hold(&symbolLists.m_mutex, TRUE);
    for (const auto& [key, quote] : symbolLists.m_quoteMap) {
        if (!quote->attachedToStream.load() || key != quote->GetSymbol()) continue;
        if (!IsSafeIQFeedSymbol(quote->GetSymbol())) continue;
        text += L"w" + quote->GetSymbol() + L"\n";
    }
    return text;
}

CString CStreamingThreadIQFeed::SelectUpdateFields() {
    return L"S,SELECT UPDATE FIELDS,Symbol,Last,Change,Percent Change,Total Volume,High,Low,Bid,Ask,Bid "
           L"Size,Ask "
           L"Size,Tick,Range,Open Interest,Open,Close,Spread,Settle,Delay,Restricted Code,Net Asset "
           L"Value,Average "
           L"Maturity,7 Day Yield,Last Date,Extended Trading Change,Extended Trading "
           L"Difference,Price-Earnings "
           L"Ratio,Percent Off Average Volume,Bid Change,Ask Change,Change From Open,Market "
           L"Open,Volatility,Market "
           L"Capitalization,Fraction Display Code,Decimal Precision,Days to Expiration,Previous Day "
           L"Volume,Open "
           L"Range 1,Close Range 1,Open Range 2,Close Range 2,Number of Trades Today,VWAP,TickID,Financial "
           L"Status "
           L"Indicator,Settlement Date,Bid Market Center,Ask Market Center,Last Size,Last Time,Last Market "
           L"Center,Most Recent Trade,Most Recent Trade Size,Most Recent Trade Time,Most Recent Trade "
           L"Conditions,Most Recent Trade Market Center,Extended Trade,Extended Trade Size,Extended Trade "
           L"Time,Extended Trade Market Center,Message Contents,Ask Time,Bid Time,Extended Trade Date,Most "
           L"Recent "
           L"Trade Date,Most Recent Trade Day Code,Most Recent Trade Aggressor\r\n";
}

void CStreamingThreadIQFeed::UpdateWatchList() {
    CStreamSymbolGroup& group = symbolLists.m_groups[0];
    const bool removing = !group.pendingRemove.empty();
    std::list<CString>& pending = removing ? group.pendingRemove : group.pendingAdd;
    if (pending.empty()) return;
    CString text;
    for (const CString& symbol : pending)
        text += (removing ? L"r" : L"w") + symbol + (removing ? L"\r\n" : L"\n");
    if (receiver_->SendCommand(text) != CIQFeedReceiverThread::kSent) {
        Log(removing ? L"Still processing B" : L"Still processing A");
        return;
    }
    CString line;
    line.Format(removing ? L"Remove %d symbol(s) from stream" : L"Add %d symbol(s) to stream",
                static_cast<int>(pending.size()));
    pending.clear();
    Log(line);
}

void CStreamingThreadIQFeed::ApplyUpdate(const CRawQuoteIQFeedUpdate& record) {
    const CUpdateRun run(*this);
    ApplyUpdate(record, run);
}

void CStreamingThreadIQFeed::ApplyUpdate(const CRawQuoteIQFeedUpdate& record, const CUpdateRun&) {
    auto found = symbolLists.m_quoteMap.find(record.symbol);
    if (found != symbolLists.m_quoteMap.end() && found->second->UpdateFromIQFeed(record)) NoteQuoteChanged();
}

void CStreamingThreadIQFeed::ApplyFundamental(const CRawQuoteIQFeedFundamental& record) {
    ApplyToQuote(record.symbol, [&](CQuote2& quote) { return quote.UpdateFromIQFeedFundamental(record); });
}

void CStreamingThreadIQFeed::ApplyToQuote(const CString& symbol, const std::function<bool(CQuote2&)>& apply) {
    CSingleLock hold(&symbolLists.m_mutex, TRUE);
    auto found = symbolLists.m_quoteMap.find(symbol);
    if (found == symbolLists.m_quoteMap.end()) return;
    if (apply(*found->second)) NoteQuoteChanged();
}

void CStreamingThreadIQFeed::NoteQuoteChanged() {
    Notify(kMsgQuotesChanged, static_cast<WPARAM>(kIQFeedStatusLog), 0);
    ++updateCount_;
}

void CStreamingThreadIQFeed::CollectBackfills() {
    std::deque<CjovCurlSingle*> finished;
    finished.swap(backfills_->m_finished);
    for (CjovCurlSingle* request : finished) {
        auto* session = static_cast<CIQFeedConnectHistoric*>(request);
        backfills_->Remove(session);
        --backfills_->m_nAttachedCount;
        std::unique_ptr<CHistoricBarSet> bars = session->TakeBarSet();
        CQuote2* quote = session->GetQuote();
        const bool dayBackfill = session->RetrievalKind() == CIQFeedConnectHistoric::kDayBackfill;
        if (bars && quote) {
            if (bars->ConnectionFailed) {
                if (CStatusItem* log = GetStatusLog(kIQFeedStatusLog))
                    log->AddLine(L"Intraday Backfill Request Failed, Re-request data: " + quote->GetSymbol(),
                                 false);
            } else {
                if (dayBackfill) {
                    CIntradayHistoryRetrieval retrieval;
                    for (auto& day : bars->TakeDaySeries()) retrieval.days.push_back(std::move(day));
                    quote->StoreIntradayHistory(&retrieval);
                } else {
                    const std::vector<CIntradayBackfillBar> items = BackfillBarsOf(*bars);
                    quote->AppendIntradayBars(&items);
                }
                Log(L"Intraday Backfill Completed: " + quote->GetSymbol());
                Notify(kMsgProviderRequestOutcome, 0, kRequestSucceeded);
                Notify(kMsgQuotesChanged, static_cast<WPARAM>(kIQFeedStatusLog), 0);
            }
            // A failed request is asked again on a later pass.
            (dayBackfill ? quote->historyInFlight : quote->backfillInFlight).store(0);
        }
        delete session;
    }
}

int CStreamingThreadIQFeed::StartBackfills() {
    int needing = 0;
    if (backfills_->m_nAttachedCount >= kBackfillLimit) return 0;
    CSingleLock hold(&symbolLists.m_mutex, TRUE);
    for (const auto& [key, quote] : symbolLists.m_quoteMap) {
        if (backfills_->m_nAttachedCount >= kBackfillLimit) break;
        if (!quote->attachedToStream.load() || key != quote->GetSymbol() || quote->GetStatus() == kNotFound)
            continue;
        for (const bool dayBackfill : {false, true}) {
            const bool wanted =
                (dayBackfill ? quote->historyBackfillPending : quote->intradayBackfillPending).load();
            if (!wanted) continue;
            ++needing;
            if ((dayBackfill ? quote->historyInFlight : quote->backfillInFlight).load()) continue;
            if (backfills_->m_nAttachedCount >= kBackfillLimit) break;
            auto* session = new CIQFeedConnectHistoric;
            session->notifyWindow = notifyWindow;
            // A session that cannot be opened is dropped: its quote is not left marked in flight.
            if (!session->Connect()) {
                delete session;
                continue;
            }
            session->m_pMultiList = backfills_.get();
            ++backfills_->m_nAttachedCount;
            if (dayBackfill)
                session->RequestIntradayBackfill(quote);
            else
                session->RequestStreamBackfill(quote);
        }
    }
    return needing;
}

void CStreamingThreadIQFeed::ProcessIntradayBacklog() {
    if (IQFeedLongSetting(kOptionClientAccepted) == 0) return;
    if (!intradayBacklogWanted.load() && !historyBacklogWanted.load()) return;
    CollectBackfills();
    const int needing = StartBackfills();
    if (needing > 0 && (needing - backlogReported > 9 || backlogReported - needing > 9)) {
        CString line;
        line.Format(L"Backfill TODO %d", needing);
        Log(line);
        backlogReported = needing;
    }
    // Requests still in flight count as work left, even when none was started in this pass.
    if (needing > 0 || backfills_->m_nAttachedCount > 0) return;
    backlogReported = 0;
    Log(L"Intraday Backlog processing completed");
    StopBacklogPool();
    intradayBacklogWanted = false;
    historyBacklogWanted = false;
}

void RegisterIQFeedStreamClass() {
    RegisterQuoteStreamClass(kIQFeedStatusLog, [](CDayQuote&) -> IQuoteStream* {
        return static_cast<CStreamingThreadIQFeed*>(AfxBeginThread(
            RUNTIME_CLASS(CStreamingThreadIQFeed), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    });
}
