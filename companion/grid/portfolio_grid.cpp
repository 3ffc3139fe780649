/*
 * Turns the records of one portfolio tab into grid rows and carries the user's edits back to them.
 * Cells are built on demand: FillVirtualRow reads a row's record under the record map's row lock,
 * and DecorateItem asks it again for value, image and colours. An edit takes the reverse path:
 * OnItemChanged or OnItemChecked writes to the record, then ChangedByUser marks the document
 * modified and wakes the data thread. m_rows keeps the user's order, so code starting from a shown
 * place converts it with RowAtPlace first. SetupGrid has to run before rows are entered or read,
 * because later code relies on the entry row closing m_rows.
 */
#include "companion/grid/portfolio_grid.h"

#include <algorithm>
#include <mutex>

#include "common/grid/source_options.h"
#include "companion/core/files/data_element.h"
#include "companion/core/files/grid_element.h"
#include "companion/core/files/portfolio_model.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/settings/companion_option_table.h"
#include "companion/core/settings/global_options_companion.h"
#include "companion/core/tabs/comp_grid_data.h"
#include "companion/grid/portfolio_columns.h"
#include "companion/grid/portfolio_grid_owner.h"
#include "platform/win/window.h"

namespace {

namespace rows = jov::companion::rows;
namespace ids = jov::companion::ids;

// The engine's switch for the larger grid font ("USEALTERNATEFONT").
constexpr std::int32_t kUseAlternateFont = 69;

// A null BSTR counts as empty text. Types other than the three handled here, VT_EMPTY among them,
// give a cell value that holds nothing.
GridCellValue CellValueOf(const COleVariant& value) {
    switch (value.vt) {
        case VT_R8:
            return GridCellValue(value.dblVal);
        case VT_BSTR:
            return GridCellValue(CString(value.bstrVal ? value.bstrVal : L""));
        case VT_BOOL:
            return GridCellValue(value.boolVal != VARIANT_FALSE);
        default:
            return {};
    }
}

// A COLORREF keeps red in its lowest byte, so 0x00336699 gives red 0x99 (153), green 0x66 (102)
// and blue 0x33 (51).
GridRgb RgbOf(COLORREF colour) {
    return GridRgb{static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                   static_cast<int>((colour >> 16) & 0xFF)};
}

// The row kind a record makes: a blank line or a position.
int KindOfRecord(const CCompData& record) {
    return record.GetKind() == CCompData::kBlankLine ? ClvAttachedRowInfo::kBlankLine
                                                     : ClvAttachedRowInfo::kPosition;
}

// An empty cell that takes no edit: the cells of the entry row but its first, and of blank lines.
void MakeInert(CjovBCGPGridItem0& item) {
    item.m_value = GridCellValue();
    item.m_bCheckBox = false;
    item.m_bAllowEdit = false;
    item.m_nDatePicker = 0;
    item.RemoveAllOptions();
}

// The settings of the shared layouts 1 to 3: order text, then width text.
struct SharedSlotSettings {
    std::int32_t order;
    std::int32_t widths;
};
// Indexed by slot - 1, since slot 0 is the tab's own layout and has no settings here. A further
// shared slot needs its entry in this table, or LoadSharedLayouts reads past the end.
constexpr SharedSlotSettings kSharedSlots[] = {
    {ids::kView1Columns, ids::kView1Widths},
    {ids::kView2Columns, ids::kView2Widths},
    {ids::kView3Columns, ids::kView3Widths},
};

struct CustomHeader {
    std::int32_t fieldId;
    std::int32_t setting;
};
// Pairs a custom column with the setting that holds the user's caption for it; ApplyCustomHeaders
// walks the table.
constexpr CustomHeader kCustomHeaders[] = {
    {rows::kCustomText1, ids::kHeaderCustomText1},
    {rows::kCustomValue1, ids::kHeaderCustomValue1},
    {rows::kCustomText2, ids::kHeaderCustomText2},
    {rows::kCustomValue2, ids::kHeaderCustomValue2},
};

}  // namespace

