#pragma once
// A real EODHD database file in the test's home whose statement tables were written by the
// updater's statement stores from the recorded fundamentals answer: AAPL.US with three quarters
// of balance sheet (one of them in euros, one report date stored with a time of day) and MSFT.US.

#include <cstdint>
#include <string>

#include "engine/database/kit/kit_database.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_fundamentals_sections.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "engine/gui/grids/tests/provider_test_databases.h"

namespace jov::grids::test {

inline constexpr std::int32_t kMar31 = 45382;  // 31 March 2024, reported 3 May 2024 (45415)
inline constexpr std::int32_t kDec31 = 45291;  // 31 December 2023
inline constexpr std::int32_t kSep30 = 45199;  // 30 September 2023
inline constexpr std::int32_t kSep30Of2022 = 44834;

// A third quarter, reported in euros, with total assets between the other two quarters'.
inline const std::string kEuroQuarter = R"("quarterly": {
    "2023-09-30": {
     "date": "2023-09-30",
     "filing_date": "2023-11-03",
     "currency_symbol": "EUR",
     "totalAssets": "345000000000.00",
     "cash": "30000000000.00"
    },
    "2023-12-31": {)";

// The EODHD database with AAPL.US's statements (three quarters of balance sheet, one of them in
// euros) and MSFT.US's, as the updater stores a fundamentals answer.
class StatementDatabase : EODHDTableSets {
  public:
    StatementDatabase() : eodhd_(TestDatabasePath("h2_eodhd2"), 4, 1031) {
        const std::string answer = ReadFixture("fundamentals_aapl_us.json");
        Store(L"AAPL.US", EditedText(answer, "\"quarterly\": {\n    \"2023-12-31\": {", kEuroQuarter));
        Store(L"MSFT.US", answer);
        // A report date written by an older version with the time of day.
        eodhd_.Database().Kit()->Execute(
            "UPDATE BalanceSheet_Q SET L2_ReportDate = 45415.75 WHERE fldSymbolKey = 'AAPL.US' AND "
            "fld_L_FiscalEndDate = 45382");
    }
    CVDBTableBase* Table(const wchar_t* name) { return eodhd_.Table(name); }

  private:
    void Store(const CString& symbol, const std::string& text) {
        ParsedAnswer answer(text);
        CEODHDData_Fundamentals_Financials financials(answer.Section("Financials"));
        financials.StoreBalanceSheets(symbol, Table(L"BalanceSheet_Q"), Table(L"BalanceSheet_Y"));
        financials.StoreCashFlows(symbol, Table(L"CashFlow_Q"), Table(L"CashFlow_Y"));
        financials.StoreIncomeStatements(symbol, Table(L"IncomeStatement_Q"), Table(L"IncomeStatement_Y"));
    }

    CEODHDDatabaseTables eodhd_;
};

}  // namespace jov::grids::test
