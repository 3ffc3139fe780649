#pragma once
// CTiingoStreamQuote: one data message of Tiingo's websocket streams (IEX trades, forex quotes,
// crypto trades) as the session reads it; each value says whether the message carried it.

#include "engine/providers/tiingo/raw_quote_tiingo.h"

class CTiingoStreamQuote {
  public:
    CTiingoText ticker;
    CTiingoText timeText;
    CTiingoText updateType;
    CTiingoNumber askPrice;
    CTiingoNumber askSize;
    CTiingoNumber bidPrice;
    CTiingoNumber bidSize;
    CTiingoNumber price;  // IEX last price, crypto last price, forex mid price
    CTiingoNumber lastSize;
    CTiingoText exchange;
    bool cryptoOrForex = false;
};
