// The Tiingo REST client against a fake Tiingo server: what history downloads ask for and read,
// how failures and missing tickers end, crypto pairs, quote batches and the day-close rule.

#include <chrono>
#include <ctime>

#include "engine/core/date_helpers.h"
#include "engine/providers/tiingo/tests/tiingo_test_support.h"
#include "engine/providers/tiingo/tiingo_historic_simple.h"
#include "engine/quotes/quote2.h"
#include "platform/win/clock.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::ReadTiingoFile;

constexpr std::int32_t k20240301 = 45352;
constexpr std::int32_t k20240328 = 45379;

class TiingoClientTest : public jov::test::TiingoTest {
  protected:
    void RouteSpy() {
        server.Route("/tiingo/daily/SPY", HttpAnswer::Text(200, ReadTiingoFile("spy_meta.json")));
        server.Route("/tiingo/daily/SPY/prices",
                     HttpAnswer::Text(200, ReadTiingoFile("spy_prices_daily.csv")));
        server.Route("/tiingo/corporate-actions/SPY/distributions",
                     HttpAnswer::Text(200, ReadTiingoFile("spy_distributions.csv")));
        server.Route("/tiingo/corporate-actions/SPY/splits",
                     HttpAnswer::Text(200, ReadTiingoFile("spy_splits.csv")));
    }
    bool History(CTiingoHistoricSimple& client, int kind, const CString& symbol,
                 std::int32_t first = k20240301, std::int32_t last = k20240328) {
        EXPECT_TRUE(client.Open());
        return client.RequestHistory(kind, symbol, first, last, 0);
    }
};

TEST_F(TiingoClientTest, DailyHistoryAsksForPricesDistributionsAndSplitsAndReadsThem) {
    RouteSpy();
    CTiingoHistoricSimple client;
    ASSERT_TRUE(History(client, 1, L"SPY", 5000));
    const std::vector<std::string> targets = Targets();
    ASSERT_EQ(targets.size(), 4u);
    EXPECT_EQ(targets[0], "/tiingo/daily/SPY");
    // A first day before 1925-12-29 is raised to it; the end date is the last day plus one.
    EXPECT_EQ(
        targets[1],
        "/tiingo/daily/SPY/prices?startDate=1925-12-29&endDate=2024-03-29&format=csv&resampleFreq=daily");
    EXPECT_EQ(
        targets[2].rfind("/tiingo/corporate-actions/SPY/distributions?startExDate=1990-01-01&endExDate=", 0),
        0u);
    EXPECT_EQ(targets[3].rfind("/tiingo/corporate-actions/SPY/splits?startExDate=1990-01-01&endExDate=", 0),
              0u);
    ExpectKeyOnlyInHeaders();

    CHistoricBarSet& bars = *client.barSet;
    EXPECT_EQ(bars.sourceId, 1025);
    ASSERT_EQ(bars.BarCount(), 4);
    const CHistoricBar& last = *bars.Bars().back();
    EXPECT_EQ(last.day, k20240328);
    EXPECT_DOUBLE_EQ(last.close, 523.07);
    EXPECT_DOUBLE_EQ(last.open, 523.21);
    EXPECT_DOUBLE_EQ(last.adjustedClose, 520.69);
    EXPECT_EQ(bars.longName, CString(L"SPDR S&P 500 ETF Trust"));
    // The row without an ex-date is dropped.
    ASSERT_EQ(bars.dividendList.size(), 2u);
    EXPECT_DOUBLE_EQ(bars.dividendList[1].amount, 1.595);
    EXPECT_EQ(bars.dividendList[1].paidDate, 0);
    ASSERT_EQ(bars.splitList.size(), 1u);
    EXPECT_DOUBLE_EQ(bars.splitList[0].factor, 4.0);
}

TEST_F(TiingoClientTest, WeeklyHistoryAsksForNoCorporateActionsAndKnownMetaIsNotAskedAgain) {
    RouteSpy();
    CTiingoHistoricSimple client;
    ASSERT_TRUE(client.Open());
    const auto today = static_cast<std::int32_t>(GetLocalNow());
    ASSERT_TRUE(client.RequestHistory(2, L"SPY", k20240301, k20240328, today));
    ASSERT_EQ(Targets().size(), 1u);
    EXPECT_EQ(
        Targets()[0],
        "/tiingo/daily/SPY/prices?startDate=2024-03-01&endDate=2024-03-29&format=csv&resampleFreq=weekly");
}

