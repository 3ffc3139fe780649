// The Tradier history request against a fake Tradier: the paths it builds, the bars and the
// corporate data it reads, the daily follow-up (dividends, splits, option symbols, expirations
// and, when the symbol's record wants them, the option chains) and the hand-over to the Tradier
// updater's queue; and the readers of those answers with Tradier's one-or-many lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/brokers/option_chains.h"
#include "engine/core/date_helpers.h"
#include "engine/core/json_document.h"
#include "engine/core/status_logs.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_symbol_state.h"
#include "engine/model/bars/tests/recording_updater_queue.h"
#include "engine/providers/tradier/tests/tradier_test_support.h"
#include "engine/providers/tradier/tradier_corporate_data.h"
#include "engine/providers/tradier/tradier_readers.h"
#include "engine/providers/tradier/tradier_request.h"

namespace {

using jov::test::HttpAnswer;
using Request = CTradierSimpleRequest;

std::string Narrow(const CString& text) { return text.ToUtf8(); }

class TradierHistoryTest : public TradierTest {
  protected:
    TradierHistoryTest() {
        StoreSignIn(0.5);
        SetUpdaterSymbolQueue(Request::kHistoricSourceId, &queue);
    }
    ~TradierHistoryTest() override { SetUpdaterSymbolQueue(Request::kHistoricSourceId, nullptr); }

    // The targets the fake saw, in order.
    std::vector<std::string> Targets() const {
        std::vector<std::string> targets;
        for (const auto& request : fake.Requests()) targets.push_back(request.target);
        return targets;
    }
    static bool Asked(const std::vector<std::string>& targets, const std::string& prefix) {
        return std::any_of(targets.begin(), targets.end(),
                           [&](const std::string& target) { return target.rfind(prefix, 0) == 0; });
    }

    // Runs a reader over a parsed answer with the request's members as the test set them.
    template <typename Reader>
    static void Read(const char* json, Reader reader) {
        CJsonDocument document;
        ASSERT_TRUE(document.Parse(json)) << json;
        reader(*document.GetRoot());
    }

