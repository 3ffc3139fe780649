// The base retrieval of historical connections over scripted pages: the page limit, a symbol
// the provider does not know, and today's bar before and after the close.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>

#include "engine/core/status_logs.h"
#include "engine/historic/thread/data_connection.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/model/bars/tests/fake_historic_settings.h"

namespace {

using jov::historic::test::FakeHistoricSettings;

// A connection whose pages come from a script instead of the network.
class ScriptedConnection : public CDataConnection {
  public:
    using CDataConnection::CDataConnection;
    bool DownloadPage(const CString& address, CString& page, int& error) override {
        addresses.push_back(address);
        error = 0;
        if (pages.empty()) return false;
        page = pages.front();
        if (pages.size() > 1) pages.pop_front();
        return true;
    }
    std::deque<CString> pages;
    std::vector<CString> addresses;
};

CString CsvLine(std::int32_t day, double close) {
    const std::chrono::year_month_day date{std::chrono::sys_days(std::chrono::days(day - 25569))};
    CString line;
    line.Format(L"%04d-%02u-%02u,%g,%g,%g,%g,%g,1000\n", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), close, close + 1,
                close - 1, close, close);
    return line;
}

class DataConnectionTest : public ::testing::Test {
  protected:
    DataConnectionTest() {
        GetStatusLog(1029)->Clear();
        state_ = HistoricSymbolState(L'D', L"IBM", 1029);
        state_.barsRequested = -30;
        thread_.StartRetrieval(1029, &state_);
        connection_.urlTemplates[0] = L"/table.csv?s=%s&d=%d&e=%d&f=%d&a=%d&b=%d&c=%d";
    }

    CHistoricRetrievalInfo& Retrieval() { return *thread_.GetRetrieval(); }

    FakeHistoricSettings settings_;
    HistoricSymbolState state_;
    CMsgThreadBase thread_;  // never started: the retrieval runs on the test's thread
    ScriptedConnection connection_{&thread_};
};

TEST_F(DataConnectionTest, AConnectionPastFortyPagesEndsWithLoop) {
    connection_.pages = {L"Date,Open,High,Low,Close,Adj Close,Volume\n"};
    connection_.pageCount = CDataConnection::kPageLimit + 1;
    EXPECT_FALSE(connection_.RetrieveHistory());
    EXPECT_EQ(Retrieval().statusText, CString(L"LOOP"));
    EXPECT_TRUE(connection_.addresses.empty());
    ASSERT_NE(Retrieval().barSet, nullptr);
}

TEST_F(DataConnectionTest, AnHtmlPageForASymbolWithoutBarsIsNotFound) {
    connection_.pages = {L"<html><body>Sorry</body></html>"};
    EXPECT_TRUE(connection_.RetrieveHistory());
    EXPECT_TRUE(Retrieval().barSet->InvalidSymbol);
    EXPECT_EQ(Retrieval().requestState.retrievalStatus, 2);
    CString log;
    GetStatusLog(1029)->GetText(log);
    EXPECT_GE(log.Find(L"Symbol Not Found"), 0) << log.ToUtf8();
    ASSERT_EQ(connection_.addresses.size(), 1u);
    EXPECT_EQ(connection_.addresses[0].Left(16), CString(L"/table.csv?s=IBM"));
}

TEST_F(DataConnectionTest, SymbolsArePercentEncodedInThePath) {
    thread_.ReleaseJob();
    HistoricSymbolState odd(L'D', L"A&B C", 1029);
    odd.barsRequested = -30;
    thread_.StartRetrieval(1029, &odd);
    connection_.pages = {L"<html>"};
    connection_.RetrieveHistory();
    ASSERT_EQ(connection_.addresses.size(), 1u);
    EXPECT_EQ(connection_.addresses[0].Left(20), CString(L"/table.csv?s=A%26B%2"))
        << connection_.addresses[0].ToUtf8();
}

TEST_F(DataConnectionTest, TodaysBarIsFiledOnlyFromHalfPastFour) {
    const std::int32_t today = jov::historic::TodayDayNumber();
    const struct {
        int hour, minute;
        bool filed;
    } cases[] = {{16, 29, false}, {16, 30, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minute);
        settings_.SetExchangeTimeOfDay(c.hour, c.minute);
        thread_.ReleaseJob();
        thread_.StartRetrieval(1029, &state_);
        ScriptedConnection connection(&thread_);
        connection.urlTemplates[0] = connection_.urlTemplates[0];
        connection.pages = {L"Date,Open,High,Low,Close,Adj Close,Volume\n" + CsvLine(today, 101) +
                            CsvLine(today - 1, 100) + CsvLine(today - 2, 99)};
        connection.RetrieveHistory();
        const CHistoricBarSet& bars = *Retrieval().barSet;
        ASSERT_GT(bars.BarCount(), 0);
        EXPECT_EQ(bars.Bars().back()->day == today, c.filed);
    }
}

}  // namespace
