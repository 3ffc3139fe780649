#pragma once
// CTradierStreamQuote: one event of Tradier's market-event stream ("quote", "trade", "tradex",
// "summary", "timesale") as the websocket session reads it; each value says whether the event
// carried it. Times are epoch counts as Tradier sends them.

#include "engine/net/stream_value.h"

class CJsonItem;

class CTradierStreamQuote {
  public:
    CStreamText type;
    CStreamText symbol;
    CStreamNumber open, high, low, prevClose, close;
    CStreamNumber bid, bidSize, bidDate;
    CStreamText bidExch;
    CStreamNumber ask, askSize, askDate;
    CStreamText askExch;
    CStreamText exch;
    CStreamNumber price, size, cumulativeVolume, date, last, sequence;
    CStreamText flag;
    bool cancel = false;
    bool correction = false;
    CStreamText session;
    CStreamNumber openInterest;
    double mid = 0;

    // Reads the record's key of the current member of an event's root object (its first
    // occurrence only); false for any other key.
    bool ReadMember(const CJsonItem& member);
};
