#include "engine/gui/preferences/preference_sheet.h"

#include <algorithm>

#include "engine/settings/global_options.h"
#include "platform/ui/property_sheet_view.h"

CPreferencePropertySheet::CPreferencePropertySheet(CGlobalOptions& options, PreferenceActions actions,
                                                   bool advanced)
    : actions_(std::move(actions)),
      general_(options, actions_),
      excel_(options, actions_),
      historic_(options, actions_),
      eodhd_(options, actions_),
      fmp_(options, actions_),
      historicFormulae_(options, actions_),
      intraday_(options, actions_),
      yahoo_(options, actions_),
      tiingo_(options, actions_),
      iqfeed_(options, actions_),
      ib_(options, actions_),
      barChart_(options, actions_),
      aaii_(options, actions_),
      finDynamics_(options, actions_),
      stockWatch_(options, actions_),
      jov2_(options, actions_),
      polygon_(options, actions_),
      coinMarketCap_(options, actions_),
      prophetX_(options, actions_),
      norgate_(options, actions_),
      schwab_(options, actions_),
      tradier_(options, actions_),
      tda_(options, actions_),
      etrade_(options, actions_) {
    general_.SetTitle(L"General");
    excel_.SetTitle(L"Excel Preferences");
    historic_.SetTitle(L"Historic Preferences");
    eodhd_.SetTitle(L"EOD Historical Data");
    fmp_.SetTitle(L"FinancialModelingPrep");
    historicFormulae_.SetTitle(L"Historic Formulae");
    intraday_.SetTitle(L"Intraday Preferences");
    yahoo_.SetTitle(L"Yahoo!");
    tiingo_.SetTitle(L"Tiingo");
    iqfeed_.SetTitle(L"IQFeed");
    ib_.SetTitle(L"InteractiveBrokers");
    barChart_.SetTitle(L"BarChart");
    aaii_.SetTitle(L"AAII Stock Investor Pro");
    finDynamics_.SetTitle(L"FinDynamics");
    stockWatch_.SetTitle(L"StockWatch");
    jov2_.SetTitle(L"JOV2 Source");
    polygon_.SetTitle(L"Polygon");
    coinMarketCap_.SetTitle(L"CoinMarketCap");
    prophetX_.SetTitle(L"ProphetX");
    norgate_.SetTitle(L"Norgate");
    schwab_.SetTitle(L"Schwab");
    tradier_.SetTitle(L"Tradier");
    tda_.SetTitle(L"TD Ameritrade");
    etrade_.SetTitle(L"E*Trade");
    general_.SetAdvanced(advanced);
    tree_ = {
        {L"General Settings", {&general_, &excel_}},
        {L"Data Settings", {&historic_, &historicFormulae_, &intraday_}},
        {L"Data Source Specific",
         {&aaii_, &coinMarketCap_, &finDynamics_, &ib_, &eodhd_, &fmp_, &iqfeed_, &norgate_, &schwab_,
          &tiingo_, &tradier_, &yahoo_}},
    };
    std::vector<CjovBCGPPropertyPage*>& sourcePages = tree_.back().pages;
    if (options.GetHistoricSourceList().HasSource(L"STOCKWATCH"))
        sourcePages.insert(std::find(sourcePages.begin(), sourcePages.end(), &schwab_), &stockWatch_);
    // ProphetX goes just before Yahoo!, the last source page.
    if (options.GetRealtimeSourceList().HasSource(L"PROPHETX"))
        sourcePages.insert(sourcePages.end() - 1, &prophetX_);
    for (CjovBCGPPropertyPage* page : GetPages())
        page->SetOnModified([this](bool) {
            if (view_) view_->EnableApply(IsApplyEnabled());
        });
}

CPreferencePropertySheet::~CPreferencePropertySheet() {
    if (view_) view_->Destroy();
}

