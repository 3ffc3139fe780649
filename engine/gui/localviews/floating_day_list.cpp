/*
 * Runs a docking bar that shows one source's day quotes in a grid under a toolbar. OnCreate builds
 * toolbar, source list and grid in that order, and CreateFaces later gives the grid its view
 * inside the bar's body. Every change of source goes through SetSource, which keeps the name and
 * refills the grid. The grid object exists only from OnCreate on, and its view for a shorter time
 * still, so the handlers test for both.
 */
#include "engine/gui/localviews/floating_day_list.h"

#include <array>
#include <mutex>
#include <utility>

#include "engine/gui/localviews/day_source_choice.h"
#include "engine/settings/global_options.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"
#include "platform/win/resources.h"

BEGIN_MESSAGE_MAP(CFloatingDayList, CjovBCGPDockingControlBar)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_WM_DESTROY()
ON_COMMAND(kSourceCommand, OnSourceCommand)
ON_CONTROL(CBN_SELENDOK, kSourceCommand, OnSourceSelected)
ON_COMMAND(kRefreshCommand, Refresh)
ON_COMMAND(kAddSymbolCommand, PostAddSymbols)
ON_COMMAND(kFieldChooserCommand, OnFieldChooser)
ON_UPDATE_COMMAND_UI(kFieldChooserCommand, OnUpdateFieldChooser)
END_MESSAGE_MAP()

namespace {

using namespace jov::win;

// Option numbers read in OnCreate: 35 is tried first, then 19.
constexpr std::int32_t kDefaultHistoricSource = 35;
constexpr std::int32_t kDefaultDaySource = 19;

// Toolbar 192: the source list, refresh, add symbol, then the field chooser.
constexpr std::array<UINT, 5> kToolbarButtons = {
    CFloatingDayList::kSourceCommand, CFloatingDayList::kRefreshCommand, CFloatingDayList::kAddSymbolCommand,
    0, CFloatingDayList::kFieldChooserCommand};
// The 0 among the buttons is the separator before the field chooser.
constexpr std::array kToolbars = {ToolbarResource{CFloatingDayList::kToolBarId, 1, 20, 20, kToolbarButtons}};
// Status text, then the tooltip after the line break.
constexpr std::array kStrings = {
    StringResource{CFloatingDayList::kSourceCommand, L"Choose Datasource\nChoose Datasource"},
    StringResource{CFloatingDayList::kRefreshCommand, L"Update the display\nRefresh Data"},
    StringResource{CFloatingDayList::kAddSymbolCommand, L"Open dialog to add symbols\nAdd Symbol"},
    StringResource{CFloatingDayList::kFieldChooserCommand,
                   L"Customize colums (using drag and drop)\nField Chooser"},
};
constexpr ResourceModule kModule{L"jovEng1 day list", {}, {}, kStrings, kToolbars, {}};

// Several lists may be created in one process; the once_flag lets the module be added a single
// time.
void EnsureDayListResources() {
    static std::once_flag added;
    std::call_once(added, [] { AddResourceModule(kModule); });
}

}  // namespace

// An empty finder is replaced by the engine's own lookup, so m_findQuoteSet can be called without
// a test.
CFloatingDayList::CFloatingDayList(CGridDayList::Openers openers, CGridDayList::QuoteSetFinder findQuoteSet)
    : m_openers(std::move(openers)),
      m_findQuoteSet(findQuoteSet ? std::move(findQuoteSet)
                                  : CGridDayList::QuoteSetFinder(FindEngineQuoteSet)) {
    m_bCtrlSEnabled = true;
    m_bCtrlREnabled = true;
}

// The window goes while this class's members are still alive, because OnDestroy uses m_pGrid.
CFloatingDayList::~CFloatingDayList() {
    if (m_hWnd) DestroyWindow();
}

