// The PremiumData connection over a MetaStock tree in the test's data folder: a known symbol's
// bars, a symbol the tree does not hold, one whose data file is missing, and no index at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/historic/metastock/metastock_instance.h"
#include "engine/historic/metastock/metastock_reader.h"
#include "engine/historic/metastock/tests/metastock_test_files.h"
#include "engine/historic/thread/data_connection.h"
#include "engine/historic/thread/data_connection_premiumdata.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/folders.h"

namespace {

using namespace jov::metastock::test;

class PremiumDataConnectionTest : public ::testing::Test {
  protected:
    PremiumDataConnectionTest() {
        options.Initialize();
        SetGlobalOptions(&options);
        const std::filesystem::path root = jov::DataFolder() / "trading data";
        WriteMaster(root / "US" / "MASTER", {{1, "ABC", "ABC"}, {2, "NOFILE", "no data file"}});
        WriteDataFile(root / "US" / "F1.dat",
                      {{1240102, 10, 12, 9, 11, 1000, 0}, {1240103, 11, 13, 10, 12, 900, 0}});
    }
    ~PremiumDataConnectionTest() override { SetGlobalOptions(nullptr); }

    bool Retrieve(const wchar_t* symbol, std::int32_t sourceId = 1009) {
        const HistoricSymbolState state(L'D', symbol, sourceId);
        thread.StartRetrieval(sourceId, &state);
        std::unique_ptr<CDataConnection> connection = CreateHistoricConnection(sourceId, &thread);
        EXPECT_NE(dynamic_cast<CDataConnectionPremiumData1*>(connection.get()), nullptr);
        return connection && connection->RetrieveHistory();
    }
    CHistoricRetrievalInfo& Retrieval() { return *thread.GetRetrieval(); }

    jov::historic::test::FakeHistoricSettings settings;
    CGlobalOptions options;
    CMsgThreadBase thread;  // never started: the retrieval runs on the test's thread
};

TEST_F(PremiumDataConnectionTest, TheDefaultFolderIsTradingDataInTheDataFolder) {
    EXPECT_EQ(MetaStockFolder(), CString((jov::DataFolder() / "trading data").wstring()) + L"/");
    options.SetStringOption(jov::options::ids::kMetaStockFolder, L"/somewhere/else");
    EXPECT_EQ(MetaStockFolder(), CString(L"/somewhere/else/"));
}

TEST_F(PremiumDataConnectionTest, AKnownSymbolGetsItsBarsAndOthersAreInvalid) {
    EXPECT_FALSE(Retrieve(L"ABC")) << "without an index the connection answers false";
    EXPECT_EQ(Retrieval().barSet, nullptr);

    const std::shared_ptr<CMetaStockReader> reader = SetUpMetaStockReader();
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(SetUpMetaStockReader(), reader) << "later sources reuse the index";

    EXPECT_TRUE(Retrieve(L"ABC"));
    ASSERT_NE(Retrieval().barSet, nullptr);
    ASSERT_EQ(Retrieval().barSet->BarCount(), 2);
    EXPECT_DOUBLE_EQ(Retrieval().barSet->Bars().back()->close, 12);
    EXPECT_FALSE(Retrieval().barSet->InvalidSymbol);
    EXPECT_EQ(Retrieval().barSet->sourceId, 1009);

    for (const auto& [symbol, source] :
         {std::pair{L"NOFILE", 1009}, std::pair{L"ZZZ", 1009}, std::pair{L"ABC", 1010}}) {
        EXPECT_TRUE(Retrieve(symbol, source)) << symbol;
        ASSERT_NE(Retrieval().barSet, nullptr);
        EXPECT_TRUE(Retrieval().barSet->InvalidSymbol) << symbol;
        EXPECT_EQ(Retrieval().barSet->BarCount(), 0);
        EXPECT_EQ(Retrieval().barSet->sourceId, source);
        EXPECT_EQ(Retrieval().requestState.retrievalStatus, 2);
    }
}

}  // namespace
