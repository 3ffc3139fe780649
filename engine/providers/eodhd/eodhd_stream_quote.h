#pragma once
// CEODHDStreamQuote: one message of EODHD's websocket streams (US trades, forex, crypto) as the
// session reads it; each value says whether the message carried it.

#include <cstdint>
#include <vector>

#include "engine/net/stream_value.h"

class CJsonItem;

class CEODHDStreamQuote {
  public:
    CStreamText ticker;                     // s
    CStreamNumber time;                     // t, epoch milliseconds
    CStreamNumber ask;                      // a
    CStreamNumber bid;                      // b
    CStreamNumber price;                    // p
    CStreamNumber size;                     // q, or v when q is absent (whichever comes first)
    CStreamNumber changePercent;            // dd
    CStreamNumber change;                   // dc
    bool prePostMarket = false;             // ppms, true only for JSON true
    std::vector<std::uint32_t> conditions;  // c, every occurrence appended
    bool darkPool = false;                  // dp, true only for JSON true
    CStreamText marketStatus;               // ms

    // Reads the record's keys from the current member of a message's root object (each key at
    // its first occurrence only, "c" at every one); false for any other key.
    bool ReadMember(CJsonItem& member);
};
