// Statement and earnings fields answered through the historical answer context from a real
// EODHD database whose tables the options store hands out.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/date_helpers.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_fundamentals_document.h"
#include "engine/fundamentals/eodhd_fundamentals_sections.h"
#include "engine/fundamentals/eodhd_index_members.h"
#include "engine/historic/dbmanager/hist_data_tables.h"
#include "engine/historic/dbmanager/hist_symbol_answer.h"
#include "engine/historic/dbmanager/tests/eodhd_updater_database.h"
#include "engine/model/bars/tests/recording_updater_queue.h"
#include "engine/settings/global_options.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

namespace {

using jov::historic::test::EODHDUpdaterDatabase;

constexpr std::int32_t k2023Sep30 = 45199;
constexpr std::int32_t k2023Dec31 = 45291;
constexpr std::int32_t k2024Mar31 = 45382;

class EODHDFundamentalsAnswerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(eodhd_->Tables().IsOpen());
        StoreRecordedAnswer();
    }

    void StoreRecordedAnswer() {
        const std::string text = EODHDUpdaterDatabase::ReadAnswer("fundamentals_aapl.json");
        rapidjson::Document document;
        document.Parse(text.c_str());
        auto section = [&](const char* name) { return std::make_unique<CJsonItem>(&document[name]); };
        CEODHDData_Fundamentals_Earnings earnings(section("Earnings"));
        earnings.Store(L"AAPL.US", Table(L"EODHDEarnings"), Table(L"EODHDEarnings_Y"),
                       Table(L"EODHDEarnings_Trend"));
        CEODHDData_Fundamentals_Financials financials(section("Financials"));
        financials.StoreBalanceSheets(L"AAPL.US", Table(L"BalanceSheet_Q"), Table(L"BalanceSheet_Y"));
    }
    CVDBTableBase* Table(const wchar_t* name) { return eodhd_->Options().GetProviderTable(name, 1031); }

    CFieldAnswer Answer(CHistSymbolAnswer& context, std::int32_t fieldId, std::int32_t date,
                        const CString& symbol = L"AAPL") {
        CFieldAnswer answer;
        context.AnswerAtDate(fieldId, symbol, date, params_, answer, false);
        return answer;
    }

    std::unique_ptr<jov::historic::test::EODHDUpdaterDatabase> eodhd_ =
        std::make_unique<jov::historic::test::EODHDUpdaterDatabase>();
    CHistDataTables tables_{1031};
    CVDBRecHistSymbol symbol_{1031};
    CHistoricalsJOV2SymbolInfoParams params_;
};

TEST_F(EODHDFundamentalsAnswerTest, StatementAndEarningsFieldsAtStoredDates) {
    CHistSymbolAnswer context(tables_, symbol_, L'D', nullptr);
    struct Case {
        std::int32_t fieldId, date;
        double value;
    };
    // From the recorded answer: total assets per quarter, actual EPS per quarter; a date between
    // two periods takes the earlier one, -1 the newest row.
    const Case cases[] = {{70412, k2024Mar31, 337411000000.0},
                          {70412, k2023Dec31, 353514000000.0},
                          {70412, k2024Mar31 - 10, 353514000000.0},
                          {70412, -1, 337411000000.0},
                          {70202, k2023Dec31, 2.18},
                          {70202, k2023Sep30, 1.46},
                          {70427, k2024Mar31, k2024Mar31},
                          {71412, k2023Sep30, 352583000000.0}};
    for (const Case& c : cases) {
        const CFieldAnswer answer = Answer(context, c.fieldId, c.date);
        EXPECT_EQ(answer.status, 0) << c.fieldId << " at " << c.date;
        EXPECT_DOUBLE_EQ(answer.value, c.value) << c.fieldId << " at " << c.date;
    }
    const CFieldAnswer currency = Answer(context, 71428, k2023Sep30);
    EXPECT_TRUE(currency.isText);
    EXPECT_EQ(currency.text, CString(L"USD"));
    EXPECT_EQ(Answer(context, 70429, k2024Mar31).status, 3);  // no column serves it
    EXPECT_EQ(Answer(context, 70412, k2023Sep30 - 400).status, CFieldAnswer::kNoRowAtPosition);
    // The quarterly balance sheet's date index: the newest row is -1.
    const CFieldAnswer index = Answer(context, 70459, k2024Mar31);
    EXPECT_EQ(index.status, 0);
    EXPECT_EQ(index.value, -1);
}

