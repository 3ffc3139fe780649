#include "engine/indicators/calc_base.h"

#include <cmath>
#include <mutex>

#include "common/client/request_array.h"
#include "engine/database/date_index.h"
#include "engine/indicators/calc_options.h"
#include "engine/indicators/calc_state_store.h"
#include "engine/settings/global_options.h"
#include "platform/win/clock.h"

namespace {

constexpr std::int32_t kLiveQuoteRequestCode = 1001;
// Keys of 1000 or less are never dates: they ask by position or for the live value.
constexpr std::int32_t kLastNonDateKey = 1000;

std::mutex gRouterLock;
CCalcQuoteRouter gRouter;

void RouteToEngine(CRequestArray& request) {
    if (CGlobalOptions* options = GetGlobalOptions()) options->RouteRequest(&request);
}

bool Positive(double x) { return x > 0.0; }

}  // namespace

void SetCalcQuoteRouter(CCalcQuoteRouter router) {
    std::lock_guard<std::mutex> lock(gRouterLock);
    gRouter = std::move(router);
}

std::int32_t OutputColumnOf(std::int32_t fieldId, std::span<const CCalcOutputIds> ids) {
    for (size_t i = 0; i < ids.size(); ++i) {
        const CCalcOutputIds& id = ids[i];
        const bool intraday =
            id.intradayId != 0 && (fieldId == id.intradayId || fieldId == id.intradayId + 84000);
        const bool daily = id.dailyId != 0 && (fieldId == id.dailyId || fieldId == id.dailyId + 10000 ||
                                               fieldId == id.dailyId + 20000);
        if (intraday || daily) return static_cast<std::int32_t>(i) + 1;
    }
    return 0;
}

CCalcBase::CCalcBase(std::int32_t type, const CCalcParamBlock& block)
    : typeId(type), p0(block.p0), p1(block.p1), p2(block.p2), inputCode(block.p4), p3(block.p3) {}

CCalcBase::~CCalcBase() = default;

void CCalcBase::AddBars(const CCalcBarSeries& bars) {
    for (std::int32_t i = 0; i < bars.count; ++i)
        AddBar(bars.open[i], bars.close[i], bars.high[i], bars.low[i], bars.volume[i], bars.dates[i]);
}

void CCalcBase::AttachToSet(CCalcStateStore* store, CDateIndex* index, std::int32_t key, std::int32_t field) {
    stateStore = noStore ? nullptr : store;
    dateIndex = index;
    stateKey = key;
    fieldId = field;
}

void CCalcBase::SetLiveSymbol(const CString& symbol, std::int32_t source) {
    liveMode = true;
    liveSymbol = symbol;
    liveSource = source;
}

void CCalcBase::Begin(bool save) {
    saveState = save;
    if (!saveState) return;
    state = stateStore ? stateStore->LoadState(stateKey, outputCount, true)
                       : std::make_shared<CCalcBaseData>(outputCount, jov::Clock::OleNow());
}

void CCalcBase::Finish() {
    if (!trWindow.empty() && static_cast<double>(trWindow.size()) == trWindowLength) {
        trWindowSum = 0.0;
        for (auto it = std::next(trWindow.begin()); it != trWindow.end(); ++it) trWindowSum += *it;
    }
    if (stateStore) {
        {
            std::lock_guard<std::mutex> lock(pendingLock_);
            pendingRequests.clear();
        }
        if (state) stateStore->SaveState(stateKey);
        // The rows belong to the store's cache from now on.
        state.reset();
    }
    deferred.store(false, std::memory_order_release);
}

std::vector<CCalcBase::longlongRequest> CCalcBase::PendingRequests() const {
    std::lock_guard<std::mutex> lock(pendingLock_);
    return pendingRequests;
}

std::shared_ptr<const CCalcBaseData> CCalcBase::ReadableState() {
    if (stateStore) return stateStore->LoadState(stateKey, outputCount, false);
    return state;
}

