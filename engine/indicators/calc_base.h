#pragma once
// The base of every indicator calculator: fed the bars of one symbol and period in one pass
// (Begin, AddBar per bar oldest first, Finish), it keeps one row of outputs per bar and answers
// an output by date, by position back from the newest bar or, for most classes, from a live
// quote as if the quote were the next bar.

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/indicators/calc_bar_series.h"
#include "engine/indicators/calc_base_data.h"
#include "platform/win/cstring.h"

class CCalcStateStore;
class CDateIndex;
class CRequestArray;

// Statuses of GetValue and GetLiveValue.
inline constexpr std::int32_t CALC_OK = 0;
inline constexpr std::int32_t CALC_BAD_REQUEST = 3;
inline constexpr std::int32_t CALC_NO_QUOTE = 5;
inline constexpr std::int32_t CALC_NO_VALUE = 206;
inline constexpr std::int32_t CALC_PENDING = 207;

// What SelectInput takes of a bar (the parameter p4); any other code is the close.
enum CalcInputCode : std::int32_t {
    INPUT_CLOSE = 0,
    INPUT_OPEN = 1,
    INPUT_LOW = 2,
    INPUT_HIGH = 3,
    INPUT_TYPICAL = 4,
    INPUT_AVERAGE = 5,
    INPUT_CHANGE_PCT = 6,
    INPUT_RANGE = 7,
    INPUT_TRUE_RANGE = 8,
    INPUT_ATR_PCT = 9,
    INPUT_CLOSE_OPEN = 10,
    INPUT_CLOSE_OPEN_PCT = 11,
    INPUT_HIGH_OPEN = 12,
    INPUT_HIGH_OPEN_PCT = 13,
    INPUT_LOW_OPEN = 14,
    INPUT_LOW_OPEN_PCT = 15,
    INPUT_CLOSE_LOW = 16,
    INPUT_CLOSE_LOW_PCT = 17,
    INPUT_CLOSE_HIGH = 18,
    INPUT_CLOSE_HIGH_PCT = 19,
    INPUT_VOLUME = 20,
    INPUT_OBV = 21,
    INPUT_CLOSE_VOLUME = 22,
};

// The mean of high, low and close; 0 unless all three are above 0.
inline double TypicalPrice(double high, double low, double close) {
    return high > 0.0 && low > 0.0 && close > 0.0 ? (high + low + close) / 3.0 : 0.0;
}

// Quote fields of the live quote request.
inline constexpr std::int32_t kQuoteLast = 100;
inline constexpr std::int32_t kQuoteOpen = 102;
inline constexpr std::int32_t kQuoteHigh = 103;
inline constexpr std::int32_t kQuoteLow = 104;
inline constexpr std::int32_t kQuoteVolume = 105;

// The numbers of a request: p0..p3 as the class reads them, p4 the input code, and the id of the
// registry's parameter set (-1 when the block does not come from the registry).
struct CCalcParamBlock {
    std::int32_t p0 = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    std::int32_t id = -1;
};

// The block of an inner calculator that takes a period only.
inline CCalcParamBlock PeriodBlock(std::int32_t n) { return CCalcParamBlock{n, 0, 0, 0, 0, -1}; }

// The ids of one output column: the intraday-indicator id and the daily id (0 where the output
// has none). Weekly, monthly and historical-intraday ids follow from them.
struct CCalcOutputIds {
    std::int32_t intradayId;
    std::int32_t dailyId;
};

enum jov2scoreevent : std::int32_t { JOV2_SCORE_NONE = 0 };

// Sends a live quote request (code 1001) and returns when its answer is in the array. The
// default hands it to the engine's request entry on the options object.
using CCalcQuoteRouter = std::function<void(CRequestArray&)>;
void SetCalcQuoteRouter(CCalcQuoteRouter router);

class CCalcBase {
  public:
    struct longlongRequest {
        std::int32_t fieldId;
        std::int32_t when;
    };

    // The answer of a live quote request: a status and the asked fields' values in asking order.
    struct LiveQuote {
        std::int32_t status = CALC_NO_QUOTE;
        double values[5] = {0, 0, 0, 0, 0};
        double operator[](size_t i) const { return values[i]; }
    };

    CCalcBase(std::int32_t typeId, const CCalcParamBlock& block);
    virtual ~CCalcBase();
    CCalcBase(const CCalcBase&) = delete;
    CCalcBase& operator=(const CCalcBase&) = delete;

