#pragma once
// CRawQuoteTDAEquity: one TD Ameritrade equity quote as read from a streamer QUOTE item (keyed
// by field numbers) or a REST quote object (keyed by names). A record lives for one message:
// the caller reads it, looks the quote record up by its symbol and applies it.

#include "engine/providers/tda/tda_json_fields.h"

class CJsonItem;

struct CTDANumber {
    double value = 0;
    bool present = false;
    bool isNull = false;
};

class CRawQuoteTDAEquity {
  public:
    // One streamer content object; the key is then in the engine's symbol form.
    void ReadStreamerItem(CJsonItem& item);
    // One REST quote object.
    void ReadQuoteObject(CJsonItem& item);
    // The streamer's key in the engine's symbol form: BRK/B is BRK.B, ABCpA is ABC-A...
    void NormalizeKey();
    // The exchange's name for the first character of the exchange code.
    CString GetExchangeName() const;

    CRawQuoteCString key, symbol, exchangeCode, description, dividendDate;
    CTDANumber bidPrice, askPrice, lastPrice, bidSize, askSize, totalVolume, lastSize, tradeTimeMillis, highPrice,
        lowPrice, closePrice, volatility, openPrice, netChange, high52, low52, peRatio, dividendAmount,
        dividendYield, netAssetValue;
    CRawQuoteBool shortable;
    bool notFound = false;

  private:
    void Read(CJsonItem& item, bool streamer);
};
