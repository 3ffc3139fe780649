/*
 * Keeps the list of open tabs, each pairing a grid with the record the data thread fills for it,
 * and carries commands, file data and notifications between them and the host. A grid asks for its
 * record by tab key through GetGridData, which files the pointer in the tab; until then it is null
 * and the tab has no totals to show. Rows travel between tabs, and to and from the file, as XML
 * elements. Records are written out under their tab's row lock, since passes may run at the same
 * time.
 */
#include "companion/document/companion_view.h"

#include <mutex>

#include "companion/core/files/data_element.h"
#include "companion/core/files/grid_element.h"
#include "companion/core/files/portfolio_file.h"
#include "companion/core/files/portfolio_model.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/tabs/comp_grid_data.h"
#include "companion/document/companion_view_host.h"
#include "companion/document/rename_tab_dialog.h"
#include "companion/document/tab_record_source.h"

namespace {

// The number comes from the tab count, not the tab key: with two tabs open the next is "Portfolio
// 3", even when a renamed or loaded tab already has that label. Tabs are found by index or key, so
// equal labels do no harm.
CString NewTabTitle(int number) {
    CString title;
    title.Format(L"Portfolio %i", number);
    return title;
}

}  // namespace

CjovCompanionView::CjovCompanionView(CGlobalOptionsCompanion& options, CTabRecordSource& records,
                                     CCompanionViewHost& host)
    : m_options(options), m_records(records), m_host(host) {}

// The removal calls both the record source and the host, so neither may be destroyed before the
// view.
CjovCompanionView::~CjovCompanionView() { RemoveAllTabs(); }

// Tabs.

CBCGGridPFolio* CjovCompanionView::GetTabGrid(int index) const {
    // An index of -1 gives null, which is how ActiveGrid reports that there is no active tab.
    return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)].grid.get() : nullptr;
}

CString CjovCompanionView::GetTabLabel(int index) const {
    return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)].label : CString();
}

int CjovCompanionView::GetTabImage(int index) const {
    return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)].image : kNoImage;
}

DWORD CjovCompanionView::GetTabKey(int index) const {
    return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)].key : 0;
}

CCompGridData* CjovCompanionView::GetTabRecord(int index) const {
    return index >= 0 && index < GetTabCount() ? m_tabs[static_cast<size_t>(index)].record : nullptr;
}

void CjovCompanionView::SetActiveTab(int index) {
    if (index < 0 || index >= GetTabCount()) return;
    // Runs while m_activeTab still names the tab being left, because the handler reaches that
    // tab's grid through ActiveGrid.
    OnActiveTabChanging(index);
    m_activeTab = index;
}

int CjovCompanionView::GetCycledTab(bool forward) const {
    const int count = GetTabCount();
    if (count == 0) return -1;
    const int active = m_activeTab < 0 ? 0 : m_activeTab;
    // Going back adds count - 1 instead of subtracting 1, so the remainder never sees a negative
    // number: with 3 tabs and tab 0 active, (0 + 2) % 3 gives tab 2.
    return (active + (forward ? 1 : count - 1)) % count;
}

CBCGGridPFolio& CjovCompanionView::AddTab(const CString& title) {
    // The tab is listed before its grid sets up, so a record the grid asks for finds its tab.
    Tab& tab = m_tabs.emplace_back();
    // Keys run 100000, 200000 and so on, and the counter is not reset when the tabs are removed. A
    // late notice for a removed tab therefore matches no newer tab.
    tab.key = m_nextTabKey;
    m_nextTabKey += kTabKeyStep;
    tab.label = title;
    tab.grid = std::make_unique<CBCGGridPFolio>(m_options, *this, tab.key);
    tab.grid->SetTheme(m_gridTheme);
    tab.grid->SetupGrid();
    // The first tab of an empty tab control becomes the active one.
    if (m_activeTab < 0) m_activeTab = 0;
    // The grid lives on the heap, so the returned reference stays valid when m_tabs grows and
    // moves its Tab entries; it ends with RemoveAllTabs.
    return *m_tabs.back().grid;
}

void CjovCompanionView::RemoveAllTabs() {
    std::vector<Tab> removed;
    // The list is emptied before the first grid is destroyed, so a call back into the view during
    // the teardown finds no tabs and no active grid.
    removed.swap(m_tabs);
    m_activeTab = -1;
    for (Tab& tab : removed) {
        // The grid goes before its record: the record must not outlive the map's hold on it while
        // a grid still points into it.
        tab.grid.reset();
        m_records.RemoveGridData(tab.key);
    }
    m_host.ShowFieldsRecord(nullptr);
    // The Summary shows no totals of tabs that are gone.
    m_host.ShowSummaryTotals(CPortfolioTotals{});
}