    CRecordingUpdaterQueue queue;
};

// Dates in fixtures are fixed; the request's "today" follows the clock.
std::int32_t Day(const char* text) {
    return static_cast<std::int32_t>(ParseDateText(CString(text), CString()));
}

TEST_F(TradierHistoryTest, PathsTakeTheirIntervalAndStart) {
    const std::int32_t today = static_cast<std::int32_t>(std::floor(jov::Clock::OleNow()));
    const std::int32_t midMonth = Day("2024-03-14");
    const std::string weekly = Narrow(BuildTradierHistoryPath(2, L"AAPL", midMonth));
    // A weekly request from the middle of a month asks from the first of that month to today.
    EXPECT_EQ(weekly.rfind("/v1/markets/history?symbol=AAPL&interval=weekly&start=2024-03-01&end=", 0), 0u)
        << weekly;
    EXPECT_NE(weekly.find("&session_filter=open"), std::string::npos);
    // The one-minute backfill asks exactly 14 days back, with no move to the first of the month.
    const std::string backfill = Narrow(BuildTradierHistoryPath(7, L"AAPL", 0));
    const std::string fourteenBack = Narrow(BuildTradierHistoryPath(1, L"AAPL", today - 14));
    const std::size_t at = backfill.find("start=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(backfill.substr(0, at), "/v1/markets/timesales?symbol=AAPL&interval=1min&session_filter=all&");
    CString expectedStart;
    {
        std::time_t seconds = static_cast<std::time_t>((today - 14 - 25569.0) * 86400.0);
        std::tm parts{};
        gmtime_r(&seconds, &parts);
        expectedStart.Format(L"%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    }
    EXPECT_EQ(backfill.substr(at + 6), Narrow(expectedStart));
    EXPECT_NE(fourteenBack.find("-01&end="), std::string::npos) << fourteenBack;
    EXPECT_EQ(Narrow(BuildTradierHistoryPath(8, L"AAPL", 0)),
              "/v1/markets/timesales?symbol=AAPL&interval=1min&session_filter=all");
    // Intraday bars take the configured bar length; the seconds switch asks one-minute bars.
    options_.SetLongOption(29, 10);
    EXPECT_NE(Narrow(BuildTradierHistoryPath(4, L"AAPL", 0)).find("interval=5min&"), std::string::npos);
    options_.SetLongOption(190, 1);
    EXPECT_NE(Narrow(BuildTradierHistoryPath(4, L"AAPL", 0)).find("interval=1min&"), std::string::npos);
    // A symbol cannot add parameters to the query.
    EXPECT_EQ(Narrow(BuildTradierHistoryPath(1, L"BRK/B&x=1", midMonth))
                  .rfind("/v1/markets/history?symbol=BRK%2FB%26x%3D1&", 0),
              0u);
}

TEST_F(TradierHistoryTest, DailyRequestReadsBarsQuoteDividendsSplitsAndOptionsAndQueuesTheSymbol) {
    fake.Route(
        "/v1/markets/quotes",
        HttpAnswer::Text(
            200,
            R"({"quotes":{"quote":{"symbol":"AAPL","description":"Apple Inc","exch":"Q","last":101}}})"));
    fake.Route(
        "/v1/markets/history",
        HttpAnswer::Text(
            200, R"({"history":{"day":[)"
                 R"({"date":"2024-03-27","open":170,"high":173.5,"low":169.5,"close":173.31,"volume":60000},)"
                 R"({"date":"2024-03-28","open":171.75,"high":172.23,"low":170.51,"close":171.48}]}})"));
    fake.Route(
        "/beta/markets/fundamentals/dividends",
        HttpAnswer::Text(
            200,
            R"([{"request":"AAPL","type":"Symbol","results":[{"type":"Stock","id":"x","tables":)"
            R"({"cash_dividends":[)"
            R"({"cash_amount":0.24,"ex_date":"2024-01-05","pay_date":"2024-01-11","dividend_type":"CD"},)"
            R"({"cash_amount":0.24,"ex_date":"2023-10-05","pay_date":"2023-10-12","dividend_type":"CD"},)"
            R"({"cash_amount":0.24,"ex_date":"2023-10-05","pay_date":"2023-10-12","dividend_type":"CD"},)"
            R"({"cash_amount":0.25,"ex_date":"2024-04-05","pay_date":"2024-04-11","dividend_type":"CD"}]}}]}])"));
    fake.Route(
        "/beta/markets/fundamentals/corporate_actions",
        HttpAnswer::Text(
            200, R"([{"request":"AAPL","results":[{"tables":{"stock_splits":)"
                 R"({"ex_date":"2020-08-31","split_from":1,"split_to":4,"adjustment_factor":0.25}}}]}])"));
    fake.Route(
        "/v1/markets/options/lookup",
        HttpAnswer::Text(
            200,
            R"({"symbols":[{"rootSymbol":"AAPL","options":["AAPL240419C00100000","AAPL240419P00100000"]}]})"));
    fake.Route(
        "/v1/markets/options/expirations",
        HttpAnswer::Text(
            200,
            R"({"expirations":{"expiration":[)"
            R"({"date":"2024-04-19","contract_size":100,"expiration_type":"standard","strikes":{"strike":[95,100,105]}},)"
            R"({"date":"2024-05-17","contract_size":100,"expiration_type":"standard","strikes":{"strike":100}}]}})"));
    fake.Route(
        "/v1/markets/options/chains",
        HttpAnswer::Text(
            200,
            R"({"options":{"option":[)"
            R"({"symbol":"AAPL240419P00100000","option_type":"put","strike":100,"volume":5,"open_interest":50},)"
            R"({"symbol":"AAPL240419C00100000","option_type":"call","strike":100,"volume":10,"open_interest":20}]}})"));
    HistoricSymbolState record(L'D', L"AAPL", 1002);
    record.dataKindStatus[0] = 1;
    record.dataKindStatus[29] = 1;
    Request request;
    ASSERT_TRUE(request.PrepareBearerRequest());
    EXPECT_TRUE(request.RequestHistory(1, L"AAPL", Day("2024-03-14"), 0, &record));
    ASSERT_TRUE(request.barSet);
    const CHistoricBarSet& bars = *request.barSet;
    EXPECT_EQ(bars.sourceId, 1002);
    EXPECT_FALSE(bars.InvalidSymbol);
    ASSERT_EQ(bars.BarCount(), 2);
    EXPECT_DOUBLE_EQ(bars.Bars().back()->close, 171.48);
    // A bar without "volume" takes the volume of the bar before it.
    EXPECT_DOUBLE_EQ(bars.Bars().back()->volume, 60000);

    // Dividends end in ex-date order with the repeat dropped; the split is 4 for 1.
    ASSERT_TRUE(bars.tradier);
    EXPECT_EQ(bars.tradier->name, CString(L"Apple Inc"));
    ASSERT_EQ(bars.tradier->dividends.size(), 3u);
    EXPECT_EQ(bars.tradier->dividends[0].exDate, Day("2023-10-05"));
    EXPECT_EQ(bars.tradier->dividends[1].exDate, Day("2024-01-05"));
    EXPECT_EQ(bars.tradier->dividends[2].exDate, Day("2024-04-05"));
    EXPECT_DOUBLE_EQ(bars.tradier->dividends[2].amount, 0.25);
    ASSERT_EQ(bars.tradier->splits.size(), 1u);
    EXPECT_DOUBLE_EQ(bars.tradier->splits[0].factor, 4.0);
    EXPECT_TRUE(bars.tradier->historicOptionsDone);

    // The chain: option symbols, two expiries with strikes, the contracts of each expiry with
    // the in-the-money mark against the underlying's last (101).
    {
        std::lock_guard guard(holder->OptionRoots().Lock());
        COptionInfoByRoot* chain = holder->OptionRoots().FindOrAdd(L"AAPL", false);
        ASSERT_NE(chain, nullptr);
        EXPECT_EQ(chain->optionSymbols.size(), 2u);
        ASSERT_EQ(chain->CountDates(), 2);
        const COptionSymbolDate* april = chain->DateAt(0);
        EXPECT_EQ(april->expiryText, CString(L"2024-04-19"));
        EXPECT_EQ(april->contractSize, 100u);
        EXPECT_EQ(april->strikes, (std::vector<double>{95, 100, 105}));
        EXPECT_EQ(chain->DateAt(1)->strikes, (std::vector<double>{100}));
        ASSERT_EQ(april->tradierContracts.size(), 2u);
        EXPECT_EQ(april->tradierContracts[0]->optionType.value, CString(L"call"));
        EXPECT_TRUE(april->tradierContracts[0]->inTheMoney);
        EXPECT_FALSE(april->tradierContracts[1]->inTheMoney);
        EXPECT_DOUBLE_EQ(april->putVolume, 5);
        EXPECT_DOUBLE_EQ(april->callVolume, 10);
    }
    ASSERT_EQ(queue.symbols.size(), 1u);
    EXPECT_EQ(queue.symbols[0], CString(L"AAPL"));

    const std::vector<std::string> targets = Targets();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets[0], "/v1/markets/quotes?symbols=AAPL");
    EXPECT_TRUE(Asked(targets, "/beta/markets/fundamentals/dividends?symbols=AAPL"));
    EXPECT_TRUE(Asked(targets, "/beta/markets/fundamentals/corporate_actions?symbols=AAPL"));
    EXPECT_TRUE(Asked(targets, "/v1/markets/options/chains?symbol=AAPL&expiration=2024-04-19&greeks=true"));
    EXPECT_TRUE(Asked(targets, "/v1/markets/options/chains?symbol=AAPL&expiration=2024-05-17&greeks=true"));
    for (const auto& seen : fake.Requests()) EXPECT_EQ(seen.Header("Authorization"), "Bearer AT1");

    // A second daily request of a known underlying asks no option symbols or expirations again.
    const std::size_t before = fake.Requests().size();
    Request again;
    ASSERT_TRUE(again.PrepareBearerRequest());
    again.RequestHistory(1, L"AAPL", Day("2024-03-14"), 0, nullptr);
    const std::vector<std::string> all = Targets();
    const std::vector<std::string> later(all.begin() + static_cast<long>(before), all.end());
    EXPECT_FALSE(Asked(later, "/v1/markets/options/lookup"));
    EXPECT_FALSE(Asked(later, "/v1/markets/options/expirations"));
    EXPECT_FALSE(Asked(later, "/v1/markets/quotes"));
    EXPECT_TRUE(Asked(later, "/beta/markets/fundamentals/dividends"));
}

TEST_F(TradierHistoryTest, SplitsKeyedByTheirExDatesAreEachRead) {
    // Tradier's documented corporate-actions answer: a company result without splits, then the
    // share class's "stock_splits" object whose members, named by ex-date, are the splits.
    fake.Route("/v1/markets/history", HttpAnswer::Text(200, R"({"history":null})"));
    fake.Route(
        "/beta/markets/fundamentals/corporate_actions",
        HttpAnswer::Text(
            200,
            R"([{"request":"MSFT","type":"Symbol","results":[)"
            R"({"type":"Company","id":"0C000008EC","tables":{"mergers_and_acquisitions":{"cash_amount":196.0}}},)"
            R"({"type":"Stock","id":"0P000003MH","tables":{"stock_splits":{)"
            R"("1987-09-21":{"share_class_id":"0P000003MH","ex_date":"1987-09-21","adjustment_factor":2.0,"split_from":1.0,"split_to":2.0,"split_type":"SS"},)"
            R"("1991-06-27":{"share_class_id":"0P000003MH","ex_date":"1991-06-27","adjustment_factor":1.5,"split_from":2.0,"split_to":3.0,"split_type":"SS"}}}}]}])"));
    Request request;
    ASSERT_TRUE(request.PrepareBearerRequest());
    request.RequestHistory(1, L"MSFT", Day("2024-03-14"), 0, nullptr);
    ASSERT_TRUE(request.barSet && request.barSet->tradier);
    const auto& splits = request.barSet->tradier->splits;
    ASSERT_EQ(splits.size(), 2u);
    EXPECT_EQ(splits[0].date, Day("1987-09-21"));
    EXPECT_DOUBLE_EQ(splits[0].factor, 2.0);
    EXPECT_EQ(splits[1].date, Day("1991-06-27"));
    EXPECT_DOUBLE_EQ(splits[1].factor, 1.5);
    EXPECT_EQ(splits[1].reason, CString(L"SS"));
}

// A refused side request leaves the bars and is one line of the source's log.
TEST_F(TradierHistoryTest, ARefusedSideRequestKeepsTheBarsAndIsOneLogLine) {
    fake.Route("/v1/markets/history",
               HttpAnswer::Text(200, R"({"history":{"day":{"date":"2019-01-02","open":154.89,"high":158.85,)"
                                     R"("low":154.23,"close":157.92,"volume":37039737}}})"));
    fake.Route("/beta/markets/fundamentals/dividends", HttpAnswer::Text(500, "Internal Server Error"));
    fake.Route("/beta/markets/fundamentals/corporate_actions", HttpAnswer::Text(200, "[]"));
    GetStatusLog(1002)->Clear();
    Request request;
    ASSERT_TRUE(request.PrepareBearerRequest());
    request.RequestHistory(1, L"IBM", Day("2019-01-01"), 0, nullptr);
    ASSERT_TRUE(request.barSet);
    EXPECT_EQ(request.barSet->BarCount(), 1);
    EXPECT_FALSE(request.barSet->InvalidSymbol);
    EXPECT_TRUE(Asked(Targets(), "/beta/markets/fundamentals/corporate_actions?symbols=IBM"));
    CString log;
    GetStatusLog(1002)->GetText(log);
    const CString line = L"Request failed (HTTP 500): /beta/markets/fundamentals/dividends?symbols=IBM";
    const int first = log.Find(line);
    EXPECT_GE(first, 0) << Narrow(log);
    EXPECT_LT(log.Find(line, first + 1), 0) << Narrow(log);
    EXPECT_LT(log.Find(L"corporate_actions"), 0) << Narrow(log);
}

TEST_F(TradierHistoryTest, OptionSymbolsAndUnknownSymbolsMakeNoFollowUp) {
    fake.Route("/v1/markets/history", HttpAnswer::Text(200, R"({"history":null})"));
    Request request;
    ASSERT_TRUE(request.PrepareBearerRequest());
    request.RequestHistory(1, L"AAPL240119C00150000", 0, 0, nullptr);
    EXPECT_EQ(request.barSet->BarCount(), 0);
    EXPECT_EQ(Targets().size(), 1u);

    // "Nothing was found" marks the set and logs it; nothing follows.
    fake.Route("/v1/markets/history", HttpAnswer::Text(200, "Nothing was found"));
    Request unknown;
    ASSERT_TRUE(unknown.PrepareBearerRequest());
    unknown.RequestHistory(1, L"NOPE", 0, 0, nullptr);
    EXPECT_TRUE(unknown.barSet->InvalidSymbol);
    EXPECT_EQ(Targets().size(), 2u);
    CString log;
    GetStatusLog(1002)->GetText(log);
    EXPECT_GE(log.Find(L"Symbol Not Found"), 0) << Narrow(log);

    // A quote answer that does not know the symbol skips the history itself.
    fake.Route("/v1/markets/quotes",
               HttpAnswer::Text(200, R"({"quotes":{"unmatched_symbols":{"symbol":"ZZZZ"}}})"));
    HistoricSymbolState record(L'D', L"ZZZZ", 1002);
    Request unmatched;
    ASSERT_TRUE(unmatched.PrepareBearerRequest());
    unmatched.RequestHistory(1, L"ZZZZ", 0, 0, &record);
    EXPECT_TRUE(unmatched.barSet->InvalidSymbol);
    EXPECT_EQ(Targets().size(), 3u);
}

// A currency or coin asks for none of the three wanted kinds, however the record marks them,
// and no dividends, corporate actions or option symbols are asked for it at all.
TEST_F(TradierHistoryTest, CurrenciesAndCoinsAskForNoDividendsSplitsOrOptionChains) {
    fake.Route("/v1/markets/quotes",
               HttpAnswer::Text(
                   200, R"({"quotes":{"quote":{"symbol":"BTCUSD","description":"Bitcoin","last":60000}}})"));
    fake.Route(
        "/v1/markets/history",
        HttpAnswer::Text(
            200, R"({"history":{"day":[{"date":"2024-03-28","open":1,"high":1,"low":1,"close":1}]}})"));
    const struct {
        const wchar_t* assetClass;
        bool wanted;
    } cases[] = {{L"crypto", false}, {L"FOREX", false}, {L"", true}};
    for (const auto& c : cases) {
        HistoricSymbolState record(L'D', L"BTCUSD", 1002);
        record.note = c.assetClass;
        record.dataKindStatus[0] = 1;   // dividends wanted
        record.dataKindStatus[2] = 1;   // splits wanted
        record.dataKindStatus[29] = 1;  // option chains wanted
        Request request;
        ASSERT_TRUE(request.PrepareBearerRequest());
        const size_t before = Targets().size();
        request.RequestHistory(1, L"BTCUSD", Day("2024-03-14"), 0, &record);
        ASSERT_TRUE(request.corporateData && request.barSet && request.barSet->tradier);
        const std::vector<std::string> targets = Targets();
        const std::vector<std::string> asked(targets.begin() + static_cast<std::ptrdiff_t>(before),
                                             targets.end());
        const bool followedUp =
            Asked(asked, "/beta/markets/fundamentals/") || Asked(asked, "/v1/markets/options/");
        EXPECT_EQ(followedUp, c.wanted) << Narrow(c.assetClass);
        EXPECT_EQ(request.corporateData->dividendsWanted, c.wanted) << Narrow(c.assetClass);
        EXPECT_EQ(request.corporateData->splitsWanted, c.wanted) << Narrow(c.assetClass);
        EXPECT_EQ(request.corporateData->optionChainsWanted, c.wanted) << Narrow(c.assetClass);
        EXPECT_EQ(request.barSet->tradier->historicOptionsDone, c.wanted) << Narrow(c.assetClass);
    }
}

TEST_F(TradierHistoryTest, TimeSalesBecomeIntradayBars) {
    fake.Route(
        "/v1/markets/timesales",
        HttpAnswer::Text(
            200,
            R"({"series":{"data":[)"
            R"({"time":"2024-03-28T09:30:00","price":171.1,"open":171,"high":171.3,"low":170.9,"close":171.2,"volume":1000},)"
            R"({"time":"2024-03-28T09:31:00","price":171.3,"open":171.2,"high":171.5,"low":171.1,"close":171.4,"volume":500}]}})"));
    Request request;
    ASSERT_TRUE(request.PrepareBearerRequest());
    request.RequestHistory(7, L"AAPL", 0, 0, nullptr);
    ASSERT_EQ(request.barSet->DaySeries().size(), 1u);
    EXPECT_EQ(Targets().size(), 1u);
    EXPECT_EQ(
        Targets()[0].rfind("/v1/markets/timesales?symbol=AAPL&interval=1min&session_filter=all&start=", 0),
        0u);
}

TEST_F(TradierHistoryTest, DividendListKeepsExDateOrderAndDropsRepeats) {
    Request request;
    request.corporateData = std::make_unique<CTradierCorporateData>();
    auto dividends = [&](const std::string& list) {
        request.corporateData = std::make_unique<CTradierCorporateData>();
        const std::string answer = R"([{"results":[{"tables":{"cash_dividends":)" + list + "}}]}]";
        Read(answer.c_str(), [&](CJsonItem& root) { ReadTradierDividendsAnswer(request, root); });
        std::vector<std::string> order;
        for (const auto& d : request.corporateData->dividends)
            order.push_back(Narrow(d->exDate.value) + "/" + Narrow(d->payDate.value));
        return order;
    };
    const std::string a = R"({"ex_date":"2024-01-05","pay_date":"A"})";
    const std::string b = R"({"ex_date":"2023-10-05","pay_date":"B"})";
    const std::string c = R"({"ex_date":"2024-04-05","pay_date":"C"})";
    const std::string sameDayOther = R"({"ex_date":"2023-10-05","pay_date":"D"})";
    EXPECT_EQ(dividends("[" + a + "," + b + "," + c + "]"),
              (std::vector<std::string>{"2023-10-05/B", "2024-01-05/A", "2024-04-05/C"}));
    // The same dividend twice is kept once, also when it is the earliest.
    EXPECT_EQ(dividends("[" + b + "," + a + "," + b + "]"),
              (std::vector<std::string>{"2023-10-05/B", "2024-01-05/A"}));
    // Two different dividends of one ex-date are both kept, the later one first.
    EXPECT_EQ(dividends("[" + b + "," + sameDayOther + "]"),
              (std::vector<std::string>{"2023-10-05/D", "2023-10-05/B"}));
    EXPECT_TRUE(dividends("null").empty());
    EXPECT_EQ(dividends(a).size(), 1u);
}

TEST_F(TradierHistoryTest, ExpirationsAndChainReadersFollowTheAnswerShape) {
    Request request;
    request.symbol = L"XYZ";
    // A "date" after "strikes" does not count; an entry without "strikes" adds no expiry.
    Read(
        R"({"expirations":{"expiration":[{"strikes":{"strike":7.5},"date":"2024-06-21"},{"date":"2024-07-19"}]}})",
        [&](CJsonItem& root) { ReadTradierExpirationsAnswer(request, root); });
    {
        std::lock_guard guard(holder->OptionRoots().Lock());
        COptionInfoByRoot* chain = holder->OptionRoots().FindOrAdd(L"XYZ", false);
        ASSERT_NE(chain, nullptr);
        ASSERT_EQ(chain->CountDates(), 1);
        EXPECT_EQ(chain->DateAt(0)->expiryText, CString());
        EXPECT_EQ(chain->DateAt(0)->strikes, (std::vector<double>{7.5}));
        request.currentExpiry = chain->MutableDateAt(0);
    }
    // In the money against the underlying's last: a call below it, a put above it; equal is not.
    const struct {
        double last;
        const char* type;
        bool inTheMoney;
    } cases[] = {{101, "call", true}, {100, "call", false}, {99, "put", true}, {100, "put", false}};
    for (const auto& c : cases) {
        {
            std::lock_guard guard(holder->OptionRoots().Lock());
            COptionInfoByRoot* chain = holder->OptionRoots().FindOrAdd(L"XYZ", false);
            CJsonDocument quote;
            const std::string text = R"({"last":)" + std::to_string(c.last) + "}";
            ASSERT_TRUE(quote.Parse(text.c_str()));
            chain->tradierUnderlying = std::make_shared<CRawQuoteTradier>(*quote.GetRoot());
            request.currentExpiry->tradierContracts.clear();
        }
        const std::string answer =
            std::string(R"({"options":{"option":{"option_type":")") + c.type + R"(","strike":100}}})";
        Read(answer.c_str(), [&](CJsonItem& root) { ReadTradierOptionChainAnswer(request, root); });
        ASSERT_EQ(request.currentExpiry->tradierContracts.size(), 1u);
        EXPECT_EQ(request.currentExpiry->tradierContracts[0]->inTheMoney, c.inTheMoney)
            << c.type << " " << c.last;
    }
}

}  // namespace
