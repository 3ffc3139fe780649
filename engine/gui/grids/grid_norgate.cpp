/*
 * Fills two linked grids from the Norgate tables of one database kind. SetDatabase picks the
 * columns for the kind and runs the first query; each Requery with a usable table binds a fresh
 * cursor, and rows are then filled on demand through the layout indexes kept in m_columns. A
 * requery or a row change passes the selected asset id on to the linked constituents grid, which
 * queries again for that index, or to the linked summary view. The constituents grid needs
 * SetIndexDatabase before it can be queried and lists nothing until it has an index id.
 */
#include "engine/gui/grids/grid_norgate.h"

#include <memory>

#include "engine/database/cursor.h"
#include "engine/database/grid_cursor_source.h"
#include "engine/database/record_grid_cursor.h"
#include "engine/gui/asset_summary_view.h"
#include "engine/gui/grids/provider_grid_columns.h"
#include "engine/providers/norgate/norgate_answers.h"
#include "engine/providers/norgate/norgate_kinds.h"
#include "engine/providers/norgate/rec_norgate.h"
#include "engine/providers/norgate/table_norgate_master.h"

namespace {

// Field of the symbol cursor that holds the asset id; no column shows it, so SelectedAssetId reads
// it from the cursor itself.
constexpr std::int32_t kAssetIdField = 1;
// IsBuiltFor tests kUs to kAustraliaIndices as a range, so these four values must stay
// consecutive.
constexpr std::int32_t kUs = 2, kUsIndices = 3, kAustralia = 4, kAustraliaIndices = 5;

// Which databases a column is built for.
enum class Built { All, Stocks, StocksAndIndices, Australia };

// In the order of CGridNorgate::Column; the cursor field is the symbol table's column.
// clang-format off
const ProviderGridColumn kNorgateColumns[] = {
    {L"Symbol", 0, 101, 0, 100, 300000, 0, false, true},
    {L"Name", 0, 101, 2, 100, 300001, 4},
    {L"Description", 0, 101, 2, 100, 300007, 5},
    {L"Exchange", 0, 101, 2, 100, 300008, 7},
    {L"First Date", 0, 110, 3, 150, 300003, 8},
    {L"Last Date", 0, 110, 3, 150, 300004, 24},
    {L"Record Count", 0, 102, 0, 100, 300027, 25},
    {L"Asset Type", 0, 101, 0, 100, 300006, 3},
    {L"GICS", 0, 114, 0, 100, 300009, 9},
    {L"Currency", 0, 101, 0, 100, 300013, 11},
    {L"Div Rate", 0, 102, 2, 100, 300016, 14},
    {L"EPS", 0, 102, 2, 100, 300017, 15},
    {L"Issue", 0, 102, 0, 100, 300026, 23},
    {L"Franked Pct", 0, 102, 2, 100, 300018, 16},
    {L"Expiry Date", 0, 110, 3, 150, 300020, 17},
    {L"Exercise Price", 0, 102, 2, 100, 300021, 18},
    {L"Exercise Type", 0, 101, 0, 100, 300022, 19},
    {L"Shares Per Contract", 0, 102, 0, 100, 300023, 20},
    {L"Face Value", 0, 102, 2, 100, 300024, 21},
    {L"Interest Rate", 0, 102, 2, 100, 300025, 22},
};
// Runs parallel to kNorgateColumns, entry by entry. The static_assert below catches a missing
// entry but not a swapped one, so a column moved there has to move here and in
// CGridNorgate::Column too.
const Built kBuiltFor[] = {
    Built::All, Built::All, Built::All, Built::All, Built::All, Built::All, Built::All, Built::All,
    Built::StocksAndIndices, Built::All, Built::Stocks, Built::Stocks, Built::Stocks,
    Built::Australia, Built::Australia, Built::Australia, Built::Australia, Built::Australia,
    Built::Australia, Built::Australia,
};
const ProviderGridColumn kConstituentsColumns[] = {
    {L"Constituent Symbol", 0, 101, 0, 120, 300600, 5, false, true},
    {L"Name", 0, 101, 0, 240, 300601, 10, false, true},
};
// clang-format on
static_assert(std::size(kNorgateColumns) == std::size(kBuiltFor));

// Kind 4 passes each case and shows all 20 columns, kind 2 shows 13, and the index kinds 3 and 5
// show 10: the nine common ones and GICS. A kind outside 2 to 5 gets just the nine common columns.
bool IsBuiltFor(Built built, std::int32_t kind) {
    switch (built) {
        case Built::All:
            return true;
        case Built::Stocks:
            return kind == kUs || kind == kAustralia;
        case Built::StocksAndIndices:
            return kind >= kUs && kind <= kAustraliaIndices;
        case Built::Australia:
            return kind == kAustralia;
    }
    return false;
}

CVDBTableNorgate* NorgateTableOfKind(std::int32_t kind) {
    CVDBTableNorgateMaster* master = NorgateMasterTable();
    return master ? master->GetTable(kind) : nullptr;
}

// The members of one index. Off the current-only flag every membership the index has had is
// listed, ended or not: the stored end dates of ended memberships lie in the past, so neither
// the key nor the default end-date condition may narrow them.
class CNorgateConstituentsCursor : public CVDBCursorConstituents {
  public:
    using CVDBCursorConstituents::CVDBCursorConstituents;

