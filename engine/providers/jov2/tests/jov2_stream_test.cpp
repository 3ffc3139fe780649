// The own data service's streaming thread with a real source-17 quote set against a fake HTTPS
// service: symbol registration in batches, the market lists and the quote list by version, the
// rows written into the quote records, and the not-found rule once the lists are loaded.

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>

#include "engine/core/engine_shutdown_flag.h"
#include "engine/providers/jov2/tests/owndata_test_support.h"
#include "engine/providers/jov2/threads/streaming_thread_jov2.h"
#include "engine/providers/registry.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/quotes/quote2.h"
#include "engine/quotes/tests/quote_test_support.h"
#include "engine/settings/market_time.h"
#include "engine/streaming/streaming_thread.h"
#include "platform/win/messages.h"
#include "platform/win/single_lock.h"
#include "platform/win/tick_count.h"
#include "platform/win/window.h"

namespace {

using jov::test::BuildZipPackage;
using jov::test::FormValues;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using namespace std::chrono_literals;

constexpr UINT kQuotesChanged = 0x0400 + 21;
constexpr int kOwnData = 17;

// A quote line: symbol, latestPrice 189.5 at latestUpdate, marketCap, the rest empty.
std::string QuoteLine(const std::string& symbol, const std::string& latestUpdate) {
    std::vector<std::string> columns(50);
    columns[0] = symbol;
    columns[1] = "tops";
    columns[2] = "188";
    columns[8] = "189.5";
    columns[11] = latestUpdate;
    columns[12] = "1000";
    columns[32] = "2950000000000";
    columns[47] = "52000000";
    columns[49] = "USD";
    std::string line;
    for (size_t i = 0; i < columns.size(); ++i) line += (i ? "\t" : "") + columns[i];
    return line + "\n";
}

std::string CompanyLines(int extraSymbols) {
    std::string text = "Symbol\tcompanyName\n";
    text +=
        "AAPL\tApple Inc.\tNASDAQ\tHardware\tapple.com\tdesc\tTim Cook\tApple Inc\tcs\tTech\t164,000\ttags\n";
    for (int i = 0; i < extraSymbols; ++i) text += "X" + std::to_string(i) + "\tname\tNYSE\n";
    return text;
}

class OwnDataStreamTest : public ::testing::Test, public jov::test::OwnDataServiceFixture {
  protected:
    OwnDataStreamTest() {
        options.BuildSourceLists();
        InstallQuoteSettings(options);
        RegisterProviderSources();
        window.Create(L"notification window");
        quotes.SetNotifyWindow(window);
        server.SetFallback([this](const HttpRequestSeen& request) { return Answer(request); });
        // The own service is in no source list the day-quote thread offers; its quote set is
        // made as that thread makes every set, and starts its streaming thread the same way.
        set = std::make_unique<CDayQuote>(kOwnData, &quotes, window);
    }

    ~OwnDataStreamTest() override {
        // The streaming thread ends before its quote set goes.
        if (IQuoteStream* stream = set->GetStream()) {
            const ULONGLONG deadline = GetTickCount64() + 10000;
            while (!stream->HasEnded() && GetTickCount64() < deadline) {
                stream->Stop();
                Sleep(5);
            }
            if (stream->HasEnded()) delete set->ReleaseStream();
        }
        set.reset();
    }

    HttpAnswer Answer(const HttpRequestSeen& request) {
        std::lock_guard<std::mutex> hold(lock);
        if (request.Path() == "/jov2Data/V3Intra/AddIntraSymbol") return HttpAnswer::Text(200, "OK");
        const std::string part = FormValues(request.body)["ReqType"];
        if (part == "PLUS")
            return HttpAnswer::Text(
                200, BuildZipPackage(
                         {{"CompanyInfoListV2.csv", CompanyLines(companyExtras)},
                          {"CompanyStatsListV2.csv", "Symbol\tcompanyName\nAAPL\tApple Stats\t1000\t1.3\n"},
                          {"ZipVer.txt", "Ver=m1\n"}}));
        if (quoteAnswers++ > 0 && upToDateAfterFirst) return HttpAnswer::Text(200, "UPTODATE");
        return HttpAnswer::Text(
            200, BuildZipPackage({{"QuoteListV2.csv", "symbol\n" + QuoteLine("AAPL", "1704297600000") +
                                                          QuoteLine("NOPE", "1704297600000")},
                                  {"ZipVer.txt", "Ver=q1\n"}}));
    }

    CDayQuote& Set() { return *set; }

    void AddSymbols(const std::vector<CString>& symbols) {
        CSingleLock hold(&set->GetLock(), TRUE);
        for (const CString& symbol : symbols) set->AddSymbol(symbol, nullptr);
    }

    // A worksheet's day-quote request of the symbol: makes the record and marks it requested.
    void Ask(const CString& symbol) {
        jov::test::CMemoryRequest request(symbol, kOwnData, {100});
        set->AnswerRequest(request);
    }

    CQuote2* Record(const CString& symbol) {
        CSingleLock hold(&set->GetLock(), TRUE);
        return set->Find(symbol);
    }

    bool WaitForNotification(UINT message, WPARAM wParam, std::chrono::milliseconds timeout = 10s) {
        const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout.count());
        MSG msg;
        while (GetTickCount64() < deadline) {
            while (PeekMessage(&msg, window, 0, 0, PM_REMOVE))
                if (msg.message == message && msg.wParam == wParam) return true;
            Sleep(2);
        }
        return false;
    }

