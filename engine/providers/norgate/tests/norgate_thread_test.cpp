// The Norgate updater's passes against the fake bridge: the first pass opens h2_norgate with its
// eighteen tables, connects and publishes the master table; the second loads.

#include <gtest/gtest.h>

#include "engine/database/kit/kit_database.h"
#include "engine/providers/norgate/norgate_bridge_records.h"
#include "engine/providers/norgate/table_norgate_master.h"
#include "engine/providers/norgate/threads/norgate_thread.h"
#include "engine/settings/global_options.h"
#include "tests/support/norgate/fake_norgate_data.h"
#include "tests/support/norgate/fake_norgate_options.h"
#include "tests/support/test_home.h"

namespace {

class NorgateThreadTest : public ::testing::Test {
  protected:
    NorgateThreadTest() {
        options_.Initialize();
        const std::string home = jov::test::TestHome().string() + "/";
        options_.SetStringOption(22, CString(std::wstring(home.begin(), home.end()).c_str()));
        SetGlobalOptions(&options_);
        options_.UseFakeBridge();
    }
    ~NorgateThreadTest() override { SetGlobalOptions(nullptr); }

    CFakeNorgateOptions options_;
};

}  // namespace

TEST_F(NorgateThreadTest, FirstPassPublishesTheMasterAndTheTypeListsSecondPassLoads) {
    CFakeNorgateData data;
    data.Initialised().Database(2, 45001.0).Database(3, 45000.0);
    data.Line("indexlist", {{"symbol", "$SPX"}, {"id", "900"}, {"kind", "2"}, {"current", "1"}});
    data.Line("member", {{"id", "101"}, {"symbol", "MSFT"}});
    data.Asset(3, 900, "$SPX", "S&P 500");
    data.Asset(2, 101, "MSFT", "Microsoft Corp");
    data.Write();

    CNorgateThread thread;
    thread.RunPass();
    CVDBTableNorgateMaster* master = thread.Master();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(options_.GetNorgateMaster(), master);
    ASSERT_NE(options_.GetNorgateTypeLists(), nullptr);
    EXPECT_EQ(options_.GetNorgateTypeLists()->indexListCount, 1);
    EXPECT_FALSE(thread.IsNorgateTableOpen(1015));
    // A new database holds the whole table set of its kind.
    auto tables = master->GetOwner()->Kit()->Select(
        "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    EXPECT_EQ(tables.Value(0, 0).AsInt64(), 18);

    thread.RunPass();
    EXPECT_TRUE(thread.IsNorgateTableOpen(1015));
    EXPECT_TRUE(thread.IsNorgateTableOpen(1019));
    EXPECT_FALSE(thread.IsNorgateTableOpen(1016));

    CNorgateRequestState state;
    *state.symbol = L"~MSFT";
    state.sourceId = 1015;
    CNorgateThreadedRequest request;
    request.state = &state;
    EXPECT_EQ(thread.PrepareThreadedRequest(request), 1);
    EXPECT_EQ(request.assetId, 101);
    EXPECT_EQ(request.adjustment, 1);
    EXPECT_EQ(request.kind, 2);
}
