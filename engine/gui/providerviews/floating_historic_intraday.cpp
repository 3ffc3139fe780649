#include "engine/gui/providerviews/floating_historic_intraday.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "engine/gui/global_doc_access.h"
#include "engine/gui/window_caption.h"
#include "engine/gui/window_resources.h"
#include "engine/historic/intraday/intraday_manager.h"
#include "engine/quotes/quote2.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CFloatingHistoricIntraday2, CjovBCGPDockingControlBar)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_MESSAGE(kMsgQuoteUpdated, OnQuoteNotice)
ON_COMMAND(kSymbolCommand, OnToolbarControl)
ON_COMMAND(kSourceCommand, OnToolbarControl)
ON_COMMAND(kIntervalCommand, OnToolbarControl)
ON_COMMAND(kRefreshCommand, OnRefresh)
ON_COMMAND(kAddIntervalCommand, OnAddInterval)
ON_COMMAND(kRegularHoursCommand, OnToggleRegularHours)
ON_UPDATE_COMMAND_UI(kRegularHoursCommand, OnUpdateRegularHours)
ON_COMMAND(kFieldChooserCommand, OnFieldChooser)
ON_UPDATE_COMMAND_UI(kFieldChooserCommand, OnUpdateFieldChooser)
END_MESSAGE_MAP()

namespace {

constexpr std::int32_t kOptionDefaultHistoricSource = 35;
constexpr const wchar_t* kCaptionStart = L"JOV IntraDay Historic";

}  // namespace

CFloatingHistoricIntraday2::CFloatingHistoricIntraday2(CProviderGridServices services)
    : m_services(std::move(services)), m_dateList(m_services) {
    // Ctrl+R refreshes; Ctrl+S is taken and does nothing here.
    m_bCtrlSEnabled = true;
    m_bCtrlREnabled = true;
    // The date list tells this window which day to show from the start.
    m_dateList.SetOwner(this);
    m_wndTabs.SetOnChangingActiveTab([this](int tab) { OnChangingActiveTab(tab); });
}

CFloatingHistoricIntraday2::~CFloatingHistoricIntraday2() {
    // The grids' faces live in the tab pages and the splitter's panes: they go first.
    m_tabGrids.DestroyViews();
    m_dateList.GetView().Destroy();
    m_wndTabs.DestroyView();
    m_wndSplitter.Destroy();
    if (m_hWnd) DestroyWindow();
}

LRESULT CFloatingHistoricIntraday2::OnCreate(WPARAM, LPARAM) {
    EnsureWindowResources();
    if (!CreateToolBar(kToolBarId)) return -1;
    const DWORD upper = CBCGPToolbarEditBoxButton::kUpperCase;
    m_wndToolBar.ReplaceButton(
        kSymbolCommand, std::make_unique<CBCGPToolbarEditBoxButton>(kSymbolCommand, kSymbolWidth, upper));
    m_wndToolBar.ReplaceButton(kSourceCommand,
                               std::make_unique<CBCGPToolbarComboBoxButton>(kSourceCommand, kSourceWidth));
    auto interval = std::make_unique<CBCGPToolbarSpinEditBoxButton>(kIntervalCommand, kIntervalWidth, upper);
    interval->SetRange(kMinInterval, kMaxInterval);
    interval->SetContents(L"2");
    m_wndToolBar.ReplaceButton(kIntervalCommand, std::move(interval));

    if (m_strSourceName.IsEmpty())
        if (const CGlobalOptions* options = GetGlobalOptions())
            m_strSourceName = options->GetStringOption(kOptionDefaultHistoricSource);
    m_nSourceId = m_services.sourceIdOf ? m_services.sourceIdOf(m_strSourceName) : -1;
    FillSourceCombo();
    m_wndSplitter.SetResized([this] { AdjustLayout(); });

    CGridHistoricIntra* oneMinute = MakeIntervalGrid(1);
    m_dateList.m_strLayoutKey = CGridHistIntraDateList::kStateKey;
    m_dateList.InitGrid(m_nSourceId, m_strSymbol);
    AddGrid(&m_dateList);
    // Every bar grid takes the window's grid colours, the 1-minute grid like those added later.
    AddGrid(oneMinute);
    m_tabGrids.AddTab(CGridHistoricIntra::CaptionOf(1), oneMinute);
    RedrawAll();
    return 0;
}

