// The companion's data thread against a real jovEng1 that COM starts on the test's home, with a
// fake EODHD on 127.0.0.1: the passes and what they ask, the row's values from the fake's price,
// the engine's exit, and an engine that cannot be started. The view is a window of the test
// thread that counts what the data thread posts to it.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/client/request_array.h"
#include "companion/core/datathread/comp_data_thread.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/integration/companion_road_support.h"
#include "tests/support/cstring_print.h"

namespace {

namespace rows = jov::companion::rows;
using jov::test::HttpRequestSeen;
using namespace jov::test::companion;

// The counter answer row of EODHD's real-time source (id 16), counted from 1.
constexpr std::size_t kEodhdCounterRow = 4 + 16;

// The recorded requests pass by pass (each begins with the counter request), with whether the
// pass's EODHD counter differed from the pass before's; the first pass counts as moved.
void ForEachPass(const std::vector<SentRequest>& sent,
                 const std::function<void(const std::vector<SentRequest>&, bool)>& visit) {
    std::vector<SentRequest> pass;
    double previous = -1;
    bool moved = true;
    auto flush = [&] {
        if (!pass.empty()) visit(pass, moved);
        pass.clear();
    };
    for (const SentRequest& request : sent) {
        if (request.code == kRequestSettingsCounters) {
            flush();
            const double counter =
                request.answers.size() >= kEodhdCounterRow ? request.answers[kEodhdCounterRow - 1] : 0;
            moved = counter != previous;
            previous = counter;
        }
        pass.push_back(request);
    }
    flush();
}

class CompanionDataThreadRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    void TearDown() override {
        companion_.reset();
        unsetenv("JOV_TEST_POLL_SECONDS");
        ComEngineRoadTest::TearDown();
        if (comStarted_) CoUninitialize();
    }

    // The engine's settings: the market-day clock, EODHD quotes and history from the fake, polled
    // every second; then the companion.
    void StartWithEngine() {
        ServeTestSymbol(fake_, price_);
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            ASSERT_TRUE(jov::test::UseMarketHoursClock());
            options.SetStringOption(904, Wide(fake_.BaseUrl() + "/"));  // the EODHD API host
            options.SetStringOption(260, Wide(kKey));
            options.SetLongOption(250, 1);  // EODHD quotes
            options.SetLongOption(251, 1);  // EODHD history
        });
        companion_ = std::make_unique<CCompanionUnderTest>();
    }
    // No engine registered, none beside the test's program.
    void StartWithoutEngine() {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        comStarted_ = true;
        companion_ = std::make_unique<CCompanionUnderTest>();
    }
    std::string Story() const {
        std::string story = "engine:\n" + EngineLog() + "\nrequests:\n";
        for (const HttpRequestSeen& request : fake_.Requests()) story += request.target + "\n";
        return story;
    }

    jov::test::FakeHttpServer fake_;
    CLivePrice price_;
    std::unique_ptr<CCompanionUnderTest> companion_;
    bool comStarted_ = false;
};

