// The portfolio window without a display, over a real positions database that the portfolio
// handler rebuilds from broker holders: its two tabs whatever brokers exist, Refresh reading both
// tables again, Re-request data starting one account request per broker at most, the frame's
// portfolio notice reaching only an opened window, and a grid colour change reaching both grids.

#include "engine/gui/providerviews/floating_portfolio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/grid/grid_colors.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/gui/grids/tests/portfolio_grid_support.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/providers/etrade/etrade_info.h"
#include "engine/providers/schwab/schwab_info.h"
#include "engine/providers/tradier/tradier_info.h"
#include "platform/win/app.h"
#include "tests/support/cstring_print.h"

namespace jov::grids::test {
namespace {

constexpr std::int32_t kIBDay = 8;
constexpr std::int32_t kBrokers[] = {kETradeDay, kIBDay, kSchwabDay, kTradierDay};

class LineIntensity : public IGridTheme {
  public:
    bool HasGridColors() const override { return true; }
    std::int32_t GetLineIntensity() const override { return percent; }
    std::int32_t percent = 10;
};

class PortfolioWindowTest : public PortfolioGridTest {
  protected:
    PortfolioWindowTest() {
        for (std::int32_t broker : kBrokers) GetStatusLog(CSourceInfoBase::StatusLogOf(broker))->Clear();
    }
    ~PortfolioWindowTest() override { window_.reset(); }

    // The test's services, counting the rebuilds each grid's requery asks for and the brokers
    // asked for their holders.
    CPortfolioGridServices CountingServices() {
        CPortfolioGridServices services = Services();
        services.rebuildPositions = [this, rebuild = services.rebuildPositions] {
            ++positionsRebuilds_;
            return rebuild();
        };
        services.rebuildTransactions = [this, rebuild = services.rebuildTransactions](std::int32_t broker) {
            transactionBrokers_.push_back(broker);
            return rebuild(broker);
        };
        services.holder = [this, holder = services.holder](std::int32_t broker) {
            askedHolders_.push_back(broker);
            return holder(broker);
        };
        return services;
    }
    // The window as the hidden frame makes it on the first "Portfolio".
    CFloatingPortfolio& Open() {
        window_ = std::make_unique<CFloatingPortfolio>(CountingServices());
        EXPECT_TRUE(
            window_->CreateFloating(L"JOV2 Portfolio", nullptr, 32967, RECT{100, 100, 600, 450}, L""));
        return *window_;
    }
    void Press(UINT command) {
        CToolBarBCGjov& bar = window_->GetToolBar();
        bar.ClickButton(bar.CommandToIndex(command));
    }
    CGridPortfolio& Positions() { return *window_->GetPortfolioGrids().at(0); }
    CGridTransactions& Transactions() { return *window_->GetTransactionGrids().at(0); }
    std::vector<CString> TabLabels() {
        std::vector<CString> labels;
        for (int tab = 0; tab < window_->GetTabWnd().GetTabsNum(); ++tab)
            labels.push_back(window_->GetTabWnd().GetTabLabel(tab));
        return labels;
    }
    static CString LogOf(std::int32_t broker) {
        CString text;
        GetStatusLog(CSourceInfoBase::StatusLogOf(broker))->GetText(text);
        return text;
    }
    static int Occurrences(const CString& text, const wchar_t* line) {
        int count = 0;
        for (int at = text.Find(line); at >= 0; at = text.Find(line, at + 1)) ++count;
        return count;
    }

