#pragma once
// One element of FMP's dividend, dividend-calendar, split, market-cap and intraday answers as a
// typed item, and the lists in which one historical FMP request collects the first three.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fundamentals/eodhd_answer_fields.h"
#include "engine/model/bars/historic_symbol_state.h"

// The day numbers of a dividend's four dates; a date sent as JSON null gives 0.
struct CFMPDividendDays {
    std::int32_t dateDay = 0;
    std::int32_t declarationDateDay = 0;
    std::int32_t recordDateDay = 0;
    std::int32_t paymentDateDay = 0;
};

class CFMPData_Dividends : public CEODHDEntry {
  public:
    enum Field : size_t {
        kSymbol,
        kDate,
        kDeclarationDate,
        kRecordDate,
        kPaymentDate,
        kAdjDividend,
        kDividend,
        kYield,
        kFrequency,
    };
    explicit CFMPData_Dividends(std::unique_ptr<CJsonItem> item);
    CFMPDividendDays days;
};

class CFMPData_DividendCalendar : public CEODHDEntry {
  public:
    enum Field : size_t {
        kSymbol,
        kLabel,
        kDate,
        kAdjDividend,
        kDividend,
        kRecordDate,
        kPaymentDate,
        kDeclarationDate,
        kYield,
        kFrequency,
    };
    explicit CFMPData_DividendCalendar(std::unique_ptr<CJsonItem> item);
    CFMPDividendDays days;
};

class CFMPData_Splits : public CEODHDEntry {
  public:
    enum Field : size_t { kDate, kNumerator, kDenominator, kSplitType, kSymbol };
    explicit CFMPData_Splits(std::unique_ptr<CJsonItem> item);

    std::int32_t dateDay = 0;
    double ratio = 0;  // numerator / denominator; 0 for a zero denominator
    CString label;     // "4.000 : 1.000", with " (type)" for any type but "stock-split"
};

class CFMPData_MarketCap : public CEODHDEntry {
  public:
    enum Field : size_t { kDate, kMarketCap, kSymbol };
    explicit CFMPData_MarketCap(std::unique_ptr<CJsonItem> item);
    std::int32_t dateDay = 0;
};

class CFMPData_IntradayBar : public CEODHDEntry {
  public:
    enum Field : size_t { kFormated, kOpen, kHigh, kLow, kClose, kVolume };
    explicit CFMPData_IntradayBar(std::unique_ptr<CJsonItem> item);
};

// The cache file's header line, or one bar's line: "2024-01-02 09:30:00,1.5,2,1.25,1.75,1000",
// each ending in a line feed.
CString FormatFMPIntradayCsvLine(const CFMPData_IntradayBar* bar, bool header);

// What one historical FMP request collected; the lists own their items. The done flags tell the
// symbol's data-kind statuses which kinds this retrieval fetched.
struct CFMPDataLists {
    FundamentalsDoneFlags dataKindsDone{};
    std::vector<std::unique_ptr<CFMPData_Dividends>> dividends;
    std::vector<std::unique_ptr<CFMPData_Splits>> splits;
    std::vector<std::unique_ptr<CFMPData_MarketCap>> marketCaps;
};
