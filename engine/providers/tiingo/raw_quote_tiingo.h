#pragma once
// CRawQuoteTiingo: one quote item of a Tiingo quote batch, read from one object of the IEX
// top-of-book answer or of the crypto prices answer, or made for a symbol the answer left out.
// Every value carries whether its member was met (present) and whether it was null.

#include <memory>

#include "engine/net/stream_value.h"
#include "platform/win/cstring.h"

class CJsonItem;

// The same value as the websocket sessions read: present, null, or no number at all.
template <class T>
using CTiingoValue = CStreamValue<T>;

using CTiingoNumber = CTiingoValue<double>;
using CTiingoText = CTiingoValue<CString>;

class CRawQuoteTiingo {
  public:
    CRawQuoteTiingo() = default;
    // The item of a symbol that was asked for and not answered: not found, only the ticker set.
    explicit CRawQuoteTiingo(const CString& symbol);

    // Both take over the item over one object of the answer array.
    static std::unique_ptr<CRawQuoteTiingo> FromIexObject(std::unique_ptr<CJsonItem> object);
    static std::unique_ptr<CRawQuoteTiingo> FromCryptoObject(std::unique_ptr<CJsonItem> object);

    bool notFound = false;
    CTiingoText ticker;
    CTiingoNumber tngoLast;
    CTiingoNumber last;
    CTiingoNumber lastSize;
    CTiingoNumber bidPrice;
    CTiingoNumber bidSize;
    CTiingoNumber askSize;
    CTiingoNumber askPrice;
    CTiingoNumber open;
    CTiingoNumber volume;
    CTiingoNumber low;
    CTiingoNumber high;
    CTiingoNumber prevClose;
    CTiingoText lastSaleTimestamp;
    CTiingoText quoteTimestamp;
    CTiingoNumber mid;
    CTiingoText timestamp;
    CTiingoText baseCurrency;
    CTiingoText quoteCurrency;
    CTiingoNumber volumeNotional;
    CTiingoNumber tradesDone;
    bool isCrypto = false;
};
