#pragma once
// What the three windows over a source's historic database share. CHistoricWindowBase: the
// source (name and id) picked in the toolbar's list of historic sources, Refresh (button 32875
// and Ctrl+R), Add Symbol (button 32876 and Ctrl+S, which reach the hidden frame's dialog) and
// the tab window's hooks of CFloatingTabWindow (field chooser, Ctrl+Tab, closing). The grid
// sets are the windows' first bases, so that the grids outlive the tab window that shows them.

#include <array>
#include <cstdint>

#include "engine/gui/floating_tab_window.h"
#include "engine/gui/grids/grid_dividend_period.h"
#include "engine/gui/grids/grid_eodhd_earnings_period.h"
#include "engine/gui/grids/provider_grid.h"
#include "engine/gui/localviews/grid_historic_bars.h"
#include "engine/gui/localviews/grid_historic_divsplits.h"

// One symbol's daily, weekly and monthly bars, dividends and splits: the tabs of the historic
// view and of the list-style window, which share their layouts.
class CHistSymbolGrids {
  public:
    static constexpr int kGridCount = 5;

    explicit CHistSymbolGrids(const CProviderGridServices& services);

    // The state keys, then each grid's one-time setup.
    void InitGrids();
    // Every grid shows the symbol of the source.
    void ShowSymbolGrids(const CString& sourceName, const CString& symbol);
    void RequeryGrids();
    // The tabs "Day", "Week", "Month", "Dividends" and "Splits".
    void AddGridTabs(CFloatingTabWindow& window);
    std::array<CProviderGridCtrl*, kGridCount> AllGrids();

    CGridHistoric m_gridDay;
    CGridHistoric m_gridWeek;
    CGridHistoric m_gridMonth;
    CGridDividends m_gridDividends;
    CGridSplits m_gridSplits;
};

// Every symbol's bars of one day, its week and its month, and the month's dividends and
// earnings: the tabs of the historic period view.
class CHistPeriodGrids {
  public:
    static constexpr int kGridCount = 5;

    explicit CHistPeriodGrids(const CProviderGridServices& services);

    void InitGrids();
    // The periods that hold the day (a whole OLE day number).
    void ShowPeriodGrids(const CString& sourceName, std::int32_t day);
    void RequeryGrids();
    // The tabs "Day", "Week", "Month", "Dividends (Month)" and "Earnings (Month)".
    void AddGridTabs(CFloatingTabWindow& window);
    std::array<CProviderGridCtrl*, kGridCount> AllGrids();

    CGridHistoricPeriod m_gridDay;
    CGridHistoricPeriod m_gridWeek;
    CGridHistoricPeriod m_gridMonth;
    CGridDividendPeriod m_gridDividends;
    CGridEODHDEarningsPeriod m_gridEarnings;
};

class CHistoricWindowBase : public CFloatingTabWindow {
  public:
    static constexpr UINT kDateCommand = 32873;
    static constexpr UINT kSourceCommand = 32874;
    static constexpr UINT kRefreshCommand = 32875;
    static constexpr UINT kAddSymbolCommand = 32876;
    // The hidden frame's command that opens the Add Symbol dialog.
    static constexpr UINT kOpenAddSymbolCommand = 32867;
    static constexpr UINT kSymbolToolBarId = 219;
    static constexpr UINT kPeriodToolBarId = 194;
    static constexpr int kListWidth = 150;

    explicit CHistoricWindowBase(CProviderGridServices services);

    // The source (and what the window shows of it) read again.
    virtual void Refresh() = 0;
    void AddSymbols() override { PostAddSymbols(); }
    void RequeryAll() override { Refresh(); }
    // Closing hides the active grid's field chooser and lays the window out.
    void OnBeforeClose() override;

    const CString& GetSourceName() const { return m_strSource; }
    std::int32_t GetSourceId() const { return m_nSourceId; }
    CBCGPToolbarComboBoxButton* GetSourceList() const { return FindToolbarComboBox(kSourceCommand); }
    const CString& GetCaption() { return GetMiniFrame().GetCaption(); }

  protected:
    // The toolbar, owned by this window, with the list of historic sources in 32874's place.
    bool CreateHistoricToolBar(UINT resourceId);
    // An empty source becomes the default historical source (string option 35).
    void TakeDefaultSource();
    void StoreSource(const CString& sourceName);
    // The historic sources, the current one selected (else the first, which becomes the source).
    void FillSourceCombo();
    // The text the source list shows selected; empty when none is.
    CString ChosenSource() const;
    virtual void OnSourceSelected() = 0;
    // Posts the frame's Add Symbol command to this window, whose routing passes it on.
    void PostAddSymbols();
    // The toolbar shows its buttons' states again.
    void RepaintToolBar() { m_wndToolBar.OnUpdateCmdUI(this, FALSE); }

    CProviderGridServices m_services;
    CString m_strSource;
    std::int32_t m_nSourceId = -1;

  private:
    void OnRefreshCommand() { Refresh(); }
    void OnSourceCommand() { OnSourceSelected(); }
    void OnSourceDropDown() { FillSourceCombo(); }

    DECLARE_MESSAGE_MAP()
};
