#pragma once
// Real historic databases for the tests of the historic grids and windows, written through the
// historic store as a retrieval stores them: Yahoo chart answers (tests/data/yahoo) into the file
// h2_yahoo.jov2db1 in the test's own data folder, a retrieval's dividends and splits, and the
// grid services that find the databases by source name and id.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/gui/grids/provider_grid.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/model/bars/corporate_action_items.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/providers/yahoo/yahoo_historic_simple.h"
#include "tests/support/test_home.h"

namespace jov::localviews::test {

inline constexpr std::int32_t kYahoo = 1001;
inline constexpr std::int32_t kDaily = 1;
inline constexpr std::int32_t kWeekly = 2;
inline constexpr std::int32_t kMonthly = 3;

// A daily retrieval of the symbol with its dividends and splits, stored as the source's thread
// stores it: 70 daily bars from 2023-12-20.
inline void StoreCorporateActions(CHistDBManager& database, std::int32_t sourceId, const CString& symbol,
                                  std::vector<CDividendItem> dividends, std::vector<CSplitItem> splits) {
    constexpr std::int32_t kFirstBar = 45280;  // 2023-12-20
    {
        std::unique_ptr<CVDBRecHistSymbol> record = database.FindSymbol(symbol, L'D', true);
        ASSERT_NE(record, nullptr);
        record->StoreIfChanged();
    }
    auto bars = std::make_unique<CHistoricBarSet>();
    bars->symbol = symbol;
    bars->Kind = 1;
    bars->sourceId = sourceId;
    for (std::int32_t day = kFirstBar; day < kFirstBar + 70; ++day) {
        auto bar = std::make_unique<CHistoricBar>();
        bar->Set(day, 10, 11, 9, 10, 1000, 10, 0);
        bars->AddBar(std::move(bar));
    }
    bars->FirstDay = kFirstBar;
    bars->LastDay = kFirstBar + 69;
    // The provider's symbol block brings the franked share, adjusted amount and split reason,
    // the common list the record and declaration dates: the same dividends in both.
    bars->symbolBlock = std::make_unique<CSymbolDetailsBlock>();
    bars->symbolBlock->dividends = dividends;
    bars->symbolBlock->splits = std::move(splits);
    bars->dividendList = std::move(dividends);
    database.ApplyRetrieval(std::move(bars));
}

inline std::string ReadTestFile(const std::string& name) {
    std::ifstream file(std::string(JOV_TEST_DATA_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class YahooHistoricStore {
  public:
    YahooHistoricStore() {
        const std::filesystem::path home = jov::test::TestHome();
        std::filesystem::create_directories(home / "legacy");
        dataFolder_ = CString((home / "data").string() + "/");
        legacyFolder_ = CString((home / "legacy").string() + "/");
        settings_.getString = [this](std::int32_t id) {
            return id == 22 ? dataFolder_ : id == 23 ? legacyFolder_ : CString();
        };
        settings_.getLong = [this](std::int32_t id) {
            return id == CHistDBManager::kGridsReadyOption ? gridsReady : 0;
        };
    }

    // The historic database of a source, opened on first use; the name is how the grids ask.
    CHistDBManager& Database(const CString& name, std::int32_t sourceId) {
        std::unique_ptr<CHistDBManager>& database = databases_[sourceId];
        if (!database) {
            database = std::make_unique<CHistDBManager>(settings_);
            database->Init(sourceId);
            names_[name] = sourceId;
        }
        return *database;
    }
    CHistDBManager& Yahoo() { return Database(L"YAHOO", kYahoo); }

    // The chart answer read as the Yahoo history client reads it and stored as its retrieval is.
    void Store(CHistDBManager& database, std::int32_t sourceId, const CString& symbol,
               const std::string& fixture, std::int32_t kind) {
        const wchar_t letter = kind == kDaily ? L'D' : kind == kWeekly ? L'W' : L'M';
        {
            std::unique_ptr<CVDBRecHistSymbol> record = database.FindSymbol(symbol, letter, true);
            ASSERT_NE(record, nullptr);
            record->StoreIfChanged();
        }
        CYahooHistoricSimple client;
        ASSERT_TRUE(client.ReadChartText(kind, ReadTestFile(fixture).c_str()));
        std::unique_ptr<CHistoricBarSet> bars = std::move(client.barSet);
        ASSERT_NE(bars, nullptr);
        ASSERT_GT(bars->BarCount(), 0);
        // What the client's request sets before the answer is read.
        bars->symbol = symbol;
        bars->Kind = kind;
        bars->sourceId = sourceId;
        database.ApplyRetrieval(std::move(bars));
    }
    void Store(const CString& symbol, const std::string& fixture, std::int32_t kind) {
        Store(Yahoo(), kYahoo, symbol, fixture, kind);
    }
    // A symbol's daily, weekly and monthly bars from IBM's recorded answers.
    void StoreIbmAnswers(CHistDBManager& database, std::int32_t sourceId, const CString& symbol) {
        Store(database, sourceId, symbol, "yahoo/chart_ibm_daily.json", kDaily);
        Store(database, sourceId, symbol, "yahoo/chart_ibm_weekly.json", kWeekly);
        Store(database, sourceId, symbol, "yahoo/chart_ibm_monthly.json", kMonthly);
    }

    // The grids' view of the engine: the databases opened here, by name and id.
    CProviderGridServices Services() {
        CProviderGridServices services;
        services.sourceIdOf = [this](const CString& name) {
            const auto found = names_.find(name);
            return found == names_.end() ? -1 : found->second;
        };
        services.hasHistoricals = [this](const CString& name) { return names_.count(name) != 0; };
        services.historicDatabase = [this](std::int32_t id) -> CHistDBManager* {
            const auto found = databases_.find(id);
            return found == databases_.end() ? nullptr : found->second.get();
        };
        services.catalog = &catalog_;
        return services;
    }
    const CFieldCatalog& Catalog() const { return catalog_; }

    // Option 123: the historic thread has readied every database for the grids.
    std::int32_t gridsReady = 1;

  private:
    jov::historic::test::FakeHistoricSettings historic_;
    CHistDBManagerSettings settings_;
    CString dataFolder_;
    CString legacyFolder_;
    std::map<std::int32_t, std::unique_ptr<CHistDBManager>> databases_;
    std::map<CString, std::int32_t> names_;
    CFieldCatalog catalog_;
};

}  // namespace jov::localviews::test
