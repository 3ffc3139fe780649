#pragma once
// The stored form of an intraday day: a binary serialization archive (library version 20,
// little-endian, native sizes int 4, long 4, float 4, double 8) holding the day as one object:
// its first, last, last closed, day, bar count and closed bars, then per bar a present flag and,
// when set, open, close, high, low, volume and running volume.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model/intraday_day/intraday_day.h"

enum class DayBlockError {
    None,
    ShortInput,  // the block ends early (also: a bar count the block cannot hold)
    InvalidSignature,
    UnsupportedVersion,
    IncompatibleFormat,  // sizes of int, long, float, double or the byte order differ
    UnsupportedClassVersion,
};

struct CDayBlockResult {
    DayBlockError error = DayBlockError::None;
    // What the archive reported ("size of int", "endian setting", ...); empty when none.
    std::string detail;
    explicit operator bool() const { return error == DayBlockError::None; }
};

// The block of a day (its stored bars: as held, compact or rebased).
std::string SaveIntradayDayBlock(const CIntradayDay& day);
// Reads a block into `day` (which keeps its slot table); on failure `day` is untouched.
CDayBlockResult LoadIntradayDayBlock(std::string_view block, CIntradayDay& day);
