#pragma once
// The bars a source's historic database holds. CGridHistoric shows one symbol's daily, weekly or
// monthly bars, newest first, with every indicator column stored beside them; CGridHistoricPeriod
// shows the bars of every stored symbol for one day, week or month, in symbol order. Both are
// views over the database and read only the rows the grid asks for.

#include <cstdint>
#include <vector>

#include "engine/gui/grids/provider_grid.h"
#include "engine/gui/grids/provider_grid_columns.h"

class CVDBCursorHistPeriodData;

class CGridHistoric : public CProviderGridCtrl {
  public:
    static constexpr std::int32_t kColumnCount = 101;
    // The composite, Chaikin, balance-of-power, FVE and stochastic RSI columns, last in the
    // table, start out only in the field chooser.
    static constexpr std::int32_t kHiddenColumnCount = 9;

    explicit CGridHistoric(CProviderGridServices services);

    // The symbol's bars of the period (D, W or M; any other letter shows none), then a requery.
    void SetSourceSymbolAndPeriod(const CString& sourceName, const CString& symbol, wchar_t letter);
    // The same with the period the grid shows already (a provider window sets it once).
    void SetSourceAndSymbol(const CString& sourceName, const CString& symbol) override {
        SetSourceSymbolAndPeriod(sourceName, symbol, m_cPeriod);
    }
    void SetPeriod(wchar_t letter) { m_cPeriod = letter; }
    // Selects the symbol's rows again with the grid's filters and its sort (newest first without
    // one). No rows until the historic thread has readied its databases, or for a symbol the
    // database lacks.
    void Requery() override;
    // A header sort selects again: the order is the selection's.
    void RerunQuery() override { Requery(); }
    // Every cell is read by its column's catalogue id from the row's stored bar.
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override { AppendCopyItems(false); }

    const CString& GetSymbol() const { return m_strSymbol; }
    wchar_t GetPeriod() const { return m_cPeriod; }
    // The grid index of a row of the column table (0 Date, 1 Open, 2 Close, ..., 7 Change).
    std::int32_t ColumnIndex(size_t tableRow) const {
        return tableRow < m_columns.size() ? m_columns[tableRow] : kNoColumn;
    }

  private:
    CString m_strSymbol;
    wchar_t m_cPeriod = 0;
    std::vector<std::int32_t> m_columns;
};

class CGridHistoricPeriod : public CProviderGridCtrl {
  public:
    static constexpr std::int32_t kColumnCount = 103;

    explicit CGridHistoricPeriod(CProviderGridServices services);

    // The period of the letter that holds the day (a weekend day for 'D' is its Friday, 'W' the
    // week from its Monday, 'M' the month from its first), then a requery.
    void SetSourceDateAndPeriod(const CString& sourceName, std::int32_t day, wchar_t letter);
    // The rows of every symbol with a bar dated on the period's first day.
    void Requery() override;
    void RerunQuery() override { Requery(); }
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override { AppendCopyItems(false); }

    // The day the period's bars are dated on; 0 until a period is set.
    std::int32_t GetFirstDay() const { return m_nFirstDay; }
    wchar_t GetPeriod() const { return m_cPeriod; }
    // The first day of the letter's period that holds the day; other letters keep the day.
    static std::int32_t FirstDayOfPeriod(std::int32_t day, wchar_t letter);
    // The grid index of a row of the column table (0 Symbol, 1 Name, 2 Exchange, 3 Open, ...).
    std::int32_t ColumnIndex(size_t tableRow) const {
        return tableRow < m_columns.size() ? m_columns[tableRow] : kNoColumn;
    }

  private:
    wchar_t m_cPeriod = 0;
    std::int32_t m_nFirstDay = 0;
    CVDBCursorHistPeriodData* m_pPeriodCursor = nullptr;  // owned by the bound grid cursor
    std::vector<std::int32_t> m_columns;
};
