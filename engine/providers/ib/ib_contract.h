#pragma once
// The contract of a request and of an answer, in the workstation's terms (UTF-8 texts).

#include <string>
#include <string_view>

#include "engine/core/plain_number.h"

struct CIBContract {
    long long conId = 0;
    std::string symbol;
    std::string secType;
    std::string lastTradeDateOrContractMonth;
    double strike = 0;
    std::string right;
    std::string multiplier;
    std::string exchange;
    std::string primaryExchange;
    std::string currency;
    std::string localSymbol;
    std::string tradingClass;
};

// What the contract details answer carries beyond the contract, as far as the engine reads it.
struct CIBContractDetailsAnswer {
    CIBContract contract;
    std::string marketName;
    std::string longName;
    std::string contractMonth;
    std::string timeZoneId;
};

// One historical bar as the workstation sends it; volume and wap are decimal texts.
struct CIBBar {
    std::string time;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    std::string volume;
    std::string wap;
    int count = 0;
};

// A decimal text of the workstation as a double: parsed as a decimal number, negated when the
// parse lost the text's minus sign. Sizes come as plain decimals with every tick: read inline.
double IBGeneralDecimalToDouble(std::string_view text);
inline double IBDecimalToDouble(std::string_view text) {
    double value = 0;
    if (plain_number::ReadDecimal(text.data(), text.data() + text.size(), value)) return value;
    return IBGeneralDecimalToDouble(text);
}
