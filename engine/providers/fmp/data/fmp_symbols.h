#pragma once
// The FMP database's symbol table and job log, the symbol-list item, and the bulk-splits table
// with its record.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/fundamentals/eodhd_answer_fields.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/eodhd_tables.h"
#include "engine/fundamentals/rec_eodhd_layout.h"
#include "engine/providers/fmp/data/fmp_corporate_action_items.h"
#include "engine/providers/fmp/data/fmp_period_layouts.h"

// One element of the FMP symbol list. "stockExchange" fills `exchange` when it comes first; an
// index, crypto, forex or commodity exchange names the type; HTML references in the name are
// decoded.
class CFMPData_Symbol : public CEODHDEntry {
  public:
    enum Field : size_t { kSymbol, kName, kExchange, kExchangeShortName, kType, kPrice, kCurrency };
    explicit CFMPData_Symbol(std::unique_ptr<CJsonItem> item);
};

// The job log of the FMP updater: the EODHD master's columns under the FMP name.
class CVDBTableFMPMaster : public CVDBTableEODHDLayout {
  public:
    explicit CVDBTableFMPMaster(CVDBDatabase* owner)
        : CVDBTableEODHDLayout(owner, eodhd_layouts::kMaster, L"FMPMaster") {}
};
using CVDBRecFMPMaster = CVDBRecEODHDMaster;

class CVDBTableHistFMPSymbols : public CVDBTableEODHDLayout {
  public:
    explicit CVDBTableHistFMPSymbols(CVDBDatabase* owner)
        : CVDBTableEODHDLayout(owner, fmp_layouts::kFMPSymbols, fmp_layouts::kFMPSymbols.tableName) {}
};

class CFMPData_Profile;

class CVDBRecFMPSymbols : public CVDBRecEODHDLayout {
  public:
    CVDBRecFMPSymbols() : CVDBRecEODHDLayout(fmp_layouts::kFMPSymbols, StoredChange::kUpdateRow) {}
    // Names, codes and market figures of the company profile (the status is left alone); true
    // when the row was stored.
    bool FillFromFMPProfile(const CFMPData_Profile& profile);

  protected:
    const CEODHDColumnSource& SourceOf(const CEODHDColumn& column) const override { return column.fmp; }
};

// The symbol's row, read. Without create a missing symbol gives null and holds no lock; with
// create, a new record of that key that holds the table lock until it is stored or deleted.
std::unique_ptr<CVDBRecFMPSymbols> LoadFMPSymbolRecord(CVDBTableBase* table, const CString& symbol,
                                                       bool create, bool& found);

class CVDBTableBulkSplits : public CVDBTableEODHDLayout {
  public:
    explicit CVDBTableBulkSplits(CVDBDatabase* owner)
        : CVDBTableEODHDLayout(owner, fmp_layouts::kBulkSplits, fmp_layouts::kBulkSplits.tableName) {}
};

// Answers 70100 (day), 70101 (ratio) and 70102 (reason) from a split row.
class CVDBRecBulkSplits : public CVDBRecEODHDLayout {
  public:
    enum Column : std::int32_t { kSymbol = 0, kDate = 1, kRatio = 2, kReason = 3 };
    CVDBRecBulkSplits() : CVDBRecEODHDLayout(fmp_layouts::kBulkSplits, StoredChange::kUpdateRow) {}

    // Puts the split into the row (a new row of the record's symbol and the split's day when
    // asked); true when anything changed.
    bool FillFromSplit(const CFMPData_Splits& split, bool newRow);
    // Adds every split as a new row of the selected symbol in one transaction (the caller
    // deleted the symbol's rows); lastDay is the day of the last one (0 for none). The count of
    // rows added.
    int StoreSplitList(std::span<const std::unique_ptr<CFMPData_Splits>> splits, std::int32_t& lastDay);
};

// The bulk split job's store of one split: refreshes the row of its symbol and day, or adds it.
// Skips a split without symbol or day. True when a row was added or changed.
bool StoreBulkSplit(CVDBTableBase* table, const CFMPData_Splits& split, bool& added);
