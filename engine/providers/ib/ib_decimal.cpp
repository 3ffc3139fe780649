// Decimal texts of the workstation (sizes, volumes, positions) beyond the plain forms.

#include <charconv>

#include "engine/providers/ib/ib_contract.h"

double IBGeneralDecimalToDouble(std::string_view text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value > 0 && !text.empty() && text[0] == '-') value = -value;
    return value;
}
