// The account command (hot key Z): every broker's holder begins an account refresh, E*Trade
// first, then IB, Schwab and Tradier.

#include "engine/app/broker_accounts.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/brokers/portfolio_handler.h"
#include "engine/brokers/source_info_base.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"

namespace {

TEST(BrokerAccountsTest, TheAccountCommandAsksTheBrokersInItsOrder) {
    std::vector<std::int32_t> asked;
    BeginAccountRequests([&](std::int32_t sourceId) -> CSourceInfoBase* {
        asked.push_back(sourceId);
        return nullptr;
    });
    EXPECT_EQ(asked, (std::vector<std::int32_t>{3, 8, 14, 13}));
}

TEST(BrokerAccountsTest, HotKeyZBeginsTheRefreshOfEveryBrokerWithAccountsOn) {
    CWinApp app(L"JOVEng1");
    app.SetRegistryKey(L"Vantrell JOV");
    CGlobalOptions options;
    options.Initialize();
    SetGlobalOptions(&options);
    auto* frame = new CHiddenFrame(nullptr);
    ASSERT_TRUE(frame->LoadFrame());
    InstallBrokerAccounts(frame);
    const std::int32_t brokers[] = {3, 8, 14, 13};
    for (std::int32_t sourceId : brokers) {
        ASSERT_NE(FindAccountHolder(sourceId), nullptr) << sourceId;
        options.SetLongOption(CSourceInfoBase::AccountOptionOf(sourceId), sourceId == 14 ? 0 : 1);
        GetStatusLog(CSourceInfoBase::StatusLogOf(sourceId))->Clear();
    }
    frame->SendMessage(WM_JOV_TRAY_NOTIFY, 1930, 517);
    for (std::int32_t sourceId : brokers) {
        SCOPED_TRACE(sourceId);
        const bool on = sourceId != 14;
        EXPECT_EQ(FindAccountHolder(sourceId)->busy.load(), on) << "Schwab's accounts are off";
        CString log;
        GetStatusLog(CSourceInfoBase::StatusLogOf(sourceId))->GetText(log);
        EXPECT_EQ(log.Find(L"Initialize Account Request") >= 0, on) << log.ToUtf8();
    }
    frame->SendMessage(WM_CLOSE);
    SetGlobalOptions(nullptr);
}

}  // namespace