// Commands.

void CjovCompanionView::OnAddTab() {
    AddTab(NewTabTitle(GetTabCount() + 1));
    // AddTab activates only the first tab of an empty list, so a later one has to be made active
    // here.
    SetActiveTab(GetTabCount() - 1);
}

void CjovCompanionView::OnRenameTab(const RunRenameDialog& runDialog) {
    if (!ActiveGrid()) return;
    CDlgRenameTab dialog(GetTabLabel(m_activeTab));
    if (!runDialog(dialog)) return;
    // Shown as plain text; an empty name is a valid label.
    m_tabs[static_cast<size_t>(m_activeTab)].label = dialog.GetNewName();
}

// The current row of the active grid, or null when there is no tab, no row info or only the entry
// row. The pointer belongs to the grid and must not be used after the row is deleted.
const ClvAttachedRowInfo* CjovCompanionView::SelectedDataRow() const {
    const CBCGGridPFolio* grid = ActiveGrid();
    if (!grid) return nullptr;
    const ClvAttachedRowInfo* info = grid->GetRowInfoAt(grid->GetCurrentRow());
    return info && info->kind != ClvAttachedRowInfo::kEntryRow ? info : nullptr;
}

bool CjovCompanionView::IsCommandEnabled(UINT id) const {
    const CBCGGridPFolio* grid = ActiveGrid();
    switch (id) {
        case kMoveRowUp:
            return grid && SelectedDataRow() && grid->CanMoveRow(CBCGGridPFolio::kUp);
        case kMoveRowDown:
            return grid && SelectedDataRow() && grid->CanMoveRow(CBCGGridPFolio::kDown);
        case kMoveRowToTab:
            return SelectedDataRow() && GetTabCount() > 1;
        case kUnsort:
            return grid && grid->IsSorted();
        default:
            break;
    }
    // The four view commands map to layout slots 0 to 3 by their distance from kView1: 32866 is
    // slot 2. The slot already in use is disabled; ids not handled here count as enabled.
    if (id >= kView1 && id <= kView4)
        return grid && grid->GetLayout().GetActiveSlot() != static_cast<std::int32_t>(id - kView1);
    return true;
}

void CjovCompanionView::OnCommand(UINT id) {
    // Handled before the grid check, as adding a tab must work when there is none.
    if (id == kAddTab) {
        OnAddTab();
        return;
    }
    CBCGGridPFolio* grid = ActiveGrid();
    if (!grid || !IsCommandEnabled(id)) return;
    switch (id) {
        case kCopy:
            grid->CopySelection(false);
            break;
        case kMoveRowUp:
            grid->MoveRow(CBCGGridPFolio::kUp);
            break;
        case kMoveRowDown:
            grid->MoveRow(CBCGGridPFolio::kDown);
            break;
        case kUnsort:
            grid->RemoveSort();
            break;
        case kFieldChooser:
            grid->ShowColumnsChooser();
            break;
        case kMoveRowToTab: {
            // The next tab, wrapping from the last to the first: with 3 tabs and tab 2 active, (2
            // + 1) % 3 is tab 0. The enabled check has ensured at least two tabs, so the target is
            // never the active one.
            const int target = (m_activeTab + 1) % GetTabCount();
            PutRowToTab(target, TakeSelectedRow());
            break;
        }
        default:
            if (id >= kView1 && id <= kView4) grid->SwitchLayout(static_cast<std::int32_t>(id - kView1));
            break;
    }
}

void CjovCompanionView::FillMoveRowMenu(std::vector<CMoveRowMenuItem>& popup) const {
    popup.clear();
    if (!SelectedDataRow() || GetTabCount() < 2) return;
    for (int index = 0; index < GetTabCount(); ++index) {
        if (index == m_activeTab) continue;
        // The id carries the tab's own index, not its place in the menu: with 3 tabs and tab 1
        // active the items are 8192 and 8194. OnMoveRowToTabItem relies on this to get the index
        // back.
        popup.push_back(CMoveRowMenuItem{GetTabLabel(index), kMoveRowToTabFirst + static_cast<UINT>(index)});
    }
}

