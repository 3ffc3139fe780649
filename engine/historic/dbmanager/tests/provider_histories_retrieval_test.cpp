// A retrieval's short-interest and market-cap lists (EODHD) and market-cap and split lists (FMP)
// and dividends replace the symbol's rows in the provider's database, and the dated answers read them back.
#include <gtest/gtest.h>

#include "engine/database/table_symbols.h"
#include "engine/fundamentals/eodhd_readers.h"
#include "engine/historic/dbmanager/tests/eodhd_updater_database.h"
#include "engine/historic/dbmanager/tests/manager_fixture.h"
#include "engine/historic/dbmanager/tests/provider_traits_scope.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/providers/fmp/data/fmp_corporate_action_items.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/data/tests/fmp_test_support.h"
#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

namespace jov::historic::test {
namespace {

constexpr std::int32_t kShortInterest = 70151;
constexpr std::int32_t kMarketCap = 70161;
constexpr std::int32_t k2024Mar01 = 45352;
constexpr std::int32_t k2024Mar15 = 45366;
constexpr std::int32_t k2024Mar29 = 45380;

std::int64_t Count(CEODHDDatabaseTables& tables, const char* sql) {
    auto cursor = tables.Database().RunSql(CString(sql));
    return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsInt64() : -1;
}

std::shared_ptr<CEODHDHistoricExtras> Extras(std::initializer_list<std::pair<std::int32_t, double>> caps,
                                             std::initializer_list<std::pair<std::int32_t, double>> shorts) {
    auto extras = std::make_shared<CEODHDHistoricExtras>();
    for (const auto& [day, value] : caps) {
        auto item = std::make_unique<CEODHDData_MarketCap>();
        item->date = day;
        item->value = value;
        extras->marketCap.push_back(std::move(item));
    }
    for (const auto& [day, value] : shorts)
        extras->shortInterest.push_back(
            std::make_unique<CEODHDData_ShortInterest>(CEODHDData_ShortInterest{L"", value, value / 2, day}));
    return extras;
}

class ProviderHistoriesRetrievalTest : public ManagerTest {
  protected:
    ProviderTraitsScope traits_;
};

TEST_F(ProviderHistoriesRetrievalTest, EODHDListsReplaceTheSymbolsRowsAndAnswerByDate) {
    EODHDUpdaterDatabase eodhd;
    auto manager = MakeManager(1031);
    manager->AnswerRequest(L'D', *Request(L"AAPL", kMarketCap, k2024Mar15));  // makes the symbol
    // Dated answers stand on the symbol's bars: the retrieval brings a bar for every day.
    auto bars = Bars(L"AAPL", k2024Mar01, std::vector<double>(k2024Mar29 - k2024Mar01 + 1, 170.0));
    bars->eodhdExtras = Extras({{k2024Mar01, 2.8e12}, {k2024Mar15, 2.9e12}, {k2024Mar29, 3.0e12}},
                               {{k2024Mar01, 1.1e8}, {k2024Mar15, 1.2e8}});
    manager->ApplyRetrieval(std::move(bars));
    EXPECT_EQ(Count(eodhd.Tables(), "SELECT COUNT(*) FROM MarketCap WHERE fldSymbolKey = 'AAPL.US'"), 3);
    EXPECT_EQ(Count(eodhd.Tables(), "SELECT COUNT(*) FROM ShortInterest WHERE fldSymbolKey = 'AAPL.US'"), 2);
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"AAPL", kMarketCap, k2024Mar15 + 3), 2.9e12);
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"AAPL", kShortInterest, k2024Mar15), 1.2e8);

    // The next retrieval's list replaces the history; one without such lists leaves it.
    bars = Bars(L"AAPL", k2024Mar29, {170.0});
    bars->eodhdExtras = Extras({{k2024Mar29, 3.3e12}}, {});
    manager->ApplyRetrieval(std::move(bars));
    EXPECT_EQ(Count(eodhd.Tables(), "SELECT COUNT(*) FROM MarketCap WHERE fldSymbolKey = 'AAPL.US'"), 1);
    EXPECT_EQ(Count(eodhd.Tables(), "SELECT COUNT(*) FROM ShortInterest WHERE fldSymbolKey = 'AAPL.US'"), 2);
    EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"AAPL", kMarketCap, k2024Mar29), 3.3e12);
}

