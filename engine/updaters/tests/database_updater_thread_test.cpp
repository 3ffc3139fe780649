// The updater frame's queue and idle notice, run on the test's thread: each queued symbol is
// processed, announced and handed to the historical side, and "Up To Date" (WM_USER+4 with 1)
// waits until the historical side has no work of the source left, then asks it to add and
// announce its pending symbols.

#include <gtest/gtest.h>

#include <vector>

#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "engine/updaters/database_updater_thread.h"
#include "engine/updaters/tests/recording_historic_worker.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

constexpr std::int32_t kEodhd = 1031;

// The frame with nothing of a provider's own: the database opens at once and a symbol's work is
// only recorded.
class RecordingUpdater : public CDatabaseUpdaterThread {
  public:
    RecordingUpdater() : CDatabaseUpdaterThread("Test Updater", kEodhd) {}
    std::vector<CString> processed;

  protected:
    void OpenDatabase() override { opened_ = true; }
    bool IsDatabaseOpened() const override { return opened_; }
    bool HasMasterTable() const override { return opened_; }
    void RunJobs() override {}
    void ProcessSymbol(const CString& symbol, std::size_t) override { processed.push_back(symbol); }
    void PostSymbolRefresh() override {}
    void CloseDatabase() override {}

  private:
    bool opened_ = false;
};

using jov::updaters::test::RecordingHistoric;

class UpdaterIdleNoticeTest : public ::testing::Test {
  protected:
    UpdaterIdleNoticeTest() {
        options_.Initialize();
        SetGlobalOptions(&options_);
        options_.SetGlobalDoc(&doc_);
        doc_.m_pHistoric = &historic_;
        window_.Create(L"notification window");
        updater_.SetNotifyWindow(window_);
        updater_.RunPass();  // opens the database
    }
    ~UpdaterIdleNoticeTest() override {
        doc_.m_pHistoric = nullptr;
        options_.SetGlobalDoc(nullptr);
        SetGlobalOptions(nullptr);
    }

    // The lParams of the tray notices (WM_USER+4) posted since the last call.
    std::vector<LPARAM> TrayNotices() {
        std::vector<LPARAM> notices;
        MSG msg;
        while (PeekMessage(&msg, window_, 0, 0, PM_REMOVE))
            if (msg.message == CDatabaseUpdaterThread::kMsgProgress) notices.push_back(msg.lParam);
        return notices;
    }

    CGlobalOptions options_;
    CGlobalDoc doc_;
    RecordingHistoric historic_;
    CWnd window_;
    RecordingUpdater updater_;
};

TEST_F(UpdaterIdleNoticeTest, UpToDateWaitsUntilTheHistoricalSideHasNoWorkOfTheSource) {
    TrayNotices();
    // The symbol handed over is still to be worked by the historical side.
    historic_.pendingWork[kEodhd] = 1;
    updater_.QueueSymbol(L"AAPL.US");
    updater_.RunPass();
    EXPECT_EQ(updater_.processed, std::vector<CString>{L"AAPL.US"});
    EXPECT_EQ(historic_.queued[kEodhd], std::vector<CString>{L"AAPL.US"});
    EXPECT_EQ(TrayNotices(), std::vector<LPARAM>{0}) << "busy, and not up to date while history is queued";
    updater_.RunPass();
    EXPECT_TRUE(TrayNotices().empty());
    EXPECT_TRUE(historic_.pendingRefreshed.empty());

    // Once the historical side is done, the next pass gives the notice, once.
    historic_.pendingWork[kEodhd] = 0;
    updater_.RunPass();
    EXPECT_EQ(TrayNotices(), std::vector<LPARAM>{1});
    EXPECT_EQ(historic_.pendingRefreshed, std::vector<int>{kEodhd});
    updater_.RunPass();
    EXPECT_TRUE(TrayNotices().empty());
    EXPECT_EQ(historic_.pendingRefreshed.size(), 1u);
}

}  // namespace
