#pragma once
// Interactive Brokers contract texts: "IBM" or "IBM[SMART&NYSE,STK,USD]", a symbol with an optional
// item list of exchange (with an optional "&" and primary exchange), security type and currency.
// The engine keys and requests its Interactive Brokers quotes by them, and the companion fills a
// position's exchange, security type and currency from the row's symbol before any quote arrives,
// so both read a contract text the same way through these functions.

#include <span>

#include "platform/win/cstring.h"

// An Interactive Brokers contract text split into its parts.
struct ContractTextParts {
    CString Symbol;           // before "[", trimmed, upper case
    CString Text;             // canonical: Symbol[RawExchange,SecType,Currency]
    CString Currency;         // third item, "USD" by default
    CString RawExchange;      // first item as written (may hold "&"), "SMART" by default
    CString SecType;          // second item, "STK" by default
    CString PrimaryExchange;  // after "&" in RawExchange, else empty
    CString Exchange;         // before "&" in RawExchange (all of it without "&")
};

ContractTextParts SplitContractText(const CString& text);

// Trims and upper-cases the first five parts of a split contract text (symbol, the whole text,
// currency, exchange, security type); later parts are left as they are.
void NormalizeContractParts(std::span<CString> parts);
