// The Tradier financials record: which period members become statement records, the element's
// own slots, results and the optional bool, on answers shaped like Tradier's documented
// fundamentals answer.

#include <gtest/gtest.h>

#include "engine/core/json_document.h"
#include "engine/providers/tradier/tradier_financials.h"

namespace {

using Financials = CRawQuoteTradierFinancials;

std::unique_ptr<Financials> Read(const std::string& element) {
    CJsonDocument document;
    EXPECT_TRUE(document.Parse(element.c_str())) << element;
    return std::make_unique<Financials>(*document.GetRoot());
}

std::string Element(const std::string& tables) {
    return R"({"request":"AAPL","type":"Symbol","results":[{"type":"Company","id":"0C00000ADA","tables":)" +
           tables + "}]}";
}

TEST(TradierFinancialsTest, PeriodMembersBecomeRecordsInAnswerOrder) {
    const auto record = Read(Element(
        R"({"financial_statements_restate":{"company_id":"0C00000ADA","as_of_date":"2023-09-30",)"
        R"("balance_sheet":{"period_3m":{"total_assets":352583000000,"period":"3M"},)"
        R"("period_6m":{"total_assets":1},"period_12m":{"total_assets":352755000000,"fiscal_year_end_change":"yes"},)"
        R"("period_9m":{"total_assets":2}},)"
        R"("cash_flow_statement":{"period_9m":{"free_cash_flow":84726000000}}}})"));
    EXPECT_EQ(record->request.value, CString(L"AAPL"));
    EXPECT_EQ(record->companyId.value, CString(L"0C00000ADA"));
    EXPECT_EQ(record->asOfDate.value, CString(L"2023-09-30"));
    ASSERT_EQ(record->results.size(), 1u);
    const Financials::Financials& result = *record->results[0];
    EXPECT_EQ(result.id.value, CString(L"0C00000ADA"));
    // "period_6m" and "period_9m" are not balance-sheet periods: their records stay empty.
    ASSERT_EQ(result.balanceSheets.size(), 4u);
    EXPECT_DOUBLE_EQ(result.balanceSheets[0]->Number(L"total_assets")->value, 352583000000.0);
    EXPECT_EQ(result.balanceSheets[0]->Text(L"period")->value, CString(L"3M"));
    EXPECT_FALSE(result.balanceSheets[1]->AnyPresent());
    EXPECT_DOUBLE_EQ(result.balanceSheets[2]->Number(L"total_assets")->value, 352755000000.0);
    EXPECT_FALSE(result.balanceSheets[3]->AnyPresent());
    // A text where a bool belongs reads false and still counts as present.
    EXPECT_TRUE(result.balanceSheets[2]->fiscalYearEndChange.present);
    EXPECT_FALSE(result.balanceSheets[2]->fiscalYearEndChange.value);
    EXPECT_FALSE(result.balanceSheets[0]->fiscalYearEndChange.present);
    // A cash flow statement takes "period_9m".
    ASSERT_EQ(result.cashFlows.size(), 1u);
    EXPECT_DOUBLE_EQ(result.cashFlows[0]->Number(L"free_cash_flow")->value, 84726000000.0);
    EXPECT_EQ(result.balanceSheets[0]->Number(L"no_such_member"), nullptr);
}

TEST(TradierFinancialsTest, TablesResultsAndArraysFollowTheAnswerShape) {
    // Two results; the element's ids come from the first restated table that holds them.
    const auto record = Read(
        R"({"request":"AAPL","results":[)"
        R"({"id":"A","tables":{"financial_statements_restate":{"company_id":"FIRST","balance_sheet":[{"period_3m":{"cash":1}},{"period_12m":{"cash":2}}]},)"
        R"("segmentation":{"period_3m":{"operating_revenue":5},"period_3m":{"operating_revenue":6,"total_assets":7}},)"
        R"("historical_returns":{"period_1y":{"total_return":0.25}},)"
        R"("earning_reports_a_o_r":{"period_3m":{"basic_e_p_s":1.46},"period_12m":{"basic_e_p_s":6.16}}}},)"
        R"({"id":"B","tables":{"financial_statements_restate":{"company_id":"SECOND"},"segmentation":null}},)"
        R"({"id":"C","tables":null}]})");
    ASSERT_EQ(record->results.size(), 3u);
    EXPECT_EQ(record->companyId.value, CString(L"FIRST"));
    const Financials::Financials& first = *record->results[0];
    // A balance sheet given as an array appends one record per member of every element.
    ASSERT_EQ(first.balanceSheets.size(), 2u);
    EXPECT_DOUBLE_EQ(first.balanceSheets[1]->Number(L"cash")->value, 2.0);
    // A second member of the same period fills only what the first left absent.
    EXPECT_DOUBLE_EQ(first.segmentation3m.Number(L"operating_revenue")->value, 5.0);
    EXPECT_DOUBLE_EQ(first.segmentation3m.Number(L"total_assets")->value, 7.0);
    EXPECT_DOUBLE_EQ(first.return1y.Number(L"total_return")->value, 0.25);
    ASSERT_EQ(first.earningsReportsAsReported.size(), 2u);
    EXPECT_DOUBLE_EQ(first.earningsReportsAsReported[1]->Number(L"basic_e_p_s")->value, 6.16);
    EXPECT_FALSE(record->results[1]->segmentation3m.AnyPresent());
    EXPECT_TRUE(record->results[2]->balanceSheets.empty());
}

}  // namespace
