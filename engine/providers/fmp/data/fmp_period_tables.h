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

#include "engine/fundamentals/eodhd_answer_fields.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_tables.h"
#include "engine/fundamentals/rec_eodhd_layout.h"
#include "engine/providers/fmp/data/fmp_period_layouts.h"

// The keys an item of the layout reads: "symbol", "date", then the FMP member of every filled
// column, in column order.
std::span<const CEODHDKey> FMPPeriodKeys(const CEODHDLayout& layout);

template <const CEODHDLayout& kLayout>
class CFMPPeriodItem : public CEODHDEntry {
  public:
    explicit CFMPPeriodItem(std::unique_ptr<CJsonItem> item)
        : CEODHDEntry(std::move(item), FMPPeriodKeys(kLayout)) {}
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
    // FMP sends its periods newest first: such a list continues the stored rows when it matches
    // them from the newest down, and only older periods past them are added.
    bool WalksStoredFromNewest(std::span<const CEODHDEntry* const> entries) const override;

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
template <const CEODHDLayout& kLayout, class Item>
void StoreFMPPeriodList(CVDBTableBase* table, const CString& symbol,
                        const std::vector<std::unique_ptr<Item>>& list) {
    const auto* periodTable = dynamic_cast<const CVDBTableStatement*>(table);
    StoreEODHDListWithRebuild<CVDBRecFMPPeriodOf<kLayout>>(table, symbol, list,
                                                           periodTable ? periodTable->GetPeriodKind() : 0);
}

// A single FMP table of a layout (no quarterly and yearly pair).
template <const CEODHDLayout& kLayout>
class CVDBTableFMPSingle : public CVDBTableEODHDLayout {
  public:
    explicit CVDBTableFMPSingle(CVDBDatabase* owner)
        : CVDBTableEODHDLayout(owner, kLayout, kLayout.tableName) {}
};

// The period kinds, by quarterly letter (the yearly table takes the upper-case letter) and the
// quarterly field ids of the date column onward (yearly ids 100000 higher).
// Ratios: 'r', 100500-100555.
using CFMPDData_Ratios = CFMPPeriodItem<fmp_layouts::kRatios>;
using CVDBTableHistRatios = CVDBTableFMPPeriod<fmp_layouts::kRatios, L'r'>;
using CVDBRecHistRatios = CVDBRecFMPPeriodOf<fmp_layouts::kRatios>;
// Key metrics: 'u', 100000-100058.
using CFMPDData_KeyMetrics = CFMPPeriodItem<fmp_layouts::kKeyMetrics>;
using CVDBTableHistKeyMetrics = CVDBTableFMPPeriod<fmp_layouts::kKeyMetrics, L'u'>;
using CVDBRecHistKeyMetrics = CVDBRecFMPPeriodOf<fmp_layouts::kKeyMetrics>;
// Financial growth: 'k', 102500-102535.
using CFMPDData_GrowthFinancials = CFMPPeriodItem<fmp_layouts::kGrowthFinancials>;
using CVDBTableGrowthFinancials = CVDBTableFMPPeriod<fmp_layouts::kGrowthFinancials, L'k'>;
using CVDBRecGrowthFinancials = CVDBRecFMPPeriodOf<fmp_layouts::kGrowthFinancials>;
// Growth of the balance sheet: 'g', 101500-101540.
using CFMPDData_GrowthBalanceSheet = CFMPPeriodItem<fmp_layouts::kGrowthBalanceSheet>;
using CVDBTableGrowthBalanceSheet = CVDBTableFMPPeriod<fmp_layouts::kGrowthBalanceSheet, L'g'>;
using CVDBRecGrowthBalanceSheet = CVDBRecFMPPeriodOf<fmp_layouts::kGrowthBalanceSheet>;
// Growth of the income statement: 'j', 101000-101027.
using CFMPDData_GrowthIncomeStatement = CFMPPeriodItem<fmp_layouts::kGrowthIncomeStatement>;
using CVDBTableGrowthIncomeStatement = CVDBTableFMPPeriod<fmp_layouts::kGrowthIncomeStatement, L'j'>;
using CVDBRecGrowthIncomeStatement = CVDBRecFMPPeriodOf<fmp_layouts::kGrowthIncomeStatement>;
// Growth of the cash flow: 'h', 102000-102031.
using CFMPDData_GrowthCashFlow = CFMPPeriodItem<fmp_layouts::kGrowthCashFlow>;
using CVDBTableGrowthCashFlow = CVDBTableFMPPeriod<fmp_layouts::kGrowthCashFlow, L'h'>;
using CVDBRecGrowthCashFlow = CVDBRecFMPPeriodOf<fmp_layouts::kGrowthCashFlow>;

// Estimates: 72100 the fiscal period end, 72101-72120 the estimates.
using CFMPDData_Estimates = CFMPPeriodItem<fmp_layouts::kEstimates>;
using CVDBTableHistEstimates = CVDBTableFMPSingle<fmp_layouts::kEstimates>;
using CVDBRecHistEstimates = CVDBRecFMPPeriodOf<fmp_layouts::kEstimates>;
// Analyst ratings: 72200 the date, 72201-72205 buy, hold, sell, strong buy, strong sell.
class CFMPDData_AnalystRatings : public CFMPPeriodItem<fmp_layouts::kAnalystRatings> {
  public:
    // FMP has sent dates as "2024--3-01": a "--" after the first character reads as "-0".
    explicit CFMPDData_AnalystRatings(std::unique_ptr<CJsonItem> item);
};
using CVDBTableHistAnalystRatings = CVDBTableFMPSingle<fmp_layouts::kAnalystRatings>;
using CVDBRecHistAnalystRatings = CVDBRecFMPPeriodOf<fmp_layouts::kAnalystRatings>;

// Gives the sets of tables of the FMP, Schwab and Tradier databases (the shared layouts with the
// FMP tables in their places) to the creation of new files and to the providers' table wrappers.
void RegisterFMPTableSets();
