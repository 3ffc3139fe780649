// The gate of each source's pass: whether the source may work now (its token, its connection,
// its provider's limits), with the reason written to the source's status log when it may not.

#include "engine/historic/thread/historicals.h"

#include "common/settings/source_ids.h"
#include "engine/core/status_logs.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/historic/thread/historic_options.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "engine/settings/pdu_dll_loader.h"

namespace {

using jov::historic::LongOption;
using jov::historic::StringOption;

constexpr UINT kMsgProgress = 0x0400 + 4;  // 1028
constexpr std::int32_t kOptionProfitScoreFailed = 43;
constexpr std::int32_t kOptionIQFeedRunning = 53;
constexpr std::int32_t kOptionStockwatchUser = 103;
constexpr std::int32_t kOptionStockwatchPassword = 104;
constexpr std::int32_t kOptionStockwatchLimitHit = 106;
constexpr std::int32_t kOptionStartIQFeed = 111;
constexpr std::int32_t kOptionTdaOwnService = 125;
constexpr std::int32_t kOptionTiingoTokenStored = 204;
constexpr std::int32_t kOptionTdaUserToken = 270;
constexpr std::int32_t kOptionYahooPaused = 300;
constexpr std::int32_t kOptionEodhdTokenStored = 262;
constexpr std::int32_t kOptionFmpTokenStored = 263;
constexpr double kYahooPauseDays = 3.0 / (24 * 60);
// IB's pause after a pacing violation, about 10 minutes.
constexpr double kIbPacingPauseDays = 0.007;

enum TdaState { kTdaRejected = 1, kTdaAccepted = 2, kTdaOwnService = 4 };

bool NorgateTableOpen(std::int32_t sourceId) {
    const CGlobalOptions* options = GetGlobalOptions();
    const CGlobalDoc* doc = options ? options->GetGlobalDoc() : nullptr;
    return doc && doc->IsNorgateTableOpen(sourceId);
}

}  // namespace

CBrokerInfoState* CHistoricals::BrokerOf() const {
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return nullptr;
    switch (sourceId_) {
        case kHistoricSourceTradier:
            return &options->GetTradierInfo();
        case kHistoricSourceSchwab:
            return &options->GetSchwabInfo();
        case kHistoricSourceETrade:
        case kHistoricSourceJov2:  // the own service waits on the E*Trade connection as E*Trade does
            return &options->GetETradeInfo();
        default:
            return nullptr;
    }
}

CHistoricals::Gate CHistoricals::PassGate() {
    switch (sourceId_) {
        case kHistoricSourceYahoo:
            if (LongOption(kOptionYahooPaused) != 1) {
                yahooPaused_ = false;
                return Gate::kOpen;
            }
            if (!yahooPaused_) {
                yahooPauseStart_ = jov::historic::LocalNow();
                PostToWindow(kMsgProgress, 0, 0);
                Log(L"Yahoo limit detected, processing paused");
                yahooPaused_ = true;
                return Gate::kClosed;
            }
            if (jov::historic::LocalNow() < yahooPauseStart_ + kYahooPauseDays) return Gate::kClosed;
            if (CGlobalOptions* options = GetGlobalOptions()) options->SetLongOption(kOptionYahooPaused, 0);
            Log(L"Yahoo processing resumed");
            yahooPaused_ = false;
            return Gate::kOpen;
        case kHistoricSourceTradier:
        case kHistoricSourceSchwab:
            return BrokerGate(BrokerOf(), true);
        case kHistoricSourceETrade:
        case kHistoricSourceJov2:
            return BrokerGate(BrokerOf(), false);
        case kHistoricSourceIqFeed:
            if (LongOption(kOptionIQFeedRunning) != 0) return Gate::kOpen;
            // Work asks the quote side to start the IQFeed stream, and with it the client.
            if (HasWork())
                if (CGlobalOptions* options = GetGlobalOptions())
                    options->SetLongOption(kOptionStartIQFeed, 1);
            Log(L"IQFEED Not Running");
            AddPendingSymbols();
            return Gate::kClosed;
        case kHistoricSourceIb:
            return IbPacingGate();
        case kHistoricSourceTda:
            return TdaGate();
        case kHistoricSourceStockwatch:
        case kHistoricSourceStockwatchCanada:
            return StockwatchGate();
        case kHistoricSourceTiingo:
            if (LongOption(kOptionTiingoTokenStored) != 0) return Gate::kOpen;
            Log(L"No Tiingo Token");
            return Gate::kClosed;
        case kHistoricSourceProfitScore:
            if (LongOption(kOptionProfitScoreFailed) != 1) return Gate::kOpen;
            Log(L"No Connection");
            return Gate::kClosed;
        case kHistoricSourceEodhd:
            return ProviderGate(kOptionEodhdTokenStored);
        case kHistoricSourceFmp:
            return ProviderGate(kOptionFmpTokenStored);
        default:
            return jov::historic::IsNorgateSource(sourceId_) ? NorgateGate() : Gate::kOpen;
    }
}