TEST_F(CompanionDataThreadRoadTest, PassesValueTheRowsWithTheEnginesDataUntilTheEngineExits) {
    StartWithEngine();
    CCompanionUnderTest& companion = *companion_;
    CRecordedDataThread& thread = companion.MakeThread();
    CCompData* row = companion.AddRow(10);
    thread.ResumeThread();

    // The first pass, about a second after the thread has connected, asks for the counters first.
    ASSERT_TRUE(PumpUntil([&] { return thread.CountOf(kRequestSettingsCounters) > 0; }, 60s)) << Story();
    const SentRequest first = thread.Sent().front();
    EXPECT_EQ(first.code, kRequestSettingsCounters);
    EXPECT_EQ(first.rows, 71);
    EXPECT_TRUE(first.answered);
    const auto delay = first.at - thread.ConnectedAt();
    EXPECT_GE(delay, 900ms);
    EXPECT_LE(delay, 3s);

    // The row asks for its day quote and its previous close, and shows the fake's price.
    ASSERT_TRUE(PumpUntil([&] { return companion.Shown(*row, rows::kLastPrice) == 42.5; }, 60s))
        << companion.Shown(*row, rows::kLastPrice) << "\n"
        << Story();
    EXPECT_DOUBLE_EQ(companion.Shown(*row, rows::kValue), 425.0);
    bool sawDayQuote = false, sawHistory = false;
    for (const SentRequest& request : thread.Sent()) {
        if (request.code == kRequestQuoteSnapshot) {
            sawDayQuote = true;
            EXPECT_EQ(request.symbol, CString(L"TEST.US"));
            EXPECT_EQ(request.rows, kDayQuoteRows);
        }
        if (request.code == kRequestHistoricFields) {
            sawHistory = true;
            ASSERT_FALSE(request.fields.empty());
            EXPECT_EQ(request.fields.front(), rows::kPreviousClose);
            EXPECT_EQ(request.rows, 1);
        }
    }
    EXPECT_TRUE(sawDayQuote);
    EXPECT_TRUE(sawHistory);

    // The row asks again only in a pass whose counter answer for EODHD moved (the engine moves
    // it when EODHD's quotes change); a pass that found it unmoved asks for the counters only.
    ASSERT_TRUE(companion.WaitForPasses(5));
    int quiet = 0;
    ForEachPass(thread.Sent(), [&](const std::vector<SentRequest>& pass, bool moved) {
        int dayQuotes = 0;
        for (const SentRequest& request : pass) dayQuotes += request.code == kRequestQuoteSnapshot;
        if (!moved) {
            ++quiet;
            EXPECT_EQ(dayQuotes, 0) << "asked again with the counter unmoved";
        }
    });
    RecordProperty("passes_with_the_counter_unmoved", quiet);

    // The fake's price rises: once the engine has taken it, a later pass asks again.
    price_.Set("44.5");
    ASSERT_TRUE(PumpUntil([&] { return companion.Shown(*row, rows::kLastPrice) == 44.5; }, 60s)) << Story();
    EXPECT_EQ(companion.TickDirection(*row), CCompData::kRose);
    EXPECT_DOUBLE_EQ(companion.Shown(*row, rows::kValue), 445.0);

    // A purchase date: the next pass asks for the range as well.
    companion.Edit([&] { row->SetFieldNumber(rows::kPurchaseDate, 45350); });  // 2024-02-28
    thread.Wake();
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (const SentRequest& request : thread.Sent())
                if (request.code == kRequestHistoricFields && request.rows == 1 + kRangeRows) return true;
            return false;
        },
        20s))
        << Story();

    // Two wake-ups while a pass is under way: one is queued.
    thread.HoldNextRequest();
    ASSERT_TRUE(thread.WaitUntilHeld(30s));
    const int wakes = thread.wakesTaken.load();
    thread.Wake();
    thread.Wake();
    thread.Release();
    ASSERT_TRUE(companion.WaitForPasses(2));
    EXPECT_EQ(thread.wakesTaken.load(), wakes + 1);

    // The engine exits: it tells its clients; no request reaches it after that, nothing is shown
    // and the row keeps its values.
    EndStartedEngine();
    ASSERT_TRUE(companion.WaitForPasses(3));
    const std::size_t afterExit = thread.Sent().size();
    ASSERT_TRUE(companion.WaitForPasses(2));
    const std::vector<SentRequest> later = thread.Sent();
    ASSERT_GT(later.size(), afterExit);
    for (std::size_t i = afterExit; i < later.size(); ++i) EXPECT_FALSE(later[i].answered);
    EXPECT_DOUBLE_EQ(companion.Shown(*row, rows::kLastPrice), 44.5);
    EXPECT_DOUBLE_EQ(companion.Shown(*row, rows::kValue), 445.0);
    EXPECT_EQ(companion.Posted(CCompDataThread::kErrorTextsMessage), 0);
    ASSERT_TRUE(thread.Stop());
    EXPECT_TRUE(thread.GetEngine().IsEngineGone());
    EXPECT_TRUE(thread.TakeErrorTexts().empty());
}

// The failure reaches the view as a text, never a box; the rows keep what the user entered.
TEST_F(CompanionDataThreadRoadTest, WithNoEngineTheFailureReachesTheViewAndTheRowsKeepTheirValues) {
    StartWithoutEngine();
    CCompanionUnderTest& companion = *companion_;
    CRecordedDataThread& thread = companion.MakeThread();
    CCompData* row = companion.AddRow(10, 4.0);
    thread.ResumeThread();
    ASSERT_TRUE(PumpUntil([&] { return companion.Posted(CCompDataThread::kErrorTextsMessage) == 1; }, 60s));
    const std::vector<CDataThreadErrorText> texts = thread.TakeErrorTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, CString(L"JOVD Unable to create -> 80040154\n"));
    ASSERT_TRUE(companion.WaitForPasses(2));
    for (const SentRequest& request : thread.Sent()) EXPECT_FALSE(request.answered);
    EXPECT_DOUBLE_EQ(companion.Shown(*row, rows::kCost), 40.0);
    EXPECT_DOUBLE_EQ(companion.Shown(*row, rows::kLastPrice), 0.0);
}

TEST_F(CompanionDataThreadRoadTest, HeadlessTheFailureGoesToStandardError) {
    StartWithoutEngine();
    ::testing::internal::CaptureStderr();
    CRecordedDataThread& thread = companion_->MakeThread(false);
    thread.ResumeThread();
    ASSERT_TRUE(PumpUntil([&] { return thread.CountOf(kRequestSettingsCounters) > 0; }, 60s));
    EXPECT_TRUE(thread.Stop());
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("JOVD Unable to create -> 80040154\n"), std::string::npos) << written;
}

}  // namespace
