/*
 * Holds what the windows over a historic database share: toolbars and their strings, two sets of
 * five grids, and the choice of source. A source is kept as a name and an id, which StoreSource
 * writes together whether the name came from the default option or from the toolbar list. The
 * derived window decides what a new choice or a refresh does, through OnSourceSelected and
 * Refresh. A grid set is first set up with InitGrids and then given a source with a symbol or a
 * day. AllGrids fixes the order that the tab labels follow by index.
 */
#include "engine/gui/localviews/historic_window.h"

#include <memory>
#include <mutex>

#include "common/settings/source_list.h"
#include "engine/gui/window_resources.h"
#include "engine/settings/global_options.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"
#include "platform/win/resources.h"

// The source command arrives both as a plain command and as the end of a list selection, and both
// lead to OnSourceCommand. Opening the list refills it first, so it shows the sources of that
// moment.
BEGIN_MESSAGE_MAP(CHistoricWindowBase, CFloatingTabWindow)
ON_COMMAND(kRefreshCommand, OnRefreshCommand)
ON_COMMAND(kAddSymbolCommand, PostAddSymbols)
ON_COMMAND(kSourceCommand, OnSourceCommand)
ON_CONTROL(CBN_SELENDOK, kSourceCommand, OnSourceCommand)
ON_CONTROL(CBN_DROPDOWN, kSourceCommand, OnSourceDropDown)
END_MESSAGE_MAP()

namespace {

using namespace jov::win;
using Base = CHistoricWindowBase;

constexpr std::int32_t kDefaultHistoricSource = 35;

// Toolbar 219 (the historic view): the source, refresh, add symbol, the field chooser. Toolbar
// 194 (the period view and the list-style window): a date or symbol picker first.
constexpr std::array<UINT, 5> kSymbolToolbarButtons = {Base::kSourceCommand, Base::kRefreshCommand,
                                                       Base::kAddSymbolCommand, 0,
                                                       CFloatingTabWindow::kFieldChooserCommand};
constexpr std::array<UINT, 6> kPeriodToolbarButtons = {Base::kDateCommand,
                                                       Base::kSourceCommand,
                                                       Base::kRefreshCommand,
                                                       Base::kAddSymbolCommand,
                                                       0,
                                                       CFloatingTabWindow::kFieldChooserCommand};
constexpr std::array kToolbars = {ToolbarResource{Base::kSymbolToolBarId, 1, 16, 15, kSymbolToolbarButtons},
                                  ToolbarResource{Base::kPeriodToolBarId, 1, 16, 15, kPeriodToolbarButtons}};
// Status text, then the tooltip after the line break.
constexpr std::array kStrings = {
    StringResource{Base::kDateCommand, L"Choose Date\nChoose Date"},
    StringResource{Base::kSourceCommand, L"Choose Data Source\nChoose Data Source"},
    StringResource{Base::kRefreshCommand, L"Update the display\nRefresh Data"},
    StringResource{Base::kAddSymbolCommand, L"Open dialog to add symbols\nAdd Symbol"},
};
constexpr ResourceModule kModule{L"jovEng1 historic windows", {}, {}, kStrings, kToolbars, {}};

void EnsureHistoricWindowResources() {
    // Several windows may make toolbars, but the module must be added once. It lives at namespace
    // scope, so its tables outlast any window.
    static std::once_flag added;
    std::call_once(added, [] { AddResourceModule(kModule); });
}

}  // namespace

CHistSymbolGrids::CHistSymbolGrids(const CProviderGridServices& services)
    : m_gridDay(services),
      m_gridWeek(services),
      m_gridMonth(services),
      m_gridDividends(services),
      m_gridSplits(services) {}

// InitGrids and AddGridTabs match their keys and labels to this order by index. Moving a grid here
// alone would give it another grid's layout key and tab label.
std::array<CProviderGridCtrl*, CHistSymbolGrids::kGridCount> CHistSymbolGrids::AllGrids() {
    return {&m_gridDay, &m_gridWeek, &m_gridMonth, &m_gridDividends, &m_gridSplits};
}

