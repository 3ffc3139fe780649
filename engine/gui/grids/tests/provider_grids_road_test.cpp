// The provider grids over the engine's own workers, in-process: the document's threads started
// as the engine starts them, EODHD answered by a fake server on 127.0.0.1 in the provider's
// published shapes. Retrieve in a grid asks for a symbol's history as the close formula does,
// and the engine shuts down clean with every grid open over the EODHD database.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/client/request_array.h"
#include "engine/core/engine_workers.h"
#include "engine/fundamentals/tests/eodhd_test_support.h"
#include "engine/gui/grids/grid_bulk_day.h"
#include "engine/gui/grids/grid_dividend_period.h"
#include "engine/gui/grids/grid_eodhd_constituents.h"
#include "engine/gui/grids/grid_eodhd_earnings.h"
#include "engine/gui/grids/grid_eodhd_earnings_period.h"
#include "engine/gui/grids/grid_eodhd_statements.h"
#include "engine/gui/grids/grid_insiders_period.h"
#include "engine/gui/grids/grid_symbol_lists.h"
#include "engine/gui/grids/symbol_list_owner.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/providers/registry.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "engine/settings/network_options_bridge.h"
#include "platform/com/ole_date_time.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/test_home.h"

using namespace std::chrono_literals;
using jov::test::HttpAnswer;

namespace {

constexpr LONG kEODHD = 1031;
constexpr LONG kClose = 10000;

bool WaitUntilTrue(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

CString Wide(const std::string& text) { return CString(std::wstring(text.begin(), text.end()).c_str()); }

// EODHD's end-of-day CSV (https://eodhd.com/financial-apis/api-for-historical-data-and-volumes).
constexpr const char* kHistory =
    "Date,Open,High,Low,Close,Adjusted_close,Volume\n"
    "2024-02-29,170,171.94,169.45,171.25,171.25,57388400\n"
    "2024-03-01,170.41,173.6,170.11,173.31,173.31,60273300\n";
constexpr const char* kSplitAdjusted =
    "Date,Open,High,Low,Close,Volume\n"
    "2024-02-29,170,171.94,169.45,171.25,57388400\n"
    "2024-03-01,170.41,173.6,170.11,173.31,60273300\n";

class ProviderGridsRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        using jov::eodhd::test::ReadFixture;
        server_.Route("/api/user/", HttpAnswer::Text(200, ReadFixture("user_account.json")));
        server_.Route("/api/exchanges-list/", HttpAnswer::Text(200, ReadFixture("exchanges_list.json")));
        server_.Route(
            "/api/exchange-symbol-list/US",
            HttpAnswer::Text(200, R"([{"Code":"TEST","Name":"Test Company Inc","Country":"USA",)"
                                  R"("Exchange":"NASDAQ","Currency":"USD","Type":"Common Stock"}])"));
        server_.Route("/api/fundamentals/TEST.US",
                      HttpAnswer::Text(200, ReadFixture("fundamentals_test_us.json")));
        server_.SetFallback(
            [bulk = ReadFixture("bulk_eod_us.json")](const jov::test::HttpRequestSeen& request) {
                if (request.target.rfind("/api/eod/TEST.US", 0) == 0) return HttpAnswer::Text(200, kHistory);
                if (request.target.rfind("/api/eod-bulk-last-day/US", 0) == 0 &&
                    request.target.find("type=") == std::string::npos)
                    return HttpAnswer::Text(200, bulk);
                if (request.target.rfind("/api/technical/TEST.US", 0) == 0)
                    return HttpAnswer::Text(200, kSplitAdjusted);
                return HttpAnswer::Text(200, "[]");
            });

        options_.Initialize();
        SetGlobalOptions(&options_);
        ConnectNetworkLayerToOptions();
        // Each engine of the process keeps its databases and caches in a folder of its own.
        const auto home =
            jov::test::TestHome() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(home / "data");
        options_.SetStringOption(22, CString(((home / "data").wstring() + L"/").c_str()));
        options_.SetStringOption(289, CString((home / "eodhd").wstring().c_str()));
        options_.SetStringOption(904, Wide(server_.BaseUrl() + "/"));  // the EODHD API host
        options_.SetStringOption(260, L"grids-road-key");
        options_.SetLongOption(251, 1);    // EODHD history
        options_.SetLongOption(10001, 1);  // the US exchange's symbol list
        options_.BuildSourceLists();
        options_.SetGlobalDoc(&doc_);
        // The catalogue's flags live as long as the process: an earlier engine of this process set
        // them as it ran and stopped.
        CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
        for (std::atomic<bool>* flag :
             {&catalog.StartupJobsDone, &catalog.HistoricalsClosed, &catalog.BulkHistoricDone,
              &catalog.HistoricRefused, &catalog.BulkDividendsDone, &catalog.DividendsRefused,
              &catalog.InsiderTransactionsDone, &catalog.EarningsCalendarDone, &catalog.CalendarRefused})
            *flag = false;
        for (CEODHDDataExchange* exchange : GetEODHDRequestCatalog().GetExchangeList())
            exchange->m_nEnabled = exchange->m_strCode == L"US" ? 1 : 0;

        RegisterHistoricWorker();
        RegisterProviderSources();
        ASSERT_TRUE(doc_.StartThreads());
        ASSERT_TRUE(WaitUntilTrue(
            [&] {
                auto* eodhd = dynamic_cast<CEODHDThread*>(doc_.m_pEODHD);
                return eodhd && eodhd->IsDatabaseReady() && GetEODHDRequestCatalog().StartupJobsDone.load() &&
                       doc_.m_pHistoric && doc_.m_pHistoric->initialised.load();
            },
            60s))
            << "the EODHD updater's start-up jobs did not finish";
    }
    void TearDown() override {
        doc_.StopThreads();
        for (int k = 0; k < kEngineWorkerKindCount; ++k)
            RegisterEngineWorkerClass(static_cast<EngineWorkerKind>(k), nullptr);
        GetEODHDRequestCatalog().StartupJobsDone = false;
        options_.SetGlobalDoc(nullptr);
        SetGlobalOptions(nullptr);
    }