LRESULT CFloatingDayList::OnCreate(WPARAM, LPARAM) {
    // Has to come before CreateToolBar, which loads the toolbar by the id this module defines.
    EnsureDayListResources();
    CreateToolBar(kToolBarId);
    m_wndToolBar.ReplaceButton(
        kSourceCommand, std::make_unique<CBCGPToolbarComboBoxButton>(kSourceCommand, kSourceListWidth));
    CGlobalOptions* options = GetGlobalOptions();
    // A first view with rows: the list's setting, else the default day source, when its set holds
    // any, else the first source whose set does.
    if (m_strSourceName.IsEmpty() && options)
        m_strSourceName = StartingDaySource(
            options->GetRealtimeSourceList(),
            {options->GetStringOption(kDefaultHistoricSource), options->GetStringOption(kDefaultDaySource)},
            m_findQuoteSet);
    // The list may settle on another name than the one asked for; that name is then taken over so
    // that list and grid agree. An empty answer leaves the name as it was.
    if (CBCGPToolbarComboBoxButton* list = FindToolbarComboBox(kSourceCommand); list && options) {
        const CString chosen =
            options->GetRealtimeSourceList().FillToolbarComboSelecting(*list, m_strSourceName);
        if (!chosen.IsEmpty()) m_strSourceName = chosen;
    }
    m_pGrid = std::make_unique<CGridDayList>(options ? options->GetFieldCatalog() : nullptr, m_findQuoteSet,
                                             m_openers);
    m_pGrid->m_strLayoutKey = CGridDayList::kStateKey;
    // A window made again gets a new grid: the colour theme reaches that one only.
    m_grids.clear();
    AddGrid(m_pGrid.get());
    m_pGrid->InitGrid();
    // Comes last, since SetSource fills the grid only once m_pGrid exists.
    SetSource(m_strSourceName);
    return 0;
}

void CFloatingDayList::OnDestroy() {
    // The grid's face and its chooser live in the body: they go before the frame.
    if (m_pGrid) {
        m_pGrid->HideColumnsChooser();
        m_pGrid->GetView().Destroy();
    }
    // m_pGrid stays allocated after this, without a view, until the next OnCreate replaces it or
    // the bar is deleted.
    CjovBCGPDockingControlBar::OnDestroy();
}

// The base class goes first because the view is created inside GetBody(). The IsCreated test keeps
// a repeated call from making a second view.
void CFloatingDayList::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    if (m_pGrid && !m_pGrid->GetView().IsCreated()) m_pGrid->CreateView(GetBody());
}

// Called before the window exists, it only stores the name; OnCreate then finds it set, skips
// StartingDaySource and loads that source. There is no test for an unchanged name, so the same
// source given again refills the grid.
void CFloatingDayList::SetSource(const CString& sourceName) {
    m_strSourceName = sourceName;
    if (!m_pGrid) return;
    m_pGrid->m_strSourceName = m_strSourceName;
    if (const CGlobalOptions* options = GetGlobalOptions())
        m_pGrid->FillFromQuoteSet(options->GetRealtimeSourceList());
    else
        m_pGrid->FillFromQuoteSet(CSourceList());
}

void CFloatingDayList::OnSourceSelected() {
    const CBCGPToolbarComboBoxButton* list = FindToolbarComboBox(kSourceCommand);
    // GetCurSel is negative when nothing is selected.
    if (!list || list->GetCurSel() < 0) return;
    const CString chosen = list->GetItem(list->GetCurSel());
    // Picking the entry already shown also sends CBN_SELENDOK; the comparison spares the grid a
    // refill.
    if (chosen != m_strSourceName) SetSource(chosen);
}

// Posted rather than sent, so the toolbar command returns before the add symbol command is
// handled.
void CFloatingDayList::PostAddSymbols() { PostMessage(WM_COMMAND, kOpenAddSymbolCommand, 0); }

void CFloatingDayList::OnFieldChooser() {
    if (!m_pGrid) return;
    if (m_pGrid->IsColumnsChooserShown())
        m_pGrid->HideColumnsChooser();
    else
        m_pGrid->ShowColumnsChooser();
}

void CFloatingDayList::OnUpdateFieldChooser(CCmdUI* pCmdUI) {
    // The state is read from the grid each time, so the button also follows a chooser that was
    // hidden by OnBeforeClose.
    pCmdUI->SetCheck(m_pGrid && m_pGrid->IsColumnsChooserShown() ? 1 : 0);
}

void CFloatingDayList::OnBeforeClose() {
    if (m_pGrid) m_pGrid->HideColumnsChooser();
}

void CFloatingDayList::OnSetFocus() {
    // Focus is handed on to the grid's view; before CreateFaces has made one, nothing happens.
    if (m_pGrid && m_pGrid->GetView().IsCreated()) m_pGrid->GetView().SetFocus();
}