TEST_F(TiingoClientTest, MissingTickerIsMarkedWithoutAskingForPrices) {
    server.Route("/tiingo/daily/NOPE", HttpAnswer::Text(404, R"({"detail":"Not found."})"));
    CTiingoHistoricSimple client;
    EXPECT_TRUE(History(client, 1, L"NOPE"));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_TRUE(client.barSet->InvalidSymbol);
    EXPECT_NE(jov::test::StatusLogText(1025).find("Symbol Not Found"), std::string::npos);
}

TEST_F(TiingoClientTest, AnswerThatIsNeitherDataNorLimitMarksNotFoundAndRateLimitFails) {
    RouteSpy();
    server.Route("/tiingo/daily/SPY/prices", HttpAnswer::Text(200, "Error: ticker 'SPY' not found"));
    CTiingoHistoricSimple client;
    EXPECT_TRUE(History(client, 2, L"SPY"));
    EXPECT_TRUE(client.barSet->InvalidSymbol);

    server.Route("/tiingo/daily/SPY/prices",
                 HttpAnswer::Text(429, "You have run over your hourly request allocation. Please upgrade."));
    CTiingoHistoricSimple limited;
    EXPECT_FALSE(History(limited, 2, L"SPY"));
    EXPECT_TRUE(limited.barSet->LimitReached);
    EXPECT_FALSE(limited.barSet->InvalidSymbol);
}

