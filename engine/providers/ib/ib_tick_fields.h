#pragma once
// What the Interactive Brokers callback handler hands to the quote record: the field id a
// market-data tick feeds, and the contract details of a subscribed symbol.

#include "platform/win/cstring.h"

// The field id that tells the update the workstation refused the symbol (no catalogue field).
inline constexpr int kIBNotFoundFieldId = 1028;

// The workstation's market-data callbacks that carry ticks.
enum class CIBTickCallback { kPrice, kSize, kGeneric };

// The field id a tick type feeds through this callback, or 0 for a tick type that is ignored.
int IBTickFieldId(CIBTickCallback callback, int tickType);

// The value a generic tick passes for its field: volatilities in percent, the shortable level
// 0 below 2.5.
double IBGenericTickValue(int tickType, double value);

// The part of the workstation's contract details that the quote record takes.
struct CIBContractDetails {
    CString longName;
    CString expiry;  // YYYYMMDD
    double strike = 0;
    CString right;  // "C" or "P"
};
