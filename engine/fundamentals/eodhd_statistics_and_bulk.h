#pragma once
// A symbol's statistics row of EODHDOther, filled from its fundamentals document, and an
// exchange's bulk end-of-day rows of Bulk_Historic, one per (symbol, day).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/fundamentals/eodhd_fundamentals_document.h"
#include "engine/fundamentals/rec_eodhd_layout.h"

class CVDBTableBase;

// One element of the bulk end-of-day answer of an exchange.
class CEODHDData_HistoricBulk : public CEODHDEntry {
  public:
    static const std::span<const CEODHDKey> kKeys;
    explicit CEODHDData_HistoricBulk(std::unique_ptr<CJsonItem> item);
    // "code" and "exchange_short_name" joined by a point; empty when either is.
    CString SymbolKey() const;
};

class CVDBRecEODHDOther : public CVDBRecEODHDLayout {
  public:
    CVDBRecEODHDOther() : CVDBRecEODHDLayout(eodhd_layouts::kOther, StoredChange::kUpdateRow) {}
    // Stands on the symbol's row, or starts a new one for it. False when there was no row.
    bool SelectBySymbol(const CString& symbol);
    // Copies the market capitalisation (Highlights), the shares and float (SharesStats) and the
    // beta and 52-week range (Technicals) and stores the row when any changed.
    void UpdateFromFundamentals(const CEODHDData_Fundamentals& document);
};

// The statistics store of one symbol's document, in one transaction.
void StoreEODHDStatistics(CVDBTableBase* table, const CString& symbol,
                          const CEODHDData_Fundamentals& document);

class CHistoricBar;

class CVDBRecHistoricBulk : public CVDBRecEODHDLayout {
  public:
    CVDBRecHistoricBulk() : CVDBRecEODHDLayout(eodhd_layouts::kBulkHistoric, StoredChange::kUpdateRow) {}
    // One row of FMP's bulk end-of-day file as a bar: open, high, low, close, adjusted close and
    // volume (FMP gives none of the EODHD-only columns). The bar is the file's line as parsed
    // (layout 16): the file's close is the bar's unadjusted close and its adjusted close the
    // bar's close. Starts a new row of the bar's day when asked; true when anything changed.
    bool FillFromFMP(const CHistoricBar& bar, bool newRow);
};

// Stores the bulk item on its symbol's row of its day (a new row when there is none); items
// without a symbol or a date are passed over. True when a row was written.
bool StoreHistoricBulk(CVDBTableBase* table, const CEODHDData_HistoricBulk& item);

// The store of a whole bulk file, item by item as StoreHistoricBulk does, for a caller that
// holds the database's transaction. A day the table held no row of when the store met it first
// takes its items as new rows without looking for stored ones (all symbols of a day are new but
// for one the file repeats); one record serves every item.
class CHistoricBulkStore {
  public:
    explicit CHistoricBulkStore(CVDBTableBase* table);
    // True when a row was written.
    bool Store(const CEODHDData_HistoricBulk& item);
    // A bar of FMP's bulk end-of-day file of that symbol; added tells a new row from a changed
    // one. True when a row was written.
    bool StoreFMP(const CString& symbol, const CHistoricBar& bar, bool& added);

  private:
    bool DayHadRows(std::int32_t day);
    // Finds the symbol's row of the day or starts one (added), lets fill() write it and stores it
    // when anything changed.
    template <class Fill>
    bool StoreRow(const CString& symbol, std::int32_t day, bool& added, Fill fill);

    CVDBTableBase* table_;
    CVDBRecHistoricBulk record_;
    std::map<std::int32_t, bool> dayHadRows_;
    std::unordered_set<std::wstring> added_;  // symbol and day of the rows this store added
};
// The same for a bar of FMP's bulk end-of-day file of that symbol.
bool StoreFMPHistoricBulk(CVDBTableBase* table, const CString& symbol, const CHistoricBar& bar);