void CFloatingHistoricIntraday2::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    if (m_wndSplitter.IsCreated() || !m_wndSplitter.Create(GetBody())) return;
    m_dateList.CreateView(m_wndSplitter.GetPane(0));
    m_wndTabs.EnableTabSwap(false);
    if (m_wndTabs.Create(m_wndSplitter.GetPane(1))) m_tabGrids.CreateViews();
    m_nLaidOutWidth = -1;
    AdjustLayout();
}

CGridHistoricIntra* CFloatingHistoricIntraday2::MakeIntervalGrid(std::int32_t minutes) {
    if (m_intervalGrids.count(minutes) != 0) return nullptr;
    auto grid = std::make_unique<CGridHistoricIntra>(m_services);
    CGridHistoricIntra* made = grid.get();
    m_intervalGrids.emplace(minutes, std::move(grid));
    made->m_strLayoutKey = CGridHistoricIntra::StateKeyOf(minutes);
    made->InitGrid();
    made->SetDayAndInterval(0, m_strSymbol, 0, minutes == 1 ? 0 : minutes, m_nHoursMode);
    return made;
}

CGridHistoricIntra* CFloatingHistoricIntraday2::GetIntervalGrid(std::int32_t minutes) const {
    const auto found = m_intervalGrids.find(minutes);
    return found == m_intervalGrids.end() ? nullptr : found->second.get();
}

void CFloatingHistoricIntraday2::AddInterval(std::int32_t minutes) {
    if (minutes <= 1 || GetIntervalGrid(minutes)) return;
    m_dateList.AddInterval(minutes);
    // The day store builds the new length from its minute bars now, not at the next load.
    if (CIntradayManager* manager = m_dateList.GetManager()) manager->GetDaysByInterval(minutes);
    CGridHistoricIntra* grid = MakeIntervalGrid(minutes);
    AddGrid(grid);
    m_tabGrids.AddTab(CGridHistoricIntra::CaptionOf(minutes), grid);
    RedrawAll();
}

CBCGPToolbarEditBoxButton* CFloatingHistoricIntraday2::FindEditBox(UINT commandId) const {
    for (const CToolBarBCGjov::Button& button : m_wndToolBar.GetButtons())
        if (auto* box = dynamic_cast<CBCGPToolbarEditBoxButton*>(button.control);
            box && box->m_nID == commandId)
            return box;
    return nullptr;
}

void CFloatingHistoricIntraday2::FillSourceCombo() {
    CBCGPToolbarComboBoxButton* list = GetSourceList();
    const CGlobalOptions* options = GetGlobalOptions();
    if (!list || !options) return;
    const CString chosen = options->GetHistoricSourceList().FillToolbarComboSelecting(*list, m_strSourceName);
    if (chosen.IsEmpty()) return;
    m_strSourceName = chosen;
    m_nSourceId = m_services.sourceIdOf ? m_services.sourceIdOf(m_strSourceName) : -1;
}

void CFloatingHistoricIntraday2::OnRefresh() {
    CString symbol;
    if (const CBCGPToolbarEditBoxButton* box = GetSymbolBox()) symbol = box->GetContentsText();
    CString source;
    if (const CBCGPToolbarComboBoxButton* list = GetSourceList()) {
        const CString chosen = list->GetItem(list->GetCurSel());
        if (chosen != m_strSourceName) source = chosen;
    }
    ShowSymbol(symbol, source, m_bRegularHours ? kRegularHoursOnly : kAllBars);
    RequeryDates();
}

void CFloatingHistoricIntraday2::ShowSymbol(const CString& symbol, const CString& source,
                                            std::int32_t hoursMode) {
    // Nothing is subscribed by this window; a subscription left under its handle goes.
    if (!m_strSymbol.IsEmpty() && m_hWnd)
        if (CGlobalDoc* doc = GetGlobalDocument())
            doc->UnsubscribeQuote(m_strSourceName, m_strSymbol, m_hWnd);
    if (!symbol.IsEmpty()) m_strSymbol = symbol;
    if (CBCGPToolbarEditBoxButton* box = GetSymbolBox(); box && box->GetContentsText() != m_strSymbol)
        box->SetContents(m_strSymbol);
    if (!source.IsEmpty()) {
        m_strSourceName = source;
        FillSourceCombo();
    }
    m_nHoursMode = hoursMode;
    UpdateCaption();
    m_wndToolBar.OnUpdateCmdUI(this, FALSE);
    RedrawAll();
}