    int positionsRebuilds_ = 0;
    std::vector<std::int32_t> transactionBrokers_;
    std::vector<std::int32_t> askedHolders_;
    std::unique_ptr<CFloatingPortfolio> window_;
};

TEST_F(PortfolioWindowTest, TwoTabsWithTheirLayoutKeysStayEmptyWithoutABrokerAfterRefresh) {
    CFloatingPortfolio& window = Open();
    EXPECT_EQ(TabLabels(), (std::vector<CString>{L"Positions", L"Schwab"}));
    EXPECT_EQ(window.GetTabWnd().GetActiveTab(), CFloatingPortfolio::kPositionsTab);
    EXPECT_EQ(window.GetTabGrid(0), &Positions());
    EXPECT_EQ(window.GetTabGrid(1), &Transactions());
    EXPECT_EQ(Positions().m_strLayoutKey, L"Positions");
    EXPECT_EQ(Transactions().m_strLayoutKey, L"Schwab");
    EXPECT_EQ(Transactions().GetBrokerSourceId(), kSchwabDay);
    // Each grid read its table once on creation.
    EXPECT_EQ(positionsRebuilds_, 1);
    EXPECT_EQ(transactionBrokers_, std::vector<std::int32_t>{kSchwabDay});

    Press(CFloatingPortfolio::kRefreshCommand);
    EXPECT_EQ(positionsRebuilds_, 2);
    EXPECT_EQ(transactionBrokers_, (std::vector<std::int32_t>{kSchwabDay, kSchwabDay}));
    EXPECT_EQ(Positions().GetVirtualRowCount(), 0);
    EXPECT_EQ(Transactions().GetVirtualRowCount(), 0);
    EXPECT_TRUE(askedHolders_.empty());
}

// The real account holders of the four brokers: with their account data off nothing begins;
// with it on, a second press while the first request still runs begins none.
TEST_F(PortfolioWindowTest, ReRequestBeginsOneAccountRequestPerBrokerWithItsAccountDataOn) {
    InstallBrokerHolders();
    InstallSchwabHolder();
    InstallTradierHolder();
    Open();
    const int rebuilds = positionsRebuilds_;
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "account data on" : "account data off");
        for (std::int32_t broker : kBrokers)
            options.SetLongOption(CSourceInfoBase::AccountOptionOf(broker), on ? 1 : 0);
        askedHolders_.clear();
        Press(CFloatingPortfolio::kRerequestCommand);
        Press(CFloatingPortfolio::kRerequestCommand);
        EXPECT_EQ(askedHolders_, (std::vector<std::int32_t>{kETradeDay, kIBDay, kSchwabDay, kTradierDay,
                                                            kETradeDay, kIBDay, kSchwabDay, kTradierDay}));
        for (std::int32_t broker : kBrokers) {
            SCOPED_TRACE(broker);
            CSourceInfoBase* holder = FindAccountHolder(broker);
            ASSERT_NE(holder, nullptr);
            EXPECT_EQ(holder->busy.load(), on);
            EXPECT_EQ(Occurrences(LogOf(broker), L"Initialize Account Request"), on ? 1 : 0)
                << LogOf(broker).ToUtf8();
        }
        // The answers come later through the brokers' threads: the grids are not read again here.
        EXPECT_EQ(positionsRebuilds_, rebuilds);
    }
}

// The day-quote thread's notice after a fresh Schwab account list: through the hidden frame it
// reads both grids again once the window exists, and does nothing before.
TEST_F(PortfolioWindowTest, TheFramesPortfolioNoticeRequeriesBothGridsOfAnOpenedWindow) {
    CWinApp app(L"JOVEng1");
    auto* frame = new CHiddenFrame;
    auto owned = std::make_unique<CFloatingPortfolio>(CountingServices());
    CFloatingPortfolio* window = owned.get();
    frame->SetFloatingWindow(FloatingSlot::Portfolio, std::move(owned));
    ASSERT_TRUE(frame->LoadFrame());
    frame->SendMessage(WM_JOV_PORTFOLIO_CHANGED, 0, 0);
    EXPECT_FALSE(window->m_hWnd);
    EXPECT_EQ(positionsRebuilds_, 0);
    EXPECT_TRUE(transactionBrokers_.empty());

    ASSERT_TRUE(window->CreateFloating(L"JOV2 Portfolio", frame, 32967, RECT{100, 100, 600, 450}, L""));
    CGridPortfolio& positions = *window->GetPortfolioGrids().at(0);
    EXPECT_EQ(positions.GetVirtualRowCount(), 0);
    AddPosition(Fill(kSchwabDay), L"S1", L"IBM", 10, 1000);
    Install(kSchwabDay);
    frame->SendMessage(WM_JOV_PORTFOLIO_CHANGED, 0, 0);
    EXPECT_EQ(positionsRebuilds_, 2);
    EXPECT_EQ(transactionBrokers_, (std::vector<std::int32_t>{kSchwabDay, kSchwabDay}));
    const std::vector<CString> symbols =
        ColumnTexts(positions, positions.ColumnIndex(CGridPortfolio::kSymbol));
    EXPECT_NE(std::find(symbols.begin(), symbols.end(), CString(L"IBM")), symbols.end());
    EXPECT_EQ(window->GetTabWnd().GetTabsNum(), 2);
    frame->SendMessage(WM_CLOSE);
}

TEST_F(PortfolioWindowTest, AGridLineIntensityChangeRecoloursBothGrids) {
    CFloatingPortfolio& window = Open();
    LineIntensity theme;
    Positions().SetTheme(&theme);
    Transactions().SetTheme(&theme);
    theme.percent = 70;
    window.ApplyGridColors();
    EXPECT_EQ(Positions().GetLineColor(), GridLineColor(70));
    EXPECT_EQ(Transactions().GetLineColor(), GridLineColor(70));
    EXPECT_EQ(window.GetGrids().size(), 2u);
}

}  // namespace
}  // namespace jov::grids::test
