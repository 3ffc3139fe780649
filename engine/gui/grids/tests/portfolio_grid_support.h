#pragma once
// What the portfolio grids' tests share: broker holders whose accounts a test fills, the
// portfolio handler over them with fixed quotes (last 110, previous close 100), a real positions
// database, a historic database of the Schwab source with daily closes, and grid services over
// all of it that record the routed requests and the closes reads.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "common/settings/source_ids.h"
#include "engine/brokers/portfolio_handler.h"
#include "engine/database/database.h"
#include "engine/database/hist_symbol_index.h"
#include "engine/database/positions_database.h"
#include "engine/database/rec_hist_data.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/table_hist_data.h"
#include "engine/database/table_symbols.h"
#include "engine/gui/grids/grid_portfolio.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/settings/global_options.h"
#include "tests/support/test_home.h"

namespace jov::grids::test {

// The brokers' day-source ids.
inline constexpr std::int32_t kETradeDay = 3;
inline constexpr std::int32_t kTradierDay = 13;
inline constexpr std::int32_t kSchwabDay = 14;
// The day the tests run on (29 February 2024, noon) and the first day their history asks for.
inline constexpr double kToday = 45351.5;
inline constexpr LONG kHistoryFrom = 45351 - 90;

// A holder whose refresh makes what the test put into its pending list current.
class FilledHolder : public CSourceInfoBase {
  public:
    explicit FilledHolder(std::int32_t sourceId) : CSourceInfoBase(sourceId) {}
    bool RequestAccountData() override { return true; }
};

// One read of stored closes.
struct ClosesRead {
    CString source;
    CString symbol;
    bool operator==(const ClosesRead&) const = default;
};

// The brokers' accounts and what the grids read of them, over the options the engine runs with.
class PortfolioAccounts {
  public:
    explicit PortfolioAccounts(CGlobalOptions& options) : options_(options) {
        CPortfolioRoutes routes;
        routes.holder = [this](std::int32_t sourceId) { return Holder(sourceId); };
        routes.route = [](CRequestArray& request) {
            if (request.GetRequestCode() != kRequestQuoteSnapshot) return;
            request.SetAnswerNumber(1, 110);
            request.SetAnswerNumber(2, 100);
            request.SetAnswerNumber(3, 105);
            request.SetAnswerText(4, request.GetSymbol() + L" Corp");
        };
        handler_ = std::make_unique<CPortfolioHandler>(routes);
        const std::filesystem::path folder = jov::test::TestHome() / "portfolio";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(database_.Open(CString((folder.string() + "/").c_str())));
        OpenLocalDatabase(&history_, CString(), 1);
        symbols_ =
            std::make_unique<CVDBTableSymbols>(&history_, GetSourceIdByName(L"SCHWAB", kHistoricNumbering));
        day_ = std::make_unique<CVDBTableHistData>(&history_, L"HistDataDay", symbols_->GetSourceId());
    }

    // The pending list of the broker; Install makes it current.
    CAccountList& Fill(std::int32_t sourceId) {
        options_.SetLongOption(CSourceInfoBase::AccountOptionOf(sourceId), 1);
        std::lock_guard guard(holdersLock_);
        auto& holder = holders_[sourceId];
        if (!holder) holder = std::make_unique<FilledHolder>(sourceId);
        return holder->GetPendingAccounts();
    }
    void Install(std::int32_t sourceId) {
        CSourceInfoBase* holder = Holder(sourceId);
        ASSERT_NE(holder, nullptr);
        holder->BeginAccountRequest();
        ASSERT_TRUE(holder->FinishAccountRefresh());
    }
    // The test's own holder of the broker, else the one installed in the options.
    CSourceInfoBase* Holder(std::int32_t sourceId) {
        std::lock_guard guard(holdersLock_);
        const auto found = holders_.find(sourceId);
        return found == holders_.end() ? FindAccountHolder(sourceId) : found->second.get();
    }
    static CPosition* AddPosition(CAccountList& list, const wchar_t* account, const wchar_t* symbol,
                                  double quantity, double cost) {
        CPosition* position = list.FindPosition(account, symbol, true);
        position->quantity.value = quantity;
        position->cost.value = cost;
        return position;
    }

