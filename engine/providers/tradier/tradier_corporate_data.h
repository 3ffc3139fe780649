#pragma once
// The records of a Tradier history request besides its bars: one time-and-sales element, the
// cash dividends, splits and calendar events of the fundamentals answers, and the container that
// one history request fills with them and with the quote of its symbol.

#include <cstdint>
#include <list>
#include <memory>

#include "engine/brokers/optional_field.h"
#include "engine/core/json_item.h"
#include "engine/providers/tradier/tradier_records.h"

struct CTradierBundle;

// One element of "data" inside "series": a one-minute bar of the time and sales answer.
class CRawQuoteTradierTimeSale {
  public:
    explicit CRawQuoteTradierTimeSale(CJsonItem& item);

    COptionalText time;
    COptionalDouble timestamp, price, open, high, low, close, volume, vwap;
    // "time" read as exchange time as it stands (no zone conversion).
    double dateTime = 0;
};

// One element of "cash_dividends"; the four dates also as day numbers (0 when unreadable).
class CRawQuoteTradierDividend {
  public:
    explicit CRawQuoteTradierDividend(CJsonItem& item);
    // The same dividend, whatever its share class.
    bool IsSame(const CRawQuoteTradierDividend& other) const;

    COptionalText shareClassId, dividendType, exDate;
    COptionalDouble cashAmount;
    COptionalText currencyId, declarationDate;
    COptionalInt frequency;
    COptionalText payDate, recordDate;
    std::int32_t exDay = 0, declarationDay = 0, payDay = 0, recordDay = 0;
};

// One element of "stock_splits".
class CRawQuoteTradierSplit {
  public:
    explicit CRawQuoteTradierSplit(CJsonItem& item);

    COptionalText shareClassId, exDate;
    COptionalDouble adjustmentFactor, splitFrom, splitTo;
    COptionalText splitType;
    std::int32_t exDay = 0;
};

// One element of "corporate_calendars"; its date-times stay texts.
class CRawQuoteTradierCorporateCalendar {
  public:
    explicit CRawQuoteTradierCorporateCalendar(CJsonItem& item);

    COptionalText companyId, beginDateTime, endDateTime;
    COptionalInt eventType;
    COptionalText estimatedDateForNextEvent, event;
    COptionalInt eventFiscalYear;
    COptionalText eventStatus, timeZone, eventAddress;
};

// What one history request gathers beside the bars.
class CTradierCorporateData {
  public:
    // Dividends ascending by ex-date without repeats (see InsertTradierDividend).
    std::list<std::unique_ptr<CRawQuoteTradierDividend>> dividends;
    std::list<std::unique_ptr<CRawQuoteTradierSplit>> splits;
    std::list<std::unique_ptr<CRawQuoteTradierCorporateCalendar>> calendars;
    std::unique_ptr<CRawQuoteTradier> quote;
    bool datedRequest = false;
    bool dividendsWanted = false;
    bool splitsWanted = false;
    bool optionChainsWanted = false;

    // The form the historic database stores: the quote's name and exchange, the dividends and
    // the splits (factor new shares per old ones).
    void FillBundle(CTradierBundle& bundle) const;
};

// Files a dividend by its ex-date: before the first dividend of an equal or later ex-date, and
// dropped when that one is the same dividend.
void InsertTradierDividend(std::list<std::unique_ptr<CRawQuoteTradierDividend>>& dividends,
                           std::unique_ptr<CRawQuoteTradierDividend> dividend);
