#include "engine/providers/ib/ib_historic_request.h"
#include "engine/providers/ib/ib_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/date_helpers.h"
#include "engine/core/status_logs.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/quotes/quote2.h"
#include "engine/settings/global_options.h"
#include "platform/win/text_convert.h"

namespace {

constexpr int kOptionIntraFrequency = 29;        // INTRAFREQUENCY
constexpr int kOptionRegularHoursOnly = 68;      // IB_USERTHONLY
constexpr int kOptionFrequencySeconds = 189;     // INTRAFREQUENCYSECONDS
constexpr int kOptionMinorSeconds = 190;         // INTRAMINORSEC
constexpr int kOptionHistoryRegularHours = 243;  // IB_HISTRTHONLY
constexpr int kOptionIntradayDays = 304;         // HINTRA_IB_DAYS
constexpr int kOptionHistoryYears = 309;         // HISTORIC_IB_YEARS
constexpr int kIntradayJob = 7;
constexpr int kDayBackfillKind = 8;  // today's one-minute bars of a quote
constexpr int kStreamLog = 8;
constexpr int kHistoryLog = 1004;

std::string Utf8(const CString& text) {
    return jov::Utf8FromWide(std::wstring_view(text.GetString(), text.GetLength()));
}

}  // namespace

CIBBarRequest IBBacklogBars(int minorSeconds, int frequencySeconds, int m) {
    if (minorSeconds == 1) {
        const char* size = frequencySeconds == 15 ? "15 secs" : frequencySeconds == 30 ? "30 secs" : "1 secs";
        return {size, "2000 S", 0};
    }
    if (m <= 0) return {"1 secs", "2000 S", m};
    if (m == 1) return {"1 min", "86400 S", 1};
    if (m <= 4) return {"2 mins", "7 D", m};
    if (m <= 14) return {"5 mins", "10 D", m};
    if (m <= 29) return {"15 mins", "20 D", m};
    if (m <= 59) return {"30 mins", "34 D", m};
    return {"1 hour", "34 D", m};
}

CIBBarRequest IBHistoricBars(int periodKind, const CString& securityType, int years, int days) {
    const std::string yearsText = std::to_string(std::clamp(years, 1, 30)) + " Y";
    const bool option = securityType == L"OPT" || securityType == L"FOP";
    switch (periodKind) {
        case 1:
            return option ? CIBBarRequest{"1 hour", "2 Y", 0} : CIBBarRequest{"1 day", yearsText, 0};
        case 2:
            return {"1W", yearsText, 0};
        case 3:
            return {"1 month", yearsText, 0};
        case 7:
            return {"1 min", days <= 0 ? "1 Y" : std::to_string(days) + " D", 1};
        default:
            return {};
    }
}

int IBIntradayDayCount(double firstWantedDay, double now, int daysSetting, double newestCachedDay) {
    if (firstWantedDay > 0) return static_cast<int>(std::floor(now - firstWantedDay + 4));
    if (newestCachedDay > 0)
        return std::max(4, static_cast<int>(std::floor(now) - std::floor(newestCachedDay)));
    return std::max(0, daysSetting);
}

std::string IBPriceKind(const CString& t) {
    const bool trades =
        t == L"STK" || t == L"IND" || t == L"FUT" || t == L"OPT" || t == L"FOP" || t == L"FUND";
    return trades ? "TRADES" : "MIDPOINT";
}

CIBContract IBContractOf(const ContractTextParts& parts, const CString& securityType,
                         const CString& currency) {
    CIBContract contract;
    // Stocks and funds are named by their symbol, everything else by the exchange's local symbol.
    if (securityType == L"STK" || securityType == L"FUND")
        contract.symbol = Utf8(parts.Symbol);
    else
        contract.localSymbol = Utf8(parts.Symbol);
    contract.secType = Utf8(securityType);
    contract.exchange = Utf8(parts.Exchange);
    contract.primaryExchange = Utf8(parts.PrimaryExchange);
    contract.currency = Utf8(currency);
    return contract;
}