void CHistSymbolGrids::InitGrids() {
    const wchar_t* keys[kGridCount] = {L"HistListDB", L"HistListWB", L"HistListMB", L"HistListDV",
                                       L"HistListSP"};
    const std::array<CProviderGridCtrl*, kGridCount> grids = AllGrids();
    for (int n = 0; n < kGridCount; ++n) {
        // The key is set before InitGrid, so that it is already in place when the grid's setup
        // runs.
        grids[static_cast<size_t>(n)]->m_strLayoutKey = keys[n];
        grids[static_cast<size_t>(n)]->InitGrid();
    }
}

void CHistSymbolGrids::ShowSymbolGrids(const CString& sourceName, const CString& symbol) {
    // The three bar grids differ only in the period letter; dividends and splits take none.
    m_gridDay.SetSourceSymbolAndPeriod(sourceName, symbol, L'D');
    m_gridWeek.SetSourceSymbolAndPeriod(sourceName, symbol, L'W');
    m_gridMonth.SetSourceSymbolAndPeriod(sourceName, symbol, L'M');
    m_gridDividends.SetSourceAndSymbol(sourceName, symbol);
    m_gridSplits.SetSourceAndSymbol(sourceName, symbol);
}

void CHistSymbolGrids::RequeryGrids() {
    for (CProviderGridCtrl* grid : AllGrids()) grid->Requery();
}

void CHistSymbolGrids::AddGridTabs(CFloatingTabWindow& window) {
    const wchar_t* labels[kGridCount] = {L"Day", L"Week", L"Month", L"Dividends", L"Splits"};
    const std::array<CProviderGridCtrl*, kGridCount> grids = AllGrids();
    for (int n = 0; n < kGridCount; ++n) window.AddGridTab(grids[static_cast<size_t>(n)], labels[n]);
}

CHistPeriodGrids::CHistPeriodGrids(const CProviderGridServices& services)
    : m_gridDay(services),
      m_gridWeek(services),
      m_gridMonth(services),
      // Built for no particular source: every column, and a row's reading follows the source.
      m_gridDividends(0, services, {}),
      m_gridEarnings(0, services) {}

// The labels in AddGridTabs depend on this order. The layout keys do not, because InitGrids sets
// them grid by grid.
std::array<CProviderGridCtrl*, CHistPeriodGrids::kGridCount> CHistPeriodGrids::AllGrids() {
    return {&m_gridDay, &m_gridWeek, &m_gridMonth, &m_gridDividends, &m_gridEarnings};
}

void CHistPeriodGrids::InitGrids() {
    m_gridDay.m_strLayoutKey = L"HistPeriodD";
    m_gridWeek.m_strLayoutKey = L"HistPeriodW";
    m_gridMonth.m_strLayoutKey = L"HistPeriodM";
    m_gridDividends.m_strLayoutKey = L"HistDividendM";
    m_gridEarnings.m_strLayoutKey = CGridEODHDEarningsPeriod::kHistoricStateKey;
    m_gridDay.InitGrid();
    m_gridWeek.InitGrid();
    m_gridMonth.InitGrid();
    // The historic window lists only what was retrieved and leaves the double click alone.
    m_gridDividends.InitGrid(true);
    m_gridEarnings.InitGrid(true);
}

// One day number serves all five grids. Day 45000, for example, is 15 March 2023: the bar grids
// get that day, its week and March, and the dividend and earnings grids get March.
void CHistPeriodGrids::ShowPeriodGrids(const CString& sourceName, std::int32_t day) {
    m_gridDay.SetSourceDateAndPeriod(sourceName, day, L'D');
    m_gridWeek.SetSourceDateAndPeriod(sourceName, day, L'W');
    m_gridMonth.SetSourceDateAndPeriod(sourceName, day, L'M');
    m_gridDividends.SetSourceAndMonth(sourceName, day);
    m_gridEarnings.SetSourceAndMonth(sourceName, day);
}

