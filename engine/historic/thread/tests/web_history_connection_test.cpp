// The web-history source's connection over scripted pages: its first window, a captcha page,
// error pages and the interval prices of TICKER:EXCHANGE symbols.

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/status_logs.h"
#include "engine/historic/thread/data_connection_web_history.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_bar.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/net/url_encode.h"
#include "engine/net/web_grab.h"
#include "platform/win/text_convert.h"

namespace {

class ScriptedWebHistory : public CDataConnectionPolygonHistoric {
  public:
    using CDataConnectionPolygonHistoric::CDataConnectionPolygonHistoric;
    bool DownloadPage(const CString& address, CString& page, int& error) override {
        addresses.push_back(address);
        error = failWith;
        if (failWith != 0) {
            page.Empty();
            return false;
        }
        page = pages.empty() ? CString() : pages.front();
        if (pages.size() > 1) pages.pop_front();
        return true;
    }
    std::deque<CString> pages;
    std::vector<CString> addresses;
    int failWith = 0;  // a network error for every download
};

class WebHistoryConnectionTest : public ::testing::Test {
  protected:
    WebHistoryConnectionTest() {
        GetStatusLog(1006)->Clear();
        StartRetrieval(L"IBM");
    }
    void StartRetrieval(const wchar_t* symbol) {
        state_ = HistoricSymbolState(L'D', symbol, 1006);
        state_.barsRequested = -780;  // about three years of trading days
        thread_.StartRetrieval(1006, &state_);
    }
    // A retrieval of the symbol that asks for the history from `earliest` on; the day its plan
    // starts at.
    std::int32_t StartRetrievalFrom(const wchar_t* symbol, std::int32_t earliest) {
        StartRetrieval(symbol);
        state_.barsRequested = 0;
        state_.earliestRequestedDate = earliest;
        thread_.StartRetrieval(1006, &state_);
        HistoricSymbolState planned = state_;
        std::int32_t from = 0, to = 0;
        CString trace;
        PlanHistoricDateRange(planned, from, to, trace);
        return from;
    }
    CString LogText() const {
        CString log;
        GetStatusLog(1006)->GetText(log);
        return log;
    }
    jov::historic::test::FakeHistoricSettings settings_;
    HistoricSymbolState state_;
    CMsgThreadBase thread_;  // never started: the retrieval runs on the test's thread
    ScriptedWebHistory connection_{&thread_};
};

TEST_F(WebHistoryConnectionTest, ADailyRequestForThreeYearsFirstAsksForTheTwoHundredDaysBeforeTheEnd) {
    HistoricSymbolState planned = state_;
    std::int32_t from = 0, to = 0;
    CString trace;
    ASSERT_TRUE(PlanHistoricDateRange(planned, from, to, trace));
    ASSERT_GT(to - from, 200);
    connection_.pages = {L"Date,Open,High,Low,Close,Volume\n" + CString(L"not a line\n")};
    connection_.pageCount = CDataConnectionPolygonHistoric::kRequestLimit;  // one page only
    connection_.RetrieveHistory();
    ASSERT_FALSE(connection_.addresses.empty());
    const CString expected =
        L"/finance/historical?q=IBM&startdate=" +
        UrlEncodeUtf8(CDataConnectionPolygonHistoric::FormatPathDate(to - 200)) + L"&enddate=" +
        UrlEncodeUtf8(CDataConnectionPolygonHistoric::FormatPathDate(to)) + L"&output=csv";
    EXPECT_EQ(connection_.addresses[0], expected) << connection_.addresses[0].ToUtf8();
    EXPECT_EQ(CDataConnectionPolygonHistoric::FormatPathDate(43832), CString(L"Jan 02, 2020"));
}

TEST_F(WebHistoryConnectionTest, ACaptchaPageHoldsTheSource) {
    connection_.pages = {L"<div class=\"captcha-form\"></div>"};
    EXPECT_FALSE(connection_.RetrieveHistory());
    const CHistoricBarSet& bars = *thread_.GetRetrieval()->barSet;
    EXPECT_TRUE(bars.LimitReached);
    EXPECT_TRUE(bars.ConnectionFailed);
    EXPECT_TRUE(connection_.blocked);
    CString log;
    GetStatusLog(1006)->GetText(log);
    EXPECT_GE(log.Find(L"Captcha Required - Cannot process requests, will try again in 10 minutes"), 0)
        << log.ToUtf8();
}

TEST_F(WebHistoryConnectionTest, ErrorPagesMarkTheSymbolUnknown) {
    const wchar_t* pages[] = {L"", L"<html><body>x</body></html>",
                              L"Date,Open\nThe requested URL was not found on this server, sorry about that"};
    for (const wchar_t* page : pages) {
        SCOPED_TRACE(CString(page).ToUtf8());
        ScriptedWebHistory connection(&thread_);
        connection.pages = {page};
        EXPECT_TRUE(connection.RetrieveHistory());
        EXPECT_TRUE(thread_.GetRetrieval()->barSet->InvalidSymbol);
        EXPECT_EQ(thread_.GetRetrieval()->requestState.retrievalStatus, 2);
    }
    CString log;
    GetStatusLog(1006)->GetText(log);
    EXPECT_GE(log.Find(L"Unknown Error received - invalidating IBM"), 0) << log.ToUtf8();
}

CString IntervalFixture() {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/history/interval_prices_ibm.txt", std::ios::binary);
    return CString(
        jov::WideFromUtf8(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()))
            .c_str());
}

