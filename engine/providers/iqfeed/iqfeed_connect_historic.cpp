#include "engine/providers/iqfeed/iqfeed_connect_historic.h"

#include <algorithm>

#include "engine/model/bars/historic_symbol_state.h"
#include "engine/providers/iqfeed/iqfeed_client.h"
#include "engine/providers/iqfeed/iqfeed_history_record.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"
#include "platform/win/clock.h"

namespace {

constexpr std::int32_t kOptionMaxPoints = 30;         // INTRARECORDS
constexpr std::int32_t kOptionIntervalMinutes = 29;   // INTRAFREQUENCY
constexpr std::int32_t kOptionIntervalSeconds = 189;  // INTRAFREQUENCYSECONDS
constexpr std::int32_t kOptionSecondsMode = 190;      // INTRAMINORSEC
constexpr std::int32_t kOptionLimitBackfill = 108;    // IQFEEDBACKFILLLIMIT
constexpr std::int32_t kOptionBackfillStart = 109;    // IQFEEDBACKFILLSTART
constexpr std::int32_t kOptionBackfillEnd = 110;      // IQFEEDBACKFILLEND
constexpr std::int32_t kOptionIntradayDays = 302;     // HINTRA_IQFEED_DAYS
constexpr const wchar_t* kProtocol = L"S,SET PROTOCOL,6.2\r\n";

std::int32_t Today() { return static_cast<std::int32_t>(jov::Clock::OleNow()); }

// Calendar days that hold the given number of trading days.
std::int32_t PaddedDays(std::int32_t days) { return days + 2 * (days / 5) + 5; }

bool StartsWith(const char* bytes, int position, int count, const char* prefix) {
    for (int i = 0; prefix[i]; ++i)
        if (position + i >= count || bytes[position + i] != prefix[i]) return false;
    return true;
}

}  // namespace

CIQFeedConnectHistoric::CIQFeedConnectHistoric() = default;
CIQFeedConnectHistoric::~CIQFeedConnectHistoric() = default;

bool CIQFeedConnectHistoric::Connect() { return OpenSession(L"IQFeed IntradayData", GetIQFeedLookupPort()); }

void CIQFeedConnectHistoric::NewBarSet(const CString& symbol, std::int32_t kind, std::int32_t sourceId) {
    bars_ = std::make_unique<CHistoricBarSet>();
    bars_->symbol = symbol;
    bars_->Kind = kind;
    bars_->RequestedStart = 0;
    bars_->sourceId = sourceId;
    kind_ = kind;
}

std::int32_t CIQFeedConnectHistoric::IntervalSecondsOf(std::int32_t kind) const {
    if (kind == kIntradayDownload) return downloadInMinutes_ ? downloadInterval_ * 60 : downloadInterval_;
    return IQFeedLongSetting(kOptionSecondsMode) == 1 ? IQFeedLongSetting(kOptionIntervalSeconds)
                                                      : IQFeedLongSetting(kOptionIntervalMinutes) * 60;
}

CString CIQFeedConnectHistoric::FilterTime(std::int32_t optionId) const {
    if (IQFeedLongSetting(kOptionLimitBackfill) != 1) return CString();
    const CGlobalOptions* options = GetGlobalOptions();
    const CString text = options ? options->GetStringOption(optionId) : CString();
    return text.GetLength() == 6 ? text : CString();
}

void CIQFeedConnectHistoric::RequestStreamBackfill(CQuote2* quote) {
    RequestQuoteBackfill(quote, kStreamBackfill, L"Request Intraday Backfill: ", quote->backfillInFlight,
                         IntervalSecondsOf(kStreamBackfill) >= 1 ? kIQFeedIntervalRecord : kIQFeedTickRecord,
                         -1);
}

void CIQFeedConnectHistoric::RequestIntradayBackfill(CQuote2* quote) {
    RequestQuoteBackfill(quote, kDayBackfill, L"Request HIntraday Backfill: ", quote->historyInFlight,
                         kIQFeedIntervalRecord, 1);
}

void CIQFeedConnectHistoric::RequestQuoteBackfill(CQuote2* quote, std::int32_t kind, const wchar_t* logText,
                                                  std::atomic<BYTE>& inFlight, std::int32_t format,
                                                  std::int32_t count) {
    logId = kIQFeedStatusLog;
    quote_ = quote;
    NewBarSet(quote->GetSymbol(), kind, kIQFeedStatusLog);
    Log(logText + quote->GetSymbol());
    inFlight.store(1);
    barFormat_ = format;
    Send(quote->GetSymbol(), FormatHistoryRequest(kind, quote->GetSymbol(), count));
}

