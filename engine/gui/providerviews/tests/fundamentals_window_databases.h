#pragma once
// The databases the EODHD and FMP windows read, as real files in the test's home, written by the
// updaters' stores from recorded answers; the engine's services over them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fundamentals/eodhd_fundamentals_sections.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/providers/fmp/data/fmp_profile.h"
#include "engine/providers/fmp/data/fmp_profile_fills.h"

namespace jov::grids::test {

inline constexpr const wchar_t* kAppleDescription =
    L"Apple Inc. designs, manufactures, and markets smartphones.";

// EODHD: AAPL.US with its statements and profile, FUND.US (an ETF) with its profile, NOROW.US
// listed without either. FMP: AAPL's profile and its yearly income statement growth.
class FundamentalsDatabases : ProviderTableSets {
  public:
    FundamentalsDatabases()
        : eodhd_(TestDatabasePath("h2_eodhd2"), 4, kEODHD), fmp_(TestDatabasePath("h2_fmp2"), 5, kFMP) {}

    void StoreEODHD() {
        const std::string apple = ReadFixture("fundamentals_aapl_us.json");
        ParsedAnswer answer(apple);
        CEODHDData_Fundamentals_Financials financials(answer.Section("Financials"));
        financials.StoreBalanceSheets(L"AAPL.US", EODHD(L"BalanceSheet_Q"), EODHD(L"BalanceSheet_Y"));
        jov::eodhd::test::FillProfileRows(EODHD(L"HistStats"), EODHD(L"Summary"), apple, L"AAPL.US");
        jov::eodhd::test::FillProfileRows(EODHD(L"HistStats"), EODHD(L"Summary"),
                                          ReadFixture("fundamentals_etf.json"), L"FUND.US");
        for (const wchar_t* symbol : {L"AAPL.US", L"FUND.US", L"NOROW.US"})
            AddEODHDSymbol(EODHD(L"EODHDSymbols"), symbol, L"Company", L"USA", L"NYSE");
    }
    // A listed symbol whose profile is Apple's with another description.
    void StoreEODHDDescription(const wchar_t* symbol, const std::string& description) {
        const std::string profile = jov::eodhd::test::EditedText(
            ReadFixture("fundamentals_aapl_us.json"), "\"" + CString(kAppleDescription).ToUtf8() + "\"",
            "\"" + description + "\"");
        jov::eodhd::test::FillProfileRows(EODHD(L"HistStats"), EODHD(L"Summary"), profile, symbol);
        AddEODHDSymbol(EODHD(L"EODHDSymbols"), symbol, L"Company", L"USA", L"NYSE");
    }
    void StoreFMP() {
        auto profiles =
            jov::fmp::test::ReadList<CFMPData_Profile>(jov::fmp::test::ReadFixture("profile_aapl.json"));
        ASSERT_FALSE(profiles.empty());
        StoreFMPProfile(FMP(L"FMPSymbols"), FMP(L"Summary"), FMP(L"HistStats"), *profiles.front());
        StoreFMPPeriodList<fmp_layouts::kGrowthIncomeStatement>(
            FMP(L"GrowthIncomeStatement_Y"), L"AAPL",
            jov::fmp::test::ReadList<CFMPDData_GrowthIncomeStatement>(
                R"([{"symbol":"AAPL","date":"2023-09-30","period":"FY","growthRevenue":-0.028}])"));
    }
    CVDBTableBase* EODHD(const wchar_t* table) { return eodhd_.Table(table); }
    CVDBTableBase* FMP(const wchar_t* table) { return fmp_.Table(table); }
    // The engine's, after both updaters loaded their exchanges' symbol lists.
    CProviderGridServices Services() {
        CProviderGridServices services = TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* table) -> CVDBTableBase* {
                if (sourceId == kEODHD) return eodhd_.Table(table);
                return sourceId == kFMP ? fmp_.Table(table) : nullptr;
            },
            sent_);
        services.symbolListsLoaded = [](std::int32_t) { return true; };
        return services;
    }

  private:
    CEODHDDatabaseTables eodhd_;
    CEODHDDatabaseTables fmp_;
    CFieldCatalog catalog_;
    std::vector<SentRequest> sent_;
};

}  // namespace jov::grids::test
