#include "engine/historic/intraday/intraday_manager.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "common/client/request_array.h"
#include "engine/database/rec_hist_intraday.h"
#include "engine/database/rec_intra_ohlcv.h"
#include "engine/database/selection.h"
#include "engine/database/symbol_period_cache.h"
#include "engine/historic/intraday/intraday_manager_registry.h"
#include "engine/historic/intraday/intraday_store_links.h"
#include "engine/historic/intraday/intraday_store_settings.h"
#include "platform/win/clock.h"

namespace {
constexpr LONG kRequestCodeQuote = 1001;
constexpr LONG kIntradayCloseField = 5012;  // jovIntraClose
constexpr LONG kIntradayHistoryMarker = 999;

std::int32_t Today() { return static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())); }

}  // namespace

CIntradayManager::CIntradayManager(std::int32_t symbolNumber, const CString& symbol,
                                   std::int32_t historicSourceId, std::int32_t realtimeSourceId,
                                   CSymbolPeriodCache* cache)
    : CDateIndex(symbolNumber, symbol, historicSourceId, cache), realtimeSourceId_(realtimeSourceId) {
    CIntradayManagerRegistry::Add(*this);
}

CIntradayManager::~CIntradayManager() { CIntradayManagerRegistry::Remove(*this); }

CIntradayDayByInterval* CIntradayManager::GetDaysByInterval(std::int32_t minutes) {
    std::lock_guard<std::mutex> guard(storesLock_);
    const std::int32_t key = minutes < 2 ? 1 : minutes;
    if (auto found = stores_.find(key); found != stores_.end()) return found->second.get();
    auto& oneMinute = stores_[1];
    if (!oneMinute) oneMinute = std::make_unique<CIntradayDayByInterval>(realtimeSourceId_, Symbol());
    if (key == 1) return oneMinute.get();
    auto store = std::make_unique<CIntradayDayByInterval>(*oneMinute, key);
    {
        std::lock_guard<std::mutex> storeGuard(store->Lock());
        store->RebuildKeys();
        store->UpdateLiveKeys();
    }
    return (stores_[key] = std::move(store)).get();
}

bool CIntradayManager::HasDays(std::int32_t day) {
    CIntradayDayByInterval* oneMinute = nullptr;
    {
        std::lock_guard<std::mutex> guard(storesLock_);
        auto found = stores_.find(1);
        if (found == stores_.end()) return false;
        oneMinute = found->second.get();
    }
    std::lock_guard<std::mutex> guard(oneMinute->Lock());
    if (!oneMinute->HasStoredDays()) return false;
    if (day == 0 || day == oneMinute->LiveDayNumber()) return oneMinute->LiveDay() != nullptr;
    return oneMinute->HoldsDay(day);
}

void CIntradayManager::LoadDays(CVDBRecHistIntraday& record) {
    std::int32_t position = 0;
    if (record.GetSelection() && record.GetSelection()->Count() > 0 && record.GoToSelectionItem(0)) {
        do {
            if (std::unique_ptr<CIntradayDay> day = record.TakeDay()) LoadDay(std::move(day), position + 1);
        } while (++position < record.GetSelection()->Count() && record.GoToSelectionItem(position));
    }
    FinishLoad();
}

void CIntradayManager::LoadDay(std::unique_ptr<CIntradayDay> day, std::int32_t position) {
    if (!day) return;
    CIntradayDayByInterval* oneMinute = GetDaysByInterval(1);
    CDateIndex::AddDay(day->day, position);
    std::lock_guard<std::mutex> guard(oneMinute->Lock());
    oneMinute->AddDay(std::move(day));
}

void CIntradayManager::FinishLoad() {
    CIntradayDayByInterval* oneMinute = GetDaysByInterval(1);
    {
        std::lock_guard<std::mutex> guard(oneMinute->Lock());
        oneMinute->RebuildKeys();
    }
    {
        // The longer intervals are grouped again from the new one-minute days when asked for.
        std::lock_guard<std::mutex> guard(storesLock_);
        for (auto it = stores_.begin(); it != stores_.end();)
            it = it->first == 1 ? std::next(it) : stores_.erase(it);
    }
    SetLoaded(true);
}