TEST_F(WebHistoryConnectionTest, IntervalSymbolsAreSplitAtTheirColon) {
    const struct {
        const wchar_t* symbol;
        bool interval;
        const wchar_t* ticker;
        const wchar_t* exchange;
    } cases[] = {{L"IBM:NYSE", true, L"IBM", L"NYSE"},
                 {L"A:B", true, L"A", L"B"},
                 {L"IBM", false, L"", L""},
                 {L":NYSE", false, L"", L""},
                 {L"IBM:", false, L"", L""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.symbol).ToUtf8());
        CString ticker, exchange;
        EXPECT_EQ(CDataConnectionPolygonHistoric::SplitIntervalSymbol(c.symbol, ticker, exchange),
                  c.interval);
        if (c.interval) {
            EXPECT_EQ(ticker, CString(c.ticker));
            EXPECT_EQ(exchange, CString(c.exchange));
        }
    }
}

TEST_F(WebHistoryConnectionTest, IntervalRequestsAskForTheYearsBackToThePlannedStart) {
    const std::int32_t today = jov::historic::TodayDayNumber();
    const struct {
        const wchar_t* symbol;
        std::int32_t earliest;  // the start the request state asks for
        const wchar_t* expected;
    } cases[] = {
        {L"ABC:TSE", 25569, L"/finance/getprices?q=ABC&x=TSE&p=20Y"},  // history since 1970, small exchange
        {L"ABC:TSE", today - 100, L"/finance/getprices?q=ABC&x=TSE&p=1Y"},
        {L"ABC:TSE", today - 365, L"/finance/getprices?q=ABC&x=TSE&p=2Y"},
        {L"A&x=B:TSE", today - 100, L"/finance/getprices?q=A%26x%3DB&x=TSE&p=1Y"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.symbol).ToUtf8());
        const std::int32_t from = StartRetrievalFrom(c.symbol, c.earliest);
        ASSERT_NEAR(from, c.earliest, 10) << "the plan starts about where the state asks";
        ScriptedWebHistory connection(&thread_);
        connection.pages = {IntervalFixture()};
        EXPECT_TRUE(connection.RetrieveHistory());
        ASSERT_EQ(connection.addresses.size(), 1u) << "one request covers the whole range";
        EXPECT_EQ(connection.addresses[0], CString(c.expected)) << connection.addresses[0].ToUtf8();
    }
    // The large US exchanges keep their whole history.
    EXPECT_GT(CDataConnectionPolygonHistoric::IntervalYears(25569, today, L"NYSE"), 50);
    EXPECT_EQ(CDataConnectionPolygonHistoric::IntervalYears(25569, today, L"TSE"), 20);
}

TEST_F(WebHistoryConnectionTest, IntervalLinesResolveTheirOffsetsAndSkipWeekends) {
    StartRetrieval(L"IBM:NYSE");
    connection_.pages = {IntervalFixture()};
    EXPECT_TRUE(connection_.RetrieveHistory());
    const CHistoricBarSet& bars = *thread_.GetRetrieval()->barSet;
    EXPECT_FALSE(bars.InvalidSymbol);
    // The offset before the first absolute line and the Saturday are dropped.
    const struct {
        std::int32_t day;
        double close, high, low, open, volume;
    } expected[] = {{45350, 185.03, 186.1, 183.8, 184.2, 6458487},
                    {45351, 185.85, 188.38, 185.18, 185.5, 5103242},
                    {45352, 186.5, 187, 185, 186, 4000000}};
    ASSERT_EQ(bars.BarCount(), 3);
    auto bar = bars.Bars().begin();
    for (const auto& e : expected) {
        SCOPED_TRACE(e.day);
        EXPECT_EQ((*bar)->day, e.day);
        EXPECT_DOUBLE_EQ((*bar)->close, e.close);
        EXPECT_DOUBLE_EQ((*bar)->high, e.high);
        EXPECT_DOUBLE_EQ((*bar)->low, e.low);
        EXPECT_DOUBLE_EQ((*bar)->open, e.open);
        EXPECT_DOUBLE_EQ((*bar)->volume, e.volume);
        ++bar;
    }
    EXPECT_EQ(thread_.GetRetrieval()->requestState.firstStoredDate, 45350);
    EXPECT_EQ(thread_.GetRetrieval()->requestState.lastStoredDate, 45352);
}

