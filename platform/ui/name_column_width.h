#pragma once
// How wide a property list's name column is: every name whole when the names fit beside the
// least room the values keep; otherwise the room the values leave, widened where two different
// names would show the same cut text ("Market Gain/L" for "Market Gain/Loss" and "Market
// Gain/Loss %") until they can be told apart. Texts measured by the caller.

#include <vector>

#include "platform/ui/grid_header_text.h"
#include "platform/win/cstring.h"

namespace jov::ui {

struct NameColumnRoom {
    int offset = 0;        // where a name starts in its column (indent and margin)
    int listWidth = 0;     // the whole list
    int leastValue = 0;    // the least the value column keeps while the names fit whole
    int hardestValue = 0;  // the least it keeps however the names are cut
};

int NameColumnWidth(const std::vector<CString>& names, const NameColumnRoom& room,
                    const TextMeasure& measure);

}  // namespace jov::ui
