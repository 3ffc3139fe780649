#pragma once
// The FMP period-table pattern: one template (table, item, record) driven by a kind's column
// table. A table per period (a lower-case letter the quarterly table, any other the yearly one),
// an item per answer element read by the column names, and a record keyed by symbol and period
// date that lays a newest-first or oldest-first list over the stored rows and rebuilds the
// symbol's rows when the list does not continue them unchanged.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/providers/eodhd/data/eodhd_answer_fields.h"
#include "engine/providers/eodhd/data/eodhd_list_store.h"
#include "engine/providers/eodhd/data/eodhd_tables.h"
#include "engine/providers/eodhd/data/rec_eodhd_layout.h"
#include "engine/providers/fmp/data/fmp_period_layouts.h"

// The keys an item of the layout reads: "symbol", "date", then the FMP member of every filled
// column, in column order.
std::span<const CEODHDKey> FMPPeriodKeys(const CEODHDLayout& layout);

template <const CEODHDLayout& kLayout>
class CFMPPeriodItem : public CEODHDEntry {
  public:
    explicit CFMPPeriodItem(std::unique_ptr<CJsonItem> item) : CEODHDEntry(std::move(item), FMPPeriodKeys(kLayout)) {}
};

template <const CEODHDLayout& kLayout, wchar_t kQuarterly>
class CVDBTableFMPPeriod : public CVDBTableStatement {
  public:
    CVDBTableFMPPeriod(CVDBDatabase* owner, std::int32_t periodKind)
        : CVDBTableStatement(owner, kLayout, periodKind, kQuarterly) {}
};

// Fills follow the columns' FMP sources; a changed stored value rebuilds the symbol's rows.
class CVDBRecFMPPeriod : public CVDBRecEODHDLayout {
  public:
    CVDBRecFMPPeriod(const CEODHDLayout& layout, std::int32_t periodKind)
        : CVDBRecEODHDLayout(layout, StoredChange::kRebuild), periodKind_(periodKind) {}
    std::int32_t GetPeriodKind() const { return periodKind_; }

  protected:
    const CEODHDColumnSource& SourceOf(const CEODHDColumn& column) const override { return column.fmp; }

  private:
    std::int32_t periodKind_;
};

template <const CEODHDLayout& kLayout>
class CVDBRecFMPPeriodOf : public CVDBRecFMPPeriod {
  public:
    explicit CVDBRecFMPPeriodOf(std::int32_t periodKind) : CVDBRecFMPPeriod(kLayout, periodKind) {}
};

// Stores a symbol's list (in answer order) into the table as one transaction: the list is laid
// over the stored rows, or the rows are deleted and the list written anew.
template <const CEODHDLayout& kLayout>
void StoreFMPPeriodList(CVDBTableBase* table, const CString& symbol,
                        const std::vector<std::unique_ptr<CFMPPeriodItem<kLayout>>>& list) {
    auto* periodTable = dynamic_cast<CVDBTableStatement*>(table);
    if (!periodTable) return;
    StoreEODHDListWithRebuild<CVDBRecFMPPeriodOf<kLayout>>(table, symbol, list, periodTable->GetPeriodKind());
}

// Ratios: 'r' Ratios_Q, 'R' Ratios_Y; field ids 100500-100555 and 200500-200555.
using CFMPDData_Ratios = CFMPPeriodItem<fmp_layouts::kRatios>;
using CVDBTableHistRatios = CVDBTableFMPPeriod<fmp_layouts::kRatios, L'r'>;
using CVDBRecHistRatios = CVDBRecFMPPeriodOf<fmp_layouts::kRatios>;

// Gives the FMP database's set of tables (the shared layouts and the FMP period tables) to the
// creation of new files and to the provider's table wrappers.
void RegisterFMPTableSets();