void CFloatingHistoricIntraday2::RequeryDates() {
    m_dateList.SetSourceAndSymbol(m_nSourceId, m_strSymbol, m_nHoursMode);
}

void CFloatingHistoricIntraday2::ShowDay(std::int32_t symbolId, std::int32_t date,
                                         CIntradayManager* manager) {
    m_wndToolBar.OnUpdateCmdUI(this, FALSE);
    // Asking for the minute days makes sure the store has loaded them.
    if (manager) manager->GetDaysByInterval(1);
    // The date list may have put the symbol in the form its source stores.
    for (auto& [minutes, grid] : m_intervalGrids)
        grid->SetDayAndInterval(symbolId, m_dateList.GetSymbol(), date, minutes, m_nHoursMode);
    UpdateCaption();
    RedrawAll();
}

void CFloatingHistoricIntraday2::OnAddInterval() {
    const CBCGPToolbarEditBoxButton* box = GetIntervalBox();
    const CString text = box ? box->GetContentsText() : CString();
    const long minutes = std::wcstol(static_cast<const wchar_t*>(text), nullptr, 10);
    if (minutes > 1) AddInterval(static_cast<std::int32_t>(minutes));
    RequeryDates();
}

void CFloatingHistoricIntraday2::OnToggleRegularHours() {
    m_bRegularHours = !m_bRegularHours;
    OnRefresh();
}

void CFloatingHistoricIntraday2::OnUpdateRegularHours(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bRegularHours ? 1 : 0);
}

void CFloatingHistoricIntraday2::UpdateCaption() {
    GetMiniFrame().SetCaption(JoinCaption({kCaptionStart, m_strSymbol}) + L" (" + m_strSourceName + L")");
}

void CFloatingHistoricIntraday2::RedrawAll() {
    for (auto& [minutes, grid] : m_intervalGrids)
        if (grid->GetView().IsCreated()) grid->GetView().RefreshRows();
    m_wndToolBar.AdjustLayout();
    AdjustLayout();
}

void CFloatingHistoricIntraday2::AdjustLayout() {
    const SIZE size = LayOutSplitter(m_wndSplitter);
    if (size.cx == m_nLaidOutWidth) return;
    m_nLaidOutWidth = size.cx;
    m_wndSplitter.SetColumnWidth(kDateListWidth, kDateListWidth);
}

void CFloatingHistoricIntraday2::OnChangingActiveTab(int tab) {
    if (tab < 0) return;
    if (CGridHistoricIntra* leaving = m_tabGrids.GetActive(); leaving && leaving->IsColumnsChooserShown())
        leaving->HideColumnsChooser();
}

void CFloatingHistoricIntraday2::OnFieldChooser() {
    CGridHistoricIntra* grid = m_tabGrids.GetActive();
    if (!grid) return;
    if (grid->IsColumnsChooserShown())
        grid->HideColumnsChooser();
    else
        grid->ShowColumnsChooser();
}

void CFloatingHistoricIntraday2::OnUpdateFieldChooser(CCmdUI* pCmdUI) {
    const CGridHistoricIntra* grid = m_tabGrids.GetActive();
    pCmdUI->SetCheck(grid && grid->IsColumnsChooserShown() ? 1 : 0);
}

void CFloatingHistoricIntraday2::OnBeforeClose() {
    if (CGridHistoricIntra* grid = m_tabGrids.GetActive(); grid && grid->IsColumnsChooserShown())
        grid->HideColumnsChooser();
    GetMiniFrame().LayOutBody();
}

void CFloatingHistoricIntraday2::OnSetFocus() {
    // Each bar grid in turn, shortest bar length first; the last one keeps the focus.
    for (auto& [minutes, grid] : m_intervalGrids)
        if (grid->GetView().IsCreated()) grid->GetView().SetFocus();
}
