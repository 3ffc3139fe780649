#pragma once
// CGridTransactions: one broker's transactions, by account and the newest first within each,
// from the broker's transactions table, which each requery has the portfolio handler rebuild from
// the live accounts. The broker is Schwab (14) unless its owner names E*Trade (3) or Tradier (13);
// another id shows no rows.

#include <cstdint>
#include <vector>

#include "engine/gui/grids/grid_portfolio.h"

class CGridTransactions : public CProviderGridCtrl {
  public:
    static constexpr const wchar_t* kStateKey = L"Schwab";
    static constexpr std::int32_t kSchwab = 14;
    enum Column : size_t {
        kAccount,
        kDate,
        kEvent,
        kSymbol,
        kDescription,
        kPrice,
        kQuantity,
        kCommission,
        kNetAmount,
        kTradeType,
        kType,
        kColumnCount
    };

    explicit CGridTransactions(CPortfolioGridServices services);

    // The pattern's set-up, then a first requery.
    void InitGrid() override;
    // Has the transactions tables rebuilt and shows the broker's with the grid's filters and sort.
    void Requery() override;
    void RerunQuery() override { Requery(); }
    void BuildContextMenu() override { AppendCopyItems(false); }
    void FillVirtualRow(GridRow& row, std::int32_t index) override;

    void SetBrokerSourceId(std::int32_t sourceId) { m_nBrokerSourceId = sourceId; }
    std::int32_t GetBrokerSourceId() const { return m_nBrokerSourceId; }
    std::int32_t ColumnIndex(Column column) const { return m_columns[column]; }

  private:
    CPortfolioGridServices m_portfolio;
    std::int32_t m_nBrokerSourceId = kSchwab;
    std::vector<std::int32_t> m_columns;
};
