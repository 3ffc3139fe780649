#pragma once
// CFloatingHistoric2: the window "JOV Historic View": the symbols a source's historic database
// holds, in a list beside tabs with the chosen symbol's daily, weekly and monthly bars, its
// dividends and its splits. Choosing a row of the list shows its symbol; another source in the
// toolbar shows the first symbol of its list; a symbol the list lacks gives way to the first.

#include <cstdint>

#include "engine/gui/localviews/grid_hist_symbol_list.h"
#include "engine/gui/localviews/historic_window.h"
#include "engine/gui/window_roles.h"
#include "platform/ui/splitter_view.h"

class CFloatingHistoric2;

// The splitter between the symbol list (left) and the tab window (right); it knows the window
// that owns it.
class CHist2Splitter : public jov::ui::SplitterView {
  public:
    static constexpr unsigned kFirstPaneId = 59648;
    // Null until the window is created.
    CFloatingHistoric2* m_pOwner = nullptr;
};

class CFloatingHistoric2 : private CHistSymbolGrids,
                           public CHistoricWindowBase,
                           public ISymbolView,
                           public ISourceReselect {
  public:
    explicit CFloatingHistoric2(CProviderGridServices services = CProviderGridServices::FromEngine());
    ~CFloatingHistoric2() override;

    // ISymbolView: an empty source keeps the current one; the list chooses the symbol's row, an
    // empty symbol (or one the list lacks) gives the list's first symbol.
    void SetSourceAndSymbol(const CString& symbol, const CString& sourceName) override;
    // Another source: the list and the grids follow it with the current symbol; the same source
    // is read again.
    void SetSource(const CString& sourceName);
    // The symbol in every grid and the caption.
    void ShowSymbol(const CString& symbol);
    // The list and the grids read again, the current symbol chosen again (Ctrl+R, Refresh Data).
    void Refresh() override;
    // After the stock manager changed the stored symbols.
    void ReselectCurrent() override { Refresh(); }
    // The toolbar across the top, the splitter below; the list column is set again only when the
    // width changed.
    void AdjustLayout();
    void OnSetFocus() override;
    void CreateFaces() override;

    const CString& GetSymbol() const { return m_strSymbol; }
    CGridHistSymbolList& GetSymbolList() { return m_list; }
    CHist2Splitter& GetSplitter() { return m_wndSplitter; }
    using CHistSymbolGrids::AllGrids;
    CGridHistoric& GetDayGrid() { return m_gridDay; }

  private:
    // What the symbol list asks of the view, kept apart from ISymbolView's argument order.
    class ListLink : public IHistSymbolListOwner {
      public:
        explicit ListLink(CFloatingHistoric2& view) : m_view(view) {}
        const CString& GetCurrentSymbol() const override { return m_view.m_strSymbol; }
        void SetSourceAndSymbol(const CString& sourceName, const CString& symbol) override {
            m_view.SetSourceAndSymbol(symbol, sourceName);
        }
        void ShowSymbol(const CString& symbol) override { m_view.ShowSymbol(symbol); }

      private:
        CFloatingHistoric2& m_view;
    };

    LRESULT OnCreate(WPARAM, LPARAM);
    void OnSourceSelected() override;
    void UpdateCaption();
    void RelayoutGrids();

    CHist2Splitter m_wndSplitter;
    CGridHistSymbolList m_list;
    ListLink m_link{*this};
    CString m_strSymbol;
    int m_nLaidOutWidth = -1;

    DECLARE_MESSAGE_MAP()
};
