#include "engine/gui/providerviews/floating_portfolio.h"

#include <cstdint>
#include <utility>

#include "engine/brokers/source_info_base.h"
#include "engine/gui/window_resources.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

BEGIN_MESSAGE_MAP(CFloatingPortfolio, CFloatingTabWindow)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_WM_DESTROY()
ON_COMMAND(kRefreshCommand, RequeryAllGrids)
ON_COMMAND(kRerequestCommand, RerequestAccounts)
ON_COMMAND(kFieldChooserCommand, OnFieldChooser)
ON_UPDATE_COMMAND_UI(kFieldChooserCommand, OnUpdateFieldChooser)
END_MESSAGE_MAP()

namespace {

// The brokers' day-source ids in the order their account requests begin: E*Trade, IB, Schwab,
// Tradier.
constexpr std::int32_t kAccountRequestOrder[] = {3, 8, 14, 13};

}  // namespace

CFloatingPortfolio::CFloatingPortfolio(CPortfolioGridServices services) : m_services(std::move(services)) {
    m_wndTabs.SetOnChangingActiveTab([this](int tab) { OnChangingActiveTab(tab); });
    m_wndTabs.EnableTabSwap(false);
}

CFloatingPortfolio::~CFloatingPortfolio() {
    if (m_hWnd) DestroyWindow();
    // The grids go with this object, before the tabbed base that lists them.
    for (CjovBCGPGridCtrl* grid : AllGrids()) ForgetGrid(grid);
}

LRESULT CFloatingPortfolio::OnCreate(WPARAM, LPARAM) {
    EnsureWindowResources();
    CreateToolBar(kPortfolioToolbar);
    if (m_wndTabs.GetTabsNum() > 0) return 0;  // made before: the tabs and their grids stay
    // The grids join the window's grid list with their tabs, so a change of the grid colours
    // reaches them as it reaches every other grid.
    auto positions = std::make_unique<CGridPortfolio>(m_services);
    positions->m_strLayoutKey = CGridPortfolio::kStateKey;
    positions->InitGrid();
    AddGridTab(positions.get(), L"Positions");
    m_portfolioGrids.push_back(std::move(positions));

    auto transactions = std::make_unique<CGridTransactions>(m_services);
    transactions->m_strLayoutKey = CGridTransactions::kStateKey;
    transactions->InitGrid();
    AddGridTab(transactions.get(), L"Schwab");
    m_transactionGrids.push_back(std::move(transactions));

    m_wndTabs.SetActiveTab(kPositionsTab);
    return 0;
}

void CFloatingPortfolio::CreateFaces() {
    CFloatingTabWindow::CreateFaces();
    if (!m_wndTabs.IsCreated()) CreateTabWindow();
}

void CFloatingPortfolio::OnDestroy() {
    // The faces live in the tab pages of the body: they go before the frame.
    for (CjovBCGPGridCtrl* grid : AllGrids()) {
        grid->HideColumnsChooser();
        grid->GetView().Destroy();
    }
    m_wndTabs.DestroyView();
    CFloatingTabWindow::OnDestroy();
}

std::vector<CjovBCGPGridCtrl*> CFloatingPortfolio::AllGrids() const {
    std::vector<CjovBCGPGridCtrl*> grids;
    for (const auto& grid : m_portfolioGrids) grids.push_back(grid.get());
    for (const auto& grid : m_transactionGrids) grids.push_back(grid.get());
    return grids;
}

void CFloatingPortfolio::RequeryAllGrids() {
    for (CjovBCGPGridCtrl* grid : AllGrids()) grid->Requery();
}

void CFloatingPortfolio::RefreshCachedRows() {
    for (CjovBCGPGridCtrl* grid : AllGrids()) grid->RefreshCachedRows();
}

void CFloatingPortfolio::RerequestAccounts() {
    if (!m_services.holder) return;
    for (const std::int32_t broker : kAccountRequestOrder)
        if (CSourceInfoBase* holder = m_services.holder(broker)) holder->BeginAccountRequest();
}

void CFloatingPortfolio::OnChangingActiveTab(int /*tab*/) { m_wndToolBar.AdjustLayout(); }
