#include "engine/providers/fmp/fmp_request_catalog.h"

#include <cmath>
#include <iterator>

#include "engine/core/status_logs.h"
#include "engine/net/url_encode.h"
#include "engine/settings/global_options.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/single_lock.h"

namespace {

constexpr int kRealTimeLog = 18;      // FMP real-time source
constexpr int kHistoricalLog = 1037;  // FMP historical source
constexpr double kMinuteSeconds = 60;

struct KindRow {
    int number;  // 0: the entry has no number
    const wchar_t* key;
    const wchar_t* name;
    const wchar_t* pattern;
    int jsonFlag;
};

// Catalogue order matters to the users that take unnumbered entries by place.
constexpr KindRow kKindRows[] = {
    {10, L"SYMBOLS", L"Symbols", L"FMP_Symbols.json", 1},
    {15, L"SYMBOLSFS", L"Symbols", L"FMP_SymbolsFinancialStatements.json", 1},
    {11, L"SYMBOLSFULL0", L"SymbolsFull", L"FMP_SymbolsFull0.csv", 0},
    {12, L"SYMBOLSFULL1", L"SymbolsFull", L"FMP_SymbolsFull1.csv", 0},
    {13, L"SYMBOLSFULL2", L"SymbolsFull", L"FMP_SymbolsFull2.csv", 0},
    {14, L"SYMBOLSFULL3", L"SymbolsFull", L"FMP_SymbolsFull3.csv", 0},
    {16, L"SYMBOLSIndex", L"SymbolsIndex", L"FMP_SymbolsIndex.csv", 0},
    {17, L"SYMBOLSCrypto", L"SymbolsCrypto", L"FMP_SymbolsCrypto.csv", 0},
    {18, L"SYMBOLSForex", L"SymbolsForex", L"FMP_SymbolsForex.csv", 0},
    {19, L"SYMBOLSCommodities", L"SymbolsCommodities", L"FMP_SymbolsCommodities.csv", 0},
    {22, L"B_EARN", L"EarningsBulk", L"FMP_EarningsBulk%s.json", 1},
    {0, L"B_INST", L"InsiderTransactions", L"FMP_insiderTransactions%s.json", 1},
    {0, L"D_HIST", L"HistoricBulk", L"FMP_HistoricBulk%s.json", 1},
    {20, L"B_DIV", L"DividendsBulk", L"FMP_DividendsBulk%s.json", 1},
    {21, L"B_SPLITS", L"SplitsBulk", L"FMP_SplitsBulk%s.json", 1},
    {23, L"B_INSIDER", L"Insiders", L"FMP_Insiders%s.json", 1},
    {24, L"INSIDER", L"Insiders", L"FMP_Insiders_%s.json", 1},
    {0, L"", L"BalanceSheetQ", L"FMP_BalanceSheetQ_%s.json", 1},
    {0, L"", L"BalanceSheetY", L"FMP_BalanceSheetY_%s.json", 1},
    {0, L"", L"IncomeStatementQ", L"FMP_IncomeStatementQ_%s.json", 1},
    {0, L"", L"IncomeStatementY", L"FMP_IncomeStatementY_%s.json", 1},
    {0, L"", L"CashFlowQ", L"FMP_CashFlowQ_%s.json", 1},
    {0, L"", L"CashFlowY", L"FMP_CashFlowY_%s.json", 1},
    {0, L"", L"HistoricD", L"FMP_HistoricD_%s.csv", 0},
    {0, L"", L"HistoricW", L"FMP_HistoricW_%s.json", 1},
    {0, L"", L"HistoricM", L"FMP_HistoricM_%s.json", 1},
    {0, L"", L"Dividends", L"FMP_Dividends_%s.json", 1},
    {0, L"", L"MarketCap", L"FMP_MarketCap_%s.json", 1},
    {0, L"", L"Intraday", L"FMP_Intraday_%s.csv", 0},
    {0, L"", L"Splits", L"FMP_Splits_%s.json", 1},
    {25, L"", L"EstimatesQ", L"FMP_EstimatesQ_%s.json", 1},
    {26, L"", L"TargetSummary", L"FMP_TargetSummary_%s.json", 1},
    {27, L"", L"AnalystRatings", L"FMP_AnalystRatings_%s.json", 1},
    {30, L"", L"KeyMetrics", L"FMP_KeyMetricsTTM_%s.json", 1},
    {33, L"", L"Ratios", L"FMP_RatiosTTM_%s.json", 1},
    {42, L"", L"Company", L"FMP_Profile_%s.json", 1},
    {373, L"", L"Earnings", L"FMP_Earnings_%s.json", 1},
    {28, L"", L"KeyMetricsQ", L"FMP_KeyMetricsQ_%s.json", 1},
    {29, L"", L"KeyMetricsY", L"FMP_KeyMetricsY_%s.json", 1},
    {31, L"", L"RatiosQ", L"FMP_RatiosQ_%s.json", 1},
    {32, L"", L"RatiosY", L"FMP_RatiosY_%s.json", 1},
    {34, L"", L"GrowthBalanceSheetQ", L"FMP_GrowthBalanceSheetQ_%s.json", 1},
    {35, L"", L"GrowthBalanceSheetY", L"FMP_GrowthBalanceSheetY_%s.json", 1},
    {36, L"", L"GrowthIncomeStatementQ", L"FMP_GrowthIncomeStatementQ_%s.json", 1},
    {37, L"", L"GrowthIncomeStatementY", L"FMP_GrowthIncomeStatementY_%s.json", 1},
    {38, L"", L"GrowthCashFlowQ", L"FMP_GrowthCashFlowQ_%s.json", 1},
    {39, L"", L"GrowthCashFlowY", L"FMP_GrowthCashFlowY_%s.json", 1},
    {40, L"", L"GrowthFinancialsQ", L"FMP_GrowthFinancialsQ_%s.json", 1},
    {41, L"", L"GrowthFinancialsY", L"FMP_GrowthFinancialsY_%s.json", 1},
};

// Per-symbol kinds that each weigh 1 in the thread-count rule when their option is exactly 1.
constexpr int kPerSymbolKindOptions[] = {320, 459, 321, 349, 350, 351, 352, 353, 354, 356, 357, 358, 359, 360,
                                         361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372, 373};
constexpr int kOptionOneSymbolInsiders = 355;  // weighs 9: ten pages per symbol
constexpr int kOptionSubscriptionLevel = 348;

long LongOption(int id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : -1;
}

}  // namespace

