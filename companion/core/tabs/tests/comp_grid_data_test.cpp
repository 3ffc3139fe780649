// One tab's pass: which rows count where in the totals, the percentages' zero bases, the alert
// state and its notice, deleted rows leaving the map, and edits coming in while a pass runs.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "companion/core/rows/row_fields.h"
#include "companion/core/rows/tests/row_test_support.h"
#include "companion/core/tabs/comp_grid_data.h"

namespace {

namespace rows = jov::companion::rows;

class RecordingAlertListener : public CTabAlertListener {
  public:
    void OnTabAlertChanged(DWORD tabKey, int alertState) override {
        notices.emplace_back(tabKey, alertState);
    }
    std::vector<std::pair<DWORD, int>> notices;
};

class TabPass : public ::testing::Test {
  protected:
    void SetUp() override {
        options_ = StartedOptions();
        thread_.Price(50.0);
    }

    // A position bought at `paid` for `quantity`; sold at `soldAt` on `sellDate` when given.
    CCompData* AddRow(DWORD key, double paid, double quantity, double sellDate = 0, double soldAt = 0) {
        auto row = std::make_unique<CCompData>(*options_);
        row->SetSymbol(L"IBM");
        row->SetFieldNumber(rows::kPurchasePrice, paid);
        row->SetFieldNumber(rows::kQuantity, quantity);
        if (sellDate != 0) row->SetFieldNumber(rows::kSellDate, sellDate);
        if (soldAt != 0) row->SetFieldNumber(rows::kSellPrice, soldAt);
        return tab_.AttachRow(key, std::move(row));
    }
    void AddBlankLine(DWORD key) {
        auto row = std::make_unique<CCompData>(*options_);
        row->SetSymbol(CCompData::kBlankLineSymbol);
        tab_.AttachRow(key, std::move(row));
    }