// Leaves m_rows empty and the record map unasked for: the first entry row comes with SetupGrid,
// the map with the first call of GridData.
CBCGGridPFolio::CBCGGridPFolio(CGlobalOptionsCompanion& options, CPortfolioGridOwner& owner, DWORD keyBase)
    : m_options(options), m_owner(owner), m_keyBase(keyBase) {
    m_bContextMenuEnabled = true;
    GetLayout().SetCatalog(options.GetFieldCatalog());
    // The columns come before the shared layouts, whose texts give an order and widths to columns
    // that exist.
    AddColumns();
    LoadSharedLayouts();
}

// The grid's own message target: what the grid posts to itself (a row's deletion asked by an edit
// that cleared its symbol) waits until the edit has ended, as a message of the grid's thread.
class CPortfolioGridMessageTarget : public CWnd {
  public:
    explicit CPortfolioGridMessageTarget(CBCGGridPFolio& grid) : m_grid(grid) {}
    // The window message is only a signal and carries no parameters; which row is meant waits in
    // the grid's m_posted queue.
    static constexpr UINT kDeliverMessage = CBCGGridPFolio::kDeleteRowMessage;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kDeliverMessage) return CWnd::WindowProc(message, wParam, lParam);
        m_grid.DispatchPostedMessages();
        return 0;
    }

  private:
    CBCGGridPFolio& m_grid;
};

CBCGGridPFolio::~CBCGGridPFolio() {
    // A post still queued goes with the window, never to the freed grid.
    if (m_messageTarget) m_messageTarget->DestroyWindow();
}

// Positions in the layout follow PortfolioColumns, so its first entry has to be the symbol column:
// column 0 is fixed below, and SetupRowCells treats a row's first cell as the symbol cell.
void CBCGGridPFolio::AddColumns() {
    CGridColumnLayout& layout = GetLayout();
    for (const PortfolioColumn& entry : PortfolioColumns()) {
        CGridColumnInfo& column = *layout.GetColumn(layout.AddFieldColumn(entry.fieldId, entry.width));
        column.m_bHidden = entry.hidden;
        column.m_bDecorate = true;
        // Check boxes toggle by click or space bar; they take no typed text.
        column.m_bEditable =
            IsEditablePortfolioColumn(entry.fieldId) && column.m_nFormat != GridFormat::kCheckBox;
    }
    // The symbol column stays first and shown.
    layout.GetColumn(0)->m_bFixed = true;
}

void CBCGGridPFolio::SetupGrid() {
    // Only the value 1 turns the larger font on. The flag is set before the base class sets itself
    // up, so that the setup can already find it.
    m_bLargerFont = m_options.GetLong(kUseAlternateFont) == 1;
    CjovBCGPGridCtrl::SetupGrid();
    FreezeColumns(1);
    ApplyCustomHeaders();
    AppendEntryRow();
    GetLayout().GetGrid()->RefreshLayout();
}

// A place is a position on screen, a row an index into m_rows. When a sort shows row 2 on top,
// place 0 returns m_rows[2]; unsorted, the two agree.
const ClvAttachedRowInfo* CBCGGridPFolio::GetRowInfoAt(std::int32_t place) const {
    const std::int32_t row = RowAtPlace(place);
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<size_t>(row)].get() : nullptr;
}

// Gives -1 when no row is current. Callers pass that on unchecked, as RemoveRow and CanMoveRow
// both refuse a negative row.
std::int32_t CBCGGridPFolio::CurrentSourceRow() const {
    const std::int32_t place = GetCurrentRow();
    return place >= 0 && place < GetRowCount() ? RowAtPlace(place) : -1;
}

std::int32_t CBCGGridPFolio::FieldIdOfColumn(std::int32_t column) const {
    const CGridColumnInfo* info = GetLayout().GetColumn(column);
    return info ? info->m_nId : -1;
}

// The pointer is fetched once and kept, so the map has to stay at the same address while the grid
// uses it. The owner must return a map, as the result is dereferenced here.
CCompGridData& CBCGGridPFolio::GridData() {
    if (!m_pGridData) m_pGridData = m_owner.GetGridData(m_keyBase);
    return *m_pGridData;
}

