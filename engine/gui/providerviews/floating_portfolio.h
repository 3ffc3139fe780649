#pragma once
// CFloatingPortfolio: "JOV2 Portfolio", what the engine keeps of the brokerage accounts in its
// positions database, one grid per tab: "Positions" (every connected broker's positions and
// their summary rows) and "Schwab" (the Schwab accounts' transactions), whatever brokers are
// configured. Refresh has both tables rebuilt from the brokers' current accounts and reads them
// again; Re-request data asks every broker for fresh accounts, which come later through the
// broker's thread. Both grids take a change of the grid colours like every other grid.

#include <memory>
#include <vector>

#include "engine/gui/floating_tab_window.h"
#include "engine/gui/grids/grid_portfolio.h"
#include "engine/gui/grids/grid_transactions.h"
#include "engine/gui/window_roles.h"

class CFloatingPortfolio : public CFloatingTabWindow, public IGridRefresh {
  public:
    static constexpr UINT kRefreshCommand = 32971;
    static constexpr UINT kRerequestCommand = 32972;
    // This window's field chooser button; the tabbed windows' own (32912) is not on its toolbar.
    static constexpr UINT kFieldChooserCommand = 32976;
    enum Tab { kPositionsTab = 0, kSchwabTab = 1 };

    explicit CFloatingPortfolio(CPortfolioGridServices services = CPortfolioGridServices::FromEngine());
    ~CFloatingPortfolio() override;

    // IGridRefresh: every positions grid, then every transactions grid, reads its table again
    // (the positions table rebuilt from the brokers' current accounts first).
    void RequeryAllGrids() override;
    void RefreshCachedRows() override;
    // E*Trade, IB, Schwab and Tradier, in that order, each begin an account request when their
    // account data setting is on and none of theirs is running; the grids are not read here.
    void RerequestAccounts();

    // Ctrl+Tab does nothing in this window.
    void ActivateNextTab(bool /*previous*/) override {}
    void CreateFaces() override;

    const std::vector<std::unique_ptr<CGridPortfolio>>& GetPortfolioGrids() const { return m_portfolioGrids; }
    const std::vector<std::unique_ptr<CGridTransactions>>& GetTransactionGrids() const {
        return m_transactionGrids;
    }

  private:
    LRESULT OnCreate(WPARAM, LPARAM);
    void OnDestroy();
    // Before another tab shows: the toolbar lays itself out again, and the change goes ahead.
    void OnChangingActiveTab(int tab);
    std::vector<CjovBCGPGridCtrl*> AllGrids() const;

    CPortfolioGridServices m_services;
    std::vector<std::unique_ptr<CGridPortfolio>> m_portfolioGrids;
    std::vector<std::unique_ptr<CGridTransactions>> m_transactionGrids;

    DECLARE_MESSAGE_MAP()
};
