// Decimal texts of the workstation (sizes, volumes, positions).

#include <cstdlib>

#include "engine/providers/ib/ib_contract.h"

double IBDecimalToDouble(const std::string& text) {
    double value = std::strtod(text.c_str(), nullptr);
    if (value > 0 && !text.empty() && text[0] == '-') value = -value;
    return value;
}