void CBCGGridPFolio::AttachRowRecord(ClvAttachedRowInfo& row, const CString& symbol,
                                     const pugi::xml_node* element) {
    auto record = std::make_unique<CCompData>(m_options);
    if (element)
        ReadDataElement(*record, symbol, *element);
    else
        record->SetSymbol(symbol);
    // With a key base of 10000 the first record gets key 10100 and the next 10101. The counter
    // only goes up, so a new row can't take the key of a deleted one whose record may still wait
    // in the map to be freed.
    const DWORD key = m_keyBase + m_rowCounter++;
    // Read before the record is moved into the map: afterwards the local pointer is null, and the
    // record is within the data thread's reach.
    const int kind = KindOfRecord(*record);
    row.record = GridData().AttachRow(key, std::move(record));
    row.rowKey = key;
    row.kind = kind;
}

// Only adds at the end and doesn't look for an existing entry row. The caller makes sure the
// former one has become a data row, as EnterSymbol does, or that there is none yet, as in
// SetupGrid.
void CBCGGridPFolio::AppendEntryRow() {
    auto entry = std::make_unique<ClvAttachedRowInfo>();
    entry->kind = ClvAttachedRowInfo::kEntryRow;
    m_rows.push_back(std::move(entry));
    RowsChanged();
}

// The count is set first because the sort and the header width depend on it. Code that changes
// several rows calls this once at the end, so the sort runs once too.
void CBCGGridPFolio::RowsChanged() {
    SetVirtualRowCount(GetRowCount());
    ReapplySort();
    FitRowHeaderWidth(GetRowCount());
    RedrawRows();
}

void CBCGGridPFolio::FillVirtualRow(GridRow& row, std::int32_t index) {
    if (index < 0 || index >= GetRowCount()) return;
    SetupRowCells(*m_rows[static_cast<size_t>(index)], row);
}

void CBCGGridPFolio::SetupRowCells(const ClvAttachedRowInfo& info, GridRow& row) {
    // A row without cells has no front item, which the entry row's branch below would otherwise
    // touch.
    if (row.items.empty()) return;
    if (info.kind != ClvAttachedRowInfo::kPosition) {
        for (CjovBCGPGridItem0& item : row.items) MakeInert(item);
        // Blank lines and the entry row show no charts either, so what the row object held before
        // must not remain.
        row.sparklines.clear();
        if (info.kind == ClvAttachedRowInfo::kEntryRow) {
            CjovBCGPGridItem0& symbol = row.items.front();
            // An empty string rather than no value: the symbol cell is a text cell waiting for
            // input. Its one option lets the user pick the symbol that makes a blank line.
            symbol.m_value = GridCellValue(CString());
            symbol.m_bAllowEdit = true;
            symbol.AddOption(CCompData::kBlankLineSymbol);
        }
        return;
    }
    // Held over the whole row, so that its cells come from one state of the record and not from
    // halfway through a refresh by the data thread.
    const std::lock_guard lock(GridData().GetRowLock());
    for (CjovBCGPGridItem0& item : row.items) {
        const std::int32_t fieldId = item.m_pColumn->m_nId;
        switch (fieldId) {
            case rows::kSource:
                FillSourceCellOptions(m_options.GetRealtimeSourceList(), item);
                break;
            case rows::kHistoricSource:
                FillSourceCellOptions(m_options.GetHistoricSourceList(), item);
                break;
            case rows::kEquityType:
                // The list is emptied before it is filled, so filling the same cell twice doesn't
                // double the three types.
                item.RemoveAllOptions();
                for (const wchar_t* type : {CCompData::kStock, CCompData::kOptionCall, CCompData::kOptionPut})
                    item.AddOption(type);
                item.m_bFixedList = true;
                break;
            case rows::kPurchaseDate:
            case rows::kSellDate:
                item.m_nDatePicker = 1;
                break;
            case rows::kShort:
            case rows::kFreezeWhenSold:
                // A toggle of these two boxes has to reach the record, which happens in
                // OnItemChecked.
                item.m_bNotifyOnToggle = true;
                break;
            default:
                break;
        }
        if (info.record) item.m_value = CellValueOf(info.record->GetFieldValue(fieldId));
    }
}