std::vector<CjovBCGPPropertyPage*> CPreferencePropertySheet::GetPages() const {
    std::vector<CjovBCGPPropertyPage*> pages;
    for (const Category& category : tree_)
        pages.insert(pages.end(), category.pages.begin(), category.pages.end());
    return pages;
}

CjovBCGPPropertyPage* CPreferencePropertySheet::FindPage(const CString& title) const {
    for (CjovBCGPPropertyPage* page : GetPages())
        if (page->GetTitle() == title) return page;
    return nullptr;
}

bool CPreferencePropertySheet::Create() {
    if (created_) return false;
    created_ = true;
    const std::vector<CjovBCGPPropertyPage*> pages = GetPages();
    jov::ui::PropertySheetView::Layout layout{kCaption, kPlacementKey, {}, kHeaderImages};
    for (const Category& category : tree_) {
        jov::ui::PropertySheetView::Category entry{category.name, {}};
        for (CjovBCGPPropertyPage* page : category.pages) entry.pages.push_back(page->GetTitle());
        layout.categories.push_back(std::move(entry));
    }
    jov::ui::PropertySheetView::Events events;
    events.showPage = [this, pages](int index) -> jov::ui::CBCGPPropList* {
        CjovBCGPPropertyPage* page = pages.at(static_cast<size_t>(index));
        SetActivePage(page);
        return &page->GetPropList();
    };
    events.onApply = [this] { Apply(); };
    events.onOk = [this] { OK(); };
    events.onCancel = [this] { Cancel(); };
    events.onCommand = [pages](int index, int command) {
        pages.at(static_cast<size_t>(index))->OnCommandClicked(command);
    };
    view_ = std::make_unique<jov::ui::PropertySheetView>();
    // Without a face the sheet opens on its first page all the same.
    if (!view_->Create(layout, std::move(events))) {
        view_.reset();
        SetActivePage(pages.front());
    }
    return true;
}

void CPreferencePropertySheet::BringToFront() {
    if (view_) view_->BringToFront();
}

void CPreferencePropertySheet::UpdateSignInStatus(int broker) {
    CPreferencePageBroker* pages[] = {&tradier_, &tda_, &schwab_, &etrade_};
    if (broker < 1 || broker > 4 || closed_) return;
    CPreferencePageBroker* page = pages[broker - 1];
    if (!page->HasWindow()) return;
    page->UpdateSignInStatus();
    if (view_) view_->RefreshValues();
}

void CPreferencePropertySheet::SetActivePage(CjovBCGPPropertyPage* page) {
    if (!page || closed_) return;
    active_ = page;
    if (!page->HasWindow()) page->OnInitDialog();
    // The window shows it too (its own showing of a page comes back here once, as a no-op).
    if (view_) {
        const std::vector<CjovBCGPPropertyPage*> pages = GetPages();
        const auto found = std::find(pages.begin(), pages.end(), page);
        if (found != pages.end()) view_->SelectPage(static_cast<int>(found - pages.begin()));
    }
}

bool CPreferencePropertySheet::IsApplyEnabled() const {
    for (CjovBCGPPropertyPage* page : GetPages())
        if (page->IsModified()) return true;
    return false;
}

void CPreferencePropertySheet::WriteShownPages() {
    for (CjovBCGPPropertyPage* page : GetPages())
        if (page->HasWindow()) page->OnApply();
    for (CjovBCGPPropertyPage* page : GetPages()) page->SetModified(false);
    if (view_) view_->RefreshValues();
}

void CPreferencePropertySheet::Apply() {
    if (created_ && !closed_) WriteShownPages();
}

void CPreferencePropertySheet::OK() {
    if (!created_ || closed_) return;
    for (CjovBCGPPropertyPage* page : GetPages())
        if (page->HasWindow()) page->OnOK();
    Destroy();
}

void CPreferencePropertySheet::Cancel() {
    if (created_ && !closed_) Destroy();
}

void CPreferencePropertySheet::Destroy() {
    if (view_) view_->Destroy();
    closed_ = true;
    if (onClosed_) onClosed_();
}
