// The Schwab polling thread's cycles against a fake Schwab API: symbols filed by asset kind,
// batches of 381, symbols the answer leaves out, fault answers, futures answered through their
// product, fundamentals asked once, and detached symbols dropped.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/providers/schwab/schwab_quote_records.h"
#include "engine/providers/schwab/tests/schwab_test_support.h"
#include "engine/providers/schwab/threads/streaming_thread_schwab.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;

constexpr char kQuotesPath[] = "/marketdata/v1/quotes";

class SchwabStreamingThreadTest : public SchwabTest {
  protected:
    SchwabStreamingThreadTest() {
        options_.SetStringOption(419, L"AT");  // a fresh access token
        holder->signedIn.store(true);
        thread.SetUp(nullptr, 99, CSchwabInfo::kSourceId);
    }
    ~SchwabStreamingThreadTest() override {
        for (auto& quote : quotes) thread.DetachQuote(quote.get());
    }
    CQuote2& Attach(const CString& symbol) {
        quotes.push_back(std::make_unique<CQuote2>(nullptr, CSchwabInfo::kSourceId));
        CQuote2& quote = *quotes.back();
        quote.SetSymbol(symbol);
        jov::test::CMemoryRequest request(symbol, CSchwabInfo::kSourceId, {100});
        quote.FillRequest(request);
        thread.AttachQuote(&quote);
        return quote;
    }
    std::list<CString>& Polled(int group) { return thread.symbolLists.m_groups[group].pendingAdd; }
    std::vector<std::string> QuoteQueries() const {
        std::vector<std::string> queries;
        for (const HttpRequestSeen& seen : fake.Requests())
            if (seen.Path() == kQuotesPath) queries.push_back(seen.target.substr(seen.target.find('=') + 1));
        return queries;
    }
    static size_t SymbolCount(const std::string& query) {
        return std::count(query.begin(), query.end(), ',') + 1;
    }

    jov::test::CFakeQuoteSettings settings;
    CStreamingThreadSchwab thread;
    std::vector<std::unique_ptr<CQuote2>> quotes;
};

TEST_F(SchwabStreamingThreadTest, SymbolsAreFiledByAssetKind) {
    const struct {
        const wchar_t* symbol;
        int group;
    } cases[] = {
        {L"AAPL", 0},        {L"/ES", 5}, {L"EUR/USD", 2}, {L"BRK/PRB", 0}, {L"AAPL  240119C00150000", 4},
        {L"./OZCZ23C565", 6}};
    for (const auto& row : cases) {
        Attach(row.symbol);
        const std::list<CString>& polled = Polled(row.group);
        EXPECT_NE(std::find(polled.begin(), polled.end(), CString(row.symbol)), polled.end())
            << CString(row.symbol).ToUtf8();
    }
    const std::list<CString>& fundamentals = thread.symbolLists.m_freeList;
    EXPECT_EQ(fundamentals, (std::list<CString>{L"AAPL", L"BRK/PRB"}))
        << "only equities wait for fundamentals";
}

TEST_F(SchwabStreamingThreadTest, BatchesCloseAfterThreeHundredEightyOneSymbols) {
    for (const int count : {381, 382}) {
        fake.SetFallback([](const HttpRequestSeen&) { return HttpAnswer::Text(200, "{}"); });
        thread.symbolLists.m_groups[0].pendingAdd.clear();
        const size_t before = QuoteQueries().size();
        for (int i = 0; i < count; ++i) {
            CString symbol;
            symbol.Format(L"S%d", i);
            thread.symbolLists.m_groups[0].pendingAdd.push_back(symbol);
        }
        thread.PollQuotes(kSchwabEquity);
        const std::vector<std::string> queries = QuoteQueries();
        std::vector<size_t> sizes;
        for (size_t q = before; q < queries.size(); ++q) sizes.push_back(SymbolCount(queries[q]));
        const std::vector<size_t> expected =
            count == 381 ? std::vector<size_t>{381} : std::vector<size_t>{381, 1};
        EXPECT_EQ(sizes, expected) << count;
    }
}

TEST_F(SchwabStreamingThreadTest, ASymbolLeftOutTurnsNotFoundOnceAndIsNotAskedAgain) {
    fake.Route(kQuotesPath, HttpAnswer::Text(200, R"({"AAPL":{"assetMainType":"EQUITY","symbol":"AAPL",
        "quote":{"lastPrice":187.5}}})"));
    CQuote2& aapl = Attach(L"AAPL");
    CQuote2& missing = Attach(L"XYZQ");
    thread.PollQuotes(kSchwabEquity);
    EXPECT_DOUBLE_EQ(aapl.GetValue(100), 187.5);
    EXPECT_EQ(missing.GetStatus(), kQuoteStatusNotFound);
    EXPECT_EQ(QuoteQueries().back(), "AAPL,XYZQ");
    thread.PollQuotes(kSchwabEquity);
    EXPECT_EQ(QuoteQueries().back(), "AAPL");
}

TEST_F(SchwabStreamingThreadTest, AFaultAnswerMarksNothing) {
    fake.Route(kQuotesPath, HttpAnswer::Text(401, R"({"fault":{"faultstring":"Invalid ApiKey"}})"));
    CQuote2& aapl = Attach(L"AAPL");
    thread.PollQuotes(kSchwabEquity);
    EXPECT_EQ(aapl.GetStatus(), kQuoteStatusNew);
    EXPECT_EQ(Polled(0).size(), 1u);
    fake.Route(kQuotesPath, HttpAnswer::Text(200, "not json"));
    thread.PollQuotes(kSchwabEquity);
    EXPECT_EQ(aapl.GetStatus(), kQuoteStatusNew) << "an answer that is no JSON marks nothing either";
}

TEST_F(SchwabStreamingThreadTest, AFutureIsAnsweredThroughItsProduct) {
    fake.Route(kQuotesPath, HttpAnswer::Text(200, R"({"/ES":{"assetMainType":"FUTURE","symbol":"/ESZ5",
        "quote":{"lastPrice":5000.25},"reference":{"product":"/ES"}}})"));
    CQuote2& future = Attach(L"/ES");
    thread.PollQuotes(kSchwabFuture);
    EXPECT_EQ(QuoteQueries().back(), "%2FES") << "symbols are percent-encoded";
    EXPECT_DOUBLE_EQ(future.GetValue(100), 5000.25);
    EXPECT_EQ(future.GetStatus(), kQuoteStatusUpdated);
}

TEST_F(SchwabStreamingThreadTest, FundamentalsAreAskedOnceAndDetachedSymbolsDropped) {
    fake.Route("/marketdata/v1/instruments", HttpAnswer::Text(200, R"({"instruments":[{"symbol":"AAPL",
        "description":"Apple Inc","fundamental":{"peRatio":29.5}}]})"));
    CQuote2& aapl = Attach(L"AAPL");
    thread.RequestInstruments();
    EXPECT_DOUBLE_EQ(aapl.GetValue(124), 29.5);
    EXPECT_TRUE(thread.symbolLists.m_freeList.empty());
    EXPECT_TRUE(fake.SawTargetContaining("/marketdata/v1/instruments?symbol=AAPL&projection=fundamental"));
    EXPECT_GE(Occurrences(LogText(14), L"Connection OK"), 1);

    thread.DetachQuote(&aapl);
    thread.RunPass();
    EXPECT_TRUE(Polled(0).empty());
}

}  // namespace
