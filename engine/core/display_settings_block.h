#pragma once
// The display settings that clients send with request code 2002: 62 values carried in the
// request's cells, held per connection.

#include <array>

#include "platform/win/win_types.h"

struct DisplaySettingsBlock {
    static constexpr int kValueCount = 62;

    BYTE firstFlag = 0;
    BYTE secondFlag = 0;
    BYTE changed = 0;  // a value differed from the one held since the last copy to the GUI
    std::array<int, kValueCount> values{};
};

// First flag 1, second flag 0, not changed, every value 0.
void InitDisplaySettingsBlock(DisplaySettingsBlock& block);
