#pragma once
// CFloatingIntraday: the latest intraday entries (ticks, or bars of the configured interval)
// that the engine collects for one symbol of one real-time source. The window follows the live
// quote record of the pair, which keeps the entries in its intraday array; each notice of the
// record refreshes every row of the grid. Its toolbar holds the symbol (typed in upper case),
// the sources, Refresh and the field chooser; a source chosen in the list counts only once
// Refresh is pressed.

#include "engine/gui/floating_window.h"
#include "engine/gui/localviews/grid_intraday.h"
#include "engine/gui/window_roles.h"
#include "platform/win/cmd_ui.h"

class CQuote2;

class CFloatingIntraday : public CjovBCGPDockingControlBar, public ISymbolView {
  public:
    static constexpr UINT kToolBarId = 188;
    static constexpr UINT kSymbolCommand = 32907;
    static constexpr UINT kSourceCommand = 32908;
    static constexpr UINT kRefreshCommand = 32909;
    static constexpr UINT kFieldChooserCommand = 32919;
    static constexpr int kSymbolWidth = 90;
    static constexpr int kSourceWidth = 130;

    CFloatingIntraday();
    ~CFloatingIntraday() override;

    // The window follows (symbol, source) from now on; an empty text keeps the current one.
    void SetSourceAndSymbol(const CString& symbol, const CString& sourceName) override;
    // The symbol typed and the source chosen take effect.
    void Refresh();
    void RequeryAll() override { Refresh(); }
    void OnBeforeClose() override;
    void OnSetFocus() override;
    void CreateFaces() override;

    const CString& GetSymbol() const { return m_strSymbol; }
    const CString& GetSourceName() const { return m_strSource; }
    const CString& GetCaption() { return GetMiniFrame().GetCaption(); }
    CGridIntraday& GetGrid() { return m_grid; }
    CBCGPToolbarEditBoxButton* GetSymbolBox() const;
    CBCGPToolbarComboBoxButton* GetSourceList() const { return FindToolbarComboBox(kSourceCommand); }

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    // A quote notice: wParam the record, 0 when the record left its set.
    LRESULT OnQuoteNotice(WPARAM wParam, LPARAM);
    // The symbol box and the source list do nothing by themselves.
    void OnSymbolBox() {}
    void OnSourceList() {}
    void OnFieldChooser();
    void OnUpdateFieldChooser(CCmdUI* pCmdUI);
    // The sources of the real-time list, the current one selected (else the first); the current
    // source becomes the selected text.
    void FillSourceList();
    void UpdateCaption();
    // The grid reads the record only while the source's set still keeps it for the symbol.
    void ShowRecord(CQuote2* record);
    void Unsubscribe();

    CGridIntraday m_grid;
    CString m_strSymbol;
    CString m_strSource;

    DECLARE_MESSAGE_MAP()
};
