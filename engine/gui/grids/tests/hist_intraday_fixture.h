#pragma once
// A real EODHD historic database and the engine's positions database in the test's home, with
// the clock on Wednesday 3 April 2024: symbols whose minute bars of five earlier trading days are
// stored as a retrieval of the source stores them, and services of an engine that holds that
// database, for the stored intraday grids and the window that shows them.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "engine/database/positions_database.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/symbol_period_cache.h"
#include "engine/gui/grids/tests/provider_grid_test_support.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/intraday/intraday_manager.h"
#include "engine/historic/intraday/intraday_store_links.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/model/intraday_day/intraday_day.h"
#include "engine/settings/global_options.h"
#include "platform/win/clock.h"
#include "tests/support/test_home.h"

namespace jov::grids::test {

// Wednesday 3 April 2024 (OLE day 45385), 20:00 UTC; five earlier trading days.
inline constexpr std::int32_t kToday = 45385;
inline const std::vector<std::int32_t> kStoredDays = {45377, 45378, 45379, 45383, 45384};
// Each stored day has minute bars from 09:28 to 09:36: two before the regular session.
inline constexpr int kFirstMinute = 9 * 60 + 28;
inline constexpr int kMinutes = 9;
inline constexpr int kRegularMinutes = 7;
// The "Date" texts of the stored days and of today.
inline const std::vector<CString> kStoredDayTexts = {L"26-Mar-24", L"27-Mar-24", L"28-Mar-24", L"01-Apr-24",
                                                     L"02-Apr-24"};
inline const CString kTodayText = L"03-Apr-24";

inline double At(std::int32_t day, double minuteOfDay) { return day + minuteOfDay / 1440.0; }

// The bar of the k-th minute of a stored day: prices rise by one a minute from a level of the day.
inline double OpenOf(size_t dayIndex, int k) { return 100.0 + 10.0 * static_cast<double>(dayIndex) + k; }

inline CString Wide(const std::string& text) {
    return CString(std::wstring(text.begin(), text.end()).c_str());
}

// The two databases in the test's home: the EODHD historic database and the positions database.
class HistIntradayDatabases {
  public:
    // Both open; false when a folder or the positions database cannot be made.
    bool Open() {
        const std::filesystem::path home = jov::test::TestHome();
        std::filesystem::create_directories(home / "legacy");
        dataFolder_ = CString((home / "data").string() + "/");
        legacyFolder_ = CString((home / "legacy").string() + "/");
        settings_.getString = [this](std::int32_t id) {
            return id == 22 ? dataFolder_ : id == 23 ? legacyFolder_ : CString();
        };
        settings_.getLong = [](std::int32_t id) { return id == CHistDBManager::kGridsReadyOption ? 1 : 0; };
        database = std::make_unique<CHistDBManager>(settings_);
        database->Init(kEODHD);
        std::filesystem::create_directories(home / "positions");
        return positions.Open(CString((home / "positions").string() + "/"));
    }
    void Close() {
        positions.Close();
        database.reset();
    }

    // An engine that holds the EODHD historic database and the positions database.
    CProviderGridServices Services(const CFieldCatalog& catalog, std::vector<SentRequest>& sent) {
        CProviderGridServices services = TestServices(catalog, nullptr, sent);
        services.historicDatabase = [this](std::int32_t id) {
            return id == kEODHD ? database.get() : nullptr;
        };
        services.positionsDatabase = [this] { return &positions; };
        return services;
    }

    // The symbol added to the database and its minute bars of the stored days stored as a
    // retrieval of the source is.
    void StoreDays(const CString& symbol) {
        {
            std::unique_ptr<CVDBRecHistSymbol> record = database->FindSymbol(symbol, L'I', true);
            ASSERT_NE(record, nullptr);
            record->StoreIfChanged();
        }
        auto bars = std::make_unique<CHistoricBarSet>();
        bars->symbol = symbol;
        bars->Kind = 7;
        bars->sourceId = kEODHD;
        for (size_t d = 0; d < kStoredDays.size(); ++d) {
            for (int k = 0; k < kMinutes; ++k) {
                auto bar = std::make_unique<CHistoricBar>();
                const double open = OpenOf(d, k);
                bar->Set(At(kStoredDays[d], kFirstMinute + k), open, open + 1, open - 1, open + 0.5,
                         100.0 * (k + 1), 1, 0);
                bars->AddBar(std::move(bar));
            }
        }
        bars->AccumulateIntradayVolume();
        database->ApplyRetrieval(std::move(bars));
    }

    CIntradayManager* ManagerOf(const CString& symbol) {
        std::unique_ptr<CVDBRecHistSymbol> record = database->FindSymbol(symbol, L'I', false);
        if (!record) return nullptr;
        return dynamic_cast<CIntradayManager*>(database->GetPeriodCache()->Find(L'I', record->GetSymbolId()));
    }

    jov::historic::test::FakeHistoricSettings historic;
    std::unique_ptr<CHistDBManager> database;
    CPositionsDatabase positions;

  private:
    CHistDBManagerSettings settings_;
    CString dataFolder_;
    CString legacyFolder_;
};

class HistIntradayDatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        jov::Clock::SetFixed(std::chrono::sys_days(std::chrono::year(2024) / 4 / 3) + std::chrono::hours(20));
        ASSERT_EQ(static_cast<std::int32_t>(std::floor(jov::Clock::OleNow())), kToday);
        options_.Initialize();
        SetGlobalOptions(&options_);
        RegisterIntradayStore();
        ASSERT_TRUE(stores_.Open());
    }
    void TearDown() override {
        stores_.Close();
        SetGlobalOptions(nullptr);
        jov::Clock::ResetToReal();
    }

    CProviderGridServices Services() { return stores_.Services(catalog_, sent_); }
    void StoreDays(const CString& symbol) { stores_.StoreDays(symbol); }
    CIntradayManager* ManagerOf(const CString& symbol) { return stores_.ManagerOf(symbol); }

    // Today's ticks from 09:30: the live day's bars of 09:30 and 09:31 are complete, 09:32's is not.
    void FeedLiveDay(CIntradayManager& manager) {
        CIntradayDay yesterday(kToday - 1);
        manager.SetLiveDay(CIntradayDay::Copy(yesterday, false));
        manager.FeedTick(At(kToday, 570), 50, 1, 100);
        manager.FeedTick(At(kToday, 570.5), 50.25, 1, 150);
        manager.FeedTick(At(kToday, 571), 51, 1, 200);
        manager.FeedTick(At(kToday, 572), 52, 1, 300);
    }

    CGlobalOptions options_;
    HistIntradayDatabases stores_;
    std::unique_ptr<CHistDBManager>& database_ = stores_.database;
    CPositionsDatabase& positions_ = stores_.positions;
    CFieldCatalog catalog_;
    std::vector<SentRequest> sent_;
};

}  // namespace jov::grids::test
