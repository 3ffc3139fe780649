// What a position is worth at the live price: cost, value and gains of stocks, options and
// shorts, the sale's realized values, the day's gain, and the three alerts.

#include <gtest/gtest.h>

#include <memory>

#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/rows/tests/row_test_support.h"
#include "companion/core/settings/companion_option_table.h"
#include "platform/win/clock.h"
#include "tests/support/cstring_print.h"

namespace {

namespace rows = jov::companion::rows;

class RowValues : public ::testing::Test {
  protected:
    void SetUp() override {
        options_ = StartedOptions();
        row_ = std::make_unique<CCompData>(*options_);
        row_->SetSymbol(L"IBM");
    }
    // One data-thread pass at a new live price.
    void PassAt(double price, double change = 0) {
        // Price also moves the real-time counter. Without that the row would not ask, and the pass
        // would go on with the earlier price.
        thread_.Price(price, change);
        row_->Recalculate(&thread_);
    }

    std::unique_ptr<CGlobalOptionsCompanion> options_;
    std::unique_ptr<CCompData> row_;
    FakeDataThread thread_;
};

TEST_F(RowValues, CostValueAndGainOfStocksOptionsAndShorts) {
    // An option's quantity counts contracts of 100 shares: 2 x 100 x 1.50 + 5.00 in fees gives a
    // cost of 305, and 2 x 100 x 2.00 a value of 400, so the gain is 95. Sell fees leave cost and
    // value alone and come off the gain: 95 - 3 = 92. For a short the value stays positive and the
    // gain is cost less value, 5000 - 4500 = 500.
    struct Case {
        const wchar_t* type;
        double quantity, paid, fees, sellFees;
        bool isShort;
        double last;
        double cost, value, gain, gainPercent;
    } cases[] = {
        {L"Option - Call", 2, 1.50, 5.00, 0, false, 2.00, 305.00, 400.00, 95.00, 95.0 / 305.0 * 100},
        {L"Option - Put", 2, 1.50, 5.00, 3.00, false, 2.00, 305.00, 400.00, 92.00, 92.0 / 305.0 * 100},
        {L"Stock", 100, 50, 0, 0, true, 45, 5000, 4500, 500, 10},
        {L"Stock", 10, 20, 1, 0, false, 25, 201, 250, 49, 49.0 / 201.0 * 100},
        // No cost (no quantity): the percentage follows the price per share, turned for a short.
        {L"Stock", 0, 10, 0, 0, false, 12, 0, 0, 0, 20},
        {L"Stock", 0, 10, 0, 0, true, 12, 0, 0, 0, -20},
        // No price yet: nothing to compare with.
        {L"Stock", 0, 10, 0, 0, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " qty " << c.quantity << " last " << c.last);
        // Calling SetUp again gives each case a new row and new options, so no field carries over.
        // thread_ is not replaced: its prices and counters run on, and a case has to set the ones
        // it depends on.
        SetUp();
        row_->SetFieldText(rows::kEquityType, c.type);
        row_->SetFieldNumber(rows::kQuantity, c.quantity);
        row_->SetFieldNumber(rows::kPurchasePrice, c.paid);
        row_->SetFieldNumber(rows::kFees, c.fees);
        row_->SetFieldNumber(rows::kSellFees, c.sellFees);
        row_->SetFieldText(rows::kShort, c.isShort ? L"Short" : L"Long");
        PassAt(c.last);
        EXPECT_DOUBLE_EQ(Shown(*row_, rows::kCost), c.cost);
        EXPECT_DOUBLE_EQ(Shown(*row_, rows::kValue), c.value);
        EXPECT_DOUBLE_EQ(Shown(*row_, rows::kGain), c.gain);
        EXPECT_NEAR(Shown(*row_, rows::kGainPercent), c.gainPercent, 1e-9);
    }
}

TEST_F(RowValues, RealizedValuesOnceASellPriceIsEntered) {
    // The realized value is the sale less the sell fees: 10 x 30 - 2 = 298, and less the cost of
    // 201 that leaves a gain of 97. The option sells 10 x 100 shares, so 30000 - 2 = 29998. A sell
    // price of 0 means no sale: all three values stay 0 instead of showing the fees or the whole
    // cost as a loss.
    struct Case {
        const wchar_t* type;
        bool isShort;
        double sellPrice;
        double realized, sellGain, sellGainPercent;
    } cases[] = {
        // 10 bought at 20 with 1 in fees (cost 201), sold with 2 in fees.
        {L"Stock", false, 30, 298, 97, 97.0 / 201.0 * 100},
        {L"Stock", true, 15, 148, 53, 53.0 / 201.0 * 100},
        {L"Option - Call", false, 30, 29998, 9997, 9997.0 / 20001.0 * 100},
        {L"Stock", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " short " << c.isShort << " sold at " << c.sellPrice);
        SetUp();
        row_->SetFieldText(rows::kEquityType, c.type);
        // The short field takes "1" and "0" as well as the words "Short" and "Long" used by the
        // other tests.
        row_->SetFieldText(rows::kShort, c.isShort ? L"1" : L"0");
        row_->SetFieldNumber(rows::kQuantity, 10);
        row_->SetFieldNumber(rows::kPurchasePrice, 20);
        row_->SetFieldNumber(rows::kFees, 1);
        row_->SetFieldNumber(rows::kSellFees, 2);
        row_->SetFieldNumber(rows::kSellPrice, c.sellPrice);
        // No data-thread pass has run. The edits alone bring the realized values up to date, and
        // they need no live price.
        EXPECT_DOUBLE_EQ(Shown(*row_, rows::kRealizedValue), c.realized);
        EXPECT_DOUBLE_EQ(Shown(*row_, rows::kSellGain), c.sellGain);
        EXPECT_NEAR(Shown(*row_, rows::kSellGainPercent), c.sellGainPercent, 1e-9);
    }
}

TEST_F(RowValues, DayGainRunsFromThePricePaidOnThePurchaseDayElseFromThePreviousClose) {
    const double today = jov::Clock::OleNow();
    // Bought today the gain runs from the price paid, 10 x (50 - 40) = 100. Bought earlier it runs
    // from the previous close, 10 x (50 - 48) = 20, and a short turns the sign. The option also
    // gives 20, not 2000, unlike its cost and value, which count 100 shares a contract.
    struct Case {
        const wchar_t* type;
        bool isShort;
        double purchaseDate;
        double dayGain;
    } cases[] = {
        // 10 bought at 40; previous close 48; last 50.
        {L"Stock", false, today, 100},
        {L"Stock", false, today - 3, 20},
        {L"Stock", true, today - 3, -20},
        // Contracts count as entered, not in shares.
        {L"Option - Call", false, today - 3, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " short " << c.isShort << " bought " << c.purchaseDate);
        SetUp();
        row_->SetFieldText(rows::kEquityType, c.type);
        row_->SetFieldText(rows::kShort, c.isShort ? L"Short" : L"Long");
        row_->SetFieldNumber(rows::kQuantity, 10);
        row_->SetFieldNumber(rows::kPurchasePrice, 40);
        row_->SetFieldNumber(rows::kPurchaseDate, c.purchaseDate);
        // The history has to be set before the pass so that one pass brings in both the close of
        // 48 and the price of 50. PassAt leaves the quote's own change at 0, so the expected 20
        // can't come from that field.
        thread_.History(48, 0, 0);
        PassAt(50);
        EXPECT_DOUBLE_EQ(Shown(*row_, rows::kDayGain), c.dayGain);
    }
}

TEST_F(RowValues, PriceAlertsShowTheirDistanceAndFireWhenThePriceReachesThem) {
    // Distances are a percentage of the current price, not of the alert level: a high alert of 100
    // at 99 gives (99 - 100) / 99, about -1.01. A low alert counts the other way, (50 - 49) / 49.
    // Negative means not reached yet, and exactly 0 already turns the high alert on. After a sale
    // the distance is still shown; only the alert goes quiet.
    struct Case {
        double high, low, price, sellDate;
        double highDistance, lowDistance;
        bool highOn, lowOn;
    } cases[] = {
        {100, 0, 99, 0, -1.0 / 99 * 100, 0, false, false},
        {100, 0, 100, 0, 0, 0, true, false},
        {100, 0, 120, 0, 20.0 / 120 * 100, 0, true, false},
        {0, 50, 49, 0, 0, 1.0 / 49 * 100, false, true},
        {0, 50, 51, 0, 0, -1.0 / 51 * 100, false, false},
        // No price yet: no distance to show (not a division by zero), and the low alert is on.
        {100, 50, 0, 0, 0, 0, false, true},
        // A sold position never alerts.
        {100, 0, 120, 45000, 20.0 / 120 * 100, 0, false, false},
        {0, 50, 40, 45000, 0, 10.0 / 40 * 100, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "high " << c.high << " low " << c.low << " price " << c.price
                                        << " sold " << c.sellDate);
        SetUp();
        row_->SetFieldNumber(rows::kHighAlert, c.high);
        row_->SetFieldNumber(rows::kLowAlert, c.low);
        row_->SetFieldNumber(rows::kSellDate, c.sellDate);
        PassAt(c.price);
        EXPECT_NEAR(Shown(*row_, rows::kHighAlertDistance), c.highDistance, 1e-9);
        EXPECT_NEAR(Shown(*row_, rows::kLowAlertDistance), c.lowDistance, 1e-9);
        EXPECT_EQ(row_->IsHighAlertOn(), c.highOn);
        EXPECT_EQ(row_->IsLowAlertOn(), c.lowOn);
    }
}

TEST_F(RowValues, AHighAlertOf100At99ShowsMinus1Point01InRedAndAt100TurnsOn) {
    row_->SetFieldNumber(rows::kHighAlert, 100);
    PassAt(99);
    EXPECT_NEAR(Shown(*row_, rows::kHighAlertDistance), -1.01, 0.005);
    EXPECT_FALSE(row_->IsHighAlertOn());
    CRowCellDecoration distance{.columnId = rows::kHighAlertDistance};
    row_->DecorateCell(distance);
    // The distance is red while the alert is still off, so its colour does not depend on the alert
    // having fired.
    EXPECT_TRUE(distance.redText);

    // The first pass may have left a redraw request behind. It is cleared so that the check below
    // sees only what the pass at 100 does.
    row_->ClearRedraw();
    PassAt(100);
    EXPECT_TRUE(row_->IsHighAlertOn());
    EXPECT_TRUE(row_->NeedsRedraw());  // the state changed
    CRowCellDecoration symbol{.columnId = rows::kSymbol};
    row_->DecorateCell(symbol);
    // A fired alert shows in two more cells: the symbol turns red and the alert level gets an
    // image.
    EXPECT_TRUE(symbol.redText);
    CRowCellDecoration level{.columnId = rows::kHighAlert};
    row_->DecorateCell(level);
    EXPECT_EQ(level.image, CRowCellDecoration::kAlertImage);
}

TEST_F(RowValues, TrailingStopAgainstTheHighestCloseOrTheLowestForAShort) {
    // A long position is measured down from the highest close: 89 against 100 is -11. A short is
    // measured up from the lowest, (50 - 63) / 50 = -26, also written as a negative. An own alert
    // of 0 falls back to the default of 25, so -20 stays quiet and -26 fires.
    struct Case {
        bool isShort;
        double ownAlert;
        int historicOnly;
        double price, sellDate;
        double percent;
        bool on;
    } cases[] = {
        // Highest close 100, lowest 50, previous close 90; the default alert is 25.
        {false, 0, 0, 74.996, 0, -25.00, true},  // 25.004 % below rounds to -25.00
        {false, 0, 0, 75.01, 0, -24.99, false}, {false, 10, 0, 89, 0, -11, true},
        {false, -10, 0, 89, 0, -11, true},     // the level counts by its size
        {false, 0, 1, 70, 0, -10, false},      // from the previous close only
        {false, 0, 0, 0, 0, -10, false},       // no price yet: the previous close
        {false, 0, 0, 70, 45000, -30, false},  // sold
        {true, 0, 0, 60, 0, -20, false},        {true, 0, 0, 63, 0, -26, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "short " << c.isShort << " own " << c.ownAlert << " hist-only "
                                        << c.historicOnly << " price " << c.price);
        SetUp();
        // SetLong also stores the value, and the options object made for the next case loads it
        // again. Each case therefore sets it, 0 included, and does so after SetUp has replaced
        // options_.
        options_->SetLong(jov::companion::ids::kTrailingStopHistoricOnly, c.historicOnly);
        row_->SetFieldText(rows::kShort, c.isShort ? L"Short" : L"Long");
        row_->SetFieldNumber(rows::kTrailingStopAlert, c.ownAlert);
        // Without a purchase date the row asks only for the previous close, and the highest and
        // lowest closes would never reach it.
        row_->SetFieldNumber(rows::kPurchaseDate, 45000);
        row_->SetFieldNumber(rows::kSellDate, c.sellDate);
        thread_.History(90, 100, 50);
        PassAt(c.price);
        // An exact comparison works because the shown percentage is rounded to two decimals.
        EXPECT_DOUBLE_EQ(Shown(*row_, rows::kTrailingStop), c.percent);
        EXPECT_EQ(row_->IsTrailingStopAlertOn(), c.on);
        CRowCellDecoration level{.columnId = rows::kTrailingStopAlert};
        row_->DecorateCell(level);
        EXPECT_EQ(level.image, c.on ? CRowCellDecoration::kAlertImage : CRowCellDecoration::kNoImage);
    }
    // The setting outlives this object in the registry, where a 1 left behind would reach later
    // tests.
    options_->SetLong(jov::companion::ids::kTrailingStopHistoricOnly, 0);
}

TEST_F(RowValues, NoTrailingStopWithoutAHistory) {
    // The thread has a price but no closes, and the row has no purchase date to ask a range for.
    // The result must be a plain 0 with the alert off.
    PassAt(10);
    EXPECT_DOUBLE_EQ(Shown(*row_, rows::kTrailingStop), 0);
    EXPECT_FALSE(row_->IsTrailingStopAlertOn());
}

}  // namespace
