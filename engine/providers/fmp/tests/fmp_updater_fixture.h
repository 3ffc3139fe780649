#pragma once
// The FMP updater's test fixture: a fake FMP server on 127.0.0.1 answering the list endpoints,
// a fresh options store with an FMP key, a fixed clock that the updater's waits move on, and
// helpers to read the FMP database and to put cache files in place.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/shutdown_wait.h"
#include "engine/core/status_logs.h"
#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/table_base.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/providers/fmp/threads/fmp_thread.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "platform/win/clock.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

namespace fmp_updater_test {

using jov::test::HttpAnswer;
using namespace std::chrono_literals;

inline CString Wide(const std::string& text) {
    return CString(std::wstring(text.begin(), text.end()).c_str());
}

inline int Occurrences(const CString& text, const wchar_t* what) {
    int count = 0;
    for (int at = text.Find(what); at >= 0; at = text.Find(what, at + 1)) ++count;
    return count;
}

inline const char kPlanText[] = "This endpoint is not available under your current subscription";

inline const char kProfileHeader[] =
    "symbol,price,marketCap,beta,lastDividend,range,change,changePercentage,volume,averageVolume,companyName,"
    "currency,cik,isin,cusip,exchangeFullName,exchange,industry,website,description,ceo,sector,country,"
    "fullTimeEmployees,phone,address,city,state,zip,image,ipoDate,defaultImage,isEtf,isActivelyTrading,isAdr,"
    "isFund\n";

inline std::string ProfileRow(const std::string& symbol, const std::string& name) {
    return symbol + ",10.5,1000000,1.1,0.2,9-11,0.1,1.0,500,600," + name +
           ",USD,0001,US000,C000,NASDAQ Global Select,NASDAQ,Software,https://example.com,Makes things,"
           "A. Person,Technology,US,100,555,1 "
           "Street,Town,CA,90000,https://example.com/i.png,2000-01-01,false,"
           "false,true,false,false\n";
}

// The list endpoints and the part of the bulk profile they answer, by a text of the target.
struct RouteText {
    const char* targetText;
    int kind;
};
inline const RouteText kRoutes[] = {{"financial-statement-symbol-lists", 15},
                                    {"stock/list", 10},
                                    {"available-indexes", 16},
                                    {"available-cryptocurrencies", 17},
                                    {"available-forex-currency-pairs", 18},
                                    {"available-commodities", 19},
                                    {"profile-bulk?part=0", 11},
                                    {"profile-bulk?part=1", 12},
                                    {"profile-bulk?part=2", 13},
                                    {"profile-bulk?part=3", 14},
                                    {"balance-sheet-statement", 3}};

class FMPUpdaterTest : public ::testing::Test {
  protected:
    FMPUpdaterTest() {
        RegisterFMPTableSets();  // as the engine does at start-up
        options.Initialize();
        SetGlobalOptions(&options);
        ConnectNetworkLayerToOptions();
        options.SetStringOption(905, Wide(server.BaseUrl() + "/"));
        options.SetStringOption(261, L"fmp-secret-key");
        options.SetLongOption(263, 1);
        options.SetLongOption(401, 3);
        // The bulk jobs are switched on by the tests about them.
        for (int bulkOption : {318, 319, 347}) options.SetLongOption(bulkOption, 0);
        const auto data = jov::test::TestHome() / "data";
        std::filesystem::create_directories(data);
        options.SetStringOption(22, CString((data.wstring() + L"/").c_str()));
        fmpFolder = jov::test::TestHome() / "fmp";
        options.SetStringOption(314, CString(fmpFolder.wstring().c_str()));
        jov::Clock::ResetToReal();
        start = jov::Clock::UtcNow();
        jov::Clock::SetFixed(start);
        SetShutdownWaitObserver([this](std::chrono::milliseconds wait) {
            waits.push_back(wait);
            jov::Clock::Advance(wait);
        });
        ResetRunFlags();
        for (int log : {18, 1037}) GetStatusLog(log)->Clear();
        answers[15] = R"(["AAPL","MSFT"])";
        answers[10] = R"([{"symbol":"AAPL","name":"Apple Inc.","exchange":"NASDAQ Global Select",)"
                      R"("exchangeShortName":"NASDAQ","type":"stock","price":190.5},)"
                      R"({"symbol":"NONAME","name":""},{"symbol":"","name":"No symbol"}])";
        answers[16] = R"([{"symbol":"^GSPC","name":"S&P 500","exchangeShortName":"INDEX"}])";
        answers[17] = R"([{"symbol":"BTCUSD","name":"Bitcoin USD","exchangeShortName":"CRYPTO"}])";
        answers[18] = R"([{"symbol":"EURUSD","name":"EUR/USD","exchangeShortName":"FOREX"}])";
        answers[19] = R"([{"symbol":"GCUSD","name":"Gold","exchangeShortName":"COMMODITY"}])";
        answers[11] =
            std::string(kProfileHeader) + ProfileRow("AAPL", "Apple Inc.") + ProfileRow("TEST", "Test Corp");
        answers[12] = std::string(kProfileHeader) + ProfileRow("P1", "Part One");
        answers[13] = std::string(kProfileHeader) + ProfileRow("P2", "Part Two");
        answers[14] = std::string(kProfileHeader) + ProfileRow("P3", "Part Three");
        answers[3] = R"([{"date":"2024-03-31","symbol":"AAPL"}])";
        server.SetFallback([this](const jov::test::HttpRequestSeen& request) {
            if (otherRoutes)
                if (std::optional<HttpAnswer> answer = otherRoutes(request)) return *answer;
            for (const RouteText& route : kRoutes)
                if (request.target.find(route.targetText) != std::string::npos)
                    return HttpAnswer::Text(200, answers[route.kind]);
            return HttpAnswer::Text(404, "not found");
        });
    }
    ~FMPUpdaterTest() override {
        updater.reset();
        ResetRunFlags();
        EngineShutdownFlag = false;
        SetShutdownWaitObserver({});
        jov::Clock::ResetToReal();
        SetGlobalOptions(nullptr);
    }
    static void ResetRunFlags() {
        CFMPRequestCatalog& catalog = GetFMPRequestCatalog();
        for (std::atomic<bool>* flag :
             {&catalog.symbolListsDone, &catalog.noBulkSymbolAccess, &catalog.historicConnectionClosed,
              &catalog.symbolTableReady, &catalog.historicBulkDone, &catalog.dividendsBulkDone,
              &catalog.splitsBulkDone, &catalog.earningsBulkDone, &catalog.insiderBulkDone,
              &catalog.noBulkHistoricAccess})
            *flag = false;
    }
    static CString Log(int id) {
        CString text;
        GetStatusLog(id)->GetText(text);
        return text;
    }
    // The list kinds in the order the server saw their requests.
    std::vector<int> RequestedKinds() const {
        std::vector<int> kinds;
        const auto requests = server.Requests();
        for (std::size_t at = seenBefore; at < requests.size(); ++at)
            for (const RouteText& route : kRoutes)
                if (requests[at].target.find(route.targetText) != std::string::npos) {
                    kinds.push_back(route.kind);
                    break;
                }
        return kinds;
    }
    // A pass that opens the database, then one that runs the jobs.
    void OpenAndPass() {
        updater->RunPass();
        updater->RunPass();
    }
    // As after a restart of the engine on the same day.
    void Restart() {
        updater = std::make_unique<CFMPThread>();
        ResetRunFlags();
        GetStatusLog(18)->Clear();
        waits.clear();
        seenBefore = server.Requests().size();
    }
    std::int64_t Count(const std::string& sql) {
        auto cursor = updater->Table(L"FMPMaster")->GetOwner()->RunSql(Wide(sql));
        return cursor && cursor->RowCount() == 1 ? cursor->Value(0, 0).AsInt64() : -1;
    }
    std::int64_t LedgerRows() { return Count("SELECT COUNT(*) FROM FMPMaster"); }
    // The engine's shutdown begins as the updater's database inserts the given number of rows
    // into the table, so that a store stops in the middle of its file. The database is open.
    void ShutDownAfterInserts(const char* table, int rows) {
        stopTable = table;
        insertsBeforeStop = rows;
        sqlite3_update_hook(updater->Table(L"FMPMaster")->GetOwner()->Kit()->Handle(), &CountInsert, this);
    }
    static void CountInsert(void* self, int operation, const char*, const char* table, sqlite3_int64) {
        auto* test = static_cast<FMPUpdaterTest*>(self);
        if (operation == SQLITE_INSERT && test->stopTable == table && --test->insertsBeforeStop == 0)
            EngineShutdownFlag = true;
    }
    // A cache file as the request class writes it, written now.
    void WriteCache(const std::string& relative, const std::string& content) {
        const auto path = fmpFolder / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << content;
    }

    jov::test::FakeHttpServer server;
    CGlobalOptions options;
    std::filesystem::path fmpFolder;
    jov::Clock::time_point start;
    std::vector<std::chrono::milliseconds> waits;
    std::map<int, std::string> answers;
    // Answers of endpoints besides the lists' (none when it gives nothing).
    std::function<std::optional<HttpAnswer>(const jov::test::HttpRequestSeen&)> otherRoutes;
    std::size_t seenBefore = 0;
    std::string stopTable;
    int insertsBeforeStop = 0;
    std::unique_ptr<CFMPThread> updater = std::make_unique<CFMPThread>();
};

}  // namespace fmp_updater_test
