// The gate of each source's pass, run on the test's thread with an owner that never started
// its pool (so a source that gets past its gate and has work logs "Processing..."): broker
// connections, the TD Ameritrade token, Stockwatch's settings, the settings other providers'
// gates follow, Yahoo's pause, Norgate's table, the notice of newly queued symbols, and the
// daily refresh of the symbol cache. The gates are the ones the providers register at the
// engine's start-up.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "common/client/request_array.h"
#include "engine/core/status_logs.h"
#include "engine/database/hist_symbol_index.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/dbmanager/hist_symbol_info_list.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/historic/thread/historicals.h"
#include "engine/historic/thread/tests/unstarted_owner_fixture.h"
#include "engine/model/bars/historic_symbol_state.h"
#include "engine/model/bars/tests/daily_bars.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/providers/registry.h"
#include "engine/providers/tda/tda_token.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "platform/win/messages.h"
#include "platform/win/window.h"

namespace {

constexpr std::int32_t kClose = 10000;
constexpr UINT kMsgDataChanged = WM_USER + 21;

int Occurrences(const CString& text, const wchar_t* line) {
    int count = 0;
    for (int at = text.Find(line); at >= 0; at = text.Find(line, at + 1)) ++count;
    return count;
}

class SourceGateTest : public jov::historic::test::UnstartedOwnerTest {
  protected:
    SourceGateTest() {
        SetTdaTokenRenewer(nullptr);  // no token is renewed over the network here
    }
    ~SourceGateTest() override {
        SetTdaTokenRenewer(nullptr);
        jov::Clock::ResetToReal();
    }

    // A daily request for a symbol the database lacks: it becomes the source's work.
    static void AddWork(CHistoricals& source, const wchar_t* symbol) {
        CRequestArray request;
        request.SetRowCount(1);
        request.CreateHeader(1, symbol, source.GetSourceId(), 0);
        request.AddRow(kClose, 45352);
        source.HandleRequest(request);
    }

    static CString LogOf(std::int32_t id) {
        CString text;
        GetStatusLog(id)->GetText(text);
        return text;
    }

    // Tradier's history on and its connection ready: the owner's own TRADIER source, initialised.
    CHistoricals* OwnersTradierSource() {
        options_.SetLongOption(412, 1);
        options_.BuildSourceLists();
        options_.GetTradierInfo().ready = true;
        owner_ = std::make_unique<CHistoricThread>();
        owner_->SetNotifyWindow(window_);
        CHistoricals* source = owner_->GetHistoricalsById(1002);
        GetStatusLog(1002)->Clear();
        if (source) source->Initialise(owner_.get());
        return source;
    }

