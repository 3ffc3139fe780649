// The intraday companions of a quote record: its tick array, the symbol's intraday history,
// the backfills requested from the streaming thread and the extra price, bid and ask histories.

#include <cstdlib>

#include "common/client/request_array.h"
#include "common/settings/source_list.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/quote_change_sequence.h"
#include "engine/quotes/quote_settings.h"
#include "platform/win/messages.h"

namespace {

constexpr std::int32_t kOptionIntradayFrequency = 29;  // INTRAFREQUENCY, minutes
constexpr std::int32_t kOptionIntradayStoreValues = 32;
constexpr std::int32_t kOptionIntradaySeconds = 190;  // INTRAMINORSEC
constexpr std::int32_t kOptionTdaApplyFilter = 198;   // TDA_APPLYFILTER

bool IsOneOf(std::int32_t value, std::initializer_list<std::int32_t> values) {
    for (std::int32_t v : values)
        if (v == value) return true;
    return false;
}

// Whether a new intraday array of the source asks its streaming thread for today's bars.
bool WantsIntradayBackfill(int sourceId) {
    const std::int32_t minutes = QuoteLongOption(kOptionIntradayFrequency);
    const std::int32_t seconds = QuoteLongOption(kOptionIntradaySeconds);
    switch (sourceId) {
        case 7:
            return true;
        case 8:
            return seconds == 1 || IsOneOf(minutes, {1, 2, 5, 15, 30, 60});
        case 9:
        case 11:
            return seconds == 0 && IsOneOf(minutes, {1, 5, 10, 15, 30});
        case 22:
            return seconds == 0 && IsOneOf(minutes, {1, 5, 15});
        default:
            return false;
    }
}

}  // namespace

bool CQuote2::HasIntradayArray() const {
    std::lock_guard<std::mutex> guard(intradayLock_);
    return intradayArray_ != nullptr;
}

IQuoteIntradayArray* CQuote2::GetIntradayArray() const {
    std::lock_guard<std::mutex> guard(intradayLock_);
    return intradayArray_.get();
}

bool CQuote2::ReadIntradayRing(const std::function<void(const CIntraDayRing&)>& reader) const {
    std::lock_guard<std::mutex> guard(intradayLock_);
    if (!intradayArray_) return false;
    intradayArray_->ReadRing(reader);
    return true;
}

void CQuote2::WriteIntradayTickLog() {
    std::lock_guard<std::mutex> guard(intradayLock_);
    if (intradayArray_) intradayArray_->WriteTickLog();
}

bool CQuote2::EnableIntradayArray(bool on) {
    std::unique_ptr<IQuoteIntradayArray> dropped;
    {
        std::lock_guard<std::mutex> guard(intradayLock_);
        if (!on) {
            dropped = std::move(intradayArray_);
            hasIntradayArray_.store(false, std::memory_order_release);
            return false;
        }
        if (intradayArray_) return false;
        intradayArray_ = MakeIntradayArray(symbol_, sourceId_);
        if (!intradayArray_) return false;
        hasIntradayArray_.store(true, std::memory_order_release);
    }
    if (WantsIntradayBackfill(sourceId_)) {
        intradayBackfillPending.store(1);
        ::PostThreadMessage(streamThreadId.load(), kMsgIntradayBackfill, 0, 0);
    }
    return true;
}

void CQuote2::StartIntradayArray() {
    if (!EnableIntradayArray(true) || WantsIntradayBackfill(sourceId_)) return;
    // Without it the tick before the next update would not exist until two more updates came.
    if (layout_->SlotCount() > 0 && LoadSlot(kSlotPrice) != 0.0) AddCurrentTickToArray();
}

void CQuote2::AppendIntradayBars(const std::vector<CIntradayBackfillBar>* bars) {
    {
        std::lock_guard<std::mutex> guard(intradayLock_);
        if (!bars || !intradayArray_) {
            intradayBackfillPending.store(0);
            return;
        }
        IQuoteIntradayArray& array = *intradayArray_;
        array.busy.store(true, std::memory_order_release);
        array.ResetSlotPositions();
        if (!bars->empty()) array.ClearTicks();
        const bool filterSession = sourceId_ == 9 && QuoteLongOption(kOptionTdaApplyFilter) == 1;
        IQuoteSettings* settings = GetQuoteSettings();
        for (const CIntradayBackfillBar& bar : *bars) {
            if (filterSession && settings && settings->IsOutsideTradingHours(bar.time)) continue;
            array.AddTick(bar.time, bar.bid, bar.ask, static_cast<long>(bar.bidSize),
                          static_cast<long>(bar.askSize), bar.price, static_cast<long>(bar.size),
                          bar.cumulativeVolume, bar.barVolume, bar.change, bar.open, bar.high, bar.low,
                          bar.close);
        }
        array.busy.store(false, std::memory_order_release);
    }
    NoteQuoteChange();
    NotifyAttachedViews();
    intradayBackfillPending.store(0);
}

