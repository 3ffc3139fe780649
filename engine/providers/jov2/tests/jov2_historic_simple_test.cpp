// The own data service's transport against a fake HTTPS service: the equity exchange's parts
// and versions, status words, headers, the day-close rule of the bars, the intraday lists and
// the symbol additions, and the faults it must survive.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "engine/core/date_helpers.h"
#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/shutdown_wait.h"
#include "engine/core/status_logs.h"
#include "engine/providers/jov2/jov2_historic_simple.h"
#include "engine/providers/jov2/raw_quote_jov2_company_info.h"
#include "engine/providers/jov2/raw_quote_jov2_quote.h"
#include "engine/providers/jov2/raw_quote_jov2_target.h"
#include "engine/providers/jov2/tests/owndata_test_support.h"
#include "platform/win/clock.h"

namespace {

using jov::test::BuildZipPackage;
using jov::test::FormValues;
using jov::test::HttpAnswer;
using jov::test::ReadOwnDataFile;
using namespace std::chrono_literals;

int CountInLog(int id, const wchar_t* text) {
    CString log;
    GetStatusLog(id)->GetText(log);
    int count = 0;
    for (int at = log.Find(text); at >= 0; at = log.Find(text, at + 1)) ++count;
    return count;
}

HttpAnswer PackageAnswer(const char* dataType, const jov::test::PackageMembers& members) {
    return HttpAnswer::Text(200, BuildZipPackage(members),
                            {{"data-type", dataType},
                             {"data-refA", "refA-1"},
                             {"data-refB", "refB-1"},
                             {"data-refC", "refC-1"},
                             {"data-refD", "refD-1"},
                             {"data-refX", "refX-1"}});
}

HttpAnswer WordAnswer(const char* word) {
    return HttpAnswer::Text(200, word,
                            {{"data-type", "A"}, {"data-refB", "refB-1"}, {"data-refX", "refX-1"}});
}

class OwnDataTransportTest : public ::testing::Test, public jov::test::OwnDataServiceFixture {
  protected:
    OwnDataTransportTest() {
        jov::Clock::SetFixed(jov::Clock::UtcNow());
        SetShutdownWaitObserver([this](std::chrono::milliseconds wait) {
            waits.push_back(wait);
            jov::Clock::Advance(wait);
        });
        server.SetFallback([this](const jov::test::HttpRequestSeen& request) {
            const std::string part = FormValues(request.body)["ReqType"];
            auto found = answers.find(part);
            return found != answers.end() ? found->second : HttpAnswer::Text(404, "none");
        });
    }
    ~OwnDataTransportTest() override { SetShutdownWaitObserver({}); }

    // Every part of a first exchange answered with a package.
    void AnswerEveryPart() {
        answers["A"] = PackageAnswer("A", {{"jovUpdateInfoV2.csv", ReadOwnDataFile("jovUpdateInfoV2.csv")},
                                           {"CompanyInfoV2.csv", ReadOwnDataFile("CompanyInfoV2.csv")}});
        answers["All"] =
            PackageAnswer("All", {{"jovUpdateInfoV2.csv", ReadOwnDataFile("jovUpdateInfoV2.csv")},
                                  {"HistoricV2.csv", ReadOwnDataFile("HistoricV2.csv")}});
        answers["B"] = PackageAnswer("B", {{"jovUpdateInfoV2.csv", ReadOwnDataFile("jovUpdateInfoV2.csv")},
                                           {"TargetV2.csv", ReadOwnDataFile("TargetV2.csv")}});
    }

    std::unique_ptr<CRawQuoteJOV2UpdateInfo> Stored(const wchar_t* zipB, const wchar_t* zipAll) {
        auto stored = std::make_unique<CRawQuoteJOV2UpdateInfo>();
        stored->Entry(L"ZipB")->value = zipB;
        stored->Entry(L"ZipB")->present = true;
        stored->Entry(L"ZipAll")->value = zipAll;
        stored->Entry(L"ZipAll")->present = true;
        return stored;
    }

    std::vector<std::string> PartsSent() const {
        std::vector<std::string> parts;
        for (const auto& request : server.Requests()) parts.push_back(FormValues(request.body)["ReqType"]);
        return parts;
    }