    // Stores daily closes of the symbol in the Schwab history, one a day from 1 February 2024.
    void StoreCloses(const CString& symbol, const std::vector<double>& closes) {
        std::unique_ptr<CVDBRecHistSymbol> record = symbols_->GetSymbolRecord(symbol, true, index_);
        ASSERT_NE(record, nullptr);
        record->SetKeeps(0, true);
        record->StoreIfChanged();
        CVDBRecHistData row;
        row.SetTable(day_.get());
        row.SelectSymbol(record.get(), record->GetPeriodKey(L'D'));
        for (size_t n = 0; n < closes.size(); ++n) {
            row.NewRow(kFeb1 + static_cast<std::int32_t>(n));
            row.Set(hist_columns::kClose, closes[n]);
            ASSERT_TRUE(row.Store());
        }
    }
    std::vector<double> ReadCloses(const CString& source, const CString& symbol, std::size_t count) {
        {
            std::lock_guard guard(readsLock_);
            reads_.push_back({source, symbol});
        }
        if (source != L"SCHWAB") return {};
        std::unique_ptr<CVDBRecHistSymbol> record = symbols_->GetSymbolRecord(symbol, true, index_);
        if (!record) return {};
        CVDBRecHistData rows;
        rows.SetTable(day_.get());
        if (!rows.SelectSymbol(record.get(), record->GetPeriodKey(L'D'))) return {};
        return NewestCloses(rows, count);
    }

    CPortfolioGridServices Services() {
        CPortfolioGridServices services;
        services.grid = TestServices(catalog_, nullptr, sent_);
        services.grid.sourceIdOf = [](const CString& name) {
            return GetSourceIdByName(name, kHistoricNumbering);
        };
        services.rebuildPositions = [this]() -> CVDBTableBase* {
            handler_->RebuildPositionsTable(database_);
            return database_.Positions();
        };
        services.rebuildTransactions = [this](std::int32_t broker) -> CVDBTableBase* {
            handler_->RebuildTransactionsTables(database_);
            if (broker == kSchwabDay) return database_.Transactions(CPositionsDatabase::kSchwab);
            if (broker == kTradierDay) return database_.Transactions(CPositionsDatabase::kTradier);
            if (broker == kETradeDay) return database_.Transactions(CPositionsDatabase::kETrade);
            return nullptr;
        };
        // The day-source ids as the engine numbers them, whether or not the test's options
        // enable the broker.
        services.daySourceIdOf = [](const CString& name) {
            return GetSourceIdByName(name, kRealtimeNumbering);
        };
        services.holder = [this](std::int32_t sourceId) { return Holder(sourceId); };
        services.storedCloses = [this](const CString& source, const CString& symbol, std::size_t count) {
            return ReadCloses(source, symbol, count);
        };
        services.localNow = [] { return kToday; };
        return services;
    }

    jov::historic::test::FakeHistoricSettings settings_;
    CGlobalOptions& options_;
    CFieldCatalog catalog_;
    std::mutex holdersLock_;
    std::map<std::int32_t, std::unique_ptr<CSourceInfoBase>> holders_;
    std::unique_ptr<CPortfolioHandler> handler_;
    CPositionsDatabase database_;
    CVDBDatabase history_;
    std::unique_ptr<CVDBTableSymbols> symbols_;
    std::unique_ptr<CVDBTableHistData> day_;
    CHistSymbolIndex index_;
    std::vector<SentRequest> sent_;
    std::mutex readsLock_;
    std::vector<ClosesRead> reads_;
};

// Options of the test's own, installed as the engine's while it lives.
struct OwnOptions {
    OwnOptions() {
        options.Initialize();
        options.BuildSourceLists();
        SetGlobalOptions(&options);
    }
    ~OwnOptions() { SetGlobalOptions(nullptr); }
    CGlobalOptions options;
};

class PortfolioGridTest : public ::testing::Test, protected OwnOptions, protected PortfolioAccounts {
  protected:
    PortfolioGridTest() : PortfolioAccounts(options) {}
};

}  // namespace jov::grids::test