// A symbol whose fundamentals are not stored yet (no statement row, no company row) is not yet
// answered: its cell waits for the updater instead of showing that no data exists.
TEST_F(EODHDFundamentalsAnswerTest, ASymbolWithoutStoredFundamentalsWaitsForThem) {
    CHistSymbolAnswer context(tables_, symbol_, L'D', nullptr);
    EXPECT_EQ(Answer(context, 70412, k2024Mar31, L"MSFT").status, CFieldAnswer::kNotAsked);
    EXPECT_EQ(Answer(context, 70412, -1, L"MSFT").status, CFieldAnswer::kNotAsked);
    // A symbol with rows answers a date without one as before.
    CHistSymbolAnswer stored(tables_, symbol_, L'D', nullptr);
    EXPECT_EQ(Answer(stored, 70412, k2023Sep30 - 400).status, CFieldAnswer::kNoRowAtPosition);
}

// A symbol whose history found that EODHD does not list it answers that no row exists, unless
// the updater still has the symbol: what its download fetched may be about to be stored.
TEST_F(EODHDFundamentalsAnswerTest, ASymbolTheHistoryFoundUnlistedWaitsOnlyWhileTheUpdaterHasIt) {
    const int period = symbol_.GetPeriodIndex() < 0 ? 0 : symbol_.GetPeriodIndex();
    symbol_.SetLong(period, CVDBRecHistSymbol::kResult, 2);
    CHistSymbolAnswer unlisted(tables_, symbol_, L'D', nullptr);
    EXPECT_EQ(Answer(unlisted, 70412, -1, L"MSFT").status, CFieldAnswer::kNoRowAtPosition);
    CRecordingUpdaterQueue updater;
    SetUpdaterSymbolQueue(1031, &updater);
    updater.QueueSymbol(L"MSFT.US");
    CHistSymbolAnswer queued(tables_, symbol_, L'D', nullptr);
    EXPECT_EQ(Answer(queued, 70412, -1, L"MSFT").status, CFieldAnswer::kNotAsked);
    updater.TakeAll();
    CHistSymbolAnswer refreshed(tables_, symbol_, L'D', nullptr);
    EXPECT_EQ(Answer(refreshed, 70412, -1, L"MSFT").status, CFieldAnswer::kNoRowAtPosition);
    SetUpdaterSymbolQueue(1031, nullptr);
}

TEST_F(EODHDFundamentalsAnswerTest, NextEarningsReportFields) {
    const auto today = static_cast<std::int32_t>(std::floor(GetLocalNow()));
    auto add = [&](const char* symbol, std::int32_t fiscalEnd, std::int32_t report) {
        eodhd_->Tables().Database().Kit()->Execute(
            "INSERT INTO EODHDEarnings (fldSymbolKey, fld_L_FiscalEndDate, L_EPSReportDate) VALUES ('" +
            std::string(symbol) + "', " + std::to_string(fiscalEnd) + ", " + std::to_string(report) + ")");
    };
    for (const char* symbol : {"ZZA.US", "ZZB.US"}) {
        add(symbol, today - 80, today - 20);
        add(symbol, today + 10, today + 40);
    }
    add("ZZA.US", today + 100, 0);  // pending but undated
    add("ZZB.US", today + 100, today + 120);
    for (const wchar_t* symbol : {L"ZZA", L"ZZB"}) {
        CHistSymbolAnswer context(tables_, symbol_, L'D', nullptr);
        const CFieldAnswer index = Answer(context, 70213, 0, symbol);
        const CFieldAnswer valid = Answer(context, 70214, 0, symbol);
        EXPECT_EQ(index.status, 0) << CString(symbol).ToUtf8();
        EXPECT_EQ(index.value, -2) << CString(symbol).ToUtf8();
        EXPECT_EQ(valid.value, today + 10) << CString(symbol).ToUtf8();
    }
    CHistSymbolAnswer none(tables_, symbol_, L'D', nullptr);
    EXPECT_EQ(Answer(none, 70213, 0, L"AAPL").status, 3);  // every report is past
}

