// The tick-type table of the Interactive Brokers market-data callbacks.

#include "engine/providers/ib/ib_tick_fields.h"

namespace {

struct CTickRow {
    CIBTickCallback callback;
    int tickType;
    int fieldId;
};

constexpr CIBTickCallback P = CIBTickCallback::kPrice;
constexpr CIBTickCallback S = CIBTickCallback::kSize;
constexpr CIBTickCallback G = CIBTickCallback::kGeneric;

// Delayed tick types (66 and up) feed the same fields as their real-time ones.
constexpr CTickRow kTickRows[] = {
    {P, 1, 107},  {P, 66, 107}, {P, 2, 108},  {P, 67, 108}, {P, 4, 100},  {P, 68, 100}, {P, 6, 103},
    {P, 72, 103}, {P, 7, 104},  {P, 73, 104}, {P, 9, 114},  {P, 75, 114}, {P, 14, 102}, {P, 76, 102},
    {P, 15, 189}, {P, 16, 190}, {P, 17, 191}, {P, 18, 192}, {P, 19, 110}, {P, 20, 111}, {P, 35, 340},
    {P, 46, 210}, {P, 57, 155}, {S, 0, 123},  {S, 69, 123}, {S, 3, 122},  {S, 70, 122}, {S, 5, 121},
    {S, 71, 121}, {S, 8, 105},  {S, 74, 105}, {S, 21, 109}, {S, 27, 194}, {S, 28, 195}, {S, 29, 196},
    {S, 30, 197}, {S, 34, 339}, {S, 36, 341}, {S, 86, 139}, {S, 87, 311}, {S, 89, 310}, {G, 23, 186},
    {G, 24, 193}, {G, 46, 210}, {G, 49, 338}, {G, 90, 338}, {G, 54, 159}, {G, 55, 218}, {G, 56, 217},
};

}  // namespace

int IBTickFieldId(CIBTickCallback callback, int tickType) {
    for (const CTickRow& row : kTickRows) {
        if (row.callback == callback && row.tickType == tickType) return row.fieldId;
    }
    return 0;
}

double IBGenericTickValue(int tickType, double value) {
    switch (tickType) {
        case 23:
        case 24:
            return value * 100;
        case 46:
            return value < 2.5 ? 0.0 : value;
        default:
            return value;
    }
}
