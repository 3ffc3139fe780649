#pragma once
// CPreferencePropertySheet: the engine's one window for editing settings, a modeless sheet with a
// navigation tree of categories and pages. The sheet stores nothing itself: it builds a page the
// first time the page is shown, and OK and Apply run the apply step of every page shown so far,
// in tree order. Without a display it is a headless model that tests drive through the same
// calls the view makes.

#include <memory>
#include <vector>

#include "engine/gui/preferences/page_aaii.h"
#include "engine/gui/preferences/page_coinmarketcap.h"
#include "engine/gui/preferences/page_eodhd.h"
#include "engine/gui/preferences/page_excel.h"
#include "engine/gui/preferences/page_findynamics.h"
#include "engine/gui/preferences/page_fmp.h"
#include "engine/gui/preferences/page_general.h"
#include "engine/gui/preferences/page_historic.h"
#include "engine/gui/preferences/page_historic_formulae.h"
#include "engine/gui/preferences/page_ib.h"
#include "engine/gui/preferences/page_intraday.h"
#include "engine/gui/preferences/page_iqfeed.h"
#include "engine/gui/preferences/page_jov2.h"
#include "engine/gui/preferences/page_norgate.h"
#include "engine/gui/preferences/page_polygon.h"
#include "engine/gui/preferences/page_prophetx.h"
#include "engine/gui/preferences/page_schwab_tradier.h"
#include "engine/gui/preferences/page_stockwatch.h"
#include "engine/gui/preferences/page_tda_etrade.h"
#include "engine/gui/preferences/page_tiingo.h"
#include "engine/gui/preferences/page_yahoo.h"
#include "engine/gui/preferences/preference_actions.h"

namespace jov::ui {
class PropertySheetView;
}

class CPreferencePropertySheet {
  public:
    static constexpr const wchar_t* kCaption = L"JOV2 Preferences";
    // Where the window's placement is kept (current user).
    static constexpr const wchar_t* kPlacementKey =
        L"Software\\Vantrell JOV\\JOVEng1\\Settings\\PreferencesDlg";
    // The header images, 32 x 32 each: one for the pages of each of the tree's three categories.
    static constexpr unsigned kHeaderImages = 163;

    struct Category {
        CString name;
        std::vector<CjovBCGPPropertyPage*> pages;
    };

    // `advanced` (Ctrl and Alt held as the command ran) goes to the General page.
    CPreferencePropertySheet(CGlobalOptions& options, PreferenceActions actions, bool advanced);
    ~CPreferencePropertySheet();
    CPreferencePropertySheet(const CPreferencePropertySheet&) = delete;
    CPreferencePropertySheet& operator=(const CPreferencePropertySheet&) = delete;

    // Makes the window (with a face on the toolkit's thread) showing the first page.
    bool Create();
    void BringToFront();
    // True once the window was destroyed (OK, Cancel or its close box).
    bool IsClosed() const { return closed_; }
    // What the owner hears when the window is gone.
    void SetOnClosed(std::function<void()> handler) { onClosed_ = std::move(handler); }

    const std::vector<Category>& GetTree() const { return tree_; }
    // The pages in tree order.
    std::vector<CjovBCGPPropertyPage*> GetPages() const;
    CjovBCGPPropertyPage* FindPage(const CString& title) const;
    CjovBCGPPropertyPage* GetActivePage() const { return active_; }

    // Shows the page, building it the first time.
    void SetActivePage(CjovBCGPPropertyPage* page);
    // The window's face while one is shown (null without a display).
    const jov::ui::PropertySheetView* GetView() const { return view_.get(); }
    // The buttons: Apply writes the shown pages and keeps the sheet open, OK writes and closes,
    // Cancel closes without writing.
    void Apply();
    void OK();
    void Cancel();
    // Whether Apply is enabled (some page is modified).
    bool IsApplyEnabled() const;

    CPreferencePageGeneral& GetGeneralPage() { return general_; }
    // The broker pages whose sign-in state the GUI thread refreshes after a sign-in.
    CPreferencePageSourceSchwab& GetSchwabPage() { return schwab_; }
    CPreferencePageSourceTradier& GetTradierPage() { return tradier_; }
    // After a sign-in (1 Tradier, 2 TD Ameritrade, 3 Schwab, 4 E*Trade): the broker's page shows
    // the new validity when it has its window.
    void UpdateSignInStatus(int broker);

  private:
    void WriteShownPages();
    void Destroy();

    PreferenceActions actions_;
    CPreferencePageGeneral general_;
    CPreferencePageExcel excel_;
    CPreferencePageHistoric historic_;
    CPreferencePageSourceEODHD eodhd_;
    CPreferencePageSourceFMP fmp_;
    CPreferencePageHistoricFormulae historicFormulae_;
    CPreferencePageIntraDay intraday_;
    CPreferencePageSourceYahoo yahoo_;
    CPreferencePageSourceTiingo tiingo_;
    CPreferencePageSourceIQFeed iqfeed_;
    CPreferencePageSourceIB ib_;
    // Held, never shown: no tree entry leads to it.
    CPreferencePageSourceBarChart barChart_;
    CPreferencePageSourceAAII aaii_;
    CPreferencePageSourceFinDynamics finDynamics_;
    // In the tree only while the historic source list offers Stockwatch.
    CPreferencePageSourceStockWatch stockWatch_;
    // Held, never shown.
    CPreferencePageSourceJOV2 jov2_;
    CPreferencePageSourcePolygon polygon_;
    CPreferencePageSourceCoinmarketcap coinMarketCap_;
    // In the tree only while the real-time source list holds PROPHETX.
    CPreferencePageSourceProphetX prophetX_;
    CPreferencePageSourceNorgate norgate_;
    CPreferencePageSourceSchwab schwab_;
    CPreferencePageSourceTradier tradier_;
    // Held, never shown.
    CPreferencePageSourceTDA tda_;
    CPreferencePageSourceETrade etrade_;
    std::vector<Category> tree_;
    CjovBCGPPropertyPage* active_ = nullptr;
    bool created_ = false;
    bool closed_ = false;
    std::function<void()> onClosed_;
    std::unique_ptr<jov::ui::PropertySheetView> view_;
};