TEST_F(ProviderHistoriesRetrievalTest, FMPMarketCapsAndSplitsReplaceTheSymbolsRows) {
    CGlobalOptions options;
    options.Initialize();
    SetGlobalOptions(&options);
    RegisterFMPTableSets();
    CEODHDDatabaseTables fmp(CString((jov::test::TestHome() / "h2_fmp2").string()), 5, 1037);
    ASSERT_TRUE(fmp.IsOpen());
    options.SetUpdaterTables(&fmp);
    {
        auto manager = MakeManager(1037);
        manager->AnswerRequest(L'D', *Request(L"MSFT", kMarketCap, k2024Mar15));
        for (const char* caps : {R"([{"symbol":"MSFT","date":"2024-03-01","marketCap":3.0e12},
                                    {"symbol":"MSFT","date":"2024-03-15","marketCap":3.1e12}])",
                                 R"([{"symbol":"MSFT","date":"2024-03-15","marketCap":3.2e12}])"}) {
            auto bars = Bars(L"MSFT", k2024Mar29, {420.0});
            bars->fmpLists = std::make_shared<CFMPDataLists>();
            bars->fmpLists->marketCaps = jov::fmp::test::ReadList<CFMPData_MarketCap>(caps);
            bars->fmpLists->dividends = jov::fmp::test::ReadList<CFMPData_Dividends>(
                R"([{"date":"2024-02-14","label":"February 14, 24","adjDividend":0.75,"dividend":0.75,
                     "recordDate":"2024-02-15","paymentDate":"2024-03-14","declarationDate":"2023-11-28"}])");
            bars->fmpLists->splits = jov::fmp::test::ReadList<CFMPData_Splits>(
                R"([{"date":"2003-02-18","numerator":2,"denominator":1,"symbol":"MSFT"}])");
            // Dividends, market cap and splits were fetched (status columns 0 to 2).
            bars->fmpLists->dataKindsDone[0] = bars->fmpLists->dataKindsDone[1] =
                bars->fmpLists->dataKindsDone[2] = true;
            manager->ApplyRetrieval(std::move(bars));
        }
        EXPECT_EQ(Count(fmp, "SELECT COUNT(*) FROM MarketCap WHERE fldSymbolKey = 'MSFT'"), 1);
        EXPECT_EQ(Count(fmp, "SELECT COUNT(*) FROM BulkSplits"), 1);
        EXPECT_EQ(Count(fmp, "SELECT COUNT(*) FROM Dividends WHERE fld_Symbol = 'MSFT'"), 1);
        EXPECT_EQ(Count(fmp, "SELECT fld_PaidDate FROM Dividends WHERE fld_Symbol = 'MSFT'"), 45365);
        EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"MSFT", 70002, k2024Mar15), 0.75);
        EXPECT_DOUBLE_EQ(AnswerNumber(*manager, L"MSFT", kMarketCap, k2024Mar29), 3.2e12);
        // The fetched kinds' statuses hold today's refresh in the stored row; the others stay never asked.
        auto msft = manager->FindSymbol(L"MSFT", L'D', false);
        ASSERT_NE(msft, nullptr);
        for (int column = 0; column < symbols_columns::kDataKindStatusCount; ++column)
            EXPECT_EQ(msft->GetDataKindStatus(column), column <= 2 ? jov::historic::TodayDayNumber() : 0)
                << "status column " << column;
    }
    options.SetUpdaterTables(nullptr);
    SetGlobalOptions(nullptr);
}

}  // namespace
}  // namespace jov::historic::test
