#pragma once
// CFloatingHistList: the list-style window over a source's historic database: a symbol list and a
// source list in the toolbar above the tabs of the historic view (the chosen symbol's daily,
// weekly and monthly bars, dividends and splits, which share the historic view's layouts). No
// command of the frame opens it; once it exists, the stock manager's changes refresh it.

#include <vector>

#include "engine/gui/localviews/historic_window.h"
#include "engine/gui/window_roles.h"

class CFloatingHistList : private CHistSymbolGrids, public CHistoricWindowBase, public ISourceReselect {
  public:
    static constexpr int kSymbolListWidth = 100;

    explicit CFloatingHistList(CProviderGridServices services = CProviderGridServices::FromEngine());
    ~CFloatingHistList() override;

    // Another source: both lists are filled again and the grids show it with the symbol; the
    // same source is read again.
    void SetSource(const CString& sourceName);
    // An empty source keeps the current one.
    void SetSourceAndSymbol(const CString& symbol, const CString& sourceName);
    void Refresh() override { SetSource(m_strSource); }
    void ReselectCurrent() override { SetSource(m_strSource); }
    void CreateFaces() override;

    const CString& GetSymbol() const { return m_strSymbol; }
    CBCGPToolbarComboBoxButton* GetSymbolList() const { return FindToolbarComboBox(kDateCommand); }
    using CHistSymbolGrids::AllGrids;
    CGridHistoric& GetDayGrid() { return m_gridDay; }

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    // The stored symbols of the source, in symbol order; the current one selected, else the
    // first, which becomes the symbol.
    void FillSymbolCombo();
    std::vector<CString> StoredSymbols() const;
    void OnSymbolCommand() { OnSymbolSelected(); }
    void OnSymbolSelected();
    void OnSymbolDropDown() { FillSymbolCombo(); }
    void OnSourceSelected() override;

    CString m_strSymbol;

    DECLARE_MESSAGE_MAP()
};