    virtual void AddBar(double open, double close, double high, double low, double volume,
                        std::int32_t date) = 0;
    // AddBar for every bar of the run, oldest first. The base calls AddBar bar by bar; a class
    // whose bars are added often in long runs adds them with its own AddBar called directly.
    virtual void AddBars(const CCalcBarSeries& bars);
    virtual void Begin(bool saveState);
    virtual void Finish();
    // when > 1000 a date key; when < 0 the position -when - 1 back from the newest bar; 0 live.
    // value is written only with CALC_OK.
    virtual std::int32_t GetValue(std::int32_t fieldId, std::int32_t when, double& value);
    virtual std::int32_t GetLiveValue(std::int32_t fieldId, double& value);
    virtual void PushScore();
    // The 1-based column of the stored row holding the field's output; 0 when it is no output.
    virtual std::int32_t OutputColumn(std::int32_t fieldId) const;

    void SetLiveSymbol(const CString& symbol, std::int32_t source);
    // The input of a bar by inputCode; keeps the true-range window and the on-balance volume.
    // The close, the input of nearly every calculator, is taken without leaving the bar's code.
    double SelectInput(double open, double close, double high, double low, double volume) {
        if (inputCode == INPUT_CLOSE) [[likely]]
            return close;
        return SelectCodedInput(open, close, high, low, volume);
    }

    // Least squares over a moving window (newest point numbered 0); returns the slope per bar.
    static double RegressionWindowStep(double x, std::int32_t n, std::list<double>& window,
                                       double& projection);
    static double RegressionProjection(std::int32_t n, double sumY, double sumXY, double& projection,
                                       bool addExtra, double extra);

    std::int32_t TypeId() const { return typeId; }
    std::int32_t FieldId() const { return fieldId; }
    std::int32_t BarCount() const { return barCount; }
    std::int32_t OutputCount() const { return outputCount; }
    // The current value of an output column (1-based) after the last bar fed; the reference
    // stays valid, and follows the bars, while the calculator lives.
    const double& Output(std::int32_t column) const { return *outputs[column - 1]; }
    std::int32_t StateKey() const { return stateKey; }
    bool IsDeferred() const { return deferred.load(std::memory_order_acquire); }
    bool IsLiveMode() const { return liveMode; }
    const CString& LiveSymbol() const { return liveSymbol; }
    std::int32_t LiveSource() const { return liveSource; }
    CDateIndex* GetDateIndex() const { return dateIndex; }
    const CCalcBaseData* State() const { return state.get(); }
    std::vector<longlongRequest> PendingRequests() const;
    // The parameter block the calculator was made with (its id is not kept).
    CCalcParamBlock Params() const { return {p0, p1, p2, p3, inputCode, -1}; }

    // Set by the factory of the per-symbol sets.
    void AttachToSet(CCalcStateStore* store, CDateIndex* index, std::int32_t key, std::int32_t field);
    void SetDateIndex(CDateIndex* index) { dateIndex = index; }
    // Date keys carry the time of day (day number x 10000 + hhmm): stored intraday bars.
    void SetIntradayKeys() { intradayKeys = true; }
    // Makes room for the rows of a pass of about that many bars.
    void ReserveRows(std::int32_t bars) {
        if (state) state->Reserve(bars);
    }
    void SetDeferred() {
        deferred.store(true, std::memory_order_release);
        saveState = true;
    }

  protected:
    // The output ids in column order; the base's OutputColumn and live answers read them.
    virtual std::span<const CCalcOutputIds> OutputIds() const = 0;
    // The column of a daily id only: the one family that live values answer.
    std::int32_t DailyOutputColumn(std::int32_t fieldId) const;
    // Answers a live value for a daily id from the computed columns; CALC_OK without a value for
    // any other id.
    std::int32_t AnswerLive(std::int32_t fieldId, std::initializer_list<double> columns, double& value) const;
    // The input a live bar after the stored ones would give; the running inputs stay as they are.
    double LiveInput(double open, double close, double high, double low, double volume);
    // The input of the live bar (last price, high, low and open; no volume) in x, with CALC_OK,
    // or the status of the quote request that brought no quote.
    std::int32_t LiveBarInput(double& x);
    // The live quote request with the fields in the order given.
    LiveQuote RequestLiveQuote(std::initializer_list<std::int32_t> fields) const;

