#pragma once
// One symbol's dividends and splits of one data source, the newest first. Most sources keep both
// in their historic database; EODHD and FMP keep the dividends in their own provider database,
// and FMP its splits in the bulk splits table. The grids are views over those tables and read
// only the rows they are asked for.

#include <cstdint>
#include <vector>

#include "engine/gui/grids/provider_grid.h"
#include "engine/gui/grids/provider_grid_columns.h"

class CGridDividends : public CProviderGridCtrl {
  public:
    static constexpr std::int32_t kEODHD = 1031;
    static constexpr std::int32_t kFMP = 1037;
    // The nine columns, in display order; Franked% starts out only in the field chooser.
    enum Column {
        kExDate,
        kPaidDate,
        kAmount,
        kAdjusted,
        kType,
        kRecordDate,
        kDeclaredDate,
        kCurrency,
        kFranked,
        kColumnCount
    };

    explicit CGridDividends(CProviderGridServices services);

    // The symbol's dividends of the source, then a requery.
    void SetSourceAndSymbol(const CString& sourceName, const CString& symbol) override;
    // Selects the symbol's rows again with the grid's filters and sort. No rows for a source the
    // engine holds no historicals for, an empty symbol, a symbol the historic database lacks or
    // before the historic thread has readied its databases; a provider's rows only while its
    // updater holds its database open.
    void Requery() override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override { AppendCopyItems(false); }

    const CString& GetSymbol() const { return m_strSymbol; }
    wchar_t GetPeriod() const { return m_cPeriod; }
    std::int32_t ColumnIndex(Column column) const { return m_columns[static_cast<size_t>(column)]; }

  private:
    bool IsProviderSource() const { return m_nSourceId == kEODHD || m_nSourceId == kFMP; }

    CString m_strSymbol;
    wchar_t m_cPeriod = 0;
    std::vector<std::int32_t> m_columns;
};

class CGridSplits : public CProviderGridCtrl {
  public:
    static constexpr std::int32_t kFMP = 1037;
    enum Column { kDate, kFactor, kReason, kColumnCount };

    explicit CGridSplits(CProviderGridServices services);

    void SetSourceAndSymbol(const CString& sourceName, const CString& symbol) override;
    // As the dividends grid: FMP's rows from its bulk splits table, any other source's from its
    // historic database.
    void Requery() override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override { AppendCopyItems(false); }

    const CString& GetSymbol() const { return m_strSymbol; }
    wchar_t GetPeriod() const { return m_cPeriod; }
    std::int32_t ColumnIndex(Column column) const { return m_columns[static_cast<size_t>(column)]; }

  private:
    CString m_strSymbol;
    wchar_t m_cPeriod = 0;
    std::vector<std::int32_t> m_columns;
};