int CFMPRequestCatalog::ThreadsForPlan(long level, int enabled) {
    if (level == 2) {
        if (enabled <= 1) return 10;
        if (enabled <= 4) return 9;
        if (enabled <= 9) return 7;
        if (enabled <= 19) return 5;
        return 4;
    }
    if (level == 3) {
        if (enabled <= 4) return 14;
        if (enabled <= 15) return 12;
        if (enabled <= 25) return 11;
        return 10;
    }
    return enabled <= 9 ? 2 : 1;
}

CString FormatFMPPageSuffix(const CFMPPagedRequest& request) {
    CString suffix;
    if (request.perSymbol)
        suffix.Format(L"%s_Page_%d", request.symbol.GetString(), static_cast<int>(request.page));
    else
        suffix.Format(L"_Page_%d", static_cast<int>(request.page));
    return suffix;
}

CString FormatFMPInsiderUrl(const CFMPPagedRequest& request, int kindNumber) {
    CString path;
    const int page = static_cast<int>(request.page);
    if (kindNumber == 23) {
        path.Format(L"api/v4/insider-trading?transactionType=P-Purchase,S-Sale&page=%d&apikey=", page);
    } else if (kindNumber == 24) {
        // The symbol is encoded and appended, never used as a format, so a "%" or "&" in it
        // cannot reshape the path.
        path = L"api/v4/insider-trading?transactionType=P-Purchase,S-Sale&symbol=";
        path += UrlEncodePathSegment(request.symbol);
        CString rest;
        rest.Format(L"&&page=%d&apikey=", page);
        path += rest;
    } else {
        return path;
    }
    path += L"%s";
    return path;
}