// Replaces the value FillVirtualRow gave the cell with the record's present one, so a refresh by
// the data thread shows at the next drawing without the row being built again.
void CBCGGridPFolio::DecorateItem(std::int32_t row, CjovBCGPGridItem0& item) {
    if (row < 0 || row >= GetRowCount() || !item.m_pColumn) return;
    const ClvAttachedRowInfo& info = *m_rows[static_cast<size_t>(row)];
    if (info.kind != ClvAttachedRowInfo::kPosition || !info.record) return;
    CRowCellDecoration cell;
    cell.columnId = item.m_pColumn->m_nId;
    {
        // The lock covers only the record's own work. The results are copied out into the local
        // cell and applied to the item after it is released, which keeps the data thread's wait
        // short.
        const std::lock_guard lock(GridData().GetRowLock());
        info.record->DecorateCell(cell);
    }
    item.m_value = CellValueOf(cell.value);
    item.m_nImage = cell.image;
    item.m_bRedText = cell.redText;
    // Without a colour from the record the background is reset, so an earlier colour doesn't stay
    // on the item.
    item.m_background = cell.background ? std::optional<GridRgb>(RgbOf(*cell.background)) : std::nullopt;
}

int CBCGGridPFolio::CompareItems(std::int32_t rowA, const GridCellValue& a, std::int32_t rowB,
                                 const GridCellValue& b, bool ascending) const {
    const auto isEntry = [this](std::int32_t row) {
        return row >= 0 && row < GetRowCount() &&
               m_rows[static_cast<size_t>(row)]->kind == ClvAttachedRowInfo::kEntryRow;
    };
    // When just one of the two is the entry row the result ignores `ascending`, so turning the
    // sort round doesn't bring that row to the top. Other pairs go to the base class.
    if (isEntry(rowA) != isEntry(rowB)) return isEntry(rowA) ? 1 : -1;
    return CjovBCGPGridCtrl::CompareItems(rowA, a, rowB, b, ascending);
}

void CBCGGridPFolio::OnItemChanged(std::int32_t place, std::int32_t column) {
    const std::int32_t row = RowAtPlace(place);
    GridRow* cells = GetVirtualRow(place);
    if (row < 0 || row >= GetRowCount() || !cells || column < 0 ||
        column >= static_cast<std::int32_t>(cells->items.size()))
        return;
    // A copy, because the code below can rebuild the rows and with them the cell it came from;
    // `text` points into this copy.
    const GridCellValue value = cells->items[static_cast<size_t>(column)].m_value;
    const std::int32_t fieldId = FieldIdOfColumn(column);
    // Stays valid while EnterSymbol appends a row: the vector may move its pointers, but the row
    // objects they own stay where they are.
    ClvAttachedRowInfo& info = *m_rows[static_cast<size_t>(row)];
    const CString* text = value.Text();
    if (info.kind == ClvAttachedRowInfo::kEntryRow) {
        // Until a symbol is typed the entry row has no record that could take a value, so edits in
        // its other cells and empty symbols are dropped.
        if (fieldId != rows::kSymbol || !text || text->IsEmpty()) return;
        EnterSymbol(info, *text);
    } else if (fieldId == rows::kSymbol) {
        if (!text || text->IsEmpty()) {
            // The row goes once the edit that emptied it has ended.
            PostToSelf(kDeleteRowMessage, info.rowKey);
        } else if (info.record) {
            const std::lock_guard lock(GridData().GetRowLock());
            info.record->SetSymbol(*text);
            // A new symbol can turn a position into a blank line or back, which changes the cells
            // it shows and the edits it takes; hence the cache is cleared below.
            info.kind = KindOfRecord(*info.record);
        }
    } else if (!ApplyFieldEdit(info, fieldId, value)) {
        return;
    }
    ClearRowCache();
    RedrawRows();
    ChangedByUser();
}