    // Whatever key the base call sets is replaced afterwards when ended memberships are wanted, so
    // the order matters. For asset 42 the new term compares the first column with 42 and nothing
    // else; asset id 0 keeps the base's key.
    void SetIndexAsset(std::int32_t assetId, bool currentOnly) override {
        m_bEveryMembership = !currentOnly;
        CVDBCursorConstituents::SetIndexAsset(assetId, currentOnly);
        if (m_bEveryMembership && assetId != 0)
            keyTerm_.Format(L" %s = %d", ColumnName(0).GetString(), assetId);
    }
    // The empty condition drops the base's end-date filter, which would hide ended memberships
    // even with the wider key.
    CString GetExtraCondition() override {
        return m_bEveryMembership ? CString() : CVDBCursorConstituents::GetExtraCondition();
    }

  private:
    bool m_bEveryMembership = false;
};

}  // namespace

CGridNorgate::CGridNorgate(CProviderGridServices services) : CProviderGridCtrl(std::move(services)) {}

// The order matters: the layout gets its columns before InitGrid sets the grid up, and the kind
// and source id are stored before Requery looks up the table with them.
void CGridNorgate::SetDatabase(std::int32_t kind) {
    m_nDatabaseKind = kind;
    m_nSourceId = NorgateDatabaseKindToSource(kind);
    m_columns =
        AddProviderGridColumns(GetLayout(), kNorgateColumns, [kind](const ProviderGridColumn& column) {
            // The column's position comes from its address, so the reference has to point into
            // kNorgateColumns itself and not to a copy. The GICS entry, for instance, gives 8, and
            // kBuiltFor[8] is StocksAndIndices.
            return IsBuiltFor(kBuiltFor[&column - kNorgateColumns], kind);
        });
    InitGrid();
    FreezeColumns(2);
    Requery();
}

// The enum value indexes m_columns directly, as hidden columns keep their place there; before
// SetDatabase the vector is empty and the size check yields kNoColumn.
std::int32_t CGridNorgate::ColumnIndex(Column column) const {
    const auto row = static_cast<std::size_t>(column);
    return row < m_columns.size() ? m_columns[row] : kNoColumn;
}

void CGridNorgate::Requery() {
    CVDBTableNorgateMaster* master = NorgateMasterTable();
    CVDBTableNorgate* table = master ? master->GetTable(m_nDatabaseKind) : nullptr;
    // A table the load pass has not visited yet holds no rows worth showing.
    if (table && master->HasTableForSource(m_nSourceId)) {
        auto record = std::make_unique<CVDBRecNorgate>(table);
        record->SetTable(table);
        Bind(std::make_unique<CVDBRecordGridCursor>(std::move(record)));
    } else {
        Bind(nullptr);
    }
    // Runs after Bind, so that the asset id is read from the new rows and not from the cursor just
    // replaced.
    ShowSelectedAsset();
}

void CGridNorgate::FillVirtualRow(GridRow& row, std::int32_t index) {
    FillRowFromColumns(row, index, kNorgateColumns, m_columns);
}