    std::unique_ptr<CGlobalOptionsCompanion> options_;
    FakeDataThread thread_;
    RecordingAlertListener listener_;
    CCompGridData tab_{7};
};

TEST_F(TabPass, UnsoldRowsOnlyMakeTheTotalsTheUnsoldOnes) {
    AddRow(1, 40.0, 10);  // cost 400, value 500, gain 100
    AddRow(2, 60.0, 5);   // cost 300, value 250, gain -50
    AddBlankLine(3);
    tab_.RunPass(&thread_, &listener_);
    const CPortfolioTotals t = tab_.GetTotals();
    EXPECT_DOUBLE_EQ(t.unsoldPurchaseCost, 700);
    EXPECT_DOUBLE_EQ(t.unsoldMarketValue, 750);
    EXPECT_DOUBLE_EQ(t.unsoldMarketGain, 50);
    EXPECT_DOUBLE_EQ(t.unsoldMarketGainPercent, 50.0 / 700 * 100);
    EXPECT_DOUBLE_EQ(t.totalPurchaseCost, t.unsoldPurchaseCost);
    EXPECT_DOUBLE_EQ(t.totalValue, t.unsoldMarketValue);
    EXPECT_DOUBLE_EQ(t.totalGain, t.unsoldMarketGain);
    EXPECT_DOUBLE_EQ(t.totalGainPercent, t.unsoldMarketGainPercent);
    for (int position = 5; position <= 11; ++position) EXPECT_EQ(t.Get(position), 0) << position;
    EXPECT_TRUE(listener_.notices.empty());
}

TEST_F(TabPass, BlankLinesOrNoRowsGiveZeros) {
    tab_.RunPass(&thread_, &listener_);
    EXPECT_EQ(tab_.GetTotals(), CPortfolioTotals{});
    AddBlankLine(1);
    AddBlankLine(2);
    tab_.RunPass(&thread_, &listener_);
    EXPECT_EQ(tab_.GetTotals(), CPortfolioTotals{});
    EXPECT_TRUE(thread_.Sent().empty());  // blank lines ask the engine nothing
}

TEST_F(TabPass, SoldRowsGoToTheSoldAndRealizedGroups) {
    AddRow(1, 40.0, 10);                 // unsold: cost 400, value 500, gain 100
    AddRow(2, 20.0, 10, 45000.0, 30.0);  // sold: cost 200, value 500, gain 300, realized 300 / 100
    tab_.RunPass(&thread_, &listener_);
    CPortfolioTotals t = tab_.GetTotals();
    EXPECT_DOUBLE_EQ(t.soldPurchaseCost, 200);
    EXPECT_DOUBLE_EQ(t.soldMarketValue, 500);
    EXPECT_DOUBLE_EQ(t.soldMarketGain, 300);
    EXPECT_DOUBLE_EQ(t.soldMarketGainPercent, 150);
    EXPECT_DOUBLE_EQ(t.realizedValue, 300);
    EXPECT_DOUBLE_EQ(t.realizedGain, 100);
    EXPECT_DOUBLE_EQ(t.realizedGainPercent, 50);
    EXPECT_DOUBLE_EQ(t.totalPurchaseCost, 600);
    EXPECT_DOUBLE_EQ(t.totalValue, 300 + 500);
    EXPECT_DOUBLE_EQ(t.totalGain, 100 + 100);
    EXPECT_DOUBLE_EQ(t.totalGainPercent, 200.0 / 600 * 100);

    // Clearing the sell date moves the row to the unsold group at the next pass.
    {
        std::lock_guard<std::mutex> lock(tab_.GetRowLock());
        tab_.FindRow(2)->SetFieldNumber(rows::kSellDate, 0);
        tab_.FindRow(2)->SetFieldNumber(rows::kSellPrice, 0);
    }
    tab_.RunPass(&thread_, &listener_);
    t = tab_.GetTotals();
    EXPECT_DOUBLE_EQ(t.unsoldPurchaseCost, 600);
    EXPECT_DOUBLE_EQ(t.soldPurchaseCost, 0);
    EXPECT_DOUBLE_EQ(t.realizedValue, 0);
}

TEST_F(TabPass, PercentagesOfAZeroCostBaseAreZero) {
    // Sold rows bought for nothing: no division by a zero base.
    AddRow(1, 0.0, 10, 45000.0, 30.0);
    AddRow(2, 0.0, 10, 45001.0);  // sold without a sell price: realized 0
    tab_.RunPass(&thread_, &listener_);
    CPortfolioTotals t = tab_.GetTotals();
    EXPECT_DOUBLE_EQ(t.soldMarketValue, 1000);
    EXPECT_DOUBLE_EQ(t.realizedValue, 300);
    EXPECT_EQ(t.soldMarketGainPercent, 0);
    EXPECT_EQ(t.realizedGainPercent, 0);
    EXPECT_EQ(t.totalGainPercent, 0);
    EXPECT_EQ(t.unsoldMarketGainPercent, 0);

    // The last sold row removed: the sold percentages stay 0 like the sums.
    {
        std::lock_guard<std::mutex> lock(tab_.GetRowLock());
        tab_.FindRow(1)->MarkDeleted();
        tab_.FindRow(2)->MarkDeleted();
    }
    tab_.RunPass(&thread_, &listener_);
    EXPECT_EQ(tab_.GetTotals(), CPortfolioTotals{});
}

TEST_F(TabPass, ADeletedRowLeavesTheMapAndTheTotalsAtTheNextPass) {
    AddRow(1, 40.0, 10);
    AddRow(2, 60.0, 5);
    tab_.RunPass(&thread_, &listener_);
    {
        std::lock_guard<std::mutex> lock(tab_.GetRowLock());
        tab_.FindRow(1)->MarkDeleted();
        EXPECT_EQ(tab_.GetRowCount(), 2u);  // freed by the pass, not by the mark
    }
    EXPECT_DOUBLE_EQ(tab_.GetTotals().unsoldPurchaseCost, 700);
    tab_.RunPass(&thread_, &listener_);
    std::lock_guard<std::mutex> lock(tab_.GetRowLock());
    EXPECT_EQ(tab_.GetRowCount(), 1u);
    EXPECT_EQ(tab_.FindRow(1), nullptr);
    EXPECT_DOUBLE_EQ(tab_.GetTotals().unsoldPurchaseCost, 300);
}

TEST_F(TabPass, AnUnsoldRowsAlertIsToldOnceAndASoldRowsNever) {
    CCompData* sold = AddRow(1, 40.0, 10, 45000.0, 45.0);
    {
        std::lock_guard<std::mutex> lock(tab_.GetRowLock());
        sold->SetFieldNumber(rows::kHighAlert, 45.0);  // the price of 50 is above it
    }
    tab_.RunPass(&thread_, &listener_);
    EXPECT_EQ(tab_.GetAlertState(), 0);
    EXPECT_TRUE(listener_.notices.empty());

    CCompData* unsold = AddRow(2, 40.0, 10);
    {
        std::lock_guard<std::mutex> lock(tab_.GetRowLock());
        unsold->SetFieldNumber(rows::kHighAlert, 45.0);
    }
    for (int pass = 0; pass < 3; ++pass) tab_.RunPass(&thread_, &listener_);
    EXPECT_EQ(tab_.GetAlertState(), 1);
    ASSERT_EQ(listener_.notices.size(), 1u);
    EXPECT_EQ(listener_.notices[0], std::make_pair(DWORD{7}, 1));

    // The price falls below the level: the state clears, told once again.
    thread_.Price(44.0);
    tab_.RunPass(&thread_, &listener_);
    tab_.RunPass(&thread_, &listener_);
    EXPECT_EQ(tab_.GetAlertState(), 0);
    ASSERT_EQ(listener_.notices.size(), 2u);
    EXPECT_EQ(listener_.notices[1], std::make_pair(DWORD{7}, 0));
}

TEST_F(TabPass, RowsAddedEditedAndDeletedWhilePassesRun) {
    std::atomic<bool> done{false};
    std::thread passes([&] {
        FakeDataThread thread;
        thread.Price(50.0);
        while (!done.load()) tab_.RunPass(&thread, nullptr);
        tab_.RunPass(&thread, nullptr);
    });
    for (DWORD key = 1; key <= 300; ++key) {
        CCompData* row = AddRow(key, 40.0, 1);
        std::lock_guard<std::mutex> lock(tab_.GetRowLock());
        row->SetFieldNumber(rows::kQuantity, 2);
        if (key % 2 == 0) row->MarkDeleted();
    }
    done.store(true);
    passes.join();
    std::lock_guard<std::mutex> lock(tab_.GetRowLock());
    EXPECT_EQ(tab_.GetRowCount(), 150u);
    EXPECT_DOUBLE_EQ(tab_.GetTotals().unsoldPurchaseCost, 150 * 80.0);
}

}  // namespace
