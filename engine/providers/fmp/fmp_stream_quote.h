#pragma once
// CFMPStreamQuote: one trade, quote or break message of FMP's websocket streams as the session
// reads it; each value says whether the message carried it.

#include "engine/net/stream_value.h"

class CJsonItem;

class CFMPStreamQuote {
  public:
    CStreamText symbol;       // s
    CStreamNumber time;       // t, epoch milliseconds
    CStreamText type;         // type: "T" trade, "Q" quote, "B" break
    CStreamNumber askPrice;   // ap
    CStreamNumber askSize;    // as
    CStreamNumber bidPrice;   // bp
    CStreamNumber bidSize;    // bs
    CStreamNumber lastPrice;  // lp
    CStreamNumber lastSize;   // ls
    CStreamText exchange;     // e

    // Reads the record's keys from the current member of a message's root object (each at its
    // first occurrence only); false for any other key.
    bool ReadMember(const CJsonItem& member);
};