// The entry row's object becomes the data row in place, and a fresh entry row follows it. With
// three data rows the entry row is row 3: after the call row 3 is filed under a key, row 4 is the
// new entry row and is current, ready for the next symbol.
void CBCGGridPFolio::EnterSymbol(ClvAttachedRowInfo& entry, const CString& text) {
    AttachRowRecord(entry, text, nullptr);
    AppendEntryRow();
    SetCurrentPlace(PlaceOfRow(GetRowCount() - 1));
}

bool CBCGGridPFolio::ApplyFieldEdit(ClvAttachedRowInfo& info, std::int32_t fieldId,
                                    const GridCellValue& value) {
    // Blank lines do have a record, so the kind is tested as well: they take no field edits.
    if (!info.record || info.kind != ClvAttachedRowInfo::kPosition) return false;
    const std::lock_guard lock(GridData().GetRowLock());
    // The value's type picks the setter: numbers go in as numbers, check boxes as the text "1" or
    // "0", text as typed. A cell holding nothing clears the field with empty text.
    if (const double* number = value.Number())
        info.record->SetFieldNumber(fieldId, *number);
    else if (const bool* state = value.State())
        info.record->SetFieldText(fieldId, *state ? L"1" : L"0");
    else if (const CString* text = value.Text())
        info.record->SetFieldText(fieldId, *text);
    else
        info.record->SetFieldText(fieldId, CString());
    return true;
}

// Unlike OnItemChanged this uses `row` as an index into m_rows directly, with no RowAtPlace.
void CBCGGridPFolio::OnItemChecked(std::int32_t row, std::int32_t column, bool state) {
    if (row < 0 || row >= GetRowCount()) return;
    // The toggled cell shows its new state already; the other cells read the record when drawn.
    if (!ApplyFieldEdit(*m_rows[static_cast<size_t>(row)], FieldIdOfColumn(column), GridCellValue(state)))
        return;
    RedrawRows();
    ChangedByUser();
}

void CBCGGridPFolio::OnRowChanged(std::int32_t /*previousRow*/) {
    const ClvAttachedRowInfo* info = GetRowInfoAt(GetCurrentRow());
    m_owner.ShowRecordInFieldsPane(info && info->kind == ClvAttachedRowInfo::kPosition ? info->record
                                                                                       : nullptr);
}

// Selects the single cell through OnSelChanged, the same handler a selection by the user takes,
// instead of setting the current row behind its back.
void CBCGGridPFolio::SetCurrentPlace(std::int32_t place, std::int32_t column) {
    OnSelChanged({GridRange{place, column, place, column}}, true);
}

void CBCGGridPFolio::ChangedByUser() {
    m_owner.SetModified();
    WakeDataThread();
}

void CBCGGridPFolio::WakeDataThread() {
    // At most one wake-up waits in the thread's queue: the thread clears the flag as its pass
    // starts.
    std::atomic<bool>* pending = m_owner.GetPassPendingFlag();
    // exchange sets the flag and returns its former state in one step, so of two callers only the
    // one that found it false posts. With no flag every call posts.
    if (pending && pending->exchange(true)) return;
    m_owner.PostDataThreadWake();
}

// The key is queued rather than the row's index, since rows may be moved or deleted before the
// message arrives.
void CBCGGridPFolio::PostToSelf(UINT message, DWORD rowKey) {
    m_posted.push_back(PostedMessage{message, rowKey});
    if (!m_messageTarget) {
        auto target = std::make_unique<CPortfolioGridMessageTarget>(*this);
        if (!target->Create()) return;
        m_messageTarget = std::move(target);
    }
    ::PostMessage(m_messageTarget->m_hWnd, CPortfolioGridMessageTarget::kDeliverMessage, 0, 0);
}

void CBCGGridPFolio::DispatchPostedMessages() {
    // One window message empties the whole queue, so the messages of further posts may find
    // nothing left to do. An entry is taken out before it is handled, so a post made meanwhile
    // simply joins the end.
    while (!m_posted.empty()) {
        const PostedMessage posted = m_posted.front();
        m_posted.pop_front();
        if (posted.message == kDeleteRowMessage) DeleteRowByKey(posted.rowKey);
    }
}

// Moving and deleting rows.