void CHistPeriodGrids::RequeryGrids() {
    for (CProviderGridCtrl* grid : AllGrids()) grid->Requery();
}

void CHistPeriodGrids::AddGridTabs(CFloatingTabWindow& window) {
    const wchar_t* labels[kGridCount] = {L"Day", L"Week", L"Month", L"Dividends (Month)",
                                         L"Earnings (Month)"};
    const std::array<CProviderGridCtrl*, kGridCount> grids = AllGrids();
    for (int n = 0; n < kGridCount; ++n) window.AddGridTab(grids[static_cast<size_t>(n)], labels[n]);
}

CHistoricWindowBase::CHistoricWindowBase(CProviderGridServices services) : m_services(std::move(services)) {
    // These two switches enable the keys that end in AddSymbols and RequeryAll, which this class
    // turns into PostAddSymbols and Refresh.
    m_bCtrlSEnabled = true;
    m_bCtrlREnabled = true;
}

void CHistoricWindowBase::OnBeforeClose() {
    CFloatingTabWindow::OnBeforeClose();
    // Comes after the base call, which hides the field chooser, so the body is laid out without
    // it.
    GetMiniFrame().LayOutBody();
}

bool CHistoricWindowBase::CreateHistoricToolBar(UINT resourceId) {
    // Both sets of resources must be registered before CreateToolBar looks up the toolbar by its
    // id.
    EnsureWindowResources();
    EnsureHistoricWindowResources();
    if (!CreateToolBar(resourceId)) return false;
    // The toolbar must exist before its button can be replaced. The combo box keeps the button's
    // command id, so GetSourceList and the message map still find it.
    m_wndToolBar.ReplaceButton(kSourceCommand,
                               std::make_unique<CBCGPToolbarComboBoxButton>(kSourceCommand, kListWidth));
    return true;
}

void CHistoricWindowBase::TakeDefaultSource() {
    // A source already chosen is kept. Without global options the name stays empty, and a later
    // call can try again.
    if (!m_strSource.IsEmpty()) return;
    if (const CGlobalOptions* options = GetGlobalOptions())
        StoreSource(options->GetStringOption(kDefaultHistoricSource));
}

void CHistoricWindowBase::StoreSource(const CString& sourceName) {
    m_strSource = sourceName;
    // Set along with the name, so that GetSourceId answers for the source GetSourceName gives; -1
    // means that no lookup service is present.
    m_nSourceId = m_services.sourceIdOf ? m_services.sourceIdOf(sourceName) : -1;
}

void CHistoricWindowBase::FillSourceCombo() {
    CBCGPToolbarComboBoxButton* list = GetSourceList();
    const CGlobalOptions* options = GetGlobalOptions();
    if (!list || !options) return;
    const CString chosen = options->GetHistoricSourceList().FillToolbarComboSelecting(*list, m_strSource);
    // If the stored source is no longer listed and the list begins with another, that one becomes
    // the source. An empty result keeps the stored name, and an unchanged one saves the id lookup.
    // Nothing here refreshes the grids.
    if (!chosen.IsEmpty() && chosen != m_strSource) StoreSource(chosen);
}

CString CHistoricWindowBase::ChosenSource() const {
    const CBCGPToolbarComboBoxButton* list = GetSourceList();
    // The index is negative when nothing is selected, so it is tested before GetItem.
    return list && list->GetCurSel() >= 0 ? list->GetItem(list->GetCurSel()) : CString();
}

// Posted and not sent, so the key or button handler returns before the dialog opens. The id is
// 32867, not the button's own 32876, which the message map would bring straight back here.
void CHistoricWindowBase::PostAddSymbols() { PostMessage(WM_COMMAND, kOpenAddSymbolCommand, 0); }
