#pragma once
// CFloatingDayList: the window "JOV Day List": one grid of the quote records of a real-time
// source and a toolbar to pick the source, refresh, add symbols and choose the columns. The grid
// is a snapshot: it is filled when the window is made, when another source is picked and on
// Refresh (button or Ctrl+R); a symbol added meanwhile shows only then. Add Symbol (button or
// Ctrl+S) goes on to the hidden frame, which opens its Add Symbol dialog.

#include <memory>

#include "engine/gui/floating_window.h"
#include "engine/gui/localviews/grid_day_list.h"
#include "platform/win/cmd_ui.h"

class CFloatingDayList : public CjovBCGPDockingControlBar {
  public:
    static constexpr UINT kToolBarId = 192;
    static constexpr UINT kGridId = 1234;
    static constexpr UINT kSourceCommand = 32870;
    static constexpr UINT kRefreshCommand = 32871;
    static constexpr UINT kAddSymbolCommand = 32872;
    static constexpr UINT kFieldChooserCommand = 32912;
    // The hidden frame's command that opens the Add Symbol dialog.
    static constexpr UINT kOpenAddSymbolCommand = 32867;
    static constexpr int kSourceListWidth = 150;

    // The openers reach the hidden frame's day view and intraday window; the quote sets are
    // found in the global document's day-quote thread unless a finder is given.
    explicit CFloatingDayList(CGridDayList::Openers openers, CGridDayList::QuoteSetFinder findQuoteSet = {});
    ~CFloatingDayList() override;

    // Shows the named source: stores it, hands it to the grid and fills the grid again, even
    // when the name did not change.
    void SetSource(const CString& sourceName);
    // The current source again.
    void Refresh() { SetSource(m_strSourceName); }
    const CString& GetSourceName() const { return m_strSourceName; }

    // The grid while the window exists (null before it is made).
    CGridDayList* GetGrid() const { return m_pGrid.get(); }

    // Ctrl+S and Ctrl+R.
    void AddSymbols() override { PostAddSymbols(); }
    void RequeryAll() override { Refresh(); }
    // Closing or rolling up hides the field chooser.
    void OnBeforeClose() override;
    // The keys go to the grid.
    void OnSetFocus() override;
    void CreateFaces() override;

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    void OnDestroy();
    // The source list's plain command keeps it enabled; a pick comes as CBN_SELENDOK.
    void OnSourceCommand() { OnSourceSelected(); }
    void OnSourceSelected();
    // Posts the frame's Add Symbol command to this window, whose routing passes it on.
    void PostAddSymbols();
    void OnFieldChooser();
    void OnUpdateFieldChooser(CCmdUI* pCmdUI);

    CGridDayList::Openers m_openers;
    CGridDayList::QuoteSetFinder m_findQuoteSet;
    std::unique_ptr<CGridDayList> m_pGrid;
    CString m_strSourceName;

    DECLARE_MESSAGE_MAP()
};
