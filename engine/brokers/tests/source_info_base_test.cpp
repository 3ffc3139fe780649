// The holder's refresh cycle: begin, finish, failure keeping the old list, readers that keep a
// replaced list alive, and the option chains under their lock.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/brokers/source_info_base.h"
#include "engine/brokers/tests/broker_test_support.h"

namespace {

// A broker whose refresh result and accounts the test decides.
class ScriptedHolder : public CSourceInfoBase {
  public:
    explicit ScriptedHolder(std::int32_t sourceId) : CSourceInfoBase(sourceId) {}
    // Counts the call before deciding, so refused refreshes show in calls too. A failure returns
    // before the pending list is touched; a success adds one account with one MSFT position.
    bool RequestAccountData() override {
        ++calls;
        if (!succeed) return false;
        CAccountInfo* account = GetPendingAccounts().FindOrAddAccount(nextAccount, true);
        account->FindOrAddPosition(L"MSFT", true);
        return true;
    }
    bool succeed = true;
    int calls = 0;
    CString nextAccount = L"A1";
};

using HolderTest = BrokerOptionsTest;

// No option is set here, so the begin has no effect, and a finish without a begun refresh returns
// false before it reaches RequestAccountData.
TEST_F(HolderTest, AccountOptionOffLogsNothingAndNeverRefreshes) {
    ScriptedHolder holder(3);
    holder.BeginAccountRequest();
    EXPECT_FALSE(holder.FinishAccountRefresh());
    EXPECT_EQ(holder.calls, 0);
    EXPECT_TRUE(LogText(3).IsEmpty());
}

TEST_F(HolderTest, CycleBeginsOnceKeepsTheOldListOnFailureAndSwapsOnSuccess) {
    options_.SetLongOption(443, 1);
    ScriptedHolder holder(3);
    std::vector<std::pair<std::int32_t, CString>> snapshots;
    // The function refers to the local vector, so it must be uninstalled before the test ends; the
    // last line does this.
    SetQuoteSnapshotRequest(
        [&](std::int32_t source, const CString& symbol) { snapshots.emplace_back(source, symbol); });

    holder.BeginAccountRequest();
    // A refresh is already under way, so this second begin is ignored and the log line appears
    // once.
    holder.BeginAccountRequest();
    EXPECT_EQ(Occurrences(LogText(3), L"Initialize Account Request"), 1);
    ASSERT_TRUE(holder.FinishAccountRefresh());
    EXPECT_EQ(holder.GetCurrentAccounts()->CountAccounts(), 1);
    // The swap leaves an empty pending list, so the next refresh starts from nothing.
    EXPECT_EQ(holder.GetPendingAccounts().CountAccounts(), 0);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].first, 3);
    EXPECT_EQ(snapshots[0].second, CString(L"MSFT"));
    EXPECT_FALSE(holder.FinishAccountRefresh());  // refreshed: nothing until the next begin

    holder.BeginAccountRequest();
    holder.succeed = false;
    const std::shared_ptr<CAccountList> before = holder.GetCurrentAccounts();
    EXPECT_FALSE(holder.FinishAccountRefresh());
    // A failed refresh stays begun: busy remains set and a later finish tries again without a new
    // begin. The failure is logged for the first attempt only.
    EXPECT_FALSE(holder.FinishAccountRefresh());
    EXPECT_EQ(Occurrences(LogText(3), L"Account Data refresh failed"), 1);
    EXPECT_EQ(holder.GetCurrentAccounts(), before);
    EXPECT_TRUE(holder.busy.load());

    holder.succeed = true;
    holder.nextAccount = L"B2";
    EXPECT_TRUE(holder.FinishAccountRefresh());
    EXPECT_NE(LogText(3).Find(L"Account Data refreshed"), -1);
    // The new list replaces the old one and is not merged with it; otherwise A1 would still stand
    // first.
    EXPECT_EQ(holder.GetCurrentAccounts()->AccountAt(0)->accountId, CString(L"B2"));
    // The reader that held the replaced list still walks it.
    EXPECT_EQ(before->AccountAt(0)->accountId, CString(L"A1"));
    SetQuoteSnapshotRequest(nullptr);
}