    // AddBars of a class: its own AddBar for every bar, called without the virtual dispatch so
    // that the class's per-bar work is compiled into one loop.
    template <typename Calculator>
    static void AddEachBar(Calculator& calculator, const CCalcBarSeries& bars) {
        // A copy of its own, which the stores of the bars cannot be taken to change.
        const CCalcBarSeries run = bars;
        // Room for the run's rows first, so that no row of the loop grows the array.
        if (calculator.saveState && calculator.state)
            calculator.state->Reserve(calculator.state->RowCount() + run.count);
        for (std::int32_t i = 0; i < run.count; ++i)
            calculator.Calculator::AddBar(run.open[i], run.close[i], run.high[i], run.low[i], run.volume[i],
                                          run.dates[i]);
    }

    // The frame of a run whose rows a class writes itself, from running values it keeps at hand
    // over the run: OpenRun appends the run's rows, `width` values each (null when the pass
    // stores none), and CloseRun leaves the frame as AddBar would after the run's last bar.
    double* OpenRun(std::int32_t count) { return saveState && state ? state->AppendRows(count) : nullptr; }
    // Whether the rows of the pass, if it stores any, are `width` values wide.
    bool RowsAreOfWidth(std::int32_t width) const { return !saveState || !state || state->Width() == width; }
    void CloseRun(const CCalcBarSeries& bars) {
        if (bars.count <= 0) return;
        if (barCount == 0) firstDate = bars.dates[0];
        barCount += bars.count;
        prevClose = bars.close[bars.count - 1];
    }

    // The common frame of AddBar: StartBar first; EndBar after the outputs are set records the
    // first date and the close, and appends the row when the pass stores rows.
    void StartBar() { ++barCount; }
    void EndBar(double close, std::int32_t date) {
        if (barCount == 1) firstDate = date;
        prevClose = close;
        if (saveState && state) StoreOutputs();
    }
    // EndBar of a class that hands its outputs over as they are, in column order: the row is
    // written from them in place of a copy through the output pointers.
    template <typename... Values>
    void EndBar(double close, std::int32_t date, Values... values) {
        if (barCount == 1) firstDate = date;
        prevClose = close;
        if (saveState && state) state->AppendValues(values...);
    }
    // Appends the current outputs as the bar's row (inline: it runs for every bar).
    void StoreOutputs() { state->AppendRowOf(outputs); }
    // SelectInput for every code but the close.
    double SelectCodedInput(double open, double close, double high, double low, double volume);
    // The state to read rows from during GetValue (from the store when there is one).
    std::shared_ptr<const CCalcBaseData> ReadableState();

    CCalcStateStore* stateStore = nullptr;
    std::int32_t typeId;
    std::int32_t fieldId = 0;
    std::int32_t p0, p1, p2, inputCode, p3;
    std::int32_t barCount = 0;
    double prevClose = 0.0;
    std::int32_t firstDate = 0;
    const double* outputs[8] = {};
    std::int32_t outputCount = 0;
    bool noStore = false;
    // The rows of the pass: shared with the store's cache when there is a store.
    std::shared_ptr<CCalcBaseData> state;
    bool liveMode = false;
    std::int32_t liveSource = 0;
    CString liveSymbol;
    bool intradayKeys = false;
    // Requests read it on their own threads while the historical thread computes: cleared last,
    // once the rows are complete.
    std::atomic<bool> deferred{false};
    double trWindowLength = 0.0;
    std::list<double> trWindow;
    double trWindowSum = 0.0;
    double obvTotal = 0.0;
    std::int32_t stateKey = 0;
    bool liveRequested = false;
    bool saveState = false;
    CDateIndex* dateIndex = nullptr;
    std::vector<longlongRequest> pendingRequests;
    mutable std::mutex pendingLock_;
    double score = -999.0;
    jov2scoreevent scoreEvent = JOV2_SCORE_NONE;
    std::list<double> scoreHistory;
    std::list<jov2scoreevent> scoreEvents;
};

// Feeds an inner calculator one value of its owner's series as the close of a bar.
inline void FeedValue(CCalcBase& inner, double x, std::int32_t date, double volume = 0.0) {
    inner.AddBar(0.0, x, 0.0, 0.0, volume, date);
}

// The column of a field id in an output table: the intraday-indicator id, the daily id, the
// weekly (daily + 10000), the monthly (daily + 20000) and the historical-intraday id
// (intraday-indicator id + 84000) all name the same column; 0 for any other id.
std::int32_t OutputColumnOf(std::int32_t fieldId, std::span<const CCalcOutputIds> ids);