void CQuote2::RequestHistoryBackfill() {
    BYTE expected = 0;
    if (!historyRequested_.compare_exchange_strong(expected, 1)) return;
    if (historyBackfillPosted_.load() != 0 ||
        !(sourceId_ == 7 || sourceId_ == 8 || sourceId_ == 9 || sourceId_ == 11 || sourceId_ == 22)) {
        return;
    }
    historyBackfillPosted_.store(1);
    historyBackfillPending.store(1);
    ::PostThreadMessage(streamThreadId.load(), kMsgHistoryBackfill, 0, 0);
}

void CQuote2::OpenIntradayManager() {
    if (intradayManager_.load()) return;
    int historicalId = sourceId_ == 22 ? 13 : sourceId_ == 11 ? 14 : sourceId_;
    IQuoteSettings* settings = GetQuoteSettings();
    if (!settings) return;
    int id = settings->GetHistoricSources().GetSourceId(QuoteSourceName(historicalId));
    if (id < 0) return;
    intradayManager_.store(FindIntradayHistory(id, symbol_));
}

void CQuote2::StoreIntradayHistory(CIntradayHistoryRetrieval* retrieval) {
    if (!retrieval) {
        historyBackfillPending.store(0);
        return;
    }
    OpenIntradayManager();
    if (!retrieval->days.empty()) {
        std::unique_ptr<IIntradayDayBlock> newest = std::move(retrieval->days.back());
        retrieval->days.clear();
        if (newest && newest->FirstUsedSlot() != -1) {
            if (newest->UsedCount() < newest->Capacity() || newest->FirstUsedSlot() > 0) {
                newest = newest->CompactCopy();
            }
            if (IQuoteIntradayHistory* manager = intradayManager_.load(); manager && newest) {
                manager->AddDay(std::move(newest));
            }
        }
        NoteQuoteChange();
    }
    historyBackfillPending.store(0);
}

void CQuote2::RecordExtraHistory(double price, double bid, double ask) {
    if (!hasExtraHistory_.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(lock_);
    auto feed = [](double value, std::unique_ptr<CQuote2ExtraHistory>& fallback,
                   std::map<long, std::unique_ptr<CQuote2ExtraHistory>>& byThreshold) {
        if (value == 0) return;
        if (fallback) fallback->AddValue(value);
        for (auto& [threshold, history] : byThreshold) history->AddValue(value);
    };
    feed(price, defaultPrice_, priceByThreshold_);
    feed(bid, defaultBid_, bidByThreshold_);
    feed(ask, defaultAsk_, askByThreshold_);
}

CQuote2ExtraHistory& CQuote2::ExtraHistoryFor(int fieldId, long threshold) {
    const bool bid = fieldId == 372 || fieldId == 375;
    const bool ask = fieldId == 373 || fieldId == 376;
    std::unique_ptr<CQuote2ExtraHistory>& fallback = bid ? defaultBid_ : ask ? defaultAsk_ : defaultPrice_;
    auto& byThreshold = bid ? bidByThreshold_ : ask ? askByThreshold_ : priceByThreshold_;
    std::unique_ptr<CQuote2ExtraHistory>& history = threshold == 0 ? fallback : byThreshold[threshold];
    if (!history) history = std::make_unique<CQuote2ExtraHistory>(static_cast<int>(threshold));
    hasExtraHistory_.store(true, std::memory_order_release);
    return *history;
}

void CQuote2::AnswerExtraHistory(CRequestArray& request, int row) {
    const LONG id = request.GetFieldId(row);
    if (id < 371 || id > 376) return;
    const long threshold = std::labs(static_cast<long>(request.GetCellInt(row, 3)));
    std::lock_guard<std::mutex> guard(lock_);
    ExtraHistoryFor(id, threshold).FillRow(request, row);
}

void CQuote2::DestroyExtraHistory() {
    std::lock_guard<std::mutex> guard(lock_);
    defaultPrice_.reset();
    defaultBid_.reset();
    defaultAsk_.reset();
    priceByThreshold_.clear();
    bidByThreshold_.clear();
    askByThreshold_.clear();
    hasExtraHistory_.store(false, std::memory_order_release);
}
