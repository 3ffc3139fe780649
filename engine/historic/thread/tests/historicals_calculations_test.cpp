// A source's indicator calculations, run on the test's thread with an owner that never started:
// a backlog is worked step by step within a pass, says what is left after its first step, and
// once it is done tells the clients and the tray.

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "common/client/request_array.h"
#include "engine/core/status_logs.h"
#include "engine/historic/dbmanager/calc_registry.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/historic/thread/historicals.h"
#include "engine/historic/thread/tests/unstarted_owner_fixture.h"
#include "engine/model/bars/tests/daily_bars.h"
#include "platform/win/message_queue.h"
#include "platform/win/messages.h"

namespace {

constexpr std::int32_t kYahoo = 1001;
constexpr std::int32_t kClose = 10000;
constexpr std::int32_t kSma = 40005;
constexpr std::int32_t kMarch1st2024 = 45352;
constexpr UINT kMsgProgress = WM_USER + 4;
constexpr UINT kMsgDataChanged = WM_USER + 21;

class SourceCalculationsTest : public jov::historic::test::UnstartedOwnerTest {
  protected:
    SourceCalculationsTest() : source_(Source(L"Y", kYahoo)) {}
    ~SourceCalculationsTest() override { source_.reset(); }

    // A symbol with ten stored daily bars and a 3-bar SMA asked of it: its calculator waits.
    void AskSmaOfStoredSymbol(const wchar_t* symbol) {
        CHistDBManager& database = source_->GetDatabase();
        Answer(database, symbol, kClose, kMarch1st2024, 0);
        database.ApplyRetrieval(
            jov::historic::test::DailyBars(symbol, kMarch1st2024 - 9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        EXPECT_EQ(Answer(database, symbol, kSma, -1, 3), 207) << "the calculator waits for its pass";
    }
    static SHORT Answer(CHistDBManager& database, const wchar_t* symbol, std::int32_t field,
                        std::int32_t date, std::int32_t p0) {
        CRequestArray request;
        request.SetRowCount(1);
        request.CreateHeader(1, symbol, kYahoo, 0);
        request.AddRow(field, date);
        if (p0) request.SetCellInt(3, 1, p0);
        database.AnswerRequest(L'D', request);
        return request.GetCellType(1, 1) == VT_I2 ? static_cast<SHORT>(request.GetCellInt(1, 1)) : 0;
    }
    // The notices posted to the window, in order, as (message, wParam, lParam).
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> Notices() {
        std::vector<std::tuple<UINT, WPARAM, LPARAM>> notices;
        MSG msg;
        while (PeekMessage(&msg, window_, 0, 0, PM_REMOVE))
            if (msg.message == kMsgProgress || msg.message == kMsgDataChanged)
                notices.emplace_back(msg.message, msg.wParam, msg.lParam);
        return notices;
    }
    static CString Log() {
        CString text;
        GetStatusLog(kYahoo)->GetText(text);
        return text;
    }

    std::unique_ptr<CHistoricals> source_;
};

TEST_F(SourceCalculationsTest, ABacklogIsWorkedInOnePassAndItsEndIsTold) {
    AskSmaOfStoredSymbol(L"IBM");
    AskSmaOfStoredSymbol(L"SPY");
    ASSERT_EQ(source_->GetDatabase().GetCalcRegistry()->GetPendingCount(), 2);
    GetStatusLog(kYahoo)->Clear();
    Notices();

    EXPECT_TRUE(source_->RunCalculations());
    EXPECT_EQ(source_->GetDatabase().GetCalcRegistry()->GetPendingCount(), 0);
    EXPECT_GE(Log().Find(L"Processing jovxh... Calculations (1)"), 0) << "what is left after the first step";
    EXPECT_EQ(Log().Find(L"Calculations (2)"), -1) << Log().ToUtf8();
    // Busy while the backlog is worked; once it is done the clients ask again and, with nothing
    // else to do, the tray shows the historical sources up to date.
    EXPECT_EQ(Notices(), (std::vector<std::tuple<UINT, WPARAM, LPARAM>>{
                             {kMsgProgress, 0, 0}, {kMsgDataChanged, kYahoo, 0}, {kMsgProgress, 0, 1}}));
    EXPECT_EQ(Answer(source_->GetDatabase(), L"SPY", kSma, -1, 3), 0);

    EXPECT_FALSE(source_->RunCalculations()) << "nothing left to calculate";
    EXPECT_TRUE(Notices().empty());
}

TEST_F(SourceCalculationsTest, AOneStepBacklogEndsWithoutABusyLine) {
    AskSmaOfStoredSymbol(L"IBM");
    GetStatusLog(kYahoo)->Clear();
    Notices();
    EXPECT_TRUE(source_->RunCalculations());
    EXPECT_EQ(Log().Find(L"Processing jovxh"), -1) << Log().ToUtf8();
    EXPECT_EQ(Notices(), (std::vector<std::tuple<UINT, WPARAM, LPARAM>>{{kMsgDataChanged, kYahoo, 0},
                                                                        {kMsgProgress, 0, 1}}));
}

}  // namespace
