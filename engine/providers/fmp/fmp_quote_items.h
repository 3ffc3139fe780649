#pragma once
// One item of an FMP quote answer: CFMPData_Quote from "api/v3/quote/..." (request kind 2) and
// CFMPData_RealTimePrice from "api/v3/stock/full/real-time-price/..." (kind 45). Every value
// carries whether its key was present; a value whose key was absent reads 0 (texts empty). A
// value that is no number is marked unreadable and is never taken for 0.

#include "platform/win/cstring.h"

class CJsonItem;

// `unreadable`: the key was there but its value was no number, or no possible one (a negative or
// endless price): the field must keep what it had.
struct CFMPNumber {
    double value = 0;
    bool present = false;
    bool isNull = false;  // the key carried JSON null (or an empty text)
    bool unreadable = false;
};

// The first value of an item that did not read as a number, or read as one that no market holds
// (`impossible`), for the source's log.
struct CFMPUnreadable {
    CString key;
    CString text;
    bool impossible = false;
    bool IsEmpty() const { return key.IsEmpty(); }
};
struct CFMPText {
    CString value;
    bool present = false;
    bool isNull = false;  // JSON null, true or false
};

class CFMPData_Quote {
  public:
    // The item walks one quote object; the first occurrence of a key wins.
    explicit CFMPData_Quote(CJsonItem& item);

    CFMPText symbol, name, exchange;
    CFMPNumber price, changesPercentage, change, dayLow, dayHigh, yearHigh, yearLow, marketCap, priceAvg50,
        priceAvg200, volume, avgVolume, open, previousClose, eps, pe, sharesOutstanding;
    CFMPText earningsAnnouncement;  // as FMP writes it: "2024-01-25T21:30:00.000+0000"
    CFMPNumber timestamp;           // seconds since 1970
    // The announcement's date and time (its zone suffix unused; 0 for a text of 20 characters or
    // fewer) and the timestamp as a local OLE date (0 below 1 second).
    double earningsAnnouncementTime = 0;
    double quoteTime = 0;
    CFMPUnreadable unreadable;
};

class CFMPData_RealTimePrice {
  public:
    explicit CFMPData_RealTimePrice(CJsonItem& item);

    CFMPText symbol;
    CFMPNumber bidSize, askSize, bidPrice, askPrice, volume, lastSalePrice, lastSaleSize, lastSaleTime,
        fmpLast, lastUpdated;
    // lastSaleTime and lastUpdated as UTC OLE dates (their unit inferred from their size; 0 for
    // none).
    double lastSaleOleTime = 0;
    double lastUpdatedOleTime = 0;
    CFMPUnreadable unreadable;
};