bool CBCGGridPFolio::CanMoveRow(Direction direction) const {
    const std::int32_t row = CurrentSourceRow();
    const std::int32_t dataRows = GetRowCount() - 1;  // all but the entry row
    // Under a sort the shown neighbours aren't the neighbours in m_rows, so moving is off. With
    // four data rows, row 2 can go down but row 3 can't, as the entry row comes next.
    if (row < 0 || row >= dataRows || IsSorted()) return false;
    return direction == kDown ? row < dataRows - 1 : row >= 2;
}

void CBCGGridPFolio::MoveRow(Direction direction) {
    if (!CanMoveRow(direction)) return;
    const std::int32_t row = CurrentSourceRow();
    const std::int32_t target = direction == kDown ? row + 1 : row - 1;
    std::int32_t column = 0;
    if (!GetSelection().empty()) column = GetSelection().back().left;
    // Only the pointers change places; both rows keep their record and key, so the record map
    // isn't involved.
    std::swap(m_rows[static_cast<size_t>(row)], m_rows[static_cast<size_t>(target)]);
    RowsChanged();
    SetCurrentPlace(target, column);
    ChangedByUser();
}

// Leaves the view alone: the caller follows with RowsChanged. An index of -1, as FindRowByKey
// gives for an unknown key, is refused.
bool CBCGGridPFolio::RemoveRow(std::int32_t row) {
    if (row < 0 || row >= GetRowCount()) return false;
    ClvAttachedRowInfo& info = *m_rows[static_cast<size_t>(row)];
    if (info.kind == ClvAttachedRowInfo::kEntryRow) return false;
    if (info.record) {
        // The data thread frees the record at its next pass.
        const std::lock_guard lock(GridData().GetRowLock());
        info.record->MarkDeleted();
    }
    m_rows.erase(m_rows.begin() + row);
    return true;
}

void CBCGGridPFolio::DeleteCurrentRow() {
    if (!RemoveRow(CurrentSourceRow())) return;
    RowsChanged();
    ClearSelection();
    m_owner.ShowRecordInFieldsPane(nullptr);
    ChangedByUser();
}

std::int32_t CBCGGridPFolio::FindRowByKey(DWORD rowKey) const {
    const auto found = std::find_if(m_rows.begin(), m_rows.end(), [rowKey](const auto& info) {
        // The entry row was never filed and still has the default key 0, so it is left out of the
        // search.
        return info->kind != ClvAttachedRowInfo::kEntryRow && info->rowKey == rowKey;
    });
    return found == m_rows.end() ? -1 : static_cast<std::int32_t>(found - m_rows.begin());
}

void CBCGGridPFolio::DeleteRowByKey(DWORD rowKey) {
    const std::int32_t row = FindRowByKey(rowKey);
    // The row may have gone by another command between the post and its delivery; then there is
    // nothing to do.
    if (row < 0) return;
    // Asked before the removal, which shifts the indexes of the rows after it.
    const bool wasCurrent = CurrentSourceRow() == row;
    RemoveRow(row);
    RowsChanged();
    if (wasCurrent) m_owner.ShowRecordInFieldsPane(nullptr);
    ChangedByUser();
}

void CBCGGridPFolio::DeleteSelectedRows() {
    // Keys are gathered first because each removal shifts the rows behind it: after row 1 goes,
    // the former row 3 is row 2. A key gathered twice does no harm, as its second search gives -1.
    std::vector<DWORD> keys;
    for (const GridRange& range : CollectSelectedRows()) {
        // Only the top of a range is read, so this relies on CollectSelectedRows giving one range
        // per row.
        const ClvAttachedRowInfo* info = GetRowInfoAt(range.top);
        if (info && info->kind != ClvAttachedRowInfo::kEntryRow) keys.push_back(info->rowKey);
    }
    if (keys.empty()) return;
    for (const DWORD key : keys) RemoveRow(FindRowByKey(key));
    RowsChanged();
    ClearSelection();
    m_owner.ShowRecordInFieldsPane(nullptr);
    ChangedByUser();
}

// The row clipboard.

