#include "engine/gui/localviews/floating_hist_list.h"

#include <memory>

#include "common/grid/grid_column_filter.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/record_grid_cursor.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

// The symbol list stands where the period view has its date picker.
BEGIN_MESSAGE_MAP(CFloatingHistList, CHistoricWindowBase)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_COMMAND(kDateCommand, OnSymbolCommand)
ON_CONTROL(CBN_SELENDOK, kDateCommand, OnSymbolCommand)
ON_CONTROL(CBN_DROPDOWN, kDateCommand, OnSymbolDropDown)
END_MESSAGE_MAP()

namespace {

// The Symbols table's key column, the symbol text.
constexpr std::int32_t kSymbolField = 0;

}  // namespace

CFloatingHistList::CFloatingHistList(CProviderGridServices services)
    : CHistSymbolGrids(services), CHistoricWindowBase(std::move(services)) {}

CFloatingHistList::~CFloatingHistList() {
    // The grids' faces live in the tab window's pages: they go before the tab window.
    for (CProviderGridCtrl* grid : AllGrids()) grid->GetView().Destroy();
    m_wndTabs.DestroyView();
    if (m_hWnd) DestroyWindow();
}

LRESULT CFloatingHistList::OnCreate(WPARAM, LPARAM) {
    if (!CreateHistoricToolBar(kPeriodToolBarId)) return -1;
    m_wndToolBar.ReplaceButton(kDateCommand,
                               std::make_unique<CBCGPToolbarComboBoxButton>(kDateCommand, kSymbolListWidth));
    TakeDefaultSource();
    FillSourceCombo();
    FillSymbolCombo();
    InitGrids();
    ShowSymbolGrids(m_strSource, m_strSymbol);
    AddGridTabs(*this);
    m_wndToolBar.AdjustLayout();
    return 0;
}

void CFloatingHistList::CreateFaces() {
    CjovBCGPDockingControlBar::CreateFaces();
    if (!GetTabWnd().IsCreated()) CreateTabWindow();
}

std::vector<CString> CFloatingHistList::StoredSymbols() const {
    std::vector<CString> symbols;
    CHistDBManager* database =
        m_services.historicDatabase ? m_services.historicDatabase(m_nSourceId) : nullptr;
    CVDBTableSymbols* table = database ? database->GetSymbolsTable() : nullptr;
    if (!table) return symbols;
    auto record = std::make_unique<CVDBRecHistSymbol>(m_nSourceId);
    record->SetTable(table);
    CVDBRecordGridCursor cursor(std::move(record));
    // No filter and no sort: the symbols in their key order.
    if (!cursor.Requery(CGridColumnFilterList(), CGridColDBSortList())) return symbols;
    for (std::int32_t row = 0; cursor.SeekRow(row); ++row) symbols.push_back(cursor.GetText(kSymbolField));
    return symbols;
}

void CFloatingHistList::FillSymbolCombo() {
    CBCGPToolbarComboBoxButton* list = GetSymbolList();
    if (!list) return;
    list->RemoveAllItems();
    int selection = -1;
    for (const CString& symbol : StoredSymbols()) {
        const auto index = static_cast<int>(list->AddItem(symbol));
        if (selection < 0 && symbol == m_strSymbol) selection = index;
    }
    if (list->GetCount() == 0) {
        list->SelectItem(-1);
        return;
    }
    if (selection < 0) selection = 0;
    list->SelectItem(selection);
    m_strSymbol = list->GetItem(selection);
}

void CFloatingHistList::SetSource(const CString& sourceName) {
    if (sourceName != m_strSource) {
        StoreSource(sourceName);
        FillSourceCombo();
        FillSymbolCombo();
        ShowSymbolGrids(m_strSource, m_strSymbol);
    } else {
        RequeryGrids();
    }
    m_wndToolBar.AdjustLayout();
}

void CFloatingHistList::SetSourceAndSymbol(const CString& symbol, const CString& sourceName) {
    if (!sourceName.IsEmpty() && sourceName != m_strSource) {
        StoreSource(sourceName);
        FillSourceCombo();
    }
    m_strSymbol = symbol;
    FillSymbolCombo();
    RepaintToolBar();
    ShowSymbolGrids(m_strSource, m_strSymbol);
    m_wndToolBar.AdjustLayout();
}

void CFloatingHistList::OnSymbolSelected() {
    const CBCGPToolbarComboBoxButton* list = GetSymbolList();
    const CString chosen = list && list->GetCurSel() >= 0 ? list->GetItem(list->GetCurSel()) : CString();
    if (!chosen.IsEmpty() && chosen != m_strSymbol) SetSourceAndSymbol(chosen, CString());
}

void CFloatingHistList::OnSourceSelected() {
    const CString chosen = ChosenSource();
    if (!chosen.IsEmpty() && chosen != m_strSource) SetSource(chosen);
}