TEST_F(WebHistoryConnectionTest, ItsBarsAreItsOwnAndKeepTheirPricesUnderYahoosAdjustments) {
    // Yahoo's adjusted-close options take a bar's close from its adjusted close, which this
    // site's pages do not carry: they must not reach the bars of this source.
    settings_.longs[jov::historic::setting::kYahooAdjustClose] = 1;
    settings_.longs[jov::historic::setting::kYahooAdjustOhl] = 1;
    StartRetrieval(L"IBM:NYSE");
    connection_.pages = {IntervalFixture()};
    EXPECT_TRUE(connection_.RetrieveHistory());
    const CHistoricBarSet& bars = *thread_.GetRetrieval()->barSet;
    EXPECT_EQ(bars.sourceId, 1006);
    ASSERT_EQ(bars.BarCount(), 3);
    CHistoricBar stored = *bars.Bars().front();
    PrepareBarForStore(stored, bars.sourceId);
    EXPECT_DOUBLE_EQ(stored.close, 185.03);
    EXPECT_DOUBLE_EQ(stored.open, 184.2);
}

TEST_F(WebHistoryConnectionTest, IntervalHistoryIsCompleteWhenItStartsAfterThePlannedStart) {
    // The site's history begins 2024-02-28.
    const struct {
        std::int32_t earliest;
        bool complete;
    } cases[] = {{45000, true}, {45370, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earliest);
        ASSERT_EQ(StartRetrievalFrom(L"IBM:NYSE", c.earliest) < 45350, c.complete);
        ScriptedWebHistory connection(&thread_);
        connection.pages = {IntervalFixture()};
        EXPECT_TRUE(connection.RetrieveHistory());
        EXPECT_EQ(thread_.GetRetrieval()->barSet->Complete, c.complete);
    }
}

TEST_F(WebHistoryConnectionTest, IntervalRepliesWithoutData) {
    const CString header =
        L"EXCHANGE%3DNYSE\nA=1\nB=2\nINTERVAL=86400\nCOLUMNS=DATE,CLOSE,HIGH,LOW,OPEN,VOLUME\nDATA=\n";
    const struct {
        const char* name;
        CString page;
        bool result, invalid, limitReached;
    } cases[] = {
        {"seven header lines and nothing else: unknown", header + L"TIMEZONE_OFFSET=-300\n", true, true,
         false},
        {"a reply ending inside its header: nothing to file", header, true, false, false},
        {"an empty reply", L"", true, true, false},
        {"a short first reply", L"EXCHANGE%3DNYSE\n", true, true, false},
        {"an html page", L"<!doctype html><p>moved</p>" + CString(L' ', 40), true, true, false},
        {"a captcha page", L"<div class=\"captcha-form\"></div>", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartRetrieval(L"IBM:NYSE");
        ScriptedWebHistory connection(&thread_);
        connection.pages = {c.page};
        EXPECT_EQ(connection.RetrieveHistory(), c.result);
        const CHistoricBarSet& bars = *thread_.GetRetrieval()->barSet;
        EXPECT_EQ(bars.BarCount(), 0);
        EXPECT_EQ(bars.InvalidSymbol, c.invalid);
        EXPECT_EQ(thread_.GetRetrieval()->requestState.retrievalStatus, c.invalid ? 2 : 0);
        EXPECT_EQ(bars.LimitReached, c.limitReached);
        EXPECT_EQ(connection.blocked, c.limitReached);
    }
    EXPECT_GE(LogText().Find(L"Captcha Required"), 0) << LogText().ToUtf8();
}

TEST_F(WebHistoryConnectionTest, PagesThatDoNotArrive) {
    const struct {
        const wchar_t* symbol;
        int error;
        bool result, invalid;
        const wchar_t* statusText;
    } cases[] = {
        {L"IBM", 12029, false, false, L"NO CONNECT"},
        {L"IBM", CWebGrab::kErrorInvalidServerResponse, true, true, L""},  // the site's way to say unknown
        {L"IBM:NYSE", 12029, false, false, L"NO CONNECT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.symbol).ToUtf8());
        StartRetrieval(c.symbol);
        ScriptedWebHistory connection(&thread_);
        connection.failWith = c.error;
        EXPECT_EQ(connection.RetrieveHistory(), c.result);
        const CHistoricRetrievalInfo& retrieval = *thread_.GetRetrieval();
        EXPECT_EQ(retrieval.barSet->InvalidSymbol, c.invalid);
        EXPECT_EQ(retrieval.barSet->ConnectionFailed, !c.result);
        EXPECT_EQ(retrieval.statusText, CString(c.statusText));
    }
    EXPECT_GE(LogText().Find(L"Connection Failed (12029)"), 0) << LogText().ToUtf8();
}

}  // namespace