void CjovCompanionView::OnMoveRowToTabItem(UINT id) {
    // The lower bound is checked before the subtraction, which is unsigned and would wrap. All the
    // target checks come before TakeSelectedRow, because that call deletes the row from its grid.
    if (id < kMoveRowToTabFirst || !SelectedDataRow()) return;
    const int target = static_cast<int>(id - kMoveRowToTabFirst);
    if (target == m_activeTab || !GetTabGrid(target)) return;
    PutRowToTab(target, TakeSelectedRow());
}

// Cuts the selected row: its record is written under a "Grid" root, the form PutRowToTab hands to
// the target grid, and then the row is deleted. The writing must come first, as the row info
// points into the grid.
std::unique_ptr<pugi::xml_document> CjovCompanionView::TakeSelectedRow() {
    CBCGGridPFolio* grid = ActiveGrid();
    if (!grid) return nullptr;
    auto element = std::make_unique<pugi::xml_document>();
    pugi::xml_node rows = element->append_child("Grid");
    const ClvAttachedRowInfo* info = SelectedDataRow();
    if (info && info->record && m_tabs[static_cast<size_t>(m_activeTab)].record) {
        const Tab& tab = m_tabs[static_cast<size_t>(m_activeTab)];
        // Keeps a pass or another holder of the row lock from changing the record while it is
        // written; released before the grid deletes the row.
        const std::lock_guard lock(tab.record->GetRowLock());
        WriteDataElement(*info->record, rows);
    }
    grid->DeleteCurrentRow();
    return element;
}

void CjovCompanionView::PutRowToTab(int index, std::unique_ptr<pugi::xml_document> element) {
    CBCGGridPFolio* grid = GetTabGrid(index);
    if (!element || !grid) return;
    grid->ReadGridElement(element->document_element());
    SetModified();
    std::atomic<bool>* pending = GetPassPendingFlag();
    // The flag was already set, so a wake is still outstanding and a second one is not needed.
    // Without a flag the wake is posted each time.
    if (pending && pending->exchange(true)) return;
    PostDataThreadWake();
}

// The portfolio file.

bool CjovCompanionView::SavePortfolioFile(const CString& path) {
    // Builds the whole document in memory first. Each tab's row lock is held only while its rows
    // are copied, so no lock is held during the file write.
    CPortfolioDocument document;
    for (const Tab& tab : m_tabs) {
        auto saved = std::make_unique<CPortfolioTab>();
        // The rows travel as the file's own elements: the saved copies are what the file holds.
        pugi::xml_document rows;
        pugi::xml_node grid = rows.append_child("Grid");
        // A tab whose grid never asked for a record is still saved, with its title and layouts but
        // no rows.
        if (tab.record) {
            const std::lock_guard lock(tab.record->GetRowLock());
            for (std::int32_t row = 0; row < tab.grid->GetRowCount(); ++row) {
                const ClvAttachedRowInfo* info = tab.grid->GetRowInfoInOrder(row);
                if (info && info->record && info->kind != ClvAttachedRowInfo::kEntryRow)
                    WriteDataElement(*info->record, grid);
            }
        }
        ::ReadGridElement(*saved, grid, m_options);
        tab.grid->StoreLayouts(*saved);
        saved->title = tab.label;
        document.tabs.push_back(std::move(saved));
    }
    // The leading :: picks the free function; the member of the same name would otherwise hide it.
    return ::SavePortfolioFile(document, path);
}

bool CjovCompanionView::LoadPortfolioFile(const CString& path) {
    m_host.SetFrameIcon(CCompanionViewHost::kIconNoAlert);
    // The old tabs go before the file is read, so a failed load cannot bring them back;
    // CjovCompanionDoc answers a failure by starting a new document.
    RemoveAllTabs();
    CPortfolioDocument document;
    const bool loaded = ::LoadPortfolioFile(document, path, m_options,
                                            [this](const CString& message) { m_host.ShowError(message); });
    for (const std::unique_ptr<CPortfolioTab>& tab : document.tabs) {
        CBCGGridPFolio& grid = AddTab(tab->title);
        pugi::xml_document element;
        pugi::xml_node parent = element.append_child("Portfolio");
        // Each tab's rows are turned back into an element so that the grid reads them the same way
        // as a moved row.
        if (WriteGridElement(*tab, parent)) grid.ReadGridElement(parent.first_child());
    }
    // AddTab has already set index 0, but this call also runs the tab-change steps: the other
    // grids load the shared layouts and the first tab's totals are shown.
    if (GetTabCount() > 0) SetActiveTab(0);
    return loaded;
}

// Messages.

