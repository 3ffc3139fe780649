/*
 * Builds the insider grid from the shared transaction columns, a table name and a cursor maker,
 * leaving queries to the base class.
 */
#include "engine/gui/grids/grid_insiders.h"

#include "engine/database/cursor_corporate.h"
#include "engine/gui/grids/insider_columns.h"

namespace {

constexpr auto& kInsiderColumns = insider_columns::kTransactions<180>;
// Only the count, 13, is checked here; the order must be kept in step by hand.
static_assert(kInsiderColumns.size() == CGridInsiderTransactions::kColumnCount);

}  // namespace

CGridInsiderTransactions::CGridInsiderTransactions(std::int32_t sourceId, CProviderGridServices services)
    : CProviderTwinTableGridCtrl(std::move(services), kInsiderColumns, L"InsiderTransactions",
                                 &MakeInsiderTransactionsGridCursor) {
    m_nSourceId = sourceId;
}