// A token Tiingo does not take (401 with its "detail"), or a server fault, is no answer about
// the ticker: the download fails, to be asked again, with the refusal told and the ticker not
// taken for a missing one.
TEST_F(TiingoClientTest, ARefusalFailsTheDownloadAndIsNoMissingTicker) {
    const struct {
        int status;
        const char* body;
        const char* told;
    } cases[] = {{401, R"({"detail":"Invalid token."})",
                  "Request failed (HTTP 401): the API key (setting 203) was not accepted"},
                 {503, "Service Unavailable", "Request failed (HTTP 503)"},
                 {503, "", "Request failed (HTTP 503)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        GetStatusLog(1025)->Clear();
        for (const char* path :
             {"/tiingo/daily/SPY", "/tiingo/daily/SPY/prices", "/tiingo/corporate-actions/SPY/distributions",
              "/tiingo/corporate-actions/SPY/splits"})
            server.Route(path, HttpAnswer::Text(c.status, c.body));
        CTiingoHistoricSimple client;
        EXPECT_FALSE(History(client, 1, L"SPY"));
        EXPECT_FALSE(client.barSet->InvalidSymbol);
        EXPECT_EQ(client.barSet->BarCount(), 0);
        const std::string log = jov::test::StatusLogText(1025);
        EXPECT_NE(log.find(c.told), std::string::npos) << log;
        EXPECT_EQ(log.find("Symbol Not Found"), std::string::npos) << log;
    }
}

TEST_F(TiingoClientTest, DroppedPricesConnectionFailsTheDownload) {
    RouteSpy();
    HttpAnswer dropped;
    dropped.dropWithoutAnswer = true;
    server.Route("/tiingo/daily/SPY/prices", dropped);
    CTiingoHistoricSimple client;
    EXPECT_FALSE(History(client, 1, L"SPY"));
    EXPECT_EQ(client.barSet->BarCount(), 0);

    // Also when the meta request failed before and closed the request.
    server.Route("/tiingo/daily/SPY", dropped);
    CTiingoHistoricSimple again;
    EXPECT_FALSE(History(again, 2, L"SPY"));
}

TEST_F(TiingoClientTest, SymbolsArePercentEncodedInPaths) {
    server.Route("/tiingo/daily/A%26B", HttpAnswer::Text(200, R"({"ticker":"A&B"})"));
    server.Route("/tiingo/daily/A%26B/prices", HttpAnswer::Text(200, ReadTiingoFile("spy_prices_daily.csv")));
    CTiingoHistoricSimple client;
    ASSERT_TRUE(History(client, 1, L"A&B"));
    EXPECT_EQ(client.barSet->BarCount(), 4);
    for (const std::string& target : Targets()) EXPECT_EQ(target.find("A&B"), std::string::npos) << target;
}

TEST_F(TiingoClientTest, CryptoPairsAskForPairOrJoinedTickerPrices) {
    server.Route("/tiingo/crypto/prices", HttpAnswer::Text(200, ReadTiingoFile("btcusd_prices.json")));
    CTiingoHistoricSimple pair;
    ASSERT_TRUE(History(pair, 1, L"BTC-USD"));
    ASSERT_EQ(pair.barSet->BarCount(), 2);
    EXPECT_DOUBLE_EQ(pair.barSet->Bars().back()->close, 70750.0);
    EXPECT_EQ(pair.barSet->Bars().back()->count, 300456);
    CTiingoHistoricSimple joined;
    ASSERT_TRUE(History(joined, 3, L"BTC-USD*"));
    const std::vector<std::string> targets = Targets();
    ASSERT_EQ(targets.size(), 3u);  // the pair list once, then the two price requests
    EXPECT_EQ(targets[0], "/tiingo/crypto");
    EXPECT_EQ(targets[1],
              "/tiingo/crypto/prices?baseCurrency=BTC&convertCurrency=USD&consolidateBaseCurrency=true"
              "&startDate=2024-03-01&endDate=2024-03-29&resampleFreq=1day");
    EXPECT_EQ(
        targets[2],
        "/tiingo/crypto/prices?tickers=BTCUSD&startDate=2024-03-01&endDate=2024-03-29&resampleFreq=1month");
}

// Local time of today at the clock time given, as the fixed clock's instant.
void FixClockToday(int hour, int minute) {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = 0;
    parts.tm_isdst = -1;
    jov::Clock::SetFixed(std::chrono::system_clock::from_time_t(std::mktime(&parts)));
}

TEST_F(TiingoClientTest, TodaysBarIsKeptOnlyFromHalfPastFourExchangeTime) {
    struct Case {
        int hour, minute;
        int bars;
    } const cases[] = {{16, 29, 1}, {16, 30, 2}};
    for (const Case& c : cases) {
        FixClockToday(c.hour, c.minute);
        const auto today = static_cast<std::int32_t>(GetLocalNow());
        const std::string answer =
            "date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,adjVolume,divCash,"
            "splitFactor\n" +
            CTiingoHistoricSimple::FormatDay(today - 1).ToUtf8() + ",10,11,9,10,100,10,11,9,10,100,0,1\n" +
            CTiingoHistoricSimple::FormatDay(today).ToUtf8() + ",12,13,11,12,100,12,13,11,12,100,0,1\n";
        CTiingoHistoricSimple client;
        client.barSet = std::make_unique<CHistoricBarSet>();
        client.ReadPricesText(answer, 1);
        EXPECT_EQ(client.barSet->BarCount(), c.bars) << c.hour << ":" << c.minute;
    }
    jov::Clock::ResetToReal();
}

TEST_F(TiingoClientTest, CutOffLineEndsReadingAndHeaderOnlyIsAnEmptyHistory) {
    CTiingoHistoricSimple headerOnly;
    server.Route("/tiingo/daily/SPY/prices",
                 HttpAnswer::Text(200,
                                  "date,close,high,low,open,volume,adjClose,adjHigh,adjLow,adjOpen,adjVolume,"
                                  "divCash,splitFactor\n"));
    server.Route("/tiingo/daily/SPY", HttpAnswer::Text(200, ReadTiingoFile("spy_meta.json")));
    EXPECT_TRUE(History(headerOnly, 2, L"SPY"));
    EXPECT_EQ(headerOnly.barSet->BarCount(), 0);
    EXPECT_FALSE(headerOnly.barSet->InvalidSymbol);
    EXPECT_EQ(headerOnly.barSet->Status, CHistoricBarSet::kNoBar);

    // The last line without its line feed is not read; without any bar the set is not found.
    CTiingoHistoricSimple cut;
    cut.barSet = std::make_unique<CHistoricBarSet>();
    std::string answer = ReadTiingoFile("spy_prices_daily.csv");
    answer.pop_back();
    cut.ReadPricesText(answer, 1);
    EXPECT_EQ(cut.barSet->BarCount(), 3);
    CTiingoHistoricSimple longLine;
    longLine.barSet = std::make_unique<CHistoricBarSet>();
    longLine.ReadPricesText("date,close\n" + std::string(3000, '1') + "\n", 1);
    EXPECT_TRUE(longLine.barSet->InvalidSymbol);
}

std::vector<std::unique_ptr<CQuote2>> MakeQuotes(const std::vector<CString>& symbols,
                                                 CTiingoHistoricSimple::QuoteMap& map) {
    std::vector<std::unique_ptr<CQuote2>> quotes;
    for (const CString& symbol : symbols) {
        quotes.push_back(std::make_unique<CQuote2>(nullptr, 5));
        quotes.back()->SetSymbol(symbol);
        map[symbol] = quotes.back().get();
    }
    return quotes;
}

TEST_F(TiingoClientTest, QuoteBatchesHoldAtMost301StocksOr50Pairs) {
    server.SetFallback([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(200, "[]"); });
    std::vector<CString> stocks;
    for (int i = 0; i < 302; ++i) stocks.push_back(CString(L"S") + CString(std::to_wstring(i).c_str()));
    CTiingoHistoricSimple::QuoteMap map;
    auto records = MakeQuotes(stocks, map);
    CTiingoHistoricSimple client;
    ASSERT_TRUE(client.Open());
    EXPECT_TRUE(client.RequestIexQuotes(map));
    std::vector<size_t> batchSizes;
    for (const std::string& target : Targets()) {
        if (target.rfind("/iex/?tickers=", 0) != 0) continue;
        batchSizes.push_back(static_cast<size_t>(std::count(target.begin(), target.end(), ',')) + 1);
    }
    EXPECT_EQ(batchSizes, (std::vector<size_t>{301, 1}));
    // Every stock was left out of the answers: each has its placeholder.
    EXPECT_EQ(client.quotes.size(), 302u);
    EXPECT_TRUE(client.quotes.back()->notFound);

    // 51 pairs of the pair list make batches of 50 and 1, under their Tiingo tickers.
    std::string list = "[";
    std::vector<CString> pairs;
    for (int i = 0; i < 51; ++i) {
        const std::string base = "c" + std::to_string(i);
        list += std::string(i ? "," : "") + R"({"ticker":")" + base + R"(usd","baseCurrency":")" + base +
                R"(","quoteCurrency":"usd","name":"Coin"})";
        pairs.push_back(CString(std::wstring(base.begin(), base.end()).c_str()).MakeUpper() + L"-USD");
    }
    server.Route("/tiingo/crypto", HttpAnswer::Text(200, list + "]"));
    GetTiingoTickerDirectory().Clear();
    CTiingoHistoricSimple::QuoteMap pairMap;
    auto pairRecords = MakeQuotes(pairs, pairMap);
    CTiingoHistoricSimple crypto;
    ASSERT_TRUE(crypto.Open());
    const size_t before = Targets().size();
    crypto.RequestCryptoQuotes(pairMap);
    std::vector<size_t> cryptoSizes;
    const std::vector<std::string> targets = Targets();
    for (size_t i = before; i < targets.size(); ++i)
        if (targets[i].rfind("/tiingo/crypto/prices?tickers=c", 0) == 0)
            cryptoSizes.push_back(static_cast<size_t>(std::count(targets[i].begin(), targets[i].end(), ',')) +
                                  1);
    EXPECT_EQ(cryptoSizes, (std::vector<size_t>{50, 1}));
}

TEST_F(TiingoClientTest, IexAnswerItemsComeFirstThenPlaceholdersForMissingSymbols) {
    server.Route("/iex/", HttpAnswer::Text(200, ReadTiingoFile("iex_quotes.json")));
    server.SetFallback([](const jov::test::HttpRequestSeen&) { return HttpAnswer::Text(404, "{}"); });
    CTiingoHistoricSimple::QuoteMap map;
    auto records = MakeQuotes({L"SPY", L"QQQ"}, map);
    records[1]->SetStatus(2);  // blocked records are not asked for
    auto more = MakeQuotes({L"IWM"}, map);
    CTiingoHistoricSimple client;
    ASSERT_TRUE(client.Open());
    EXPECT_TRUE(client.RequestIexQuotes(map));
    ASSERT_EQ(client.quotes.size(), 2u);
    EXPECT_EQ(client.quotes.front()->ticker.value, CString(L"SPY"));
    EXPECT_FALSE(client.quotes.front()->notFound);
    EXPECT_EQ(client.quotes.back()->ticker.value, CString(L"IWM"));
    EXPECT_TRUE(client.quotes.back()->notFound);
    EXPECT_NE(jov::test::StatusLogText(5).find("Connection OK"), std::string::npos);
}

}  // namespace