    std::vector<HttpRequestSeen> RequestsTo(const std::string& path) const {
        std::vector<HttpRequestSeen> seen;
        for (const auto& request : server.Requests())
            if (request.Path() == path) seen.push_back(request);
        return seen;
    }

    std::mutex lock;
    int companyExtras = 0;
    int quoteAnswers = 0;
    bool upToDateAfterFirst = false;
    CWnd window;
    CDayQuoteThread quotes;
    std::unique_ptr<CDayQuote> set;
};

TEST_F(OwnDataStreamTest, FirstRefreshLoadsTheListsAndWritesTheQuote) {
    Ask(L"AAPL");
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kOwnData));
    const auto lists = RequestsTo("/jov2Data/V3Intra/GetIntra");
    ASSERT_GE(lists.size(), 2u);
    EXPECT_EQ(FormValues(lists[0].body)["ReqType"], "PLUS");
    EXPECT_EQ(FormValues(lists[0].body)["ReqVer"], "0");
    EXPECT_EQ(FormValues(lists[1].body)["ReqType"], "All");
    EXPECT_EQ(FormValues(lists[1].body)["ReqVer"], "0");
    // Registration came first.
    EXPECT_EQ(server.Requests().at(0).Path(), "/jov2Data/V3Intra/AddIntraSymbol");

    CQuote2* aapl = Record(L"AAPL");
    ASSERT_NE(aapl, nullptr);
    EXPECT_TRUE(aapl->intradayRegistered.load());
    EXPECT_DOUBLE_EQ(aapl->GetValue(100), 189.5);
    // 1704297600000 ms is 2024-01-03 16:00 UTC, 11:00 in New York.
    EXPECT_NEAR(aapl->GetValue(106), jov::options::ConvertUtcToMarketTime(1704297600000.0 / 86400000 + 25569),
                1e-9);
    EXPECT_EQ(aapl->GetText(166), CString(L"Common Stock"));
    // The statistics' market capitalisation does not replace the quote's.
    EXPECT_DOUBLE_EQ(aapl->GetValue(228), 2950000000000.0);
    EXPECT_DOUBLE_EQ(aapl->GetValue(174), 1.3);
    // The company row's security name is the name that stays.
    EXPECT_EQ(aapl->GetText(112), CString(L"Apple Inc"));
}

TEST_F(OwnDataStreamTest, NewRecordsRegisterInBatchesOf51) {
    std::vector<CString> symbols;
    for (int i = 0; i < 120; ++i) symbols.push_back(L"S" + CString(std::to_wstring(i)));
    AddSymbols(symbols);
    // Three additions, the two lists, the quote list.
    ASSERT_TRUE(server.WaitForRequests(5, 10s));
    const auto additions = RequestsTo("/jov2Data/V3Intra/AddIntraSymbol");
    ASSERT_EQ(additions.size(), 3u);
    std::set<std::string> seen;
    std::vector<size_t> sizes;
    for (const auto& request : additions) {
        const std::string list = FormValues(request.body)["AddSYmbols"];
        size_t count = 0;
        for (size_t start = 0; start <= list.size();) {
            size_t end = list.find(',', start);
            if (end == std::string::npos) end = list.size();
            EXPECT_TRUE(seen.insert(list.substr(start, end - start)).second);
            ++count;
            start = end + 1;
        }
        sizes.push_back(count);
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{51, 51, 18}));
    EXPECT_EQ(seen.size(), 120u);
    for (const CString& symbol : symbols) EXPECT_TRUE(Record(symbol)->intradayRegistered.load());
    // Not in the market lists: not found once the quote list was applied.
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (Record(L"S7")->GetStatus() != kQuoteStatusNotFound && GetTickCount64() < deadline) Sleep(5);
    EXPECT_EQ(Record(L"S7")->GetStatus(), kQuoteStatusNotFound);
}

TEST_F(OwnDataStreamTest, AnUpToDateAnswerChangesAndPostsNothing) {
    upToDateAfterFirst = true;
    Ask(L"AAPL");
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kOwnData));
    const double price = Record(L"AAPL")->GetValue(100);
    const size_t before = RequestsTo("/jov2Data/V3Intra/GetIntra").size();
    Set().GetStream()->RequestPass();
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (RequestsTo("/jov2Data/V3Intra/GetIntra").size() == before && GetTickCount64() < deadline) Sleep(5);
    const auto lists = RequestsTo("/jov2Data/V3Intra/GetIntra");
    ASSERT_GT(lists.size(), before);
    EXPECT_EQ(FormValues(lists.back().body)["ReqVer"], "q1");
    EXPECT_FALSE(WaitForNotification(kQuotesChanged, kOwnData, 300ms));
    EXPECT_DOUBLE_EQ(Record(L"AAPL")->GetValue(100), price);
}

TEST_F(OwnDataStreamTest, OnceTheListsAreLoadedAnUnknownSymbolIsNotFoundAtAttach) {
    companyExtras = 5001;
    Ask(L"AAPL");
    ASSERT_TRUE(WaitForNotification(kQuotesChanged, kOwnData));
    auto* stream = static_cast<CStreamingThreadJOV2*>(Set().GetStream());
    ASSERT_GT(stream->SummaryCount(), CStreamingThreadJOV2::kLoadedMarketSize);
    AddSymbols({L"ZZZZ"});
    EXPECT_EQ(Record(L"ZZZZ")->GetStatus(), kQuoteStatusNotFound);
}

}  // namespace
