#include "engine/providers/eodhd/eodhd_request_catalog.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include "engine/settings/global_options.h"

#include "tests/support/cstring_print.h"
#include "tests/support/test_home.h"

namespace {

TEST(EODHDRequestCatalogTest, FindExchangeMatchesWholeCodesExactly) {
    CEODHDRequestCatalog catalog;
    for (const wchar_t* code : {L"US", L".US"}) {
        ASSERT_NE(catalog.FindExchange(code), nullptr) << CString(code).ToUtf8();
        EXPECT_EQ(catalog.FindExchange(code)->m_strName, CString(L"USA Stocks"));
    }
    for (const wchar_t* code : {L"us", L"USA", L"..US", L".", L""})
        EXPECT_EQ(catalog.FindExchange(code), nullptr) << CString(code).ToUtf8();
    CEODHDDataExchange* fund = catalog.FindExchange(L"EUFUND");
    CEODHDDataExchange* bond = catalog.FindExchange(L"EUBOND");
    ASSERT_TRUE(fund && bond);
    EXPECT_NE(fund, bond);
    EXPECT_EQ(fund->m_nId, 10064u);
    EXPECT_EQ(bond->m_nId, 10078u);
    EXPECT_EQ(catalog.FindExchange(L"F")->m_strName, CString(L"Frankfurt Exchange"));
    EXPECT_EQ(catalog.FindExchange(L"V")->m_strName, CString(L"TSX Venture Exchange"));
    EXPECT_EQ(catalog.FindExchange(L"US")->m_strKey, CString(L"EXCH_US"));
    EXPECT_EQ(catalog.FindExchange(L"US")->m_strFilePattern, CString(L"EODHD__Exchange_US.json"));
    EXPECT_EQ(catalog.FindExchange(L"US")->m_strName, catalog.GetExchangeName(10001));
}

TEST(EODHDRequestCatalogTest, ExchangeListWalksTheIdsWithoutTheGap) {
    CEODHDRequestCatalog catalog;
    EXPECT_EQ(catalog.GetExchangeName(10001), CString(L"USA Stocks"));
    EXPECT_TRUE(catalog.GetExchangeName(10070).IsEmpty());
    EXPECT_TRUE(catalog.GetExchangeName(10095).IsEmpty());
    const auto& list = catalog.GetExchangeList();
    ASSERT_EQ(list.size(), 93u);
    std::uint32_t expected = 10001;
    for (const CEODHDDataExchange* exchange : list) {
        EXPECT_EQ(exchange->m_nId, expected) << exchange->m_strCode.ToUtf8();
        expected += expected == 10069 ? 2 : 1;
    }
    EXPECT_EQ(list.back()->m_strCode, CString(L"XNAI"));
    EXPECT_EQ(catalog.Fundamentals.FileName(L"AAPL.US"), CString(L"EODHD_Fundamentals_AAPL.US.json"));
    EXPECT_EQ(catalog.Earnings.m_strKey, CString(L"B_EARN"));
    EXPECT_EQ(catalog.DividendsBulk.m_strFilePattern, CString(L"EODHD_DividendscBulk%s.json"));
}

TEST(EODHDRequestCatalogTest, OnlyASettingOfExactlyOneEnablesAnExchange) {
    auto options = std::make_unique<CGlobalOptions>();
    options->Initialize();
    SetGlobalOptions(options.get());
    options->SetLongOption(10008, 1);
    options->SetLongOption(10002, 2);
    {
        CEODHDRequestCatalog catalog;
        EXPECT_EQ(catalog.FindExchange(L"US")->m_nEnabled, 1);
        EXPECT_EQ(catalog.FindExchange(L"XETRA")->m_nEnabled, 1);
        EXPECT_EQ(catalog.FindExchange(L"LSE")->m_nEnabled, 0);
        EXPECT_EQ(catalog.FindExchange(L"V")->m_nEnabled, 0);
    }
    SetGlobalOptions(nullptr);
}

TEST(EODHDRequestCatalogTest, SymbolHelpersAndTheAccountAnswer) {
    EXPECT_EQ(GetSymbolExchangeCode(L"AAPL.US"), CString(L"US"));
    EXPECT_EQ(GetSymbolExchangeCode(L"BRK.B.US"), CString(L"US"));
    EXPECT_TRUE(GetSymbolExchangeCode(L".US").IsEmpty());
    EXPECT_TRUE(GetSymbolExchangeCode(L"AAPL").IsEmpty());

    rapidjson::Document answer;
    answer.Parse(
        R"({"name": "A", "apiRequests": 1234, "dailyRateLimit": "100000", "availableDataFeeds": [1]})");
    CEODHDRequestCatalog catalog;
    EXPECT_EQ(catalog.GetAccount(), nullptr);
    catalog.SetAccount(std::make_unique<CEODHDData_UserInfo>(std::make_unique<CJsonItem>(&answer)));
    auto account = catalog.GetAccount();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->At(CEODHDData_UserInfo::kApiRequests).integer, 1234);
    EXPECT_EQ(account->At(CEODHDData_UserInfo::kDailyRateLimit).integer, 100000);
}

}  // namespace

namespace {

TEST(EODHDRequestCatalogTest, DataFileAgeUnderTheEODHDFolder) {
    auto options = std::make_unique<CGlobalOptions>();
    options->Initialize();
    SetGlobalOptions(options.get());
    const std::filesystem::path folder = jov::test::TestHome() / "eodhd_data";
    ASSERT_TRUE(options->SetStringOption(289, CString(folder.string().c_str())));
    int age = 7;
    EXPECT_FALSE(OpenEODHDDataFile(L"EODHDExchanges.json", L"Exchanges", L"", age));
    EXPECT_EQ(age, -1);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Exchanges"));  // made by the call
    std::ofstream(folder / "Exchanges" / "EODHDExchanges.json") << "[]";
    EXPECT_TRUE(OpenEODHDDataFile(L"EODHDExchanges.json", L"Exchanges", L"", age));
    EXPECT_EQ(age, 0);
    EXPECT_FALSE(OpenEODHDDataFile(L"EODHD__Exchange_US.json", L"Symbols", L"US", age));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Symbols" / "US"));
    SetGlobalOptions(nullptr);
}

}  // namespace
