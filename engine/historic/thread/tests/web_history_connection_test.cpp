// The web-history source's connection over scripted pages: its first window, a captcha page and
// an error page.

#include <gtest/gtest.h>

#include <deque>

#include "engine/core/status_logs.h"
#include "engine/historic/bars/historic_settings.h"
#include "engine/historic/bars/tests/fake_historic_settings.h"
#include "engine/historic/thread/data_connection_web_history.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/net/url_encode.h"

namespace {

class ScriptedWebHistory : public CDataConnectionPolygonHistoric {
  public:
    using CDataConnectionPolygonHistoric::CDataConnectionPolygonHistoric;
    bool DownloadPage(const CString& address, CString& page, int& error) override {
        addresses.push_back(address);
        error = 0;
        page = pages.empty() ? CString() : pages.front();
        if (pages.size() > 1) pages.pop_front();
        return true;
    }
    std::deque<CString> pages;
    std::vector<CString> addresses;
};

class WebHistoryConnectionTest : public ::testing::Test {
  protected:
    WebHistoryConnectionTest() {
        GetStatusLog(1006)->Clear();
        state_ = HistoricSymbolState(L'D', L"IBM", 1006);
        state_.barsRequested = -780;  // about three years of trading days
        thread_.StartRetrieval(1006, &state_);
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
    const CString expected = L"/finance/historical?q=IBM&startdate=" +
                             UrlEncodeUtf8(CDataConnectionPolygonHistoric::FormatPathDate(to - 200)) +
                             L"&enddate=" + UrlEncodeUtf8(CDataConnectionPolygonHistoric::FormatPathDate(to)) +
                             L"&output=csv";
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
    EXPECT_GE(log.Find(L"Captcha Required - Cannot process requests, will try again in 10 minutes"), 0) << log.ToUtf8();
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

}  // namespace
