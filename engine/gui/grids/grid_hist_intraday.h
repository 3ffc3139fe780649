#pragma once
// The stored intraday bars of one symbol of a historical source: CGridHistIntraDateList lists
// the days that have bars (the stored days and the live day), CGridHistoricIntra shows the bars
// of one of those days at one bar length. Both read the positions database's scratch tables,
// which the date list rewrites from the symbol's intraday manager at every requery: IntraDates
// with the symbol's days, IntraOHLCV with the bars of every bar length the window shows. So the
// tables always hold one symbol, the one the date list shows last.

#include <cstdint>
#include <list>

#include "engine/gui/grids/provider_grid.h"
#include "engine/gui/grids/provider_grid_columns.h"

class CIntradayManager;

// Which bars count: only those inside regular trading hours (0, and 2 alike) or all of them.
enum HistIntradayHours : std::int32_t { kRegularHoursOnly = 0, kAllBars = 1, kRegularHoursWithData = 2 };

// What the date list needs of the window it sits in: the bar grids show a day of the symbol.
class IHistIntradayOwner {
  public:
    virtual ~IHistIntradayOwner() = default;
    // The day (0: none) of the symbol in every bar grid; the manager is null when the symbol has
    // none.
    virtual void ShowSymbol(std::int32_t symbolId, std::int32_t date, CIntradayManager* manager) = 0;
};

class CGridHistIntraDateList : public CProviderGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"HistIntraDateList";
    // The intraday close, asked for from the start of the symbol's history.
    static constexpr LONG kIntradayCloseField = 80000;
    // The background of the selected day's "Date" cell.
    static constexpr GridRgb kSelectedDateBackground{229, 234, 249};

    explicit CGridHistIntraDateList(CProviderGridServices services);

    // The grid's set-up for the source and symbol the window opened with, then a requery.
    void InitGrid(std::int32_t sourceId, const CString& symbol);
    void InitGrid() override { InitGrid(m_nSourceId, m_strSymbol); }
    // A new symbol, source or hours mode, or a new bar length in the window: a requery, then the
    // window shows the selected day (or, for a symbol without a manager, nothing).
    void SetSourceAndSymbol(std::int32_t sourceId, const CString& symbol, std::int32_t hoursMode);
    using CProviderGridCtrl::SetSourceAndSymbol;
    // Rewrites the scratch tables from the symbol's intraday manager and lists its days; a symbol
    // that is not stored or has no stored day is asked for from the source.
    void Requery() override;
    // Filters and sorts rewrite the tables too.
    void RerunQuery() override { Requery(); }
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    // The chosen row's day becomes the selected day, marked in its "Date" cell and shown in the
    // window when the manager holds it.
    void OnRowChanged(std::int32_t previousRow) override;
    void BuildContextMenu() override { AppendCopyItems(false); }

    void SetOwner(IHistIntradayOwner* owner) { m_pOwner = owner; }
    // A bar length in minutes that the window shows besides one minute.
    void AddInterval(std::int32_t minutes) { m_intervals.push_back(minutes); }
    // The symbol as the source stores it: EODHD's with ".US" when it names no exchange,
    // Interactive Brokers' without its contract part; other sources' as given.
    static CString NormaliseSymbol(std::int32_t sourceId, const CString& symbol);

    const CString& GetSymbol() const { return m_strSymbol; }
    std::int32_t GetHoursMode() const { return m_nHoursMode; }
    std::int32_t GetSelectedDate() const { return m_nSelectedDate; }
    // The shown symbol's id; 0 when it is not stored.
    std::int32_t GetSymbolId() const { return m_nSymbolId; }
    CIntradayManager* GetManager() const { return m_pManager; }
    std::int32_t DateColumn() const { return m_columns[0]; }

  private:
    // One history request of the intraday close for the shown symbol.
    void AskForHistory();
    // The selected day's "Date" cell marked, any other day's plain.
    void MarkDateCell(GridRow& row) const;

    CString m_strSymbol;
    std::int32_t m_nHoursMode = kRegularHoursOnly;
    std::int32_t m_nSelectedDate = 0;
    std::int32_t m_nSymbolId = 0;
    CIntradayManager* m_pManager = nullptr;
    IHistIntradayOwner* m_pOwner = nullptr;
    std::list<std::int32_t> m_intervals;
    std::vector<std::int32_t> m_columns;
};

class CGridHistoricIntra : public CProviderGridCtrl {
  public:
    // The state key and tab caption of the bar grid of a bar length ("HistIntra1", "1 Minute").
    static CString StateKeyOf(std::int32_t minutes);
    static CString CaptionOf(std::int32_t minutes);

    explicit CGridHistoricIntra(CProviderGridServices services);

    // The bars of the symbol's day at the bar length; symbol id and date 0 show none.
    void SetDayAndInterval(std::int32_t symbolId, const CString& symbol, std::int32_t date,
                           std::int32_t minutes, std::int32_t hoursMode);
    void Requery() override;
    void RerunQuery() override { Requery(); }
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void BuildContextMenu() override { AppendCopyItems(false); }

    const CString& GetSymbol() const { return m_strSymbol; }
    std::int32_t GetInterval() const { return m_nInterval; }
    // The grid index of a row of the column table (Date, Time, Open, Close, Low, High, ...).
    std::int32_t ColumnIndex(size_t tableRow) const {
        return tableRow < m_columns.size() ? m_columns[tableRow] : kNoColumn;
    }

  private:
    CString m_strSymbol;
    std::int32_t m_nSymbolId = 0;
    std::int32_t m_nDate = 0;
    std::int32_t m_nInterval = 1;
    std::int32_t m_nHoursMode = kRegularHoursOnly;
    std::vector<std::int32_t> m_columns;
};