    // The daily bars of TEST.US asked of either end-of-day endpoint.
    size_t HistoryDownloads() const {
        size_t count = 0;
        for (const auto& request : server_.Requests())
            count += request.target.rfind("/api/eod/TEST.US", 0) == 0 ||
                     request.target.rfind("/api/technical/TEST.US", 0) == 0;
        return count;
    }
    // The last close of TEST.US on EODHD, asked as =jovhClose("TEST.US",-1,"EODHD") asks; 0 while
    // the answer is pending.
    double AskClose() {
        CRequestArray request;
        BuildFieldRequest(request, L"TEST.US", kEODHD, kClose, -1, 0);
        doc_.RouteRequest(request);
        return request.GetStatus() == 0 ? request.GetRowNumber(1) : 0;
    }

    jov::test::FakeHttpServer server_;
    CGlobalOptions options_;
    CGlobalDoc doc_;
};

}  // namespace

// Every grid over the EODHD database, bound as its window binds it: the symbol list, as the
// EODHD window's left pane, tells the per-symbol grids its current row's symbol.
class OpenGrids : public ISymbolListOwner {
  public:
    OpenGrids() {
        const auto services = CProviderGridServices::FromEngine();
        const CString symbol = L"TEST.US";
        balanceSheet_ = Add<CGridEODHDBalanceSheet>(L'b', services);
        Add<CGridEODHDBalanceSheet>(L'B', services);
        for (const wchar_t kind : {L'c', L'C'}) Add<CGridEODHDCashFlow>(kind, services);
        for (const wchar_t kind : {L't', L'T'}) Add<CGridEODHDIncomeStatement>(kind, services);
        Add<CGridEODHDEarnings>(services);
        Add<CGridEODHDEarningsY>(services);
        Add<CGridEODHDEarningsTrend>(services);
        Add<CGridEODHDConstits>(services);
        Add<CGridEODHDConstitsHist>(services);
        for (auto& grid : grids_) views_.push_back({grid.get(), nullptr});
        list_ = std::make_unique<CGridEODHD>(services);
        list_->SetOwner(this);
        list_->InitGrid();
        const auto today = static_cast<std::int32_t>(std::floor(COleDateTime::GetCurrentTime().m_dt));
        Add<CGridEODHDEarningsPeriod>(kEODHD, services)->SetSourceAndMonth(L"EODHD", today);
        Add<CGridEODHDInsidersPeriod>(services)->SetSourceAndMonth(L"EODHD", today);
        Add<CGridDividendPeriod>(kEODHD, services, DividendPeriodCursorMaker())
            ->SetSourceAndMonth(L"EODHD", today);
        bulk_ = Add<CGridEODHDPeriod>(kEODHD, services);
        bulk_->SetSourceAndDay(L"EODHD", 0);
    }
    // Every row of every grid filled from the database.
    void ReadAll() {
        for (auto& grid : grids_)
            for (std::int32_t row = 0; row < grid->GetVirtualRowCount(); ++row) grid->GetVirtualRow(row);
    }
    void RequeryAll() {
        for (auto& grid : grids_) grid->Requery();
    }
    CGridEODHD& List() { return *list_; }

