// The tick-type table of the Interactive Brokers market-data callbacks.

#include "engine/providers/ib/ib_tick_fields.h"

#include <iterator>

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

// The rows as a direct index by callback and tick type: every tick of the stream looks here.
constexpr int kTickTypeLimit = 128;

struct CTickIndex {
    int fieldId[3][kTickTypeLimit] = {};
};

constexpr CTickIndex MakeTickIndex() {
    CTickIndex index;
    // The first row of a callback and tick type counts.
    for (int i = static_cast<int>(std::size(kTickRows)) - 1; i >= 0; --i) {
        const CTickRow& row = kTickRows[i];
        index.fieldId[static_cast<int>(row.callback)][row.tickType] = row.fieldId;
    }
    return index;
}

constexpr CTickIndex kTickIndex = MakeTickIndex();

}  // namespace

int IBTickFieldId(CIBTickCallback callback, int tickType) {
    const int kind = static_cast<int>(callback);
    if (kind < 0 || kind > 2 || tickType < 0 || tickType >= kTickTypeLimit) return 0;
    return kTickIndex.fieldId[kind][tickType];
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
