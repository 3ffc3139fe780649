#pragma once
// CFloatingHistoricIntraday2: the intraday bars a historical source has stored for one symbol,
// one day at a time, in several bar lengths at once. The toolbar takes the symbol, the source,
// the bar lengths to add and the regular-hours switch; the left pane lists the symbol's days,
// the right pane holds one grid per bar length ("1 Minute" always). Choosing a day shows it in
// every bar grid. A typed symbol or a chosen source counts only once Refresh is pressed.
//
// The window never subscribes to quotes; it only drops what an earlier run of it may have held.

#include <cstdint>
#include <map>
#include <memory>

#include "common/grid/jov_tab_wnd.h"
#include "engine/gui/floating_window.h"
#include "engine/gui/grids/grid_hist_intraday.h"
#include "engine/gui/tab_grids.h"
#include "platform/ui/splitter_view.h"
#include "platform/win/cmd_ui.h"

// The two panes: the date list on the left, the bar grids' tabs on the right.
class CHistIntra2Splitter : public jov::ui::SplitterView {};

class CFloatingHistoricIntraday2 : public CjovBCGPDockingControlBar, public IHistIntradayOwner {
  public:
    static constexpr UINT kToolBarId = 215;
    static constexpr UINT kSymbolCommand = 32937;
    static constexpr UINT kSourceCommand = 32938;
    static constexpr UINT kRefreshCommand = 32939;
    static constexpr UINT kIntervalCommand = 32953;
    static constexpr UINT kAddIntervalCommand = 32955;
    static constexpr UINT kRegularHoursCommand = 32956;
    static constexpr UINT kFieldChooserCommand = 32940;
    // The bar lengths the spin box offers, and its width.
    static constexpr int kMinInterval = 2;
    static constexpr int kMaxInterval = 240;
    static constexpr int kIntervalWidth = 60;
    static constexpr int kSymbolWidth = 90;
    static constexpr int kSourceWidth = 130;
    // The date list's column keeps this width at least.
    static constexpr int kDateListWidth = 150;

    explicit CFloatingHistoricIntraday2(CProviderGridServices services = CProviderGridServices::FromEngine());
    ~CFloatingHistoricIntraday2() override;

    // The grid of one more bar length in minutes, as its own tab.
    void AddInterval(std::int32_t minutes);
    // A new symbol (empty: the current one stays) and source (empty: the current one stays),
    // with the hours mode of every query of bars.
    void ShowSymbol(const CString& symbol, const CString& source, std::int32_t hoursMode);
    // The date list's current day of the symbol, shown in every bar grid.
    void ShowSymbol(std::int32_t symbolId, std::int32_t date, CIntradayManager* manager) override {
        ShowDay(symbolId, date, manager);
    }
    void ShowDay(std::int32_t symbolId, std::int32_t date, CIntradayManager* manager);
    void OnRefresh();
    void OnAddInterval();
    void OnToggleRegularHours();
    void RedrawAll();
    void FillSourceCombo();

    // The base's hooks: Ctrl+R refreshes; closing hides the field chooser.
    void RequeryAll() override { OnRefresh(); }
    void OnBeforeClose() override;
    void OnSetFocus() override;
    void CreateFaces() override;
    // Toolbar across the top, the splitter in the rest; the date list's column is set again
    // only when the width changed.
    void AdjustLayout();

    const CString& GetSymbol() const { return m_strSymbol; }
    const CString& GetSourceName() const { return m_strSourceName; }
    std::int32_t GetSourceId() const { return m_nSourceId; }
    std::int32_t GetHoursMode() const { return m_nHoursMode; }
    bool IsRegularHoursOn() const { return m_bRegularHours; }
    const CString& GetCaption() { return GetMiniFrame().GetCaption(); }
    CGridHistIntraDateList& GetDateList() { return m_dateList; }
    // The grid of a bar length, or null.
    CGridHistoricIntra* GetIntervalGrid(std::int32_t minutes) const;
    std::size_t GetIntervalCount() const { return m_intervalGrids.size(); }
    CjovBCGPTabWnd& GetTabWindow() { return m_wndTabs; }
    CHistIntra2Splitter& GetSplitter() { return m_wndSplitter; }
    CBCGPToolbarEditBoxButton* GetSymbolBox() const { return FindEditBox(kSymbolCommand); }
    CBCGPToolbarEditBoxButton* GetIntervalBox() const { return FindEditBox(kIntervalCommand); }
    CBCGPToolbarComboBoxButton* GetSourceList() const { return FindToolbarComboBox(kSourceCommand); }

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    // Quote notices: the window follows no quote.
    LRESULT OnQuoteNotice(WPARAM, LPARAM) { return 0; }
    // The symbol box, the source list and the spin box do nothing by themselves.
    void OnToolbarControl() {}
    void OnUpdateRegularHours(CCmdUI* pCmdUI);
    void OnFieldChooser();
    void OnUpdateFieldChooser(CCmdUI* pCmdUI);
    // Before another tab shows: the grid being left hides its field chooser.
    void OnChangingActiveTab(int tab);
    CBCGPToolbarEditBoxButton* FindEditBox(UINT commandId) const;
    // A bar grid made, set up under its layout key and shown empty; null when the length has one.
    CGridHistoricIntra* MakeIntervalGrid(std::int32_t minutes);
    void UpdateCaption();
    // The date list requeries for the window's source, symbol and hours mode, then shows its day.
    void RequeryDates();

    CProviderGridServices m_services;
    CjovBCGPTabWnd m_wndTabs;
    CGridHistIntraDateList m_dateList;
    CHistIntra2Splitter m_wndSplitter;
    // Bar length in minutes to its grid; the window owns the grids.
    std::map<std::int32_t, std::unique_ptr<CGridHistoricIntra>> m_intervalGrids;
    CTabGrids<CGridHistoricIntra> m_tabGrids{m_wndTabs};
    CString m_strSourceName;
    std::int32_t m_nSourceId = -1;
    CString m_strSymbol;
    std::int32_t m_nHoursMode = kAllBars;
    bool m_bRegularHours = false;
    int m_nLaidOutWidth = -1;

    DECLARE_MESSAGE_MAP()
};
