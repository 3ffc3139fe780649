#pragma once
// CRawQuoteTDAEquity: one TD Ameritrade equity quote as read from a streamer QUOTE item (keyed
// by field numbers) or a REST quote object (keyed by names). A record lives for one message:
// the caller reads it, looks the quote record up by its symbol and applies it.

#include "engine/providers/tda/raw_quote_tda_reader.h"

class CJsonItem;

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
    CTDANumber bidPrice, askPrice, lastPrice, bidSize, askSize, totalVolume, lastSize, tradeTimeMillis,
        highPrice, lowPrice, closePrice, volatility, openPrice, netChange, high52, low52, peRatio,
        dividendAmount, dividendYield, netAssetValue;
    CRawQuoteBool shortable;
    bool notFound = false;

  private:
    void Read(CJsonItem& item, bool streamer);
};

// The other quote records: options, futures and forex. Each reads both shapes; the streamer's
// key is used as sent.
class CRawQuoteTDAOption {
  public:
    void ReadStreamerItem(CJsonItem& item) { Read(item, true); }
    void ReadQuoteObject(CJsonItem& item) { Read(item, false); }

    CRawQuoteCString key, symbol, description, assetType, cusip;
    CTDANumber bidPrice, askPrice, lastPrice, highPrice, lowPrice, closePrice, totalVolume, openInterest,
        volatility, tradeTimeMillis, tradeTimeSeconds, tradeDay, openPrice, bidSize, askSize, lastSize,
        netChange, strikePrice, daysToExpiration, delta, gamma, theta, vega, rho;
    bool notFound = false;

  private:
    void Read(CJsonItem& item, bool streamer);
};

// Futures and forex share their members; forex adds the 52-week range.
class CRawQuoteTDAFuture {
  public:
    virtual ~CRawQuoteTDAFuture() = default;
    void ReadStreamerItem(CJsonItem& item) { Read(item, true); }
    void ReadQuoteObject(CJsonItem& item) { Read(item, false); }

    CRawQuoteCString key, symbol, description, exchangeName;
    CTDANumber bidPrice, askPrice, lastPrice, bidSize, askSize, totalVolume, lastSize, tradeTimeMillis,
        highPrice, lowPrice, closePrice, openPrice, netChange, openInterest, high52, low52;
    bool notFound = false;

  protected:
    virtual void Read(CJsonItem& item, bool streamer);
};

class CRawQuoteTDAForex : public CRawQuoteTDAFuture {
  protected:
    void Read(CJsonItem& item, bool streamer) override;
};
