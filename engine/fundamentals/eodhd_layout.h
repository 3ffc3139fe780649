#pragma once
// The column tables of the EODHD database layouts. One table per layout drives everything that
// depends on a column: the schema a wrapper declares, the typed values a record holds, which
// field of a provider item fills the column, and which catalogue field id answers it.

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "engine/database/table_schema.h"

// Where one provider's value of a column comes from.
struct CEODHDColumnSource {
    enum Kind : std::int32_t {
        kNone = 0,   // the provider leaves the column alone
        kKey = 1,    // set when a row is started (symbol, period end date), never by a fill
        kValue = 2,  // the item's field of that key, as a number or a text
        kDate = 3,   // the item's text of that key as a whole day number
        kSum = 4,    // the sum of the item's two numbers
    };
    Kind kind = kNone;
    const wchar_t* key = nullptr;
    const wchar_t* secondKey = nullptr;
};

struct CEODHDColumn {
    std::int32_t index;
    const wchar_t* name;
    std::int32_t type;  // CVDBFieldNew::Type
    std::int32_t width;
    bool indexed;
    bool unique;
    const wchar_t* expression;  // a computed column's expression, or null
    CEODHDColumnSource eodhd;
    CEODHDColumnSource fmp;
    // The catalogue field answered from the column (the quarterly id of a statement pair); 0: none.
    std::int32_t fieldId;
};

struct CEODHDJoinedColumn {
    std::int32_t index;
    const wchar_t* name;
};

struct CEODHDLayout {
    const wchar_t* tableName;
    // The yearly table of a statement pair (same columns); null for single tables.
    const wchar_t* yearlyTableName;
    std::int32_t columnCount;
    std::span<const CEODHDColumn> columns;  // in declaration order
    std::span<const CEODHDJoinedColumn> joined;
    // Key column 0 and date column 1 serve the select-by-key loaders.
    bool keyedByDate;
    // A statement pair's yearly ids are its quarterly ids plus this offset; 0 for single tables.
    std::int32_t yearlyFieldOffset;

    // The declared column of that schema index, or null.
    const CEODHDColumn* Column(std::int32_t index) const;
    // The column answering that field id (either id of a pair), or -1.
    std::int32_t ColumnOfField(std::int32_t fieldId) const;
    // Declares the layout on a schema under the table name.
    void Declare(CVDBTableSchema& schema, const wchar_t* name) const;

    // The column of each field id from the lowest, built at the first look-up.
    mutable std::once_flag fieldIndexBuilt;
    mutable std::int32_t lowestFieldId = 0;
    mutable std::vector<std::int16_t> columnOfField;
};

namespace eodhd_layouts {
extern const CEODHDLayout kMaster;
extern const CEODHDLayout kSymbols;
extern const CEODHDLayout kEarnings;
extern const CEODHDLayout kEarningsY;
extern const CEODHDLayout kEarningsTrend;
extern const CEODHDLayout kBalanceSheet;
extern const CEODHDLayout kIncomeStatement;
extern const CEODHDLayout kCashFlow;
extern const CEODHDLayout kOther;
extern const CEODHDLayout kShortInterest;
extern const CEODHDLayout kMarketCap;
extern const CEODHDLayout kOptionDate;
extern const CEODHDLayout kOptionSymbols;
extern const CEODHDLayout kConstituents;
extern const CEODHDLayout kConstituentsHistoric;
extern const CEODHDLayout kBulkHistoric;
extern const CEODHDLayout kDividends;
extern const CEODHDLayout kInsiderTransactions;
}  // namespace eodhd_layouts
