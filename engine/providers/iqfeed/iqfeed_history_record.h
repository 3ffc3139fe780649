#pragma once
// One record of an IQFeed history reply (protocol 6.2) read straight from the receive buffer
// into a bar. The record starts with its request identifier ("LH", "LM", ...), which is not
// kept; the format says what the following fields are.

#include <cstdint>
#include <memory>

#include "engine/model/bars/historic_bar.h"

enum IQFeedHistoryFormat : std::int32_t {
    kIQFeedTickRecord = 0,      // time stamp, last, last size, total volume, bid, ask, tick id, basis,
                                // market center, conditions, aggressor, day code
    kIQFeedDailyBarRecord = 1,  // time stamp, high, low, open, close, volume, open interest, count
    kIQFeedIntervalRecord = 2,  // time stamp, high, low, open, close, total volume, period volume
};

// Reads the record at `position` of the `count` received bytes. A complete record moves the
// position past its line feed (fields after the format's last one are skipped). A record whose
// line feed has not arrived yet comes back with `incomplete` set and the position left on its
// first byte, so that it is read again once more bytes are in.
std::unique_ptr<CHistoricBar> ParseIQFeedHistoryLine(const char* bytes, int& position, int count,
                                                     std::int32_t format);
