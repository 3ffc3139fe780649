#pragma once
// The dividends of a symbol in the Dividends table of the EODHD and FMP databases: merged from a
// retrieval's dividends list, answered by field id, and summed over a range of rows.

#include <cstdint>
#include <span>

#include "engine/database/field_answer.h"
#include "engine/fundamentals/rec_eodhd_layout.h"

class CVDBRecEODHDDividends : public CVDBRecEODHDLayout {
  public:
    CVDBRecEODHDDividends() : CVDBRecEODHDLayout(eodhd_layouts::kDividends, StoredChange::kUpdateRow) {}

    // Merges the list (ascending by date) into the selected rows of the symbol (ascending): an
    // item dated before the current stored row, or past the last one, becomes a new row; an item
    // of the stored row's date updates its changed columns; a stored row dated before the item
    // is passed. Stored rows the list does not reach stay. lastDay receives the date of the row
    // of each step; the result is the number of steps.
    std::int32_t StoreEODHDList(std::span<const CEODHDEntry* const> entries, std::int32_t& lastDay);
};

// The FMP database's dividends: the same table and merge, filled from FMP's keys ("frequency",
// "adjDividend", "dividend", "yield" and the three dates) of a retrieval's dividend list or of
// the dividend calendar.
class CVDBRecFMPDividends : public CVDBRecEODHDDividends {
  public:
    // Starts a new row of the record's symbol and the item's day when asked, then writes the
    // item's values; true when anything changed.
    bool FillFromFMP(const CEODHDEntry& item, bool newRow);

  protected:
    const CEODHDColumnSource& SourceOf(const CEODHDColumn& column) const override { return column.fmp; }
};

// Replaces the symbol's dividend rows with the list, in one transaction; the step count of the
// merge (0 with no table, symbol or item).
std::int32_t ReplaceEODHDDividends(CVDBTableBase* table, const CString& symbol,
                                   std::span<const CEODHDEntry* const> entries, std::int32_t& lastDay);
// The same with FMP's dividend list, on the FMP database's table.
std::int32_t ReplaceFMPDividends(CVDBTableBase* table, const CString& symbol,
                                 std::span<const CEODHDEntry* const> entries, std::int32_t& lastDay);
// The dividend calendar's store of one item: refreshes the row of its "symbol" and day, or adds
// it. An item without symbol or day is skipped. True when a row was added or changed.
bool StoreFMPDividendCalendarItem(CVDBTableBase* table, const CEODHDEntry& item, bool& added);
// The bulk dividends' store of one item of that symbol: refreshes the row of its day, or adds
// it, with its amounts, currency, period and dates. An item without symbol or day is skipped.
// True when a row was added or changed.
bool StoreEODHDBulkDividend(CVDBTableBase* table, const CString& symbol, const CEODHDEntry& item,
                            bool& added);

// Answers 10155 (total of the unadjusted amounts) or 10158 (of the adjusted ones) over the
// record's selected rows of one symbol. from and to are each a date (above 0) or a row index
// (0 or below, the newest row -1): a date becomes minus the number of rows dated on or after
// it, and then also bounds the rows summed. No rows in range answer 0 with status 3.
void SumDividendsInRange(std::int32_t fieldId, std::int32_t from, std::int32_t to, CFieldAnswer& answer,
                         CVDBRecEODHDDividends& record);
