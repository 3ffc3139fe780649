// The FinDynamics symbol records answering formula rows: year and period texts, fact keys,
// estimate selectors and the periods the streaming thread files.

#include <gtest/gtest.h>

#include "engine/providers/findynamics/findynamics_symbol.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

using jov::test::CMemoryRequest;
using Cell = CMemoryRequest::Cell;

// One row of field 220 or 219 with its item key, year, period and options texts.
std::unique_ptr<CMemoryRequest> Row(LONG field, const CString& key, const CString& year,
                                    const CString& period, const CString& options = L"") {
    auto request = std::make_unique<CMemoryRequest>(L"AAPL", 2005, std::vector<LONG>{field}, 1006);
    request->SetCellText(2, 1, key);
    request->SetCellText(3, 1, year);
    request->SetCellText(4, 1, period);
    request->SetCellText(5, 1, options);
    return request;
}

TEST(FinDynamicsYearPeriod, CombinedTextsAreSplit) {
    const struct {
        const wchar_t* year;
        const wchar_t* period;
        bool ok;
        const wchar_t* wantYear;
        const wchar_t* wantPeriod;
        const wchar_t* wantExtra;
    } cases[] = {
        {L"2023-Q4", L"CAL:", true, L"2023", L"Q4", L"CAL:"},
        {L"Q4-2023", L"", true, L"2023", L"Q4", L""},
        {L"Q4'23", L"Q4", true, L"2023", L"Q4", L""},
        {L"Q4'0", L"", false, L"", L"", L""},
        {L"FY-Q4", L"", false, L"", L"", L""},
        {L"", L"Q4", false, L"", L"", L""},
        {L"2024", L"Q4", true, L"2024", L"Q4", L""},
    };
    for (const auto& row : cases) {
        CString year = row.year, period = row.period, extra;
        EXPECT_EQ(row.ok, SplitFinDynamicsYearPeriod(year, period, extra)) << row.year;
        if (!row.ok) continue;
        EXPECT_EQ(CString(row.wantYear), year) << row.year;
        EXPECT_EQ(CString(row.wantPeriod), period) << row.year;
        EXPECT_EQ(CString(row.wantExtra), extra) << row.year;
    }
}

TEST(FinDynamicsSymbolRecords, EstimatesArePendingThenAnsweredBySelector) {
    CFinDynamicsSymbol symbol;
    auto first = Row(220, L"[revenue]", L"2024", L"Q4");
    EXPECT_TRUE(symbol.AnswerRows(*first));
    EXPECT_EQ(kStatusBusy, first->Answer(1).i);
    EXPECT_TRUE(symbol.estimatesPending);
    ASSERT_EQ(1u, symbol.estimates.count(L"[REVENUE]"));
    symbol.estimates[L"[REVENUE]"]->StoreEstimate(L"2024", L"Q4", L"2024", L"Q3", 100.0, 120.0, 80.0, 7.0,
                                                  4.5);

    const struct {
        const wchar_t* year;
        const wchar_t* period;
        const wchar_t* options;
        double value;  // < 0: status 205
    } cases[] = {
        {L"2024", L"Q4", L"", 100.0},
        {L"2024", L"Q4", L"OUTPUT:LOW", 80.0},
        {L"2024", L"Q4", L"OUTPUT:LOW;DATE:2023-12-31", 80.0},
        {L"2024", L"Q4", L"OUTPUT:HIGH", 120.0},
        {L"2024", L"Q4", L"OUTPUT:COUNT", 7.0},
        {L"2024", L"Q4", L"OUTPUT:STD", 4.5},
        {L"2024", L"Q4", L"OUTPUT:AVG", 100.0},
        {L"2024", L"Q4", L"OUTPUT:MEDIAN", -1},
        {L"Q4'24", L"", L"", 100.0},
        {L"2024-Q3", L"CAL:", L"", 100.0},
        {L"2023", L"Q4", L"", -1},
    };
    for (const auto& row : cases) {
        auto request = Row(220, L"[REVENUE]", row.year, row.period, row.options);
        symbol.AnswerRows(*request);
        const Cell answer = request->Answer(1);
        if (row.value < 0) {
            EXPECT_EQ(205, answer.i) << row.options << " " << row.year;
        } else {
            ASSERT_EQ(Cell::kDouble, answer.kind) << row.options << " " << row.year;
            EXPECT_DOUBLE_EQ(row.value, answer.d) << row.options << " " << row.year;
        }
    }
}

TEST(FinDynamicsSymbolRecords, FactKeysArePendingThenAnswered) {
    CFinDynamicsSymbol symbol;
    for (const wchar_t* bad : {L"[]", L"{}", L"REVENUE"}) {
        auto request = Row(219, bad, L"2023", L"FY");
        symbol.AnswerRows(*request);
        EXPECT_EQ(205, request->Answer(1).i) << bad;
    }
    auto first = Row(219, L"[Revenue]", L"2023", L"FY");
    EXPECT_TRUE(symbol.AnswerRows(*first));
    EXPECT_EQ(kStatusBusy, first->Answer(1).i);
    CFinDynamicsTidData& item = *symbol.periods[L"2023FY"]->items[L"[REVENUE]"];
    item.value = 383.3;
    item.answered = true;
    auto second = Row(219, L"[REVENUE]", L"2023", L"FY");
    symbol.AnswerRows(*second);
    EXPECT_DOUBLE_EQ(383.3, second->Answer(1).d);
    item.notAvailable = true;
    auto third = Row(219, L"[REVENUE]", L"2023", L"FY");
    symbol.AnswerRows(*third);
    EXPECT_EQ(5, third->Answer(1).i);
}

}  // namespace