CFMPRequestCatalog::CFMPRequestCatalog() {
    kinds_.reserve(std::size(kKindRows));
    kindNumbers_.reserve(std::size(kKindRows));
    for (const KindRow& row : kKindRows) {
        kinds_.emplace_back(CDataRequestKind::kSourceFmp, CString(row.pattern), CString(row.name),
                            CString(row.key), row.jsonFlag);
        kindNumbers_.push_back(row.number);
    }
}

const CDataRequestKind* CFMPRequestCatalog::GetRequestKind(int kindNumber) const {
    if (kindNumber == 0) return nullptr;
    for (size_t i = 0; i < kindNumbers_.size(); ++i)
        if (kindNumbers_[i] == kindNumber) return &kinds_[i];
    return nullptr;
}

int CFMPRequestCatalog::CountEnabledFMPKinds() {
    int enabled = 0;
    for (int id : kPerSymbolKindOptions)
        if (LongOption(id) == 1) ++enabled;
    if (LongOption(kOptionOneSymbolInsiders) == 1) enabled += 9;
    return enabled;
}

int CFMPRequestCatalog::GetThreadCount(bool recompute) {
    if (!recompute) return threadCount_.load();
    const int count = ThreadsForPlan(LongOption(kOptionSubscriptionLevel), CountEnabledFMPKinds());
    threadCount_.store(count);
    return count;
}

void CFMPRequestCatalog::CountApiCall() {
    CSingleLock hold(&lock_, TRUE);
    // Whole seconds of the monotonic clock: a minute's window lasts a minute, whatever the wall
    // clock does meanwhile.
    const double now = std::floor(jov::MonotonicClock::Seconds() + 0.5);
    if (windowStart_ == 0) {
        windowStart_ = now;
        windowEnd_ = now + kMinuteSeconds;
        callsThisMinute_ += 1;
    } else if (now > windowEnd_) {
        windowStart_ = now;
        windowEnd_ = now + kMinuteSeconds;
        callsThisMinute_ = 1;
        limitNoted_ = false;
    } else {
        callsThisMinute_ += 1;
    }
    totalCalls_ += 1;
    if (totalCalls_ > nextReportMark_) {
        CString line;
        line.Format(
            L"************************************** Total Api calls: %0.0f (minute: %0.0f) (Exceed Count: "
            L"%d%s)",
            totalCalls_, callsThisMinute_, exceedCount_, reportSuffix_.GetString());
        AddStatusLine(kRealTimeLog, line);
        nextReportMark_ += 100;
    }
}

void CFMPRequestCatalog::NoteLimitReached() {
    CSingleLock hold(&lock_, TRUE);
    if (limitNoted_) return;
    CString line;
    line.Format(
        L"**************************************Limit Reach detected. FMP processsing paused. Total Api "
        L"Calls: "
        L"%0.0f (Exceed Count: %d%s)",
        totalCalls_, exceedCount_, reportSuffix_.GetString());
    AddStatusLine(kRealTimeLog, line);
    AddStatusLine(kHistoricalLog, line);
    limitNoted_ = true;
    ++exceedCount_;
    ++limitEventsSinceReduction_;
    if (limitEventsSinceReduction_ > 10 && threadCount_.load() > 2) {
        threadCount_.fetch_sub(1);
        limitEventsSinceReduction_ = 0;
        reportSuffix_ += L"x";
    }
}

double CFMPRequestCatalog::TotalCalls() const {
    CSingleLock hold(&lock_, TRUE);
    return totalCalls_;
}

double CFMPRequestCatalog::CallsThisMinute() const {
    CSingleLock hold(&lock_, TRUE);
    return callsThisMinute_;
}

int CFMPRequestCatalog::ExceedCount() const {
    CSingleLock hold(&lock_, TRUE);
    return exceedCount_;
}

CFMPRequestCatalog& GetFMPRequestCatalog() {
    static CFMPRequestCatalog catalog;
    return catalog;
}