    int CountPosted(UINT message, LPARAM lParam) {
        int count = 0;
        MSG msg;
        while (PeekMessage(&msg, window_, 0, 0, PM_REMOVE))
            count += msg.message == message && msg.lParam == lParam;
        return count;
    }
};

TEST_F(SourceGateTest, BrokerSourcesWorkOnlyOverAReadyConnection) {
    const struct {
        const wchar_t* letter;
        std::int32_t id;
        std::int32_t tokenOption;  // 0: the source has no token setting
        bool tokenWaitCloses;
        CBrokerInfoState& (*broker)(CGlobalOptions&);
    } cases[] = {
        {L"T", 1002, 405, true, [](CGlobalOptions& o) -> CBrokerInfoState& { return o.GetTradierInfo(); }},
        {L"S", 1028, 419, true, [](CGlobalOptions& o) -> CBrokerInfoState& { return o.GetSchwabInfo(); }},
        {L"8", 1027, 433, false, [](CGlobalOptions& o) -> CBrokerInfoState& { return o.GetETradeInfo(); }},
        {L"7", 1032, 0, false, [](CGlobalOptions& o) -> CBrokerInfoState& { return o.GetETradeInfo(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.tokenOption) options_.SetStringOption(c.tokenOption, L"token");
        CBrokerInfoState& broker = c.broker(options_);
        broker.ready = false;
        broker.inUse = false;
        broker.tokenWait = 1.0;
        auto source = Source(c.letter, c.id);
        AddWork(*source, L"IBM");
        ASSERT_GT(source->GetToDoCount(), 0);

        // A token being renewed keeps Tradier and Schwab silent and unused.
        EXPECT_FALSE(source->RunPass());
        EXPECT_EQ(broker.inUse.load(), !c.tokenWaitCloses);

        broker.tokenWait = 0.0;
        EXPECT_FALSE(source->RunPass()) << "the connection is not ready";
        EXPECT_TRUE(broker.inUse.load()) << "work asks the broker's updater for the connection";
        EXPECT_EQ(LogOf(c.id).Find(L"Processing..."), -1);

        broker.ready = true;
        EXPECT_TRUE(source->RunPass());
        EXPECT_GE(LogOf(c.id).Find(L"Processing..."), 0) << LogOf(c.id).ToUtf8();
    }
}

// A broker whose sign-in was stored by an earlier run: the check it runs when its history waits
// makes the connection ready in the same pass.
class StoredSignInBroker : public CBrokerInfoState {
  public:
    void CheckStoredSignIn() override {
        ++checks;
        ready = true;
    }
    int checks = 0;
};

TEST_F(SourceGateTest, AStoredSignInIsCheckedWhenHistoryWaitsForIt) {
    options_.SetStringOption(405, L"token");
    auto installed = std::make_unique<StoredSignInBroker>();
    StoredSignInBroker& broker = *installed;
    options_.InstallBrokerHolder(13, std::move(installed));
    ASSERT_EQ(&options_.GetTradierInfo(), &broker);
    auto source = Source(L"T", 1002);
    EXPECT_TRUE(source->RunPass()) << "without work nothing is checked";
    EXPECT_EQ(broker.checks, 0);
    AddWork(*source, L"IBM");
    EXPECT_TRUE(source->RunPass());
    EXPECT_EQ(broker.checks, 1);
    EXPECT_GE(LogOf(1002).Find(L"Processing..."), 0) << LogOf(1002).ToUtf8();
    source->RunPass();
    EXPECT_EQ(broker.checks, 1) << "a ready connection is not checked again";
}

TEST_F(SourceGateTest, NewlyQueuedSymbolsAreAnnouncedOnceWhenTheSourceGoesOn) {
    options_.SetStringOption(405, L"token");
    options_.GetTradierInfo().ready = true;
    auto source = Source(L"T", 1002);
    CountPosted(kMsgDataChanged, 998);

    CHistSymbolInfoList& list = source->GetSymbolInfoList();
    list.AddUnique(list.FindOrAdd(L"MSFT"));
    source->RunPass();
    EXPECT_EQ(CountPosted(kMsgDataChanged, 998), 0) << "nobody asked for the notice";

    list.AddUnique(list.FindOrAdd(L"AAPL"));
    source->SetNotifyPending();
    source->RunPass();
    EXPECT_EQ(CountPosted(kMsgDataChanged, 998), 1);

    source->SetNotifyPending();
    source->RunPass();
    EXPECT_EQ(CountPosted(kMsgDataChanged, 998), 0) << "nothing was queued since the last notice";
}

TEST_F(SourceGateTest, ASymbolAnUpdaterQueuesIsAnnouncedAndBecomesWork) {
    CHistoricals* source = OwnersTradierSource();
    ASSERT_NE(source, nullptr);
    CountPosted(kMsgDataChanged, 998);

    owner_->QueueSymbol(1002, L"MSFT");
    source->RunPass();
    EXPECT_EQ(CountPosted(kMsgDataChanged, 998), 1);
    EXPECT_EQ(source->GetStoredCount(), 1) << "the queued symbol was added to the database";
    owner_->QueueSymbol(1014, L"MSFT");  // no such source: nothing happens
}

// What an updater waits on before "Up To Date": a symbol it hands over is the source's work
// while it waits to join the database and while its retrieval is due; an idle updater's
// refresh has the source announce the symbols it then takes.
TEST_F(SourceGateTest, AnUpdatersSymbolIsTheSourcesWorkUntilItsHistoryIsStored) {
    options_.SetStringOption(405, L"token");
    CHistoricals* source = OwnersTradierSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(owner_->GetPendingWorkCount(1002), 0) << "nothing before the thread is initialised";
    owner_->initialised = true;
    CountPosted(kMsgDataChanged, 998);

    owner_->QueueSymbol(1002, L"MSFT");
    EXPECT_EQ(owner_->GetPendingWorkCount(1002), 1) << "waiting to join the database";
    AddWork(*source, L"IBM");
    source->RunPass();
    EXPECT_EQ(CountPosted(kMsgDataChanged, 998), 1);
    EXPECT_EQ(owner_->GetPendingWorkCount(1002), 1) << "IBM's retrieval is due";
    std::int32_t number = 0;
    std::unique_ptr<HistoricSymbolState> work = source->GetDatabase().NextDueSymbol(number);
    ASSERT_NE(work, nullptr);
    source->GetDatabase().ApplyRetrieval(jov::historic::test::DailyBars(work->symbol, 45350, {1, 2, 3}));
    EXPECT_EQ(owner_->GetPendingWorkCount(1002), 0);
    EXPECT_EQ(owner_->GetPendingWorkCount(1014), 0) << "no such source";

    source->GetSymbolInfoList().AddUnique(source->GetSymbolInfoList().FindOrAdd(L"AAPL"));
    owner_->RequestPendingSymbolsRefresh(1002);
    source->RunPass();
    EXPECT_EQ(CountPosted(kMsgDataChanged, 998), 1) << "the refresh announces the symbol taken";
    owner_->initialised = false;
}

TEST_F(SourceGateTest, TdaFollowsTheOwnServiceSwitchTheUserTokenAndTheTokenRefresh) {
    auto source = Source(L"A", 1005);
    EXPECT_FALSE(source->RunPass()) << "no stored symbols";
    AddWork(*source, L"IBM");

    EXPECT_TRUE(source->RunPass());
    EXPECT_TRUE(source->RunPass());
    EXPECT_EQ(Occurrences(LogOf(1005), L"JOV2 TDA Connection (without User Token)"), 1)
        << LogOf(1005).ToUtf8();

    options_.SetStringOption(268, L"user-token");  // read back through its plain view, 270
    EXPECT_FALSE(source->RunPass()) << "the stored access token has expired and nothing renews it";
    EXPECT_GE(LogOf(1005).Find(L"TDA Connection Failed - Token Rejected"), 0);

    int renewals = 0;
    SetTdaTokenRenewer([&renewals] { return ++renewals > 0; });
    EXPECT_TRUE(source->RunPass());
    EXPECT_TRUE(source->RunPass());
    EXPECT_EQ(Occurrences(LogOf(1005), L"TDA Connection OK - Token Accepted"), 1);
    EXPECT_EQ(renewals, 2);

    SetTdaTokenRenewer([] { return false; });
    options_.SetLongOption(125, 1);
    EXPECT_TRUE(source->RunPass()) << "the own service needs no TD Ameritrade token";
}

TEST_F(SourceGateTest, StockwatchNeedsItsAccountBeforeItsMarketDayRun) {
    const struct {
        std::int32_t limitHit;
        const wchar_t* user;
        const wchar_t* password;
        const wchar_t* line;  // null: no line
    } cases[] = {
        {1, L"user", L"pw", L"Stockwatch Daily Limit Exceeded - not processed."},
        {0, L"", L"pw", L"No Stockwatch User name"},
        {0, L"user", L"", L"No Stockwatch password"},
        {0, L"user", L"pw", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line ? CString(c.line).ToUtf8() : "account complete");
        options_.SetLongOption(106, c.limitHit);
        options_.SetStringOption(103, c.user);
        options_.SetStringOption(104, c.password);
        auto source = Source(L"3", 1007);
        GetStatusLog(1007)->Clear();
        const bool passed = source->RunPass();
        if (c.line) {
            EXPECT_FALSE(passed);
            EXPECT_GE(LogOf(1007).Find(c.line), 0) << LogOf(1007).ToUtf8();
        } else {
            // The complete account lets the pass on to the market-day run: no gate line.
            for (const wchar_t* gateLine : {L"Stockwatch Daily Limit", L"No Stockwatch"})
                EXPECT_EQ(LogOf(1007).Find(gateLine), -1) << LogOf(1007).ToUtf8();
        }
    }
}

TEST_F(SourceGateTest, EODHDAndFMPWaitForTheirUpdatersAndTokens) {
    CEODHDRequestCatalog& eodhd = GetEODHDRequestCatalog();
    CFMPRequestCatalog& fmp = GetFMPRequestCatalog();
    const struct {
        std::int32_t id;
        bool started;
        std::int32_t tokenStored;
        bool dailyLimit;
        const wchar_t* line;  // null: the gate opens and the work is processed
    } cases[] = {
        {1031, false, 1, false, L"Initializing EOD Historic Data"},
        {1031, true, 0, false, L"No Token"},
        {1031, true, 1, true, L"daily API requests exceeded?"},
        {1031, true, 1, false, nullptr},
        {1037, false, 1, false, L"Initializing FMP"},
        {1037, true, 0, false, L"No Token"},
        {1037, true, 1, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line ? CString(c.line).ToUtf8() : std::to_string(c.id) + " open");
        // The updaters' start-up, as they will announce it.
        eodhd.StartupJobsDone = c.id == 1031 && c.started;
        fmp.symbolTableReady = c.id == 1037 && c.started;
        eodhd.DailyLimitReached = c.dailyLimit;
        options_.SetLongOption(c.id == 1031 ? 262 : 263, c.tokenStored);
        auto source = Source(c.id == 1031 ? L"EODHD" : L"FMP", c.id);
        AddWork(*source, L"IBM");
        const bool passed = source->RunPass();
        if (c.line) {
            EXPECT_FALSE(passed);
            EXPECT_EQ(LogOf(c.id).Find(L"Processing"), -1) << LogOf(c.id).ToUtf8();
            EXPECT_GE(LogOf(c.id).Find(c.line), 0) << LogOf(c.id).ToUtf8();
        } else {
            // Past the gate the pass goes on to its work: no gate line.
            for (const wchar_t* gateLine : {L"Initializing", L"No Token", L"daily API requests"})
                EXPECT_EQ(LogOf(c.id).Find(gateLine), -1) << LogOf(c.id).ToUtf8();
            EXPECT_GE(LogOf(c.id).Find(L"Processing"), 0) << LogOf(c.id).ToUtf8();
        }
    }
    eodhd.StartupJobsDone = false;
    eodhd.DailyLimitReached = false;
    fmp.symbolTableReady = false;
}

TEST_F(SourceGateTest, SourcesWaitForTheSettingTheirProviderNeeds) {
    const struct {
        const wchar_t* letter;
        std::int32_t id;
        std::int32_t option;
        std::int32_t closed, open;
        const wchar_t* line;
    } cases[] = {
        {L"I", 1025, 204, 0, 1, L"No Tiingo Token"},
        {L"5", 1030, 43, 1, 0, L"No Connection"},
        {L"Q", 1003, 53, 0, 1, L"IQFEED Not Running"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        options_.SetStringOption(203, L"token");  // Tiingo asks only with its token
        options_.SetLongOption(c.option, c.closed);
        options_.SetLongOption(111, 0);
        auto source = Source(c.letter, c.id);
        AddWork(*source, L"IBM");
        EXPECT_FALSE(source->RunPass());
        EXPECT_GE(LogOf(c.id).Find(c.line), 0) << LogOf(c.id).ToUtf8();
        EXPECT_EQ(LogOf(c.id).Find(L"Processing..."), -1) << LogOf(c.id).ToUtf8();
        // IQFeed's work asks the quote side to start the stream, which brings up its client.
        EXPECT_EQ(options_.GetLongOption(111), c.id == 1003 ? 1 : 0);

        const int closedLength = LogOf(c.id).GetLength();
        options_.SetLongOption(c.option, c.open);
        EXPECT_TRUE(source->RunPass());
        const CString openPass = LogOf(c.id).Mid(closedLength);
        EXPECT_EQ(openPass.Find(c.line), -1) << openPass.ToUtf8();
        EXPECT_GE(openPass.Find(L"Process"), 0) << "the open pass works: " << openPass.ToUtf8();
    }
}

TEST_F(SourceGateTest, YahooPausesThreeMinutesAfterItsLimitAndThenGoesOn) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    auto source = Source(L"Y", 1001);
    AddWork(*source, L"IBM");
    options_.SetLongOption(300, 1);  // the connection met Yahoo's limit
    EXPECT_FALSE(source->RunPass());
    EXPECT_EQ(Occurrences(LogOf(1001), L"Yahoo limit detected, processing paused"), 1);
    jov::Clock::Advance(std::chrono::minutes(2));
    EXPECT_FALSE(source->RunPass());
    EXPECT_EQ(Occurrences(LogOf(1001), L"Yahoo limit detected, processing paused"), 1) << "said once";
    EXPECT_EQ(LogOf(1001).Find(L"Processing..."), -1) << LogOf(1001).ToUtf8();

    jov::Clock::Advance(std::chrono::minutes(2));
    EXPECT_TRUE(source->RunPass());
    EXPECT_GE(LogOf(1001).Find(L"Yahoo processing resumed"), 0) << LogOf(1001).ToUtf8();
    EXPECT_EQ(options_.GetLongOption(300), 0) << "the pause is over for the connection too";
    EXPECT_GE(LogOf(1001).Find(L"Processing..."), 0) << LogOf(1001).ToUtf8();
}

// ProfitScore asks nothing while the engine's last provider request failed, but tries once a
// minute: its own failure is one that says so, and only a request that succeeds says otherwise.
TEST_F(SourceGateTest, ProfitScoreTriesOnceAMinuteWhileTheConnectionLooksDown) {
    jov::Clock::SetFixed(jov::Clock::UtcNow());
    auto source = Source(L"5", 1030);
    AddWork(*source, L"IBM");
    const auto processedSince = [](const CString& log, int from) {
        return log.Mid(from).Find(L"Process") >= 0;
    };
    options_.SetLongOption(43, 1);
    EXPECT_FALSE(source->RunPass());
    EXPECT_GE(LogOf(1030).Find(L"No Connection"), 0);
    jov::Clock::Advance(std::chrono::seconds(59));
    int from = LogOf(1030).GetLength();
    EXPECT_FALSE(source->RunPass());
    EXPECT_FALSE(processedSince(LogOf(1030), from)) << LogOf(1030).ToUtf8();

    jov::Clock::Advance(std::chrono::seconds(1));
    from = LogOf(1030).GetLength();
    EXPECT_TRUE(source->RunPass()) << "a minute on, one pass tries";
    EXPECT_TRUE(processedSince(LogOf(1030), from)) << LogOf(1030).ToUtf8();
    EXPECT_FALSE(source->RunPass()) << "and the next waits a minute again";
    jov::Clock::Advance(std::chrono::seconds(60));
    EXPECT_TRUE(source->RunPass());

    options_.SetLongOption(43, 0);
    EXPECT_TRUE(source->RunPass());
    options_.SetLongOption(43, 1);
    EXPECT_FALSE(source->RunPass()) << "a new failure waits its minute from the start";
}

// What a request answers before any fetch when the source lacks its token or switch (13), or
// asks for a period the source has not (3); kTaken: neither, the source answers it itself.
TEST_F(SourceGateTest, ARequestNeedsTheSourcesTokenOrSwitchAndAPeriodItHas) {
    constexpr std::int32_t kWeeklyClose = 20000;
    constexpr SHORT kTaken = -1;
    const struct {
        const wchar_t* letter;
        std::int32_t id;
        std::int32_t stringSetting;  // set to a token first when not 0
        std::int32_t field;
        SHORT status;
    } cases[] = {
        {L"T", 1002, 0, kClose, 13},      {L"T", 1002, 405, kClose, kTaken},
        {L"3", 1007, 0, kClose, 13},      {L"3", 1007, 104, kClose, kTaken},
        {L"EODHD", 1031, 0, kClose, 13},  {L"EODHD", 1031, 260, kClose, kTaken},
        {L"FMP", 1037, 0, kClose, 13},    {L"FMP", 1037, 261, kClose, kTaken},
        {L"G", 1006, 0, kClose, 13},      {L"G", 1006, 399, kClose, kTaken},
        {L"U", 1015, 0, kClose, 13},  // Norgate's program is not installed here
        {L"7", 1032, 0, kWeeklyClose, 3}, {L"7", 1032, 0, kClose, kTaken},
        {L"D", 1009, 0, kWeeklyClose, 3}, {L"Y", 1001, 0, kWeeklyClose, kTaken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " field " + std::to_string(c.field));
        for (const std::int32_t setting : {405, 104, 260, 261, 399}) options_.SetStringOption(setting, L"");
        if (c.stringSetting) options_.SetStringOption(c.stringSetting, L"token");
        auto source = Source(c.letter, c.id);
        CRequestArray request;
        request.SetRowCount(1);
        request.CreateHeader(1, L"IBM", c.id, 0);
        request.AddRow(c.field, 45352);
        source->HandleRequest(request);
        if (c.status == kTaken) {
            EXPECT_NE(request.GetStatus(), 13);
            EXPECT_NE(request.GetStatus(), 3);
        } else {
            EXPECT_EQ(request.GetStatus(), c.status);
        }
    }
}

TEST_F(SourceGateTest, NorgateWaitsForItsTable) {
    auto source = Source(L"U", 1015);
    EXPECT_FALSE(source->RunPass());
    EXPECT_GE(LogOf(1015).Find(L"Connecting Norgate Database"), 0) << LogOf(1015).ToUtf8();
}

TEST_F(SourceGateTest, StoredSymbolsShowInTheDashboardAndTheSymbolList) {
    {
        auto first = Source(L"Y", 1001);
        AddWork(*first, L"MSFT");
        AddWork(*first, L"IBM");
        CString text;
        first->GetSymbolListText(text);
        EXPECT_EQ(text, CString(L"IBM\nMSFT\n"));
    }
    EXPECT_TRUE(options_.GetDashboardSources().empty()) << "the database was empty when it opened";
    auto reopened = Source(L"Y", 1001);
    const auto dashboard = options_.GetDashboardSources();
    ASSERT_EQ(dashboard.size(), 1u);
    EXPECT_EQ(dashboard[0].sourceId, 1001);
    EXPECT_EQ(dashboard[0].symbolCount, 2);
    EXPECT_EQ(dashboard[0].sourceName, CString(L"YAHOO"));
}

TEST_F(SourceGateTest, TheSymbolCacheIsRebuiltFromTheStoredSymbols) {
    auto source = Source(L"A", 1005);
    AddWork(*source, L"IBM");
    ASSERT_EQ(source->GetToDoCount(), 1);
    CHistSymbolIndex& index = *source->GetDatabase().GetSymbolIndex();
    index.SetActiveCount(0);
    ASSERT_EQ(source->GetToDoCount(), 0);
    EXPECT_TRUE(source->GetDatabase().RefreshSymbolCache());
    EXPECT_EQ(source->GetToDoCount(), 1) << "the due symbol is work again";
    EXPECT_EQ(source->GetStoredCount(), 1);
    const std::int32_t lastId = index.GetLastSymbolNumber();
    AddWork(*source, L"MSFT");
    EXPECT_EQ(index.GetLastSymbolNumber(), lastId + 1) << "ids go on from the last one given out";
}

TEST_F(SourceGateTest, ANewDayRefreshesTheSymbolCacheOfSourcesWithoutARolloverTime) {
    options_.SetLongOption(125, 1);
    auto source = Source(L"A", 1005);
    AddWork(*source, L"IBM");
    const double before = source->GetLastDoneTime();
    source->RunPass();
    EXPECT_EQ(source->GetLastDoneTime(), before) << "the same day";
    jov::Clock::Advance(std::chrono::hours(24));
    CHistSymbolIndex& index = *source->GetDatabase().GetSymbolIndex();
    index.SetActiveCount(0);
    source->RunPass();
    EXPECT_GT(source->GetLastDoneTime(), before + 0.99);
    EXPECT_EQ(source->GetToDoCount(), 1) << "the refresh found the due symbol again";
}

TEST(SymbolInfoListNotice, EachQueuedSymbolIsTakenOnce) {
    CHistSymbolInfoList list(1002);
    EXPECT_FALSE(list.TakeNotifyCount());
    list.AddUnique(list.FindOrAdd(L"IBM"));
    list.AddUnique(list.FindOrAdd(L"IBM"));  // already queued
    EXPECT_TRUE(list.TakeNotifyCount());
    EXPECT_FALSE(list.TakeNotifyCount());
    list.AddIntradayUnique(list.FindOrAdd(L"MSFT"));
    EXPECT_TRUE(list.TakeNotifyCount());
}

}  // namespace
