// Stockwatch history as a user walks it in jovsheet, with the engine started by COM: with a login
// and three exchanges switched on (NYSE "Z" and Nasdaq "Q" of STOCKWATCH, Toronto "T" of
// STOCKWATCH-C) for the latest complete market day and the one before, the engine downloads each
// exchange's day files from the fake Stockwatch (plain HTTP on 127.0.0.1), keeps them in the
// Stockwatch data folder and loads them; the formulas then show the files' values. The day files
// are the provider's ascii close-price files (tests/data/stockwatch), each carrying the day it
// was asked for.

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "engine/settings/option_ids.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/integration/formula_table.h"
#include "tests/support/peers/fake_http_server.h"

namespace {

using jov::test::FormulaTable;
using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using jov::test::ProgramProcess;
using jov::test::ReadTestData;
using namespace std::chrono_literals;

constexpr const char* kUser = "road.user";
constexpr const char* kPassword = "r0ad-pw";
constexpr const char* kDownloadPath = "/Quote/Download.aspx";
constexpr std::int32_t kOptionFolder = 89;
constexpr std::int32_t kOptionUser = 103;
constexpr std::int32_t kOptionPassword = 104;
constexpr std::int32_t kOptionMarketDays = 105;
constexpr std::int32_t kOptionNasdaq = 97;
constexpr std::int32_t kOptionNyse = 102;
constexpr std::int32_t kOptionToronto = 99;

std::string QueryValue(const std::string& target, const std::string& key) {
    const std::size_t at = target.find("&" + key + "=");
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size() + 2;
    return target.substr(start, target.find('&', start) - start);
}

// The exchange's day file with the asked day ("YYYYMMDD") written as the file writes it.
std::string DayFile(const std::string& exchange, const std::string& age, const std::string& day) {
    std::string file = ReadTestData("stockwatch/day_" + exchange + "_" + age + ".csv");
    const std::string date = day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
    for (std::size_t at = file.find("{DATE}"); at != std::string::npos; at = file.find("{DATE}", at))
        file.replace(at, 6, date);
    return file;
}

class StockwatchRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    void SetUp() override {
        server_.SetFallback([this](const HttpRequestSeen& request) {
            const std::string exchange = QueryValue(request.target, "ex");
            const std::string day = QueryValue(request.target, "date");
            if (request.Path() != kDownloadPath || day.size() != 8) return HttpAnswer::Text(404, "");
            // The load works back from the latest market day: an exchange's first day asked is the
            // latest, any other the one before.
            std::lock_guard<std::mutex> lock(mutex_);
            const bool isLatest = latestDay_.emplace(exchange, day).first->second == day;
            return HttpAnswer::Text(200, DayFile(exchange, isLatest ? "latest" : "previous", day),
                                    {{"Content-Type", "text/plain"}});
        });
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            options.SetStringOption(jov::options::ids::kStockwatchHost, Wide(server_.BaseUrl()));
            options.SetStringOption(kOptionFolder, CString((home_ / "stockwatch").wstring().c_str()) + L"/");
            options.SetStringOption(kOptionUser, Wide(kUser));
            options.SetStringOption(kOptionPassword, Wide(kPassword));
            options.SetLongOption(kOptionMarketDays, 1);
            options.SetLongOption(kOptionNyse, 1);
            options.SetLongOption(kOptionNasdaq, 1);
            options.SetLongOption(kOptionToronto, 1);
        });
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        std::string seen;
        for (const auto& request : server_.Requests()) seen += request.target + "\n";
        return "requests:\n" + seen + WatchDiagnosis(watch);
    }

    jov::test::FakeHttpServer server_;
    std::mutex mutex_;
    std::map<std::string, std::string> latestDay_;
};

TEST_F(StockwatchRoadTest, TheDailyFormulasShowTheExchangesDayFiles) {
    // -1 is the latest stored day, -2 the one before.
    const FormulaTable table({
        {R"(=jovhClose("IBM",-1,"STOCKWATCH"))", "191.5"},
        {R"(=jovhOpen("IBM",-1,"STOCKWATCH"))", "190.1"},
        {R"(=jovhHigh("IBM",-1,"STOCKWATCH"))", "191.9"},
        {R"(=jovhLow("IBM",-1,"STOCKWATCH"))", "189.6"},
        {R"(=jovhVolume("IBM",-1,"STOCKWATCH"))", "3300000"},
        {R"(=jovhNoOfTrades("IBM",-1,"STOCKWATCH"))", "41250"},
        {R"(=jovhClose("IBM",-2,"STOCKWATCH"))", "190.15"},
        {R"(=jovhVolume("IBM",-2,"STOCKWATCH"))", "2900000"},
        {R"(=jovhClose("GE",-1,"STOCKWATCH"))", "161.2"},
        {R"(=jovhLow("GE",-2,"STOCKWATCH"))", "160.9"},
        {R"(=jovhClose("AAPL",-1,"STOCKWATCH"))", "171.05"},
        {R"(=jovhOpen("AAPL",-2,"STOCKWATCH"))", "168.8"},
        {R"(=jovhClose("RY",-1,"STOCKWATCH-C"))", "134.85"},
        {R"(=jovhHigh("RY",-2,"STOCKWATCH-C"))", "134.4"},
        {R"(=jovhNoOfTrades("RY",-2,"STOCKWATCH-C"))", "26544"},
        // A symbol that no day file holds has no data; it is no symbol limit.
        {R"(=jovhClose("NOTLISTED",-1,"STOCKWATCH"))", "#N/A"},
        // The day files are all the history there is: a day before them is out of range.
        {R"(=jovhClose("IBM",-3,"STOCKWATCH"))", "#RANGE"},
        {R"(=jovhClose("IBM",45000,"STOCKWATCH"))", "#RANGE"},
    });
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch"});
    ASSERT_TRUE(watch.Started());
    EXPECT_EQ(table.TypeAndWait(watch, 120s), "") << Diagnosis(watch);
    EndWatch(watch);

    // Each switched-on exchange was asked for two days, in ascii with its login.
    std::map<std::string, int> daysAsked;
    for (const auto& request : server_.Requests()) {
        ASSERT_EQ(request.Path(), kDownloadPath) << request.target;
        EXPECT_EQ(0u, request.target.find("/Quote/Download.aspx?type=date&format=ascii&dest=file&date="))
            << request.target;
        EXPECT_EQ(QueryValue(request.target, "id"), kUser);
        EXPECT_EQ(QueryValue(request.target, "pw"), kPassword);
        ++daysAsked[QueryValue(request.target, "ex")];
    }
    EXPECT_EQ(daysAsked, (std::map<std::string, int>{{"Q", 2}, {"T", 2}, {"Z", 2}}));
    // The files stay in the exchange's folder; the password reaches no log.
    std::size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home_ / "stockwatch" / "Z"))
        kept += entry.path().filename().string().rfind("SWZ", 0) == 0;
    EXPECT_EQ(kept, 2u);
    EXPECT_EQ(EngineLog().find(kPassword), std::string::npos);
    EXPECT_EQ(EngineLog().find("SYMBOL LIMIT"), std::string::npos);
}

}  // namespace