    const CString& GetCurrentSymbol() const override { return symbol_; }
    void SetCurrentSymbol(const CString& symbol) override { symbol_ = symbol; }
    std::vector<SymbolListViewEntry> GetViewEntries() override { return views_; }
    void UpdateCaption() override {}
    CGridEODHDPeriod& Bulk() { return *bulk_; }
    CGridEODHDBalanceSheet& BalanceSheet() { return *balanceSheet_; }

  private:
    template <class Grid, class... Args>
    Grid* Add(Args&&... args) {
        auto grid = std::make_unique<Grid>(std::forward<Args>(args)...);
        grid->InitGrid();
        Grid* shown = grid.get();
        grids_.push_back(std::move(grid));
        return shown;
    }
    std::vector<std::unique_ptr<CProviderGridCtrl>> grids_;
    CGridEODHDPeriod* bulk_ = nullptr;
    CGridEODHDBalanceSheet* balanceSheet_ = nullptr;
    std::vector<SymbolListViewEntry> views_;
    CString symbol_;
    // Released first, as the window's pane goes before its tabs.
    std::unique_ptr<CGridEODHD> list_;
};

TEST_F(ProviderGridsRoadTest, TheEngineShutsDownCleanWithEveryGridOpenOverTheEODHDDatabase) {
    {
        OpenGrids grids;
        // The updater stores the bulk day it fetched at start-up; the grid shows it once asked again.
        ASSERT_TRUE(WaitUntilTrue(
            [&] {
                grids.Bulk().Requery();
                return grids.Bulk().GetVirtualRowCount() > 0;
            },
            30s));
        // The grids read while the engine fetches and stores a symbol's history and fundamentals.
        EXPECT_TRUE(WaitUntilTrue(
            [&] {
                grids.RequeryAll();
                grids.ReadAll();
                return AskClose() == 173.31;
            },
            60s));
        grids.ReadAll();
        // The symbol's quarters, stored from its fundamentals, are in the balance sheet.
        EXPECT_TRUE(WaitUntilTrue(
            [&] {
                grids.BalanceSheet().Requery();
                return grids.BalanceSheet().GetVirtualRowCount() > 0;
            },
            60s));
        grids.ReadAll();
        // The windows close before the document stops its workers, as the frame closes them.
    }
    doc_.StopThreads();
    EXPECT_EQ(doc_.m_pEODHD, nullptr);
    EXPECT_EQ(doc_.m_pHistoric, nullptr);
}

TEST_F(ProviderGridsRoadTest, RetrieveOnTheSymbolListDownloadsTheHistoryOnceAndTheCloseAnswersFromIt) {
    OpenGrids grids;
    CGridEODHD& list = grids.List();
    ASSERT_TRUE(WaitUntilTrue(
        [&] {
            list.Requery();
            return list.GetVirtualRowCount() == 1;
        },
        30s));
    // The row picked in the list is the symbol every other view of the window shows.
    list.OnSelChanged({GridRange{0, 0, 0, 0}}, true);
    EXPECT_EQ(grids.GetCurrentSymbol(), CString(L"TEST.US"));
    EXPECT_EQ(grids.BalanceSheet().GetSymbol(), CString(L"TEST.US"));

    list.OnContextCommand(CProviderGridCtrl::kRetrieve);
    EXPECT_TRUE(WaitUntilTrue([&] { return HistoryDownloads() == 1; }, 60s)) << HistoryDownloads();
    // The close formula asked afterwards is answered from what Retrieve stored.
    EXPECT_TRUE(WaitUntilTrue([&] { return AskClose() == 173.31; }, 60s)) << AskClose();
    EXPECT_EQ(HistoryDownloads(), 1u);
}