void CIntradayManager::SetLiveDay(std::unique_ptr<CIntradayDay> day) {
    if (!day) return;
    GetDaysByInterval(1);
    const std::unique_ptr<CIntradayDaySlots> oneMinuteGrid = MakeConfiguredSlots(1);
    if (day->day < Today()) {
        CIntradayDay empty(Today(), oneMinuteGrid.get());
        empty.live = true;
        day = CIntradayDay::Copy(empty, true);
    } else if (!day->rebased) {
        // Ticks are placed by slot: the live form keeps every slot from its first bar on.
        day->live = true;
        day = CIntradayDay::Copy(*day, true);
    }
    day->live = true;
    day->ComputeStatistics();
    std::lock_guard<std::mutex> guard(storesLock_);
    for (auto& [minutes, store] : stores_) {
        std::lock_guard<std::mutex> storeGuard(store->Lock());
        store->AddDay(minutes == 1 ? CIntradayDay::Copy(*day, true)
                                   : CIntradayDay::Group(*day, store->Slots()));
        store->RebuildKeys();
        if (minutes == 1 && SaveLiveCsv()) store->WriteLiveDayCsv();
        store->SetHasLiveDay(true);
    }
    SetLoaded(true);
    NotifyChanged();
}

void CIntradayManager::AddDay(std::unique_ptr<IIntradayDayBlock> block) {
    std::unique_ptr<CIntradayDay> day(dynamic_cast<CIntradayDay*>(block.get()));
    if (day) block.release();
    SetLiveDay(std::move(day));
}

double CIntradayManager::FeedTick(double time, double price, long size, double volume) {
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(storesLock_);
        for (auto& [minutes, store] : stores_) {
            std::lock_guard<std::mutex> storeGuard(store->Lock());
            if (!store->HasLiveDay()) continue;
            const bool opened = store->AddTick(time, price, volume);
            if (opened && minutes == 1 && SaveLiveCsv()) store->WriteLiveDayCsv();
            changed |= opened || (store->LiveDay() && store->LiveDay()->requested);
        }
    }
    if (changed) NotifyChanged();
    if (firstPrice_ == 0) firstPrice_ = price;
    lastPrice_ = price;
    high_ = std::max(high_, price);
    low_ = low_ == 0 ? price : std::min(low_, price);
    sizes_ += size;
    volumes_ += volume;
    return sizes_;
}

void CIntradayManager::RequestLiveQuote() {
    CString symbol = Symbol();
    symbol.Trim(L" \t\r\n");
    symbol.MakeUpper();
    CRequestArray request;
    request.SetRowCount(1);
    if (!request.CreateHeader(kRequestCodeQuote, symbol, realtimeSourceId_, 0)) return;
    // The engine's own intraday marker on the close row.
    request.AddRow(kIntradayCloseField, kIntradayHistoryMarker);
    RouteIntradayRequest(request);
}

std::int32_t CIntradayManager::ExportToIntraOHLCV(CVDBTableIntraOHLCV& table, std::int32_t mode) {
    table.Truncate();
    CVDBRecIntraOHLCV record;
    record.SetTable(&table);
    record.LockTable();
    std::int32_t written = 0;
    std::lock_guard<std::mutex> guard(storesLock_);
    for (auto& [minutes, store] : stores_) {
        std::lock_guard<std::mutex> storeGuard(store->Lock());
        for (const CIntradayDay* day : store->DaysInOrder())
            written += WriteDayBars(record, SymbolNumber(), minutes, mode, *day);
    }
    record.UnlockTable();
    return written;
}

bool CIntradayManager::Answer(std::int32_t fieldId, std::int32_t time, std::int32_t interval,
                              const CIntradayQuery& query, CFieldAnswer& answer) {
    return GetDaysByInterval(interval)->Answer(fieldId, time, query, answer);
}

CIntradayQuery CIntradayManager::QueryOf(std::int32_t day, std::int32_t indicatorKind,
                                         const CHistoricalsJOV2SymbolInfoParams& params) {
    CIntradayQuery query;
    query.kind = params.TradingHoursOption();
    query.day = day;
    // The time index of a bar counted back is that count; of a bar named by its time, its
    // distance from the newest.
    query.periodsBack = params.IntradayTime() < 0 ? params.IntradayTime() : 1;
    query.rangeStartDay = day;
    query.rangeStartTime = params.IntradayTime();
    query.rangeEndDay = params.RangeEndDay();
    query.rangeEndTime = params.RangeEndTime();
    query.indicatorKind = indicatorKind;
    std::copy(std::begin(params.p), std::end(params.p), std::begin(query.parameters));
    return query;
}

bool CIntradayManager::AnswerField(std::int32_t fieldId, std::int32_t day, std::int32_t indicatorKind,
                                   const CHistoricalsJOV2SymbolInfoParams& params, CFieldAnswer& answer) {
    return Answer(fieldId, params.IntradayTime(), params.IntradayInterval(),
                  QueryOf(day, indicatorKind, params), answer);
}

void CIntradayManager::NotifyChanged() {
    // The database's intraday queue takes the symbol up again.
    if (Cache()) Cache()->NotifyIntradayChanged(Symbol());
}
