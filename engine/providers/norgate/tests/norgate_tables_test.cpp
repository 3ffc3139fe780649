// The Norgate master and symbol tables against the fake bridge: first load, restart, reloads on
// Norgate's notice, the row update rules and the known index lists.

#include <gtest/gtest.h>

#include "engine/providers/norgate/norgate_bridge.h"
#include "engine/providers/norgate/rec_norgate.h"
#include "engine/providers/norgate/tests/norgate_test_support.h"

using norgate_test::NorgateFixture;

namespace {

constexpr UINT kMsgSourceChanged = 0x0400 + 21;
constexpr UINT kMsgNorgateLoaded = 0x0400 + 25;

int AssetInfoCalls() {
    using Count = int();
    auto count = reinterpret_cast<Count*>(
        GetProcAddress(norgate_bridge::Loader()->GetHandle(), "fake_norgate_asset_info_calls"));
    return count ? count() : -1;
}

// US stocks (3) and US indices ($SPX); MSFT is a dated member of $SPX.
CFakeNorgateData UsData(double usTime) {
    CFakeNorgateData data;
    data.Initialised().Database(2, usTime).Database(3, 45000.0);
    data.Line("assettype", {{"id", "1"}, {"name", "Equity"}});
    data.Asset(3, 900, "$SPX", "S&P 500");
    data.Asset(2, 101, "MSFT", "Microsoft Corp",
               {{"type", "1"}, {"exchange", "NASDAQ"}, {"gics", "45103010"}});
    data.Asset(2, 102, "AAPL", "Apple Inc", {{"type", "1"}});
    data.Asset(2, 103, "ZZZ", "Unknown Type Inc", {{"type", "77"}});
    data.Line("membership", {{"asset", "101"}, {"index", "900"}, {"start", "40000"}, {"end", "99999"}});
    return data;
}

class NorgateTablesTest : public NorgateFixture {};

}  // namespace

TEST_F(NorgateTablesTest, FirstStartLoadsIndexesBeforeStocksAndRecordsEveryDatabase) {
    UsData(45001.0).Write();
    TakeTypeLists();
    CVDBTableNorgateMaster& master = Start();
    EXPECT_NE(Log(9999).find(L"Norgate Data Found - /opt/norgate"), std::wstring::npos) << Log(9999);
    EXPECT_NE(Log(9999).find(L"Norgate Interface Connected - Fake Norgate 1.0"), std::wstring::npos);
    EXPECT_FALSE(master.HasTableForSource(1015));  // not before the load pass visited it

    master.RunLoadPass();
    EXPECT_TRUE(master.IsDone());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM US"), 3);
    EXPECT_EQ(database_.Kit()->ColumnNames("US").size(), 27u);
    EXPECT_NE(Log(1015).find(L"Norgate Symbols Loaded (Total: 3, Added: 3, Changed: 0 \r\n"),
              std::wstring::npos)
        << Log(1015);
    EXPECT_NE(Log(1015).find(L"U.S. Completed"), std::wstring::npos);
    // The membership row needs the index symbol that the index database's load named first.
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM USConstituents WHERE IndexSymbol = '$SPX' AND AssetSymbol = 'MSFT'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NorgateMaster"), 2);
    EXPECT_EQ(Count("SELECT fld_Long_SymbolCount FROM NorgateMaster WHERE fld_Long_DB = 2"), 3);
    EXPECT_TRUE(Noticed(kMsgSourceChanged, 1015, 999));
    EXPECT_TRUE(master.HasTableForSource(1015));
    EXPECT_TRUE(master.HasTableForSource(1019));  // served by the US stock table
    EXPECT_FALSE(master.HasTableForSource(1016));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM US WHERE fld_String_Symbol = 'MSFT' AND fld_String_AssetTypeID = "
                    "'Equity' AND fld_String_Exchange = 'NASDAQ' AND fld_Double_GICS = 45103010"),
              1);
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM US WHERE fld_String_Symbol = 'ZZZ' AND fld_String_AssetTypeID = ''"), 1);
}

TEST_F(NorgateTablesTest, LoadPostsTheSourceNoticeAndTheLoadedNotice) {
    UsData(45001.0).Write();
    Start().RunLoadPass();
    MSG msg;
    bool loaded = false, changed = false;
    for (int i = 0; i < 1000 && PeekMessage(&msg, window_.GetSafeHwnd(), 0, 0, PM_REMOVE); ++i) {
        loaded = loaded || (msg.message == kMsgNorgateLoaded && msg.wParam == 0 && msg.lParam == 0);
        changed = changed || (msg.message == kMsgSourceChanged && msg.wParam == 1019 && msg.lParam == 999);
    }
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(changed);
}

TEST_F(NorgateTablesTest, RestartWithUnchangedDataLoadsNothingUntilNorgateReportsNewData) {
    UsData(45001.0).Write();
    Start().RunLoadPass();
    const int afterFirst = AssetInfoCalls();
    EXPECT_EQ(afterFirst, 4);

    CVDBTableNorgateMaster& restarted = Start();  // the next engine start on the same database
    EXPECT_NE(Log(1015).find(L"Norgate Symbols Loaded (Total: 3)\r\n"), std::wstring::npos) << Log(1015);
    restarted.RunLoadPass();
    EXPECT_EQ(AssetInfoCalls(), afterFirst);
    EXPECT_TRUE(restarted.HasTableForSource(1015));

    // Passes while done cost nothing; Norgate's notice makes the next pass ask again.
    UsData(45002.0).Write();
    restarted.RunLoadPass();
    EXPECT_EQ(AssetInfoCalls(), afterFirst);
    restarted.RequestForcedReload();
    EXPECT_TRUE(restarted.IsForceCheck());
    restarted.RunLoadPass();
    EXPECT_EQ(AssetInfoCalls(), afterFirst + 3);  // only the US database has a later time
    EXPECT_FALSE(restarted.IsForceCheck());
    EXPECT_NE(Log(1015).find(L"(Total: 3, Added: 0, Changed: 3 "), std::wstring::npos);

    // A bridge that reports no time reloads on every check.
    UsData(0.0).Write();
    restarted.RequestForcedReload();
    restarted.RunLoadPass();
    restarted.RequestForcedReload();
    restarted.RunLoadPass();
    EXPECT_EQ(AssetInfoCalls(), afterFirst + 9);
}