void CIQFeedConnectHistoric::RequestIntradayDownload(const CString& symbol, std::int32_t interval,
                                                     bool inMinutes) {
    logId = kIQFeedStatusLog;
    downloadInterval_ = interval;
    downloadInMinutes_ = inMinutes;
    NewBarSet(symbol, kIntradayDownload, kIQFeedHistoryLog);
    barFormat_ = IntervalSecondsOf(kind_) >= 1 ? kIQFeedIntervalRecord : kIQFeedTickRecord;
    Send(symbol, FormatHistoryRequest(kIntradayDownload, symbol, 1000));
}

void CIQFeedConnectHistoric::RequestHistory(const HistoricSymbolState& state) {
    logId = kIQFeedHistoryLog;
    HistoricSymbolState plan;
    CopyHistoricSymbolState(plan, &state);
    std::int32_t from = 0, to = 0;
    CString trace;
    PlanHistoricDateRange(plan, from, to, trace);
    const std::int32_t today = Today();
    if (from == 0) from = today - 1;
    std::int32_t span = today - from;
    NewBarSet(state.symbol, state.period, kIQFeedHistoryLog);
    bars_->RequestedSpan = span;
    bars_->ReloadAll = state.reset;
    barFormat_ = kIQFeedDailyBarRecord;
    std::int32_t margin = 5;
    if (state.period == L'I') {
        barFormat_ = kIQFeedIntervalRecord;
        quarterFiles_ = std::make_unique<CIQFeedQuarterFiles>(state.symbol);
        if (IsSafeIQFeedSymbol(state.symbol)) {
            quarterFiles_->Find(state.lastStoredDate);
            quarterFiles_->Read(*bars_);
        }
        if (state.lastStoredDate > 0) {
            const std::int32_t gap = std::min(today - state.lastStoredDate, span);
            span = gap + 1;
            margin = gap >= 5 ? 5 : 0;
        }
    }
    const std::int32_t count = margin + span;
    bars_->FetchCount = count;
    Send(state.symbol, FormatHistoryRequest(state.period, state.symbol, count));
}

CString CIQFeedConnectHistoric::FormatHistoryRequest(std::int32_t kind, const CString& symbol,
                                                     std::int32_t count) const {
    CString command;
    const std::int32_t interval = IntervalSecondsOf(kind);
    const CString begin = FilterTime(kOptionBackfillStart);
    const CString end = FilterTime(kOptionBackfillEnd);
    switch (kind) {
        case kStreamBackfill:
            if (interval >= 1)
                command.Format(L"%s%s,%d,300,%d,%s,%s,1,B,%d\r\n", L"HID,", symbol.GetString(), interval,
                               IQFeedLongSetting(kOptionMaxPoints), begin.GetString(), end.GetString(), 3000);
            else
                command.Format(L"%s%s,300,%d,%s,%s,1,A,%d\r\n", L"HTD,", symbol.GetString(),
                               IQFeedLongSetting(kOptionMaxPoints), begin.GetString(), end.GetString(), 3000);
            break;
        case kIntradayDownload:
            if (interval >= 1)
                command.Format(L"%s%s,%d,300,1000,%s,%s,1,B,%d\r\n", L"HID,", symbol.GetString(), interval,
                               begin.GetString(), end.GetString(), 2000);
            else
                command.Format(L"%s%s,300,3000,%s,%s,1,A,%d\r\n", L"HTD,", symbol.GetString(),
                               begin.GetString(), end.GetString(), 2000);
            break;
        case kDayBackfill:
            command.Format(L"%s%s,60,%d,,,,1,C\r\n", L"HID,", symbol.GetString(), 1);
            break;
        case L'I': {
            const std::int32_t setting = IQFeedLongSetting(kOptionIntradayDays);
            const std::int32_t padded = setting > 0 ? PaddedDays(setting) : 0;
            std::int32_t days = padded;
            if (bars_ && !bars_->DaySeries().empty()) {
                days = Today() - bars_->DaySeries().back()->day;
                if (days < 5) days = std::max(days, std::min(count, 5));
                if (setting > 0) days = std::min(days, padded);
            }
            command.Format(L"%s%s,60,%d,,,,1,C\r\n", L"HID,", symbol.GetString(), days);
            break;
        }
        case L'W':
            command.Format(L"%s%s,%d,1,C,2000\r\n", L"HWX,", symbol.GetString(), count / 7 + 4);
            break;
        case L'M':
            command.Format(L"%s%s,%d,1,C,2000\r\n", L"HMX,", symbol.GetString(), count / 30 + 4);
            break;
        default:
            command.Format(L"%s%s,%d,1,C,2000\r\n", L"HDX,", symbol.GetString(), count);
            break;
    }
    return kProtocol + command;
}