std::int32_t CCalcBase::GetValue(std::int32_t field, std::int32_t when, double& value) {
    if (IsDeferred()) {
        if (when != 0) {
            std::lock_guard<std::mutex> lock(pendingLock_);
            pendingRequests.push_back({field, when});
        } else if (liveMode && !liveRequested) {
            // One request while the pass is pending warms the quote up; its answer is not used.
            RequestLiveQuote({kQuoteLast});
            liveRequested = true;
        }
        return CALC_PENDING;
    }
    const std::int32_t column = OutputColumn(field);
    if (when == 0 && liveMode) return GetLiveValue(field, value);
    // Undated (when 0) without a live value: the newest bar.
    std::int32_t back = 0;
    if (when == 0) {
        if (barCount == 0) return CALC_NO_VALUE;
    } else if (when < 0) {
        back = ~when;
        if (back >= barCount) return CALC_NO_VALUE;
    } else if (when <= kLastNonDateKey) {
        return CALC_NO_VALUE;
    } else {
        const auto today = static_cast<std::int32_t>(std::floor(jov::Clock::OleNow()));
        const std::int32_t lastKey = intradayKeys ? today * 10000 + 9999 : today;
        if (barCount == 0 || when < firstDate || when > lastKey || !dateIndex) return CALC_NO_VALUE;
        back = dateIndex->FindDateIndex(when);
        if (back < 0) return CALC_NO_VALUE;
    }
    const std::shared_ptr<const CCalcBaseData> rows = ReadableState();
    if (!rows || column == 0 || column > rows->Width()) return CALC_NO_VALUE;
    const std::int32_t row = rows->RowCount() - 1 - back;
    // A position before the first stored bar has no value (it is not a success with nothing).
    if (row < 0) return CALC_NO_VALUE;
    const double result = rows->Value(row, column);
    // A value that is no number (a division by a zero average) is answered as none.
    if (!std::isfinite(result)) return CALC_NO_VALUE;
    value = result;
    return CALC_OK;
}

std::int32_t CCalcBase::GetLiveValue(std::int32_t, double&) { return CALC_BAD_REQUEST; }

void CCalcBase::PushScore() {
    scoreHistory.push_back(score);
    scoreEvents.push_back(scoreEvent);
}

std::int32_t CCalcBase::OutputColumn(std::int32_t field) const { return OutputColumnOf(field, OutputIds()); }

std::int32_t CCalcBase::DailyOutputColumn(std::int32_t field) const {
    const std::span<const CCalcOutputIds> ids = OutputIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i].dailyId != 0 && ids[i].dailyId == field) return static_cast<std::int32_t>(i) + 1;
    return 0;
}

std::int32_t CCalcBase::AnswerLive(std::int32_t field, std::initializer_list<double> columns,
                                   double& value) const {
    const std::int32_t column = DailyOutputColumn(field);
    if (column == 0 || column > static_cast<std::int32_t>(columns.size())) return CALC_OK;
    const double result = columns.begin()[column - 1];
    if (!std::isfinite(result)) return CALC_NO_VALUE;
    value = result;
    return CALC_OK;
}

CCalcBase::LiveQuote CCalcBase::RequestLiveQuote(std::initializer_list<std::int32_t> fields) const {
    LiveQuote quote;
    CRequestArray request;
    request.SetRowCount(static_cast<LONG>(fields.size()));
    CString symbol = liveSymbol;
    symbol.Trim(L" \t\r\n");
    symbol.MakeUpper();
    if (!request.CreateHeader(kLiveQuoteRequestCode, symbol, liveSource, 0)) return quote;
    for (const std::int32_t field : fields) request.AddRow(field, 0);
    // A request that nobody answers stays "no quote" rather than reading as prices of 0.
    request.SetAnswerShort(1, CALC_NO_QUOTE);
    CCalcQuoteRouter router;
    {
        std::lock_guard<std::mutex> lock(gRouterLock);
        router = gRouter;
    }
    if (router)
        router(request);
    else
        RouteToEngine(request);
    SHORT status = request.GetStatus();
    if (status == 0 && request.GetCellType(1, 1) == VT_I2)
        status = static_cast<SHORT>(request.GetCellInt(1, 1));
    // A quote that has no prices yet (busy, still pending, initialising) or cannot be had passes
    // its status on: its empty cells read as prices of 0 would answer a plainly wrong live value.
    if (status != CALC_OK) {
        quote.status = status;
        return quote;
    }
    quote.status = CALC_OK;
    for (size_t i = 0; i < fields.size() && i < 5; ++i)
        quote.values[i] = request.GetRowNumber(static_cast<LONG>(i + 1));
    return quote;
}

