#pragma once
// CRawQuoteTiingo: one quote item of a Tiingo quote batch, read from one object of the IEX
// top-of-book answer or of the crypto prices answer, or made for a symbol the answer left out.
// Every value carries whether its member was met (present) and whether it was null.

#include <memory>

#include "platform/win/cstring.h"

class CJsonItem;

template <class T>
struct CTiingoValue {
    T value{};
    bool present = false;
    bool isNull = false;
};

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

// Member readers shared by the Tiingo records: the first occurrence of a member wins, texts have
// tabs replaced by blanks.
namespace jov::tiingo {
void ReadNumberOnce(const CJsonItem& item, CTiingoNumber& target);
void ReadTextOnce(const CJsonItem& item, CTiingoText& target);
// Tab characters become blanks.
CString WithoutTabs(CString text);
}  // namespace jov::tiingo
