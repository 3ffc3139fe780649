#include "engine/gui/grids/grid_transactions.h"

#include <utility>

#include "engine/database/cursor_positions.h"
#include "engine/gui/grids/provider_grid_columns.h"

namespace {

constexpr std::int32_t kWidth = 80;
constexpr std::int32_t kText = 101;
constexpr std::int32_t kNumber = 102;
constexpr std::int32_t kDateTime = 108;

// The transactions tables' fields the grid reads. Commission, price and quantity are stored as
// texts and read as numbers.
enum TransactionField : std::int32_t {
    kAccountField = 0,
    kDateTimeField = 1,
    kTradeTypeField = 4,
    kNetAmountField = 10,
    kTypeField = 11,
    kCommissionField = 12,
    kDescriptionField = 13,
    kPriceField = 14,
    kQuantityField = 15,
    kSymbolField = 16,
    kEventField = 17,
};

const ProviderGridColumn kTransactionColumns[] = {
    {L"Account", 0, kText, 0, kWidth, 300951, kAccountField, false, true},
    {L"Date", 0, kDateTime, 0, kWidth, 300952, kDateTimeField},
    {L"Event", 0, kText, 0, kWidth, 300958, kEventField},
    {L"Symbol", 0, kText, 0, kWidth, 300950, kSymbolField},
    {L"Description", 0, kText, 0, kWidth, 300957, kDescriptionField},
    {L"Price", 0, kNumber, 3, kWidth, 300953, kPriceField},
    {L"Quantity", 0, kNumber, 3, kWidth, 300954, kQuantityField},
    // The caption as the users have always seen it.
    {L"Commision", 0, kNumber, 3, kWidth, 300955, kCommissionField},
    {L"Net Amount", 0, kNumber, 3, kWidth, 300956, kNetAmountField},
    {L"TradeType", 0, kText, 0, kWidth, 300959, kTradeTypeField},
    {L"Type", 0, kText, 0, kWidth, 300960, kTypeField},
};
static_assert(std::size(kTransactionColumns) == CGridTransactions::kColumnCount);

}  // namespace

CGridTransactions::CGridTransactions(CPortfolioGridServices services)
    : CProviderGridCtrl(services.grid), m_portfolio(std::move(services)) {
    m_columns = AddProviderGridColumns(GetLayout(), kTransactionColumns);
}

void CGridTransactions::InitGrid() {
    CProviderGridCtrl::InitGrid();
    Requery();
}

void CGridTransactions::Requery() {
    CVDBTableBase* table =
        m_portfolio.rebuildTransactions ? m_portfolio.rebuildTransactions(m_nBrokerSourceId) : nullptr;
    Bind(MakeTransactionsGridCursor(table));
}

void CGridTransactions::FillVirtualRow(GridRow& row, std::int32_t index) {
    FillRowFromColumns(row, index, kTransactionColumns, m_columns);
}