double CCalcBase::SelectCodedInput(double open, double close, double high, double low, double volume) {
    const auto percent = [](double part, double base) { return part / base * 100.0; };
    switch (inputCode) {
        case INPUT_OPEN:
            return open;
        case INPUT_LOW:
            return low;
        case INPUT_HIGH:
            return high;
        case INPUT_TYPICAL:
            return TypicalPrice(high, low, close);
        case INPUT_AVERAGE:
            return Positive(open) && Positive(high) && Positive(low) && Positive(close)
                       ? (open + high + low + close) * 0.25
                       : 0.0;
        case INPUT_CHANGE_PCT:
            return barCount > 1 && Positive(prevClose) && Positive(close)
                       ? percent(close - prevClose, prevClose)
                       : 0.0;
        case INPUT_RANGE:
            return Positive(high) && Positive(low) ? high - low : 0.0;
        case INPUT_TRUE_RANGE:
        case INPUT_ATR_PCT: {
            if (barCount == 1) {
                trWindowLength = static_cast<double>(CalcAtrPercentPeriods());
                trWindow.clear();
                return 0.0;
            }
            if (!(Positive(prevClose) && Positive(close) && Positive(high) && Positive(low))) return 0.0;
            const double range =
                std::max({std::fabs(prevClose - low), std::fabs(prevClose - high), std::fabs(high - low)});
            if (inputCode == INPUT_TRUE_RANGE || trWindowSum > 0.0) return range;
            trWindow.push_back(range);
            while (static_cast<double>(trWindow.size()) > trWindowLength) trWindow.pop_front();
            if (static_cast<double>(trWindow.size()) != trWindowLength) return 0.0;
            double sum = 0.0;
            for (const double x : trWindow) sum += x;
            return sum / trWindowLength / close * 100.0;
        }
        case INPUT_CLOSE_OPEN:
            return Positive(close) && Positive(open) ? close - open : 0.0;
        case INPUT_CLOSE_OPEN_PCT:
            return Positive(close) && Positive(open) ? percent(close - open, open) : 0.0;
        case INPUT_HIGH_OPEN:
            return Positive(high) && Positive(open) ? high - open : 0.0;
        case INPUT_HIGH_OPEN_PCT:
            return Positive(high) && Positive(open) ? percent(high - open, open) : 0.0;
        case INPUT_LOW_OPEN:
            return Positive(low) && Positive(open) ? low - open : 0.0;
        case INPUT_LOW_OPEN_PCT:
            return Positive(low) && Positive(open) ? percent(low - open, open) : 0.0;
        case INPUT_CLOSE_LOW:
            return Positive(low) && Positive(close) ? close - low : 0.0;
        case INPUT_CLOSE_LOW_PCT:
            return Positive(low) && Positive(close) ? percent(close - low, low) : 0.0;
        case INPUT_CLOSE_HIGH:
            return Positive(high) && Positive(close) ? close - high : 0.0;
        case INPUT_CLOSE_HIGH_PCT:
            return Positive(high) && Positive(close) ? percent(close - high, high) : 0.0;
        case INPUT_VOLUME:
            return volume;
        case INPUT_OBV:
            if (barCount > 1) {
                if (close > prevClose) obvTotal += volume;
                if (close < prevClose) obvTotal -= volume;
                return obvTotal;
            }
            return 0.0;
        case INPUT_CLOSE_VOLUME:
            return close * volume;
        default:
            return close;
    }
}

std::int32_t CCalcBase::LiveBarInput(double& x) {
    const LiveQuote quote = RequestLiveQuote({kQuoteLast, kQuoteHigh, kQuoteLow, kQuoteOpen});
    if (quote.status == CALC_OK) x = LiveInput(quote[3], quote[0], quote[1], quote[2], 0.0);
    return quote.status;
}

double CCalcBase::LiveInput(double open, double close, double high, double low, double volume) {
    const std::int32_t savedBarCount = barCount;
    const double savedObv = obvTotal, savedLength = trWindowLength;
    const std::list<double> savedWindow = trWindow;
    ++barCount;
    const double input = SelectInput(open, close, high, low, volume);
    barCount = savedBarCount;
    obvTotal = savedObv;
    trWindowLength = savedLength;
    trWindow = savedWindow;
    return input;
}

double CCalcBase::RegressionWindowStep(double x, std::int32_t n, std::list<double>& window,
                                       double& projection) {
    projection = 0.0;
    window.push_back(x);
    while (static_cast<std::int32_t>(window.size()) > n) window.pop_front();
    if (static_cast<std::int32_t>(window.size()) != n) return 0.0;
    double sumY = 0.0, sumXY = 0.0;
    std::int32_t number = n - 1;  // the oldest point
    for (const double y : window) {
        sumY += y;
        sumXY += number-- * y;
    }
    return RegressionProjection(n, sumY, sumXY, projection, false, 0.0);
}

double CCalcBase::RegressionProjection(std::int32_t n, double sumY, double sumXY, double& projection,
                                       bool addExtra, double extra) {
    if (addExtra) sumY += extra;
    const std::int64_t count = n;
    const std::int64_t twiceSx = count * (count - 1);
    const std::int64_t sxx = count * (count - 1) * (2 * count - 1) / 6;
    const double sx = static_cast<double>(twiceSx) * 0.5;
    const double d = sx * sx - static_cast<double>(count * sxx);
    const double slope = d != 0.0 ? (static_cast<double>(count) * sumXY - sx * sumY) / d : 0.0;
    projection = (sumY + static_cast<double>(count * (count + 1)) * 0.5 * slope) / static_cast<double>(count);
    return slope;
}
