// Decimal texts of the workstation (sizes, volumes, positions).

#include <charconv>

#include "engine/core/plain_number.h"
#include "engine/providers/ib/ib_contract.h"

double IBDecimalToDouble(std::string_view text) {
    double value = 0;
    // Sizes come as plain decimals with every tick.
    if (plain_number::ReadDecimal(text.data(), text.data() + text.size(), value)) return value;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > 0 && !text.empty() && text[0] == '-') value = -value;
    return value;
}