CIBHistoricRequest::CIBHistoricRequest() = default;

CIBHistoricRequest::~CIBHistoricRequest() = default;

void CIBHistoricRequest::FreeBars() {
    backlogBars.reset();
    dayBars.reset();
}

void CIBHistoricRequest::Send(const CQuote2& quote) {
    parts = SplitContractText(quote.GetSymbol());
    const CString securityType = quote.GetText(166);
    contract = IBContractOf(parts, securityType, quote.GetText(187));
    regularHours = IBLongOption(kOptionRegularHoursOnly);
    if (quote.historyBackfillPending.load()) {
        barSize = "1 min";
        duration = "2 D";
        barMinutes = 1;
        regularHours = 0;
        dayBars = std::make_unique<CHistoricBarSet>();
        dayBars->Kind = kDayBackfillKind;
        dayBars->sourceId = kHistoryLog;
        dayBars->symbol = quote.GetSymbol();
    } else {
        const CIBBarRequest bars =
            IBBacklogBars(IBLongOption(kOptionMinorSeconds), IBLongOption(kOptionFrequencySeconds),
                          IBLongOption(kOptionIntraFrequency));
        barSize = bars.barSize;
        duration = bars.duration;
        barMinutes = bars.barMinutes;
        backlogBars = std::make_unique<std::vector<CIntradayBackfillBar>>();
    }
    whatToShow = IBPriceKind(securityType);
    AddStatusLine(kStreamLog, L"Send Backlog Request " + quote.GetSymbol());
}

void CIBHistoricRequest::AddBacklogBar(double time, const CIBBar& bar) {
    if (dayBars) {
        auto historic = std::make_unique<CHistoricBar>();
        historic->Set(time, bar.open, bar.high, bar.low, bar.close, IBDecimalToDouble(bar.volume), bar.count,
                      IBDecimalToDouble(bar.wap));
        dayBars->AddBar(std::move(historic));
        return;
    }
    if (!backlogBars) return;
    CIntradayBackfillBar out;
    out.time = time;
    out.open = bar.open;
    out.high = bar.high;
    out.low = bar.low;
    out.close = out.price = bar.close;
    out.barVolume = out.size = IBDecimalToDouble(bar.volume);
    out.cumulativeVolume = (backlogBars->empty() ? 0 : backlogBars->back().cumulativeVolume) + out.barVolume;
    backlogBars->push_back(out);
}

void CIBHistoricRequest::SendHistoric(CHistoricRetrievalInfo& retrieval, int jobKind) {
    const CString& symbol = retrieval.requestState.symbol;
    parts = SplitContractText(symbol);
    contract = IBContractOf(parts, parts.SecType, parts.Currency);
    regularHours = IBLongOption(kOptionHistoryRegularHours);
    int days = 0;
    if (jobKind == kIntradayJob) {
        regularHours = 0;
        const double firstWantedDay = retrieval.requestState.earliestRequestedDate;
        quarterFiles.Load(symbol, firstWantedDay, retrieval);
        double newestCachedDay = 0;
        if (retrieval.barSet && !retrieval.barSet->DaySeries().empty())
            newestCachedDay = retrieval.barSet->DaySeries().back()->day;
        days = IBIntradayDayCount(firstWantedDay, GetLocalNow(), IBLongOption(kOptionIntradayDays),
                                  firstWantedDay > 0 ? 0 : newestCachedDay);
        if (retrieval.barSet) retrieval.barSet->RequestedSpan = days > 0 ? days : 365;
    }
    const CIBBarRequest bars =
        IBHistoricBars(jobKind, parts.SecType, IBLongOption(kOptionHistoryYears), days);
    barSize = bars.barSize;
    duration = bars.duration;
    barMinutes = bars.barMinutes;
    whatToShow = IBPriceKind(parts.SecType);
    AddStatusLine(kHistoryLog, L"Send Historic Request " + symbol);
}