void CGridNorgate::OnRowChanged(std::int32_t) { ShowSelectedAsset(); }

void CGridNorgate::BuildContextMenu() { AppendCopyItems(true); }

void CGridNorgate::OnContextCommand(UINT id) {
    CProviderGridCtrl::OnContextCommand(id);
    RunRetrieveCommand(id, ColumnIndex(kSymbol), m_nSourceId);
}

bool CGridNorgate::OnDoubleClick(GridHit hit, std::int32_t row) {
    return RetrieveOnDoubleClick(hit, row, ColumnIndex(kSymbol), m_nSourceId);
}

// Falls back to the first row when the current one is out of range: with row 12 current and 5 rows
// left after a requery, row 0 is read. Answers 0 without a cursor, without rows or when the seek
// fails.
std::int32_t CGridNorgate::SelectedAssetId() {
    IGridCursor* cursor = GetCursor();
    if (!cursor || GetVirtualRowCount() == 0) return 0;
    std::int32_t row = GetCurrentRow();
    if (row < 0 || row >= GetVirtualRowCount()) row = 0;
    const GridCursorRowReads reads(*cursor);
    if (!cursor->SeekRow(row)) return 0;
    return static_cast<std::int32_t>(cursor->GetNumber(kAssetIdField));
}

void CGridNorgate::ShowSelectedAsset() {
    if (!m_pConstituents && !m_pSummaryView) return;
    const std::int32_t assetId = SelectedAssetId();
    // Without a usable id the linked view keeps the asset it had.
    if (assetId <= 0) return;
    if (m_pConstituents) {
        m_pConstituents->SetIndexAssetId(assetId);
        // A kind of -1 means that SetIndexDatabase has not run on the linked grid yet; the id is
        // stored all the same, for its next Requery.
        if (m_pConstituents->GetDatabaseKind() != -1) m_pConstituents->Requery();
        return;
    }
    m_pSummaryView->ShowNorgateAssetSummary(assetId);
}

CGridConstituents::CGridConstituents(CProviderGridServices services)
    : CProviderGridCtrl(std::move(services)) {}

void CGridConstituents::SetIndexDatabase(std::int32_t kind) {
    m_nDatabaseKind = kind;
    m_columns = AddProviderGridColumns(GetLayout(), kConstituentsColumns);
    InitGrid();
    FreezeColumns(2);
    // No index chosen yet: an empty cursor and no rows.
    Bind(nullptr);
}

void CGridConstituents::Requery() {
    // With no index chosen the bound cursor stays, and just the cached rows and the row count are
    // reset; the paths below bind anew.
    if (m_nIndexAssetId == -1) {
        ClearRowCache();
        AfterQuery(0);
        return;
    }
    CVDBTableNorgate* table = NorgateTableOfKind(m_nDatabaseKind);
    CVDBTableIndexInfo* constituents = table ? table->Constituents() : nullptr;
    if (!constituents) {
        Bind(nullptr);
        return;
    }
    auto cursor = std::make_unique<CNorgateConstituentsCursor>(constituents);
    cursor->SetIndexAsset(m_nIndexAssetId, m_bCurrentOnly);
    Bind(std::make_unique<CVDBOwnedGridCursor>(std::move(cursor), false));
}

void CGridConstituents::FillVirtualRow(GridRow& row, std::int32_t index) {
    FillRowFromColumns(row, index, kConstituentsColumns, m_columns);
}

void CGridConstituents::BuildContextMenu() {
    AppendCopyItems(false);
    AppendContextMenuItem(kToggleCurrentOnly, m_bCurrentOnly ? L"Show Past and Current Constituents"
                                                             : L"Show Current Constituents Only");
}

void CGridConstituents::OnContextCommand(UINT id) {
    CProviderGridCtrl::OnContextCommand(id);
    if (id == kToggleCurrentOnly) {
        m_bCurrentOnly = !m_bCurrentOnly;
        Requery();
    }
    // Covers the ids 1001 to 1003, so the toggle redraws after its requery and the two ids above
    // it redraw without one.
    if (id >= kToggleCurrentOnly && id <= kToggleCurrentOnly + 2) RedrawRows();
}