void CjovCompanionView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kPassDoneMessage:
            OnPassDone();
            break;
        case kAlertChangedMessage:
            // wParam is the tab's key, not its index; an lParam other than 1 counts as no alert.
            OnAlertChanged(static_cast<DWORD>(wParam), lParam == 1 ? 1 : 0);
            break;
        case kRedrawSelectedRowMessage:
            // The window repaints the active grid's selected row; the model has nothing to keep.
            break;
        default:
            break;
    }
}

void CjovCompanionView::ShowActiveTotals() {
    if (!ActiveGrid()) return;
    const Tab& tab = m_tabs[static_cast<size_t>(m_activeTab)];
    if (tab.record) m_host.ShowSummaryTotals(tab.record->GetTotals());
}

void CjovCompanionView::OnPassDone() {
    if (!ActiveGrid() || !m_tabs[static_cast<size_t>(m_activeTab)].record) return;
    // Only the active grid is on screen; the others draw their rows' values when next shown.
    ActiveGrid()->Invalidate();
    const ClvAttachedRowInfo* info = SelectedDataRow();
    // Only a position row fills the fields pane; another kind of row, or no selection, clears it.
    m_host.ShowFieldsRecord(info && info->kind == ClvAttachedRowInfo::kPosition ? info->record : nullptr);
    ShowActiveTotals();
}

// The result points into m_tabs, so it must not be kept across a call that adds or removes tabs.
CjovCompanionView::Tab* CjovCompanionView::FindTabByKey(DWORD key) {
    for (Tab& tab : m_tabs)
        if (tab.key == key) return &tab;
    return nullptr;
}

UINT CjovCompanionView::GetFrameIconId() const {
    for (const Tab& tab : m_tabs)
        if (tab.image == kAlertImage) return CCompanionViewHost::kIconAlert;
    return CCompanionViewHost::kIconNoAlert;
}

void CjovCompanionView::ShowFrameIcon() { m_host.SetFrameIcon(GetFrameIconId()); }

void CjovCompanionView::OnAlertChanged(DWORD tabKey, int alertState) {
    if (Tab* tab = FindTabByKey(tabKey)) tab->image = alertState == 1 ? kAlertImage : kNoImage;
    // The frame follows every tab, not only the latest notice: one tab clearing its alert leaves
    // the alert icon up while another still alerts, and a key of no tab changes nothing.
    ShowFrameIcon();
}

void CjovCompanionView::OnActiveTabChanging(int index) {
    if (index < 0) return;
    if (CBCGGridPFolio* active = ActiveGrid()) {
        active->HideColumnsChooser();
        active->CaptureLayout();
    }
    // Comes after the active grid's CaptureLayout, so the grids load the shared layouts once the
    // tab being left has handed in its own. The incoming grid is among them.
    for (int other = 0; other < GetTabCount(); ++other)
        if (other != m_activeTab) GetTabGrid(other)->LoadSharedLayouts();
    CBCGGridPFolio* next = GetTabGrid(index);
    if (!next) return;
    const Tab& tab = m_tabs[static_cast<size_t>(index)];
    // Reads the incoming tab directly: m_activeTab has not changed yet, so ShowActiveTotals would
    // show the tab being left.
    if (tab.record) m_host.ShowSummaryTotals(tab.record->GetTotals());
}

// The grids' owner.

CCompGridData* CjovCompanionView::GetGridData(DWORD keyBase) {
    CCompGridData* record = m_records.GetGridData(keyBase);
    // Files the record in its tab, which is why AddTab lists the tab and sets its key before the
    // grid is set up. A key of no tab still gets its record back, but nothing is filed.
    if (Tab* tab = FindTabByKey(keyBase)) tab->record = record;
    return record;
}

void CjovCompanionView::SetModified() {
    if (m_onModified) m_onModified();
}

void CjovCompanionView::SetRowClipboard(std::unique_ptr<pugi::xml_document> clipboard) {
    m_rowClipboard = std::move(clipboard);
}

void CjovCompanionView::ShowRecordInFieldsPane(CCompData* record) { m_host.ShowFieldsRecord(record); }

std::atomic<bool>* CjovCompanionView::GetPassPendingFlag() { return m_records.GetPassPendingFlag(); }

void CjovCompanionView::PostDataThreadWake() { m_records.PostWake(); }

void CjovCompanionView::OnGridLayoutChanged(CBCGGridPFolio& /*grid*/) {
    // The layouts are taken when the tab changes and when the file is written.
}
