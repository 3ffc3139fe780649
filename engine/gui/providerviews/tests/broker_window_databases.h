#pragma once
// The databases the Schwab and Tradier windows read, as real files in the test's home: each
// broker's database with its symbols and option chains as the updater stores them, and Tradier's
// historic database with a retrieval's dividends of IBM; the engine's services over them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gui/grids/tests/option_chain_database.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/gui/localviews/tests/yahoo_historic_store.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "tests/support/test_home.h"

namespace jov::grids::test {

class BrokerWindowDatabases : ProviderTableSets {
  public:
    static constexpr std::int32_t kJan19 = 45310;
    static constexpr std::int32_t kFeb8 = 45330;

    BrokerWindowDatabases()
        : schwab_(TestDatabasePath("h2_schwab2"), 6, kSchwab),
          tradier_(TestDatabasePath("h2_tradier2"), 7, kTradier) {}

    // Tradier's historic database with IBM's two dividends; after the options are set.
    void Open() {
        dataFolder_ = CString((jov::test::TestHome() / "data").string() + "/");
        settings_.getString = [this](std::int32_t id) { return id == 22 ? dataFolder_ : CString(); };
        settings_.getLong = [](std::int32_t id) { return id == CHistDBManager::kGridsReadyOption ? 1 : 0; };
        tradierHistoric_ = std::make_unique<CHistDBManager>(settings_);
        tradierHistoric_->Init(kTradier);
        jov::localviews::test::StoreCorporateActions(*tradierHistoric_, kTradier, L"IBM",
                                                     {Dividend(kJan19, 1.66), Dividend(kFeb8, 1.67)}, {});
    }
    void Close() { tradierHistoric_.reset(); }

    CEODHDDatabaseTables& Broker(std::int32_t sourceId) { return sourceId == kSchwab ? schwab_ : tradier_; }
    void AddSymbol(std::int32_t sourceId, const wchar_t* symbol, const wchar_t* name = L"Company") {
        AddEODHDSymbol(Broker(sourceId).Table(L"EODHDSymbols"), symbol, name, L"USA", L"NYSE");
    }
    CProviderGridServices Services() {
        CProviderGridServices services = TestServices(
            catalog_,
            [this](std::int32_t sourceId, const wchar_t* table) -> CVDBTableBase* {
                return sourceId == kSchwab || sourceId == kTradier ? Broker(sourceId).Table(table) : nullptr;
            },
            sent_, {{L"TRADIER", kTradier}, {L"SCHWAB", kSchwab}});
        services.historicDatabase = [this](std::int32_t id) -> CHistDBManager* {
            return id == kTradier ? tradierHistoric_.get() : nullptr;
        };
        return services;
    }

  private:
    static CDividendItem Dividend(std::int32_t exDate, double amount) {
        CDividendItem item;
        item.exDate = exDate;
        item.paidDate = exDate + 10;
        item.amount = amount;
        item.type = L"Cash";
        return item;
    }

    jov::historic::test::FakeHistoricSettings historic_;
    CHistDBManagerSettings settings_;
    CString dataFolder_;
    std::unique_ptr<CHistDBManager> tradierHistoric_;
    CEODHDDatabaseTables schwab_;
    CEODHDDatabaseTables tradier_;
    CFieldCatalog catalog_;
    std::vector<SentRequest> sent_;
};

}  // namespace jov::grids::test