void CIQFeedConnectHistoric::Send(const CString& symbol, const CString& command) {
    if (!IsSafeIQFeedSymbol(symbol)) {
        // A comma or line break would end the command and start another one at the client.
        bars_->InvalidSymbol = true;
        Log(L"Error: Invalid symbol");
        Finish();
        return;
    }
    if (!SendCommand(command)) {
        bars_->ConnectionFailed = true;
        Finish();
    }
}

void CIQFeedConnectHistoric::Finish() { MarkFinished(); }

void CIQFeedConnectHistoric::OnComplete() {
    const bool transferEnded = TransferEnded();
    if (m_nConnectionState != kOpenStateFinished) m_nConnectionState = kOpenStateReceiving;
    CjovCurlSingle::OnComplete();
    if (TakeError()) {
        if (IsPeerUnreachable())
            ReportError(logId);
        else
            Log(m_strError);
        if (bars_) bars_->ConnectionFailed = true;
        Finish();
        return;
    }
    PostTrayStatus();
    if (!bars_) return;
    ParseResponseLines([this](const char* bytes, int& position, int count) {
        while (position < count && (bytes[position] == '\r' || bytes[position] == '\n')) ++position;
        for (const char* id : {"A,", "B,", "C,"})
            if (StartsWith(bytes, position, count, id)) position += 2;
        if (position >= count) return LineOutcome::kStop;
        switch (bytes[position]) {
            case '!': {
                if (!ReadIQFeedField(bytes, position, count)) return LineOutcome::kStop;
                if (!FieldIs(L"!ENDMSG!")) return LineOutcome::kStop;
                if (!FieldEndedLine() && !SkipLine(bytes, position, count)) return LineOutcome::kStop;
                if (position < count) {
                    CString line;
                    line.Format(L"%s: Exception Handled (%d)", bars_->symbol.GetString(), count - position);
                    Log(line);
                }
                if (!IsFinished()) {
                    bars_->EvaluateGap();
                    Finish();
                    if (kind_ == L'I' && quarterFiles_) quarterFiles_->Write(*bars_);
                }
                return LineOutcome::kConsumed;
            }
            case 'E':
                return CheckErrorLine(bytes, position, count) ? LineOutcome::kConsumed : LineOutcome::kStop;
            case 'S': {
                if (!ReadIQFeedField(bytes, position, count)) return LineOutcome::kStop;
                if (!FieldEndedLine() && !SkipLine(bytes, position, count)) return LineOutcome::kStop;
                return LineOutcome::kConsumed;
            }
            default: {
                std::unique_ptr<CHistoricBar> bar =
                    ParseIQFeedHistoryLine(bytes, position, count, barFormat_);
                if (!bar || bar->incomplete) return LineOutcome::kStop;
                bar->AlignDateToPeriod(bars_->Kind);
                bars_->AddBar(std::move(bar));
                return LineOutcome::kConsumed;
            }
        }
    });
    // The client closed the reply before its end marker: the request has to be made again.
    if (transferEnded && !IsFinished()) {
        bars_->ConnectionFailed = true;
        Finish();
    }
}

bool CIQFeedConnectHistoric::CheckErrorLine(const char* bytes, int& position, int count) {
    int at = position;
    if (!ReadIQFeedField(bytes, at, count)) return false;  // "E"
    CString text;
    if (!FieldEndedLine()) {
        if (!ReadIQFeedField(bytes, at, count)) return false;
        text = Field();
    }
    if (!FieldEndedLine() && !SkipLine(bytes, at, count)) return false;
    if (text == L"!SYNTAX_ERROR!") {
        ++syntaxErrors_;
    } else if (text == L"Invalid symbol.") {
        if (bars_) bars_->InvalidSymbol = true;
    } else if (text == L"Unauthorized user ID." || text == L"Symbol Not Authorized") {
        Log(L"Error: Symbol Not Authorized");
        if (bars_) bars_->InvalidSymbol = true;
    } else if (text == L"Could not connect" || text == L"Too many simultaneous history requests.") {
        Log(text);
        if (bars_) bars_->ConnectionFailed = true;
    } else if (text == L"!NO_DATA!") {
        Log(text);
        if (bars_) bars_->InvalidSymbol = true;
    } else if (text == L"Socket Error: 10038 (WSAENOTSOCK).") {
        Log(L"Error: " + text);
        if (bars_) bars_->InvalidSymbol = true;
    } else {
        Log(L"Error: " + text);
        if (bars_) bars_->ConnectionFailed = true;
    }
    position = at;
    return true;
}
