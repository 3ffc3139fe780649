// The rows a batch's records were last updated from: a row repeats only byte for byte, for the
// same record, while nothing has written the record's values since.

#include "engine/streaming/answered_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/quotes/quote2.h"

namespace {

constexpr const char* kRow = "AAPL.US,1700000000,0,189.5,191.25,188.75,190.25,51234567,189,1.1,0.582";

std::unique_ptr<CQuote2> Record(const wchar_t* symbol) {
    auto record = std::make_unique<CQuote2>(nullptr, 16);
    record->SetSymbol(symbol);
    return record;
}

TEST(AnsweredRows, ARowRepeatsOnlyAsItWasForTheSameUnwrittenRecord) {
    auto aapl = Record(L"AAPL.US"), msft = Record(L"MSFT.US");
    CAnsweredRows rows(2);
    EXPECT_FALSE(rows.Repeats(0, *aapl, kRow)) << "nothing remembered yet";
    rows.Remember(0, *aapl, kRow);
    EXPECT_TRUE(rows.Repeats(0, *aapl, kRow));
    EXPECT_FALSE(rows.Repeats(1, *aapl, kRow)) << "another place of the batch";
    EXPECT_FALSE(rows.Repeats(0, *msft, kRow)) << "another record at the place";
    EXPECT_FALSE(rows.Repeats(0, *aapl, std::string(kRow) + "1")) << "one byte more";
    std::string changed = kRow;
    changed[40] = '9';
    EXPECT_FALSE(rows.Repeats(0, *aapl, changed));

    // A value written since, by anyone, is read again from the row.
    bool wrote = false;
    aapl->SetValue(100, 111.0, wrote);
    ASSERT_TRUE(wrote);
    EXPECT_FALSE(rows.Repeats(0, *aapl, kRow));
    rows.Remember(0, *aapl, kRow);
    EXPECT_TRUE(rows.Repeats(0, *aapl, kRow));
    aapl->SetValue(100, 111.0, wrote = false);  // the same value: nothing written
    EXPECT_TRUE(rows.Repeats(0, *aapl, kRow));

    // A record given another symbol is another record.
    aapl->SetSymbol(L"AAPL2.US");
    EXPECT_FALSE(rows.Repeats(0, *aapl, kRow));
    rows.Remember(0, *aapl, kRow);
    rows.Forget(0);
    EXPECT_FALSE(rows.Repeats(0, *aapl, kRow));
    rows.Remember(5, *aapl, kRow);  // past the batch: nothing kept, nothing breaks
    EXPECT_FALSE(rows.Repeats(5, *aapl, kRow));

    // A row too long to keep is read whole every time, and takes the place of the last row.
    const std::string longest(CAnsweredRows::kRowCapacity, 'x'), longer = longest + "x";
    rows.Remember(1, *msft, longest);
    EXPECT_TRUE(rows.Repeats(1, *msft, longest));
    EXPECT_FALSE(rows.Repeats(1, *msft, longest.substr(1))) << "one byte less";
    rows.Remember(1, *msft, longer);
    EXPECT_FALSE(rows.Repeats(1, *msft, longer));
    EXPECT_FALSE(rows.Repeats(1, *msft, longest));
}

}  // namespace