TEST_F(NorgateTablesTest, NoticeArrivingDuringALoadIsKeptForTheNextPass) {
    using Hook = void(void (*)(void*), void*);
    auto onAssetInfo = reinterpret_cast<Hook*>(
        GetProcAddress(norgate_bridge::Loader()->GetHandle(), "fake_norgate_on_asset_info"));
    ASSERT_NE(onAssetInfo, nullptr);
    UsData(45001.0).Write();
    CVDBTableNorgateMaster& master = Start();
    master.RunLoadPass();
    const int afterFirst = AssetInfoCalls();

    // Norgate announces new data, and again while the reload it caused is reading the bridge.
    struct Announcer {
        CVDBTableNorgateMaster* master;
        int left;
    } announcer{&master, 1};
    onAssetInfo(
        [](void* context) {
            auto* a = static_cast<Announcer*>(context);
            if (a->left <= 0) return;
            --a->left;
            a->master->RequestForcedReload();
        },
        &announcer);
    UsData(45002.0).Write();
    master.RequestForcedReload();
    master.RunLoadPass();
    EXPECT_EQ(AssetInfoCalls(), afterFirst + 3);
    EXPECT_FALSE(master.IsDone());
    EXPECT_TRUE(master.IsForceCheck());

    // The kept notice makes the next pass ask the bridge again and load what changed since.
    UsData(45003.0).Write();
    master.RunLoadPass();
    onAssetInfo(nullptr, nullptr);
    EXPECT_EQ(AssetInfoCalls(), afterFirst + 6);
    EXPECT_TRUE(master.IsDone());
    EXPECT_FALSE(master.IsForceCheck());
    double updateTime = 0;
    std::int32_t count = 0;
    ASSERT_TRUE(master.ReadMasterRow(2, updateTime, count));
    EXPECT_EQ(updateTime, 45003.0);
}

TEST_F(NorgateTablesTest, DoublesAreRewrittenOnlyBeyondTheToleranceOrFromZero) {
    CFakeNorgateData().Initialised().Database(2, 1.0).Write();
    Start();
    CVDBTableNorgate* table = master_->GetTable(2);
    ASSERT_NE(table, nullptr);
    const struct {
        double stored, incoming;
        bool rewritten;
    } cases[] = {{5.0, 5.0000005, false}, {0.0, 0.0000001, true}, {5.0, 5.00001, true}, {5.0, 5.0, false}};
    int n = 0;
    for (const auto& c : cases) {
        const CString symbol = CString(L"S") + std::to_wstring(++n).c_str();
        CNorgateAssetInfo info;
        *info.symbol = symbol;
        info.dividendRate = c.stored;
        bool found = false;
        EXPECT_TRUE(table->FindOrPrepareRecord(symbol, found)->UpdateFromAssetInfo(info));
        info.dividendRate = c.incoming;
        auto again = table->FindOrPrepareRecord(symbol, found);
        ASSERT_TRUE(found);
        EXPECT_EQ(again->UpdateFromAssetInfo(info), c.rewritten) << c.stored << " -> " << c.incoming;
    }
}

TEST_F(NorgateTablesTest, KnownIndexesTakeTheLastDatedListOfTheirSymbolOnly) {
    CNorgateTypeLists lists;
    lists.indexListCount = 5;
    lists.indexLists = new CNorgateIndexList[5];
    const struct {
        const wchar_t* symbol;
        std::int32_t kind;
        std::uint8_t current;
    } rows[] = {{L"$SPX", -1, 0}, {L"$SPX", 2, 1}, {L"$NDX", 2, 0}, {L"$NDX", 2, 0}, {L"$ABC", 2, 0}};
    for (int i = 0; i < 5; ++i) {
        *lists.indexLists[i].symbol = rows[i].symbol;
        lists.indexLists[i].memberKind = rows[i].kind;
        lists.indexLists[i].currentList = rows[i].current;
    }
    lists.BindKnownIndexes();
    EXPECT_EQ(lists.FindIndexList(L"$SPX"), nullptr);
    EXPECT_EQ(lists.FindIndexList(L"$NDX"), &lists.indexLists[3]);
    EXPECT_EQ(lists.FindIndexList(L"$ndx"), nullptr);
    EXPECT_EQ(lists.FindIndexList(L"$ABC"), nullptr);
}

TEST_F(NorgateTablesTest, WithoutTheBridgeNothingIsOpenedAndTheLogSaysSo) {
    options_->RemoveBridge();
    CVDBTableNorgateMaster& master = Start();
    master.RunLoadPass();
    EXPECT_NE(Log(9999).find(L"Norgate Data Not Found"), std::wstring::npos) << Log(9999);
    EXPECT_EQ(master.GetTable(2), nullptr);
    EXPECT_FALSE(master.HasTableForSource(1015));
}
