/*
 * Feeds status codes to CTrayIcon2 and checks the icon, tip and refresh count it then reports.
 * Each test starts from newly initialised options, which become the global ones before the icon is
 * initialised. The icon and options are checked together because status codes also change option
 * 43.
 */
#include "engine/gui/tray_icon.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/settings/global_options.h"
#include "tests/support/cstring_print.h"

namespace {

class TrayIconTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options_ = std::make_unique<CGlobalOptions>();
        options_->Initialize();
        SetGlobalOptions(options_.get());
        icon_.Initialise(nullptr);
    }
    // Runs before the fixture's members are destroyed, so the global pointer never outlives the
    // options it points to.
    void TearDown() override { SetGlobalOptions(nullptr); }

    std::unique_ptr<CGlobalOptions> options_;
    CTrayIcon2 icon_;
};

TEST_F(TrayIconTest, StartsGreenInitialisingUntilAStateIsSet) {
    EXPECT_TRUE(icon_.IsShown());
    EXPECT_EQ(icon_.GetIcon(), CTrayIcon2::kIconRunning);
    EXPECT_EQ(icon_.GetTip(), CString(L"JOV Initializing"));
    icon_.SetStatus(0, 0);  // historical data behind: no state yet, so the tip stays
    EXPECT_EQ(icon_.GetTip(), CString(L"JOV Initializing"));
    EXPECT_EQ(icon_.GetIcon(), CTrayIcon2::kIconRunning);
}

TEST_F(TrayIconTest, ConnectionStatesChooseIconAndTip) {
    icon_.SetStatus(0, 2);
    EXPECT_EQ(icon_.GetIcon(), CTrayIcon2::kIconRunningBehind);
    EXPECT_EQ(icon_.GetTip(),
              CString(L"jov2 26.1.1 (64) Running\nLast Connect: OK\nHistoric: Not Up To Date"));
    EXPECT_EQ(options_->GetLongOption(43), 0);
    icon_.SetStatus(0, 1);
    EXPECT_EQ(icon_.GetIcon(), CTrayIcon2::kIconRunning);
    EXPECT_EQ(icon_.GetTip(), CString(L"jov2 26.1.1 (64) Running\nLast Connect: OK\nHistoric: Up To Date"));
    icon_.SetStatus(0, 3);
    EXPECT_EQ(icon_.GetIcon(), CTrayIcon2::kIconFailed);
    EXPECT_EQ(options_->GetLongOption(43), 1);
    // Code 7 comes straight after the failure of code 3 and leaves a tip of one line, without the
    // connect and history lines.
    icon_.SetStatus(0, 7);
    EXPECT_EQ(icon_.GetTip(), CString(L"jov2 26.1.1 (64) Running"));
    icon_.SetStatus(0, 5);
    EXPECT_EQ(icon_.GetIcon(), CTrayIcon2::kIconPaused);
    EXPECT_EQ(icon_.GetTip(), CString(L"JOV2 Data Retrieval Paused"));
}

TEST_F(TrayIconTest, RepeatsAndUnknownCodesDoNotRefresh) {
    icon_.SetStatus(0, 1);
    // Counted after the first code 1, so the repeated 1 and the unknown 9 must add nothing and the
    // 6 exactly one.
    const int refreshes = icon_.GetRefreshCount();
    icon_.SetStatus(0, 1);
    icon_.SetStatus(0, 9);
    EXPECT_EQ(icon_.GetRefreshCount(), refreshes);
    icon_.SetStatus(0, 6);
    EXPECT_EQ(icon_.GetRefreshCount(), refreshes + 1);
}

TEST_F(TrayIconTest, ConnectedWhilePausedStaysRedButClearsTheFailure) {
    options_->SetLongOption(42, 1);
    icon_.SetStatus(0, 5);
    // Set by hand, so that the 0 read at the end can only come from the later SetStatus(0, 2).
    options_->SetLongOption(43, 1);
    icon_.SetStatus(0, 2);
    EXPECT_EQ(icon_.GetIcon(), CTrayIcon2::kIconPaused);
    EXPECT_EQ(icon_.GetTip(), CString(L"JOV2 Data Retrieval Paused"));
    EXPECT_EQ(options_->GetLongOption(43), 0);
}

}  // namespace