CHistoricals::Gate CHistoricals::BrokerGate(CBrokerInfoState* broker, bool tokenWaitCloses) {
    if (!broker) return Gate::kClosed;
    // While the broker's token is renewed nothing is asked of it, and nothing is said.
    if (tokenWaitCloses && broker->tokenWait.load() > 0) return Gate::kClosed;
    if (HasWork()) {
        broker->inUse.store(true);  // the broker's updater makes the connection ready
        if (!broker->ready.load()) broker->CheckStoredSignIn();
        if (!broker->ready.load()) return Gate::kClosed;
    }
    return Gate::kOpenAfterNotice;
}

CHistoricals::Gate CHistoricals::IbPacingGate() {
    if (pacingTime_ == 0.0) return Gate::kOpen;
    if (jov::historic::LocalNow() > pacingTime_ + kIbPacingPauseDays) {
        Log(L"processing resumed after pacing error");
        pacingTime_ = 0.0;
    } else {
        Log(L"Wait for further backlog processing due to pacing error");
    }
    return Gate::kClosed;
}

CHistoricals::Gate CHistoricals::TdaGate() {
    if (LongOption(kOptionTdaOwnService) != 0) return Gate::kOpen;
    if (GetStoredCount() == 0) {
        AddPendingSymbols();
        return Gate::kClosed;
    }
    if (StringOption(kOptionTdaUserToken).IsEmpty()) {
        if (tdaState_ != kTdaOwnService) Log(L"JOV2 TDA Connection (without User Token)");
        tdaState_ = kTdaOwnService;
        return Gate::kOpen;
    }
    const CHistoricSourceTraits traits = HistoricSourceTraitsOf(sourceId_);
    if (!traits.accessUsable || !traits.accessUsable()) {
        if (tdaState_ != kTdaRejected) Log(L"TDA Connection Failed - Token Rejected");
        tdaState_ = kTdaRejected;
        return Gate::kClosed;
    }
    if (tdaState_ != kTdaAccepted) Log(L"TDA Connection OK - Token Accepted");
    tdaState_ = kTdaAccepted;
    return Gate::kOpen;
}

// EODHD and FMP wait for their updaters' start-up, which loads the account and the symbol
// tables the retrievals and the store rely on, then for their token and their provider's limits.
CHistoricals::Gate CHistoricals::ProviderGate(std::int32_t tokenStoredOption) {
    const CHistoricSourceTraits traits = HistoricSourceTraitsOf(sourceId_);
    if (const CString wait = traits.startupWait ? traits.startupWait() : CString(); !wait.IsEmpty()) {
        Log(wait);
        return Gate::kClosed;
    }
    if (LongOption(tokenStoredOption) == 0) {
        Log(L"No Token");
        return Gate::kClosed;
    }
    if (const CString wait = traits.limitWait ? traits.limitWait() : CString(); !wait.IsEmpty()) {
        Log(wait);
        return Gate::kClosed;
    }
    if (traits.inFlightLimit) inFlightLimit_ = traits.inFlightLimit();
    return Gate::kOpen;
}

CHistoricals::Gate CHistoricals::StockwatchGate() {
    if (LongOption(kOptionStockwatchLimitHit) != 0) {
        Log(L"Stockwatch Daily Limit Exceeded - not processed.");
        return Gate::kClosed;
    }
    if (StringOption(kOptionStockwatchUser).IsEmpty()) {
        Log(L"No Stockwatch User name");
        return Gate::kClosed;
    }
    if (StringOption(kOptionStockwatchPassword).IsEmpty()) {
        Log(L"No Stockwatch password");
        return Gate::kClosed;
    }
    // Stockwatch is updated a whole market day at a time, never symbol by symbol: the pass goes
    // on to the market-day run.
    return Gate::kOpen;
}

CHistoricals::Gate CHistoricals::NorgateGate() {
    // With the bridge loaded, the bridge's own pass fetches Norgate history.
    if (jov::historic::NorgateBridgeLoaded()) return Gate::kClosed;
    if (!NorgateTableOpen(sourceId_)) {
        Log(L"Connecting Norgate Database");
        return Gate::kClosed;
    }
    TakeNorgateReload();
    return Gate::kOpen;
}

void CHistoricals::TakeNorgateReload() {
    if (!reload_.exchange(false, std::memory_order_acq_rel)) return;
    // The Norgate table was loaded again: every symbol's dates are checked against it.
    database_->CheckNorgateDates();
    database_->RefreshSymbolCache();
    if (sourceId_ == 1016 || sourceId_ == 1020) PostToWindow(kMsgProgress, 0, 0);
    if (GetToDoCount() == 0) ReportUpToDate(true);
}
