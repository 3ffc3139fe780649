// The ETRADE historical connection against a fake E*Trade: a retrieval files the symbol's
// option expiry dates in the E*Trade holder and leaves no bar set.

#include <gtest/gtest.h>

#include <memory>

#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/net/tests/net_test_env.h"
#include "engine/providers/etrade/etrade_info.h"
#include "engine/providers/etrade/tests/fake_etrade_server.h"
#include "engine/providers/etrade/threads/data_connection_etrade.h"
#include "engine/providers/etrade/threads/etrade_sources.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/window.h"

namespace {

class ETradeConnectionTest : public ::testing::Test {
  protected:
    ETradeConnectionTest() {
        RegisterETradeSources();
        jov::net::test::UseTestNetSettings();
        options.Initialize();
        SetGlobalOptions(&options);
        jov::test::UseFakeETrade(options, fake);
        options.SetStringOption(433, L"A1/x");
        options.SetStringOption(435, L"AS1");
        InstallBrokerHolders();
        EXPECT_TRUE(window.Create(L"notify"));
        thread.SetUp(1, L"Test Pool", window);
    }
    ~ETradeConnectionTest() override { SetGlobalOptions(nullptr); }

    jov::historic::test::FakeHistoricSettings historicSettings;
    jov::test::FakeETradeServer fake;
    CGlobalOptions options;
    CWnd window;
    CMsgThreadBase thread;
};

TEST_F(ETradeConnectionTest, RetrievalFilesTheOptionDatesAndMakesNoBars) {
    fake.SetBody(
        "/v1/market/optionexpiredate.json", 200,
        R"({"OptionExpireDateResponse":{"ExpirationDate":[{"year":2024,"month":6,"day":21,"expiryType":"MONTHLY"}]}})");
    const HistoricSymbolState state{L'D', L"IBM", 1027};
    thread.StartRetrieval(1027, &state);
    std::unique_ptr<CDataConnection> connection = CreateHistoricConnection(1027, &thread);
    ASSERT_NE(dynamic_cast<CDataConnectionETrade*>(connection.get()), nullptr);
    EXPECT_TRUE(connection->RetrieveHistory());
    EXPECT_FALSE(thread.GetRetrieval()->barSet);
    ASSERT_EQ(fake.Requests("/v1/market/optionexpiredate.json"), 1);
    EXPECT_EQ(fake.server.Requests().back().target, "/v1/market/optionexpiredate.json?symbol=IBM");
    EXPECT_EQ(fake.BadSignatures(), 0);
    CETradeInfo* holder = GetETradeHolder();
    std::lock_guard guard(holder->OptionRoots().Lock());
    const COptionInfoByRoot* chain = holder->OptionRoots().FindOrAdd(L"IBM", false);
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->CountDates(), 1);
    EXPECT_EQ(chain->DateAt(0)->expirationType, CString(L"MONTHLY"));
}

}  // namespace