    std::map<std::string, HttpAnswer> answers;
    std::vector<std::chrono::milliseconds> waits;
};

// 2024-01-04 at noon Eastern: both history bars lie before the current day.
double Noon() { return OleDateFromParts(2024, 1, 4, 12, 0, 0); }

TEST_F(OwnDataTransportTest, FirstExchangeAsksForEveryPartAndTakesEveryFile) {
    AnswerEveryPart();
    CJOV2HistoricSimple request;
    ASSERT_TRUE(request.Open());
    request.easternNow = Noon;
    EXPECT_TRUE(request.RequestEquityInfo(1, L"AAPL", nullptr));
    EXPECT_EQ(PartsSent(), (std::vector<std::string>{"A", "All", "B"}));
    const auto requests = server.Requests();
    EXPECT_EQ(requests[0].Path(), "/jov2Data/V2/GetEquityInfo");
    const auto pairs = jov::test::DecodeFormBody(requests[0].body);
    EXPECT_EQ(
        pairs,
        (std::vector<std::pair<std::string, std::string>>{
            {"ReqType", "A"}, {"Symbol", "AAPL"}, {"LastReqVer", "NONE"}, {"jovVer", "JOV2_26.1.1(64)"}}));

    auto result = request.TakeEquityResult();
    ASSERT_TRUE(result && result->package);
    EXPECT_EQ(result->sourceId, 1032);
    ASSERT_EQ(result->bars.size(), 2u);
    EXPECT_DOUBLE_EQ(result->bars[0].date, OleDateFromParts(2024, 1, 2, 0, 0, 0));
    EXPECT_DOUBLE_EQ(result->bars[0].close, 185.64);
    EXPECT_DOUBLE_EQ(result->bars[1].volume, 58414500);
    const Cjov2iex2Data& package = *result->package;
    EXPECT_NE(package.GetSlot(Cjov2iex2Data::kCompanyInfoSlot), nullptr);
    EXPECT_NE(package.GetSlot(Cjov2iex2Data::kTargetSlot), nullptr);
    // The version headers went into the package's update information, without their line ends.
    EXPECT_EQ(package.UpdateInfo()->Entry(L"ZipA")->value, CString(L"refA-1"));
    EXPECT_EQ(package.UpdateInfo()->Entry(L"ZipAll")->value, CString(L"refX-1"));
    EXPECT_EQ(package.UpdateInfo()->Entry(L"ZipB")->value, CString(L"refB-1"));
    EXPECT_EQ(request.refB, CString(L"refB-1"));
}

TEST_F(OwnDataTransportTest, NoChangeSendsOnlyTheChangedParts) {
    answers["A"] = WordAnswer("NOCHANGE");
    AnswerEveryPart();
    answers["A"] = WordAnswer("NOCHANGE");
    {
        CJOV2HistoricSimple request;
        ASSERT_TRUE(request.Open());
        EXPECT_TRUE(request.RequestEquityInfo(1, L"AAPL", Stored(L"refB-1", L"refX-1")));
        EXPECT_EQ(PartsSent(), std::vector<std::string>{"A"});
        auto result = request.TakeEquityResult();
        EXPECT_TRUE(result->upToDate);
        // The package holds a copy of the stored versions.
        EXPECT_EQ(result->package->UpdateInfo()->Entry(L"ZipB")->value, CString(L"refB-1"));
    }
    {
        CJOV2HistoricSimple request;
        ASSERT_TRUE(request.Open());
        request.easternNow = Noon;
        EXPECT_TRUE(request.RequestEquityInfo(1, L"AAPL", Stored(L"refB-0", L"refX-1")));
        EXPECT_EQ(PartsSent(), (std::vector<std::string>{"A", "A", "B"}));
        EXPECT_FALSE(request.TakeEquityResult()->upToDate);
    }
}

TEST_F(OwnDataTransportTest, NoDataMarksTheSymbolNotFoundOnce) {
    answers["A"] = WordAnswer("NODATA--");
    const int before = CountInLog(1032, L"Symbol Not Found");
    CJOV2HistoricSimple request;
    ASSERT_TRUE(request.Open());
    EXPECT_TRUE(request.RequestEquityInfo(1, L"ZZZZ", nullptr));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_TRUE(request.TakeEquityResult()->symbolNotFound);
    EXPECT_EQ(CountInLog(1032, L"Symbol Not Found"), before + 1);
}

TEST_F(OwnDataTransportTest, ABarOfTheCurrentEasternDayCountsFromHalfPastFour) {
    AnswerEveryPart();
    struct Case {
        int hour, minute;
        size_t bars;
    } const cases[] = {{16, 29, 1}, {16, 30, 2}, {23, 59, 2}};
    for (const Case& c : cases) {
        CJOV2HistoricSimple request;
        ASSERT_TRUE(request.Open());
        // The second bar (2024-01-03) is of the current day.
        request.easternNow = [&c] { return OleDateFromParts(2024, 1, 3, c.hour, c.minute, 0); };
        EXPECT_TRUE(request.RequestEquityInfo(1, L"AAPL", nullptr));
        EXPECT_EQ(request.TakeEquityResult()->bars.size(), c.bars) << c.hour << ":" << c.minute;
    }
    // A bar dated after the current day is never taken.
    CJOV2HistoricSimple request;
    ASSERT_TRUE(request.Open());
    request.easternNow = [] { return OleDateFromParts(2024, 1, 2, 20, 0, 0); };
    EXPECT_TRUE(request.RequestEquityInfo(1, L"AAPL", nullptr));
    EXPECT_EQ(request.TakeEquityResult()->bars.size(), 1u);
}

TEST_F(OwnDataTransportTest, ValuesAreFormEncoded) {
    answers["A"] = WordAnswer("NODATA--");
    CJOV2HistoricSimple request;
    ASSERT_TRUE(request.Open());
    request.RequestEquityInfo(1, L"A&B=C", nullptr);
    const std::string body = server.Requests().at(0).body;
    EXPECT_NE(body.find("&Symbol=A%26B%3DC&"), std::string::npos) << body;
    const auto values = FormValues(body);
    EXPECT_EQ(values.at("Symbol"), "A&B=C");
    EXPECT_EQ(values.count("B"), 0u);
}

TEST_F(OwnDataTransportTest, AnErrorPageFailsTheExchange) {
    answers["A"] = HttpAnswer::Text(500, "<html><body>Internal error</body></html>", {{"data-type", "A"}});
    const int before = CountInLog(1032, L"Reply is no data package");
    CJOV2HistoricSimple request;
    ASSERT_TRUE(request.Open());
    EXPECT_FALSE(request.RequestEquityInfo(1, L"AAPL", nullptr));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(CountInLog(1032, L"Reply is no data package"), before + 1);
}

TEST_F(OwnDataTransportTest, ATransportErrorPausesTheThreadButNotThroughAShutdown) {
    answers["A"] = HttpAnswer{};
    answers["A"].dropWithoutAnswer = true;
    {
        CJOV2HistoricSimple request;
        ASSERT_TRUE(request.Open());
        EXPECT_FALSE(request.RequestEquityInfo(1, L"AAPL", nullptr));
        EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{20000ms});
        EXPECT_EQ(server.RequestCount(), 1u);
    }
    SetShutdownWaitObserver({});
    jov::Clock::ResetToReal();
    EngineShutdownFlag = true;
    const auto started = std::chrono::steady_clock::now();
    CJOV2HistoricSimple request;
    ASSERT_TRUE(request.Open());
    EXPECT_FALSE(request.RequestEquityInfo(1, L"AAPL", nullptr));
    EngineShutdownFlag = false;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

TEST_F(OwnDataTransportTest, IntradayListsAndVersions) {
    const std::string quotes = "symbol\tcalculationPrice\nAAPL\ttops\t185\nMSFT\ttops\t370\n";
    server.RouteSequence("/jov2Data/V3Intra/GetIntra",
                         {HttpAnswer::Text(200, BuildZipPackage({{"QuoteListV2.csv", quotes},
                                                                 {"CompanyInfoListV2.csv", ""},
                                                                 {"ZipVer.txt", "Ver=4711\n"},
                                                                 {"ERROR.txt", "x"}})),
                          HttpAnswer::Text(200, "UPTODATE")});
    const int errors = CountInLog(17, L"Error");
    CJOV2HistoricSimple request;
    ASSERT_TRUE(request.Open());
    EXPECT_TRUE(request.RequestIntraday(L"All", L""));
    EXPECT_EQ(request.PackageVersion(), CString(L"4711"));
    EXPECT_EQ(request.MarketPackage()->DataArray(Cjov2iex2DataMarket::kQuotes).GetSize(), 2);
    EXPECT_EQ(CountInLog(17, L"Error"), errors + 1);
    const auto values = FormValues(server.Requests().at(0).body);
    EXPECT_EQ(values.at("ReqVer"), "0");
    EXPECT_EQ(values.at("ReqType"), "All");

    CJOV2HistoricSimple again;
    ASSERT_TRUE(again.Open());
    EXPECT_FALSE(again.RequestIntraday(L"All", L"4711"));
    EXPECT_EQ(FormValues(server.Requests().at(1).body).at("ReqVer"), "4711");
}

TEST_F(OwnDataTransportTest, SymbolAdditionIsAcceptedOnlyByExactlyOK) {
    server.RouteSequence(
        "/jov2Data/V3Intra/AddIntraSymbol",
        {HttpAnswer::Text(200, "OK"), HttpAnswer::Text(200, "ok"), HttpAnswer::Text(200, "OK\n")});
    for (bool expected : {true, false, false}) {
        CJOV2HistoricSimple request;
        ASSERT_TRUE(request.Open());
        EXPECT_EQ(request.AddIntradaySymbols(L"All", L"", L"AAPL,MSFT"), expected);
    }
    const auto values = FormValues(server.Requests().at(0).body);
    EXPECT_EQ(values.at("AddSYmbols"), "AAPL,MSFT");
    EXPECT_EQ(values.at("ReqVer"), "0");
}

TEST_F(OwnDataTransportTest, WithoutAnAddressNothingIsSent) {
    options.SetStringOption(jov::options::ids::kOwnDataHost, L"");
    CJOV2HistoricSimple request;
    EXPECT_FALSE(request.Open());
    EXPECT_FALSE(request.RequestIntraday(L"All", L""));
    EXPECT_FALSE(request.AddIntradaySymbols(L"All", L"", L"AAPL"));
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_EQ(CountInLog(17, L"Own data service address not set"), 1);
}

}  // namespace
