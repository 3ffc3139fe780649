#pragma once
// The fields the start-up jobs take from an exchange-list element and from a ticker of an
// exchange's symbol list, as plain values (the answer readers' item classes stay in their
// own translation unit).

#include <rapidjson/document.h>

#include "platform/win/cstring.h"

struct CEODHDExchangeFields {
    CString code;
    CString country;
    CString currency;
    CString operatingMIC;
};

struct CEODHDTickerFields {
    CString code;
    // Name, Country, Exchange, Currency, Type, Isin: the symbol table's columns 1 to 6.
    CString columns[6];
};

CEODHDExchangeFields ReadEODHDExchangeFields(rapidjson::Value& element);
CEODHDTickerFields ReadEODHDTickerFields(rapidjson::Value& element);