// Asked without a date, the earnings fields answer from the next pending report as they do at a
// date: its date index and its fiscal date; the other earnings fields have no value then, and a
// symbol whose reports are all past has none at all.
TEST_F(EODHDFundamentalsAnswerTest, UndatedEarningsFieldsAnswerTheNextReport) {
    const auto today = static_cast<std::int32_t>(std::floor(GetLocalNow()));
    const double pendingFiscalEnd = today - 30;
    for (const auto& [fiscalEnd, report] :
         {std::pair{today - 80, today - 20}, {today - 30, today + 5}, {today + 60, today + 95}})
        eodhd_->Tables().Database().Kit()->Execute(
            "INSERT INTO EODHDEarnings (fldSymbolKey, fld_L_FiscalEndDate, L_EPSReportDate) VALUES "
            "('ZZC.US', " +
            std::to_string(fiscalEnd) + ", " + std::to_string(report) + ")");
    struct Case {
        const wchar_t* symbol;
        std::int32_t fieldId;
        double value;
        std::int16_t status;
    } cases[] = {{L"ZZC", 70213, -2, 0},                // two reports pending
                 {L"ZZC", 70214, pendingFiscalEnd, 0},  // the sooner one's fiscal date
                 {L"ZZC", 70202, 0, 206},               // no EPS without a date
                 {L"AAPL", 70213, 0, 3},                // every report of the recorded answer is past
                 {L"AAPL", 70214, 0, 3}};
    for (const Case& c : cases) {
        CHistSymbolAnswer context(tables_, symbol_, L'D', nullptr);
        CFieldAnswer answer;
        EXPECT_TRUE(context.AnswerUndated(c.fieldId, c.symbol, params_, answer));
        EXPECT_EQ(answer.status, c.status) << CString(c.symbol).ToUtf8() << " " << c.fieldId;
        EXPECT_EQ(answer.value, c.value) << CString(c.symbol).ToUtf8() << " " << c.fieldId;
    }
    CHistDataTables yahoo(1001);
    CVDBRecHistSymbol yahooSymbol(1001);
    CHistSymbolAnswer other(yahoo, yahooSymbol, L'D', nullptr);
    CFieldAnswer answer;
    other.AnswerUndated(70213, L"ZZC", params_, answer);
    EXPECT_EQ(answer.status, 3) << "only the EODHD and FMP databases keep earnings";
}

TEST_F(EODHDFundamentalsAnswerTest, IndexFieldsFromTheStoredMembers) {
    const std::string text = jov::historic::test::EODHDUpdaterDatabase::ReadAnswer("fundamentals_index.json");
    rapidjson::Document answer;
    answer.Parse(text.c_str());
    CJsonItem root(&answer);
    CEODHDData_Fundamentals document(&root);
    StoreComponents(document, L"GSPC.INDX", Table(L"Constituents"));

    CHistSymbolAnswer context(tables_, symbol_, L'D', nullptr);
    auto ask = [&](std::int32_t fieldId, const CString& symbol, std::int32_t p0,
                   const CString& parameter = {}) {
        CHistoricalsJOV2SymbolInfoParams params;
        params.p[0] = p0;
        params.text = parameter;
        CFieldAnswer cell;
        context.AnswerUndated(fieldId, symbol, params, cell);
        return cell;
    };
    EXPECT_EQ(ask(10140, L"GSPC.INDX", 0).value, 3);
    const CFieldAnswer first = ask(10145, L"GSPC.INDX", 1);
    EXPECT_TRUE(first.isText);
    EXPECT_EQ(first.text, CString(L"AAPL.US"));
    EXPECT_EQ(ask(10145, L"GSPC.INDX", 0).status, 3);
    EXPECT_EQ(ask(10148, L"MSFT", 0).value, 1);  // a bare code is a US symbol
    const CFieldAnswer member = ask(10153, L"MSFT", 0, L"GSPC.INDX");
    EXPECT_EQ(member.status, 0);
    EXPECT_EQ(member.value, 1);
    EXPECT_EQ(ask(10153, L"IBM", 0, L"GSPC.INDX").status, 3);
    EXPECT_EQ(ask(10154, L"MSFT", 0, L"GSPC.INDX").status, 3);
}

}  // namespace
