#include "engine/providers/fmp/fmp_request_catalog.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/providers/fmp/fmp_historic_traits.h"
#include "engine/settings/global_options.h"

namespace {

TEST(FmpRequestCatalog, KindsInOrderAndByNumber) {
    CFMPRequestCatalog catalog;
    ASSERT_EQ(catalog.Kinds().size(), 49u);
    EXPECT_EQ(catalog.Kinds().front().m_strKey, CString(L"SYMBOLS"));
    EXPECT_EQ(catalog.Kinds()[11].m_strFilePattern, CString(L"FMP_insiderTransactions%s.json"));
    EXPECT_EQ(catalog.Kinds().back().m_strName, CString(L"GrowthFinancialsY"));
    EXPECT_EQ(catalog.HistoricD().m_nFlag, 0);
    EXPECT_EQ(catalog.Splits().m_strName, CString(L"Splits"));
    for (const CDataRequestKind& kind : catalog.Kinds()) EXPECT_EQ(kind.m_nSourceId, 1037);

    EXPECT_EQ(catalog.GetRequestKind(43), nullptr);
    EXPECT_EQ(catalog.GetRequestKind(0), nullptr);
    ASSERT_NE(catalog.GetRequestKind(373), nullptr);
    EXPECT_EQ(catalog.GetRequestKind(373)->m_strName, CString(L"Earnings"));
    EXPECT_EQ(catalog.GetRequestKind(42)->m_strFilePattern, CString(L"FMP_Profile_%s.json"));
    EXPECT_EQ(catalog.Dividends().FileName(L"BRK/B"), CString(L"FMP_Dividends_BRK~B.json"));
}

TEST(FmpRequestCatalog, PagedInsiderRequests) {
    CFMPRequestCatalog catalog;
    CFMPPagedRequest oneSymbol{0, 10, catalog.GetRequestKind(24), true, L"AAPL"};
    EXPECT_EQ(oneSymbol.kind->FileName(FormatFMPPageSuffix(oneSymbol)),
              CString(L"FMP_Insiders_AAPL_Page_0.json"));
    CFMPPagedRequest allSymbols{0, 50, catalog.GetRequestKind(23), false, {}};
    EXPECT_EQ(allSymbols.kind->FileName(FormatFMPPageSuffix(allSymbols)),
              CString(L"FMP_Insiders_Page_0.json"));

    oneSymbol.symbol = L"MSFT";
    oneSymbol.page = 3;
    EXPECT_EQ(
        FormatFMPInsiderUrl(oneSymbol, 24),
        CString(L"api/v4/insider-trading?transactionType=P-Purchase,S-Sale&symbol=MSFT&&page=3&apikey=%s"));
    allSymbols.page = 7;
    EXPECT_EQ(FormatFMPInsiderUrl(allSymbols, 23),
              CString(L"api/v4/insider-trading?transactionType=P-Purchase,S-Sale&page=7&apikey=%s"));
    EXPECT_TRUE(FormatFMPInsiderUrl(allSymbols, 22).IsEmpty());
    // A symbol cannot add query fields or format directives of its own.
    oneSymbol.symbol = L"A%s&x=1";
    EXPECT_EQ(
        FormatFMPInsiderUrl(oneSymbol, 24),
        CString(L"api/v4/"
                L"insider-trading?transactionType=P-Purchase,S-Sale&symbol=A%25s%26x%3D1&&page=3&apikey=%s"));
}

TEST(FmpRequestCatalog, ThreadCountByPlanAndEnabledKinds) {
    struct Case {
        long level;
        int enabled;
        int threads;
    } cases[] = {{2, 0, 10},  {2, 1, 10},  {2, 4, 9},   {2, 9, 7}, {2, 19, 5}, {2, 20, 4}, {3, 4, 14},
                 {3, 15, 12}, {3, 25, 11}, {3, 26, 10}, {0, 9, 2}, {0, 10, 1}, {1, 9, 2},  {1, 36, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(CFMPRequestCatalog::ThreadsForPlan(c.level, c.enabled), c.threads)
            << c.level << " " << c.enabled;

    auto options = std::make_unique<CGlobalOptions>();
    options->Initialize();
    SetGlobalOptions(options.get());
    // Some per-symbol kinds are on by default: start from none.
    for (int id : {320, 459, 321, 349, 350, 351, 352, 353, 354, 356, 357, 358, 359, 360,
                   361, 362, 363, 364, 365, 366, 367, 368, 369, 370, 371, 372, 373, 355})
        options->SetLongOption(id, 0);
    CFMPRequestCatalog catalog;
    EXPECT_EQ(catalog.GetThreadCount(false), 1);
    EXPECT_EQ(CFMPRequestCatalog::CountEnabledFMPKinds(), 0);
    ASSERT_TRUE(options->SetLongOption(355, 1));
    ASSERT_TRUE(options->SetLongOption(348, 2));
    EXPECT_EQ(CFMPRequestCatalog::CountEnabledFMPKinds(), 9);
    EXPECT_EQ(catalog.GetThreadCount(true), 7);
    ASSERT_TRUE(options->SetLongOption(362, 1));
    EXPECT_EQ(CFMPRequestCatalog::CountEnabledFMPKinds(), 10);
    EXPECT_EQ(catalog.GetThreadCount(false), 7);
    EXPECT_EQ(catalog.GetThreadCount(true), 5);
    SetGlobalOptions(nullptr);
}

// The FMP source's historicals, as they are built, take the count of the user's plan, and their
// passes then follow it: the historic core asks the traits FMP registers.
TEST(FmpRequestCatalog, TheHistoricSourceTakesThePlansCountWhenItIsBuilt) {
    auto options = std::make_unique<CGlobalOptions>();
    options->Initialize();
    SetGlobalOptions(options.get());
    RegisterFMPHistoricTraits();
    const CHistoricSourceTraits traits = *HistoricSourceTraitsOf(1037);
    ASSERT_TRUE(traits.planInFlightLimit && traits.inFlightLimit);
    const struct {
        std::int32_t plan;
        int threads;  // with the two kinds on by default, dividends and splits
    } cases[] = {{3, 14}, {2, 9}, {1, 2}};
    for (const auto& c : cases) {
        ASSERT_TRUE(options->SetLongOption(348, c.plan));
        EXPECT_EQ(traits.planInFlightLimit(), c.threads) << c.plan;
        EXPECT_EQ(traits.inFlightLimit(), c.threads) << c.plan;
    }
    RegisterHistoricSourceTraits(1037, {});
    SetGlobalOptions(nullptr);
}

}  // namespace