TEST_F(HolderTest, BaseHolderNeverLeavesRequestedAndIBSwapsWhatItsCallbacksFilled) {
    options_.SetLongOption(447, 1);
    options_.SetLongOption(429, 1);
    CSourceInfoBase base(14);
    // The base always refuses, so its refresh is begun but never completes, and busy stays set.
    base.BeginAccountRequest();
    EXPECT_FALSE(base.FinishAccountRefresh());
    EXPECT_TRUE(base.busy.load());
    EXPECT_NE(LogText(11).Find(L"Account Data refresh failed"), -1);

    CIBInfo ib;
    ib.BeginAccountRequest();
    // The callbacks have to write between begin and finish: CIBInfo asks for nothing itself, and
    // the finish makes current whatever the pending list holds by then.
    ib.GetPendingAccounts().FindOrAddAccount(L"U123", true)->SetIBAccountValue(L"TotalCashValue", L"500");
    ib.GetPendingAccounts().FindPosition(L"U123", L"IBM", true)->quantity.value = 3;
    ASSERT_TRUE(ib.FinishAccountRefresh());
    EXPECT_EQ(ib.GetCurrentAccounts()->FindOrAddAccount(L"U123", false)->cash, 500);
    EXPECT_EQ(ib.GetCurrentAccounts()->CountPositions(), 1);
    EXPECT_NE(LogText(8).Find(L"Initialize Account Request"), -1);
}

TEST_F(HolderTest, ReadersDuringSwapsStayValid) {
    options_.SetLongOption(443, 1);
    ScriptedHolder holder(3);
    std::atomic<bool> done{false};
    std::atomic<int> walks{0};
    std::thread reader([&] {
        for (int i = 0; i < 2000000 && !done.load(); ++i) {
            // One reference serves the whole walk. Fetching the list anew for each access could
            // mix two lists, with the count from one and the account from another.
            const std::shared_ptr<CAccountList> list = holder.GetCurrentAccounts();
            for (int a = 0; a < list->CountAccounts(); ++a)
                if (list->AccountAt(a)->PositionAt(0)->symbol != L"MSFT") ADD_FAILURE();
            ++walks;
        }
    });
    // The swaps start once the reader walks, so that they overlap.
    for (int wait = 0; wait < 5000 && walks.load() == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < 500; ++i) {
        holder.BeginAccountRequest();
        ASSERT_TRUE(holder.FinishAccountRefresh());
    }
    // Set before the join, so that the reader stops without running through all its rounds.
    done.store(true);
    reader.join();
    EXPECT_GT(walks.load(), 0);
}

TEST(OptionChainTest, DatesSortByDayAndReplaceTheSameDay) {
    // 45000 is 2023-03-15, 45010 2023-03-25, 45020 2023-04-04 (OLE day numbers).
    COptionInfoByRootMap map;
    // The caller holds the map's lock for as long as it uses a chain, not just for the lookup.
    std::lock_guard guard(map.Lock());
    COptionInfoByRoot* chain = map.FindOrAdd(L"IBM", true);
    // The result is the index where the date now stands: 03-15 goes in front of 03-25 and gives 0,
    // 04-04 goes to the end and gives 2.
    EXPECT_EQ(chain->InsertOrReplace(std::make_unique<COptionSymbolDate>(L"2023-03-25")), 0);
    EXPECT_EQ(chain->InsertOrReplace(std::make_unique<COptionSymbolDate>(L"2023-03-15")), 0);
    EXPECT_EQ(chain->InsertOrReplace(std::make_unique<COptionSymbolDate>(L"2023-04-04")), 2);
    ASSERT_EQ(chain->CountDates(), 3);
    EXPECT_EQ(chain->DateAt(0)->expiryDay, 45000);
    EXPECT_EQ(chain->DateAt(1)->expiryDay, 45010);
    EXPECT_EQ(chain->DateAt(2)->expiryDay, 45020);
    auto again = std::make_unique<COptionSymbolDate>(L"2023-03-25");
    again->expirationType = L"MONTHLY";
    // The same day replaces the entry at index 1, so the count stays 3 and the new expiration type
    // is found.
    EXPECT_EQ(chain->InsertOrReplace(std::move(again)), 1);
    EXPECT_EQ(chain->CountDates(), 3);
    EXPECT_EQ(chain->FindDay(45010)->expirationType, CString(L"MONTHLY"));
    // Underlyings are matched with their case, and with false a miss gives null and adds no chain.
    EXPECT_EQ(map.FindOrAdd(L"ibm", false), nullptr);
}

}  // namespace
