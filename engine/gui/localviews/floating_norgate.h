#pragma once
// CFloatingNorgate: the window that browses the symbol lists of the fourteen Norgate databases
// the Norgate thread keeps, one tab per database. The three stock tabs (U.S., Australia,
// Canada) split into the symbol grid and the selected asset's summary from the Norgate bridge,
// the three index tabs into the index grid and the members of the selected index; the other
// eight tabs hold their symbol grid alone. The window never reads the tables itself: its grids
// do, and they show new data after RequeryAll, which the hidden frame runs when the Norgate
// thread reports its symbols loaded.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/gui/asset_summary_view.h"
#include "engine/gui/floating_tab_window.h"
#include "engine/gui/grids/grid_norgate.h"
#include "platform/ui/column_splitter_view.h"

// The two panes of a splitter tab: the symbol grid on the left, the summary text or the
// constituents grid on the right.
class CConstituentsSplitter {
  public:
    CConstituentsSplitter() : m_view(2) {}

    jov::ui::ColumnSplitterView& GetView() { return m_view; }
    // The widths the window last asked of the two columns.
    int GetIdealWidth(int column) const { return column == 0 ? m_nIdealLeft : m_nIdealRight; }
    // Both columns' ideal widths with their minimum, and a new layout.
    void SetIdealWidths(int left, int right, int minimum);

    CjovBCGPTabWnd* m_pTabWnd = nullptr;
    CGridNorgate* m_pLeft = nullptr;
    CGridConstituents* m_pConstituents = nullptr;  // null when the right pane is a summary text
    int m_nActivePane = 0;

  private:
    jov::ui::ColumnSplitterView m_view;
    int m_nIdealLeft = 0;
    int m_nIdealRight = 0;
};

class CFloatingNorgate : public CFloatingTabWindow {
  public:
    static constexpr int kTabCount = 14;
    static constexpr int kSplitterCount = 6;
    static constexpr int kPaneMinimum = 250;
    static constexpr UINT kRequeryAllCommand = 32943;
    static constexpr UINT kAddSymbolsCommand = 32944;
    // The hidden frame's command that opens the Add Symbol dialog.
    static constexpr UINT kOpenAddSymbolCommand = 32867;

    // One tab: its label, its grid's layout key and database kind; the splitter tabs name the
    // right pane's kind (the summary's, or the constituents' stock database).
    struct TabInfo {
        const wchar_t* label;
        const wchar_t* stateKey;
        std::int32_t kind;
        enum class Right { None, Summary, Constituents } right;
        std::int32_t rightKind;
    };
    static const std::array<TabInfo, kTabCount>& Tabs();

    explicit CFloatingNorgate(CProviderGridServices services = CProviderGridServices::FromEngine());
    ~CFloatingNorgate() override;

    // Every grid queries again, in the window's grid order, then everything is drawn again.
    void RequeryAll() override;
    void RedrawAll();
    // The toolbar across the top, the tab window in the rest.
    void AdjustLayout();
    // The window's width shared two thirds to one third by every splitter, then the layout.
    void OnSize();

    void AddSymbols() override;
    void OnBeforeClose() override;
    void CreateFaces() override;
    void OnFrameCreated() override;
    // Before another tab shows: the choosers of the grids on the tab being left close.
    LRESULT OnChangingActiveTab(int tab);

    CGridNorgate& GetSymbolGrid(int tab) { return *m_symbolGrids[static_cast<std::size_t>(tab)]; }
    // The splitters, summary texts and constituents grids, in tab order.
    CConstituentsSplitter& GetSplitter(int splitter) {
        return m_splitters[static_cast<std::size_t>(splitter)];
    }
    CAssetSummaryView& GetSummaryView(int view) { return m_summaryViews[static_cast<std::size_t>(view)]; }
    CGridConstituents& GetConstituents(int grid) { return *m_constituents[static_cast<std::size_t>(grid)]; }

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    void OnRequeryAllCommand() { RequeryAll(); }
    void OnAddSymbolsCommand() { AddSymbols(); }
    // "Copy" and "Select All" over a summary text, at a screen point.
    void OnSummaryContextMenu(CAssetSummaryView& view, POINT at);
    void OnSummaryCopy();
    void OnSummarySelectAll();
    // The summary text of the active tab when it is a splitter tab whose right pane is active.
    CAssetSummaryView* ActiveSummaryView();

    CProviderGridServices m_services;
    std::array<std::unique_ptr<CGridNorgate>, kTabCount> m_symbolGrids;
    std::array<std::unique_ptr<CGridConstituents>, 3> m_constituents;
    std::array<CAssetSummaryView, 3> m_summaryViews;
    std::array<CConstituentsSplitter, kSplitterCount> m_splitters;
    int m_nLaidOutWidth = -1;

    DECLARE_MESSAGE_MAP()
};