void CBCGGridPFolio::CopySelectedRows() {
    auto clipboard = std::make_unique<pugi::xml_document>();
    pugi::xml_node grid = clipboard->append_child("Grid");
    std::vector<DWORD> copied;
    // Taken once for all rows, so the data thread can't change a record while it is being written.
    const std::lock_guard lock(GridData().GetRowLock());
    for (const GridRange& range : CollectSelectedRows()) {
        const ClvAttachedRowInfo* info = GetRowInfoAt(range.top);
        // Skips the entry row, which has no record; blank lines have one and are copied.
        if (!info || !info->record) continue;
        // A row selected in several ranges is copied once.
        if (std::find(copied.begin(), copied.end(), info->rowKey) != copied.end()) continue;
        copied.push_back(info->rowKey);
        WriteDataElement(*info->record, grid);
    }
    m_owner.SetRowClipboard(std::move(clipboard));
}

// Reads the owner's copy without using it up, so it can be pasted again. Each paste makes new
// records with new keys, placed after the existing rows wherever the current row is.
void CBCGGridPFolio::PasteRows() {
    const pugi::xml_document* clipboard = m_owner.GetRowClipboard();
    if (!clipboard) return;
    ReadGridElement(clipboard->document_element());
    ChangedByUser();
}

void CBCGGridPFolio::ReadGridElement(const pugi::xml_node& grid) {
    CPortfolioTab read;
    ::ReadGridElement(read, grid, m_options);
    // The entry row stays last: the read rows go before it.
    std::unique_ptr<ClvAttachedRowInfo> entry = std::move(m_rows.back());
    m_rows.pop_back();
    // The kind and the key are settled before the record is moved into the map, for the same
    // reason as in AttachRowRecord.
    for (std::unique_ptr<CCompData>& record : read.rows) {
        auto info = std::make_unique<ClvAttachedRowInfo>();
        info->kind = KindOfRecord(*record);
        info->rowKey = m_keyBase + m_rowCounter++;
        info->record = GridData().AttachRow(info->rowKey, std::move(record));
        m_rows.push_back(std::move(info));
    }
    m_rows.push_back(std::move(entry));
    RowsChanged();
    const CPortfolioLayout& own = read.layouts[0];
    // Rows copied by CopySelectedRows come without layout texts written there, and empty texts
    // must not wipe the tab's own layout. One text that isn't empty is enough to set both.
    if (!own.order.IsEmpty() || !own.widths.IsEmpty()) GetLayout().SetLayoutSlot(0, own.order, own.widths);
    // The value 0 switches nothing; the slot active at that moment stays.
    if (read.activeLayout > 0) SwitchLayout(read.activeLayout);
}

void CBCGGridPFolio::StoreLayouts(CPortfolioTab& tab) {
    // Column changes live in the columns until they are captured, so without this the active slot
    // would be stored with its older texts.
    GetLayout().CaptureActiveSlot();
    for (std::int32_t slot = 0; slot < CPortfolioTab::kLayoutCount; ++slot) {
        const CGridColumnLayout::LayoutSlot texts = GetLayout().GetLayoutSlot(slot);
        tab.layouts[static_cast<size_t>(slot)] = CPortfolioLayout{texts.order, texts.widths};
    }
    tab.activeLayout = GetLayout().GetActiveSlot();
}

// The context menu.

void CBCGGridPFolio::BuildContextMenu() {
    // A right click on a row makes it current.
    if (m_lastHit == GridHit::Cell && m_nRightClickRow >= 0)
        SetCurrentPlace(m_nRightClickRow, std::max(0, m_nRightClickColumn));
    AppendContextMenuItem(kCopy, L"Copy");
    AppendContextMenuItem(kCopyWithHeaders, L"Copy (with headers)");
    const ClvAttachedRowInfo* clicked = m_nRightClickRow >= 0 ? GetRowInfoAt(m_nRightClickRow) : nullptr;
    // The command deletes the current row, which is why the right click first made the clicked one
    // current.
    if (clicked && clicked->kind != ClvAttachedRowInfo::kEntryRow)
        AppendContextMenuItem(kDeleteRow, L"Delete Row");
    if (!CollectSelectedRows().empty()) {
        AppendContextMenuItem(kDeleteSelectedRows, L"Selected Rows - Delete");
        AppendContextMenuItem(kCutSelectedRows, L"Selected Rows - Cut");
        AppendContextMenuItem(kCopySelectedRows, L"Selected Rows - Copy");
    }
    if (m_owner.GetRowClipboard()) AppendContextMenuItem(kPasteRows, L"Selected Rows - Paste");
}

void CBCGGridPFolio::ShowKeyboardContextMenu() {
    // The keyboard's menu is about the current row, not the row last clicked.
    m_lastHit = GridHit::Cell;
    m_nRightClickRow = GetCurrentRow();
    m_nRightClickColumn = GetSelection().empty() ? 0 : GetSelection().back().left;
    CjovBCGPGridCtrl::ShowKeyboardContextMenu();
}

void CBCGGridPFolio::OnContextCommand(UINT id) {
    switch (id) {
        case kDeleteRow:
            DeleteCurrentRow();
            break;
        case kDeleteSelectedRows:
            DeleteSelectedRows();
            break;
        case kCutSelectedRows:
            // The copy comes first: the deletion takes the rows out of the grid, and their records
            // could no longer be reached to be written.
            CopySelectedRows();
            DeleteSelectedRows();
            break;
        case kCopySelectedRows:
            CopySelectedRows();
            break;
        case kPasteRows:
            PasteRows();
            break;
        default:
            CjovBCGPGridCtrl::OnContextCommand(id);
            break;
    }
}

// Column layouts.

void CBCGGridPFolio::LoadSharedLayouts() {
    // Starts at 1, so a reload of the shared layouts from the settings doesn't touch the tab's own
    // slot 0.
    for (std::int32_t slot = 1; slot < CGridColumnLayout::kLayoutSlotCount; ++slot) {
        const SharedSlotSettings& settings = kSharedSlots[slot - 1];
        GetLayout().SetLayoutSlot(slot, m_options.GetString(settings.order),
                                  m_options.GetString(settings.widths));
    }
}

void CBCGGridPFolio::SwitchLayout(std::int32_t slot) {
    CGridColumnLayout& layout = GetLayout();
    if (slot == layout.GetActiveSlot() || slot < 0 || slot >= CGridColumnLayout::kLayoutSlotCount) return;
    // Slot 0 is kept by this grid alone, so its columns are captured before another layout is laid
    // over them.
    if (layout.GetActiveSlot() == 0) layout.CaptureActiveSlot();
    layout.ActivateLayoutSlot(slot);
}

void CBCGGridPFolio::CaptureLayout() {
    GetLayout().CaptureActiveSlot();
    StoreSharedSlot(GetLayout().GetActiveSlot());
}

void CBCGGridPFolio::StoreSharedSlot(std::int32_t slot) {
    // Slot 0 ends here: it belongs to the tab and is handed over by StoreLayouts, not written to
    // the settings.
    if (slot < 1 || slot >= CGridColumnLayout::kLayoutSlotCount) return;
    const CGridColumnLayout::LayoutSlot texts = GetLayout().GetLayoutSlot(slot);
    const SharedSlotSettings& settings = kSharedSlots[slot - 1];
    m_options.SetString(settings.order, texts.order);
    m_options.SetString(settings.widths, texts.widths);
}

void CBCGGridPFolio::OnColumnWidthSet(std::int32_t /*column*/, std::int32_t /*width*/) {
    // Captured and stored before the owner is told, so the slot texts and settings it may read are
    // already the new ones.
    CaptureLayout();
    m_owner.OnGridLayoutChanged(*this);
}

void CBCGGridPFolio::OnColumnDragEnded() {
    CaptureLayout();
    m_owner.OnGridLayoutChanged(*this);
}

void CBCGGridPFolio::ApplyCustomHeaders() {
    for (const CustomHeader& header : kCustomHeaders) {
        const CString caption = m_options.GetString(header.setting);
        // An empty setting brings back the column's own caption, so clearing the text undoes a
        // custom header when this runs again.
        if (caption.IsEmpty())
            GetLayout().ResetColumnCaption(header.fieldId);
        else
            GetLayout().SetColumnCaption(header.fieldId, caption);
    }
    RedrawHeader();
}
