// The EODHD window with all 22 of its grid views open, over a database of 5,000 listed symbols,
// a few hundred of them with what the updater stores for a symbol (ten years of quarterly and
// yearly statements, earnings, insider trades, dividends, market caps, an option chain, five
// years of daily, weekly and monthly bars with their splits; index members for the indices):
// a symbol chosen in the list, as a click chooses it, against the same 22 grids pointed at the
// same symbol without the window. The window adds the list's row change, the caption and the
// description view beside the 22 queries: it should stay within 1.3 times the queries alone
// (BM_WindowOverQueriesRatio runs both for every symbol and reports the ratio).
//
// Every table is written through the updater's own stores and records, from answers in EODHD's
// published shapes: the recorded answers in tests/data/eodhd with their periodic lists drawn out
// to many periods.

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "engine/core/date_helpers.h"
#include "engine/core/json_item.h"
#include "engine/database/rec_hist_stats.h"
#include "engine/database/rec_hist_symbol.h"
#include "engine/database/rec_summary.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_fundamentals_document.h"
#include "engine/fundamentals/eodhd_fundamentals_sections.h"
#include "engine/fundamentals/eodhd_index_members.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_option_chain.h"
#include "engine/fundamentals/eodhd_readers.h"
#include "engine/fundamentals/eodhd_statistics_and_bulk.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/eodhd_tables.h"
#include "engine/fundamentals/rec_eodhd_dividends.h"
#include "engine/fundamentals/rec_eodhd_options.h"
#include "engine/gui/grids/grid_symbol_lists.h"
#include "engine/gui/localviews/grid_historic_bars.h"
#include "engine/gui/providerviews/floating_eodhd2.h"
#include "engine/historic/dbmanager/bench/scratch_historic_folder.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/tests/fake_historic_settings.h"
#include "engine/providers/eodhd/eodhd_history_items.h"
#include "engine/providers/eodhd/threads/eodhd_exchange_items.h"
#include "engine/settings/global_options.h"

namespace {

using rapidjson::Value;
using Allocator = rapidjson::Document::AllocatorType;

constexpr std::int32_t kEODHD = CFloatingEODHD2::kSourceId;
constexpr std::int32_t kListed = 5000;
// Every 16th listed symbol is a stock with its stored data (313 of them); every 250th from the
// 125th an index with its members (20).
constexpr std::int32_t kStockEvery = 16;
constexpr std::int32_t kIndexEvery = 250;
constexpr std::int32_t kIndexFirst = 125;
constexpr std::int32_t kQuarters = 40;
constexpr std::int32_t kYears = 10;
constexpr std::int32_t kTrades = 60;
constexpr std::int32_t kExpiries = 8;
constexpr std::int32_t kStrikes = 25;
constexpr std::int32_t kDailyBars = 1260;
constexpr std::int32_t kMembers = 500;
constexpr std::int32_t kFormerMembers = 700;
// Friday 1 March 2024, the last day stored, and 31 December 2023, the last quarter reported.
constexpr std::int32_t kLastDay = 45352;
constexpr int kLastYear = 2023;
// What the user clicks through, in turn: three stocks and an index, far apart in the list.
constexpr std::array<std::int32_t, 4> kChosenRows = {32, 2512, 1125, 4800};

bool IsStock(std::int32_t n) { return n % kStockEvery == 0; }
bool IsIndex(std::int32_t n) { return n % kIndexEvery == kIndexFirst; }
std::string Code(std::int32_t n) {
    char code[16];
    std::snprintf(code, sizeof code, "S%04d", n);
    return code;
}
CString SymbolKey(std::int32_t n) { return CString((Code(n) + (IsIndex(n) ? ".INDX" : ".US")).c_str()); }
std::string Day(std::int32_t day) { return FormatIsoDay(day).ToUtf8(); }
std::int32_t DayOf(int year, int month, int day) {
    return static_cast<std::int32_t>(OleDateFromParts(year, month, day, 0, 0, 0));
}
// The last day of the quarter n quarters before the last one reported.
std::int32_t QuarterEnd(std::int32_t n) {
    const int month = 12 - 3 * (n % 4);
    return DayOf(kLastYear - n / 4, month, month == 3 || month == 12 ? 31 : 30);
}

std::string ReadAnswer(const char* name) {
    std::ifstream in(std::string(JOV_TEST_DATA_DIR) + "/eodhd/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void SetText(Value& object, const char* name, const std::string& text, Allocator& allocator) {
    Value value(text.c_str(), allocator);
    const auto found = object.FindMember(name);
    if (found != object.MemberEnd())
        found->value = value;
    else
        object.AddMember(Value(name, allocator), value, allocator);
}
void SetNumber(Value& object, const char* name, double number, Allocator& allocator) {
    const auto found = object.FindMember(name);
    if (found != object.MemberEnd())
        found->value.SetDouble(number);
    else
        object.AddMember(Value(name, allocator), Value(number), allocator);
}

// The object's members replaced by `count` copies of its first one, each edited by `edit`, which
// gives its key (the answers key their periods by date, their trades by position).
template <class Edit>
void DrawOut(Value& container, std::int32_t count, Allocator& allocator, Edit edit) {
    if (!container.IsObject() || container.MemberCount() == 0) return;
    const Value first(container.MemberBegin()->value, allocator);
    container.RemoveAllMembers();
    for (std::int32_t n = 0; n < count; ++n) {
        Value copy(first, allocator);
        const std::string key = edit(copy, n);
        container.AddMember(Value(key.c_str(), allocator), copy, allocator);
    }
}

// The recorded whole-stock answer with forty quarters and ten years of each statement and of
// the earnings, six trend periods and sixty insider trades.
void DrawOutStockAnswer(rapidjson::Document& answer) {
    Allocator& allocator = answer.GetAllocator();
    const auto dated = [&](std::int32_t day, Value& period) {
        SetText(period, "date", Day(day), allocator);
        return Day(day);
    };
    for (auto& statement : answer["Financials"].GetObject()) {
        DrawOut(statement.value["quarterly"], kQuarters, allocator, [&](Value& period, std::int32_t n) {
            SetText(period, "filing_date", Day(QuarterEnd(n) + 35), allocator);
            return dated(QuarterEnd(n), period);
        });
        DrawOut(statement.value["yearly"], kYears, allocator, [&](Value& period, std::int32_t n) {
            SetText(period, "filing_date", Day(QuarterEnd(4 * n) + 35), allocator);
            return dated(QuarterEnd(4 * n), period);
        });
    }
    Value& earnings = answer["Earnings"];
    DrawOut(earnings["History"], kQuarters, allocator, [&](Value& period, std::int32_t n) {
        SetText(period, "reportDate", Day(QuarterEnd(n) + 33), allocator);
        SetNumber(period, "epsActual", 1.0 + 0.01 * n, allocator);
        return dated(QuarterEnd(n), period);
    });
    DrawOut(earnings["Annual"], kYears, allocator,
            [&](Value& period, std::int32_t n) { return dated(QuarterEnd(4 * n), period); });
    static const char* const kTrendPeriods[] = {"+1y", "0y", "+1q", "0q", "-1q", "-1y"};
    DrawOut(earnings["Trend"], 6, allocator, [&](Value& period, std::int32_t n) {
        SetText(period, "period", kTrendPeriods[n], allocator);
        return dated(QuarterEnd(0) + 92 * (6 - n), period);
    });
    DrawOut(answer["InsiderTransactions"], kTrades, allocator, [&](Value& trade, std::int32_t n) {
        SetText(trade, "transactionDate", Day(kLastDay - 6 * n), allocator);
        SetText(trade, "date", Day(kLastDay - 6 * n + 2), allocator);
        SetNumber(trade, "transactionAmount", 1000 + 10 * n, allocator);
        return std::to_string(n);
    });
}

// The recorded index answer with 500 current and 700 former members.
void DrawOutIndexAnswer(rapidjson::Document& answer) {
    Allocator& allocator = answer.GetAllocator();
    DrawOut(answer["Components"], kMembers, allocator, [&](Value& member, std::int32_t n) {
        SetText(member, "Code", Code(n * 7 % kListed), allocator);
        return std::to_string(n);
    });
    DrawOut(answer["HistoricalTickerComponents"], kFormerMembers, allocator,
            [&](Value& member, std::int32_t n) {
                SetText(member, "Code", Code(n * 3 % kListed), allocator);
                SetText(member, "StartDate", Day(30000 + 10 * n), allocator);
                return std::to_string(n);
            });
}

// The recorded chain's first expiry, call and put, drawn out to eight monthly expiries of 25
// strikes.
void DrawOutOptionChain(rapidjson::Document& chain) {
    Allocator& allocator = chain.GetAllocator();
    Value& data = chain["data"];
    const Value expiryShape(data[0], allocator);
    const Value callShape(expiryShape["options"]["CALL"][0], allocator);
    const Value putShape(expiryShape["options"]["PUT"][0], allocator);
    data.Clear();
    for (std::int32_t e = 0; e < kExpiries; ++e) {
        const std::int32_t expiryDay = kLastDay + 14 + 28 * e;
        Value expiry(expiryShape, allocator);
        SetText(expiry, "expirationDate", Day(expiryDay), allocator);
        SetNumber(expiry, "optionsCount", 2 * kStrikes, allocator);
        Value& options = expiry["options"];
        for (const char* side : {"CALL", "PUT"}) {
            Value& contracts = options[side];
            contracts.Clear();
            for (std::int32_t s = 0; s < kStrikes; ++s) {
                Value contract(side[0] == 'C' ? callShape : putShape, allocator);
                const double strike = 120.0 + 5.0 * s;
                char name[48];
                std::snprintf(name, sizeof name, "%s%c%05d%03d", Day(expiryDay).c_str(), side[0],
                              static_cast<int>(strike), s);
                SetText(contract, "contractName", name, allocator);
                SetText(contract, "expirationDate", Day(expiryDay), allocator);
                SetNumber(contract, "strike", strike, allocator);
                SetNumber(contract, "daysBeforeExpiration", expiryDay - kLastDay, allocator);
                contracts.PushBack(contract, allocator);
            }
        }
        data.PushBack(expiry, allocator);
    }
}

// The per-symbol dividends answer (quarterly for ten years), the market-cap answer (weekly for
// five) and the splits file a daily retrieval of EODHD brings along.
std::shared_ptr<CEODHDHistoricExtras> RetrievalExtras() {
    auto extras = MakeEODHDHistoricExtras();
    std::string dividends = "[";
    for (std::int32_t n = 4 * kYears - 1; n >= 0; --n) {
        const std::int32_t ex = QuarterEnd(n) + 40;
        dividends += std::string(dividends.size() > 1 ? "," : "") + R"({"date":")" + Day(ex) +
                     R"(","declarationDate":")" + Day(ex - 8) + R"(","recordDate":")" + Day(ex + 1) +
                     R"(","paymentDate":")" + Day(ex + 6) +
                     R"(","period":"Quarterly","value":0.24,"unadjustedValue":0.24,"currency":"USD"})";
    }
    AppendEODHDDividends(*extras, dividends + "]");
    std::string caps = "{";
    for (std::int32_t n = 0; n < kDailyBars / 5; ++n) {
        const std::int32_t day = MondayOfWeek(kLastDay - kDailyBars / 5 * 7 + 7 * n);
        caps += std::string(n ? "," : "") + "\"" + std::to_string(n) + R"(":{"date":")" + Day(day) +
                R"(","value":)" + std::to_string(2000000000000LL + 1000000000LL * n) + "}";
    }
    AppendEODHDMarketCaps(*extras, caps + "}");
    AppendEODHDSplitLine(*extras, L"2014-06-09,7.000000/1.000000");
    AppendEODHDSplitLine(*extras, L"2020-08-31,4.000000/1.000000");
    return extras;
}

struct Fixture {
    jov::historic::bench::ScratchHistoricFolder scratch{"jov_eodhd_window_bench"};
    jov::historic::test::FakeHistoricSettings historicSettings;
    CGlobalOptions options;
    std::unique_ptr<CEODHDDatabaseTables> eodhd;
    std::unique_ptr<CHistDBManager> historic;
    CFieldCatalog catalog;

    Fixture() {
        RegisterEODHDTableSets();
        options.Initialize();
        SetGlobalOptions(&options);
        historic = std::make_unique<CHistDBManager>(scratch.settings);
        historic->Init(kEODHD);
        eodhd = std::make_unique<CEODHDDatabaseTables>(CString((scratch.folder / "h2_eodhd2").string()), 4,
                                                       kEODHD);

        StoreSymbolList();
        rapidjson::Document stock;
        stock.Parse(ReadAnswer("fundamentals_aapl_us.json").c_str());
        DrawOutStockAnswer(stock);
        CJsonItem stockRoot(&stock);
        const CEODHDData_Fundamentals stockAnswer(&stockRoot);
        rapidjson::Document index;
        index.Parse(ReadAnswer("fundamentals_index.json").c_str());
        DrawOutIndexAnswer(index);
        CJsonItem indexRoot(&index);
        const CEODHDData_Fundamentals indexAnswer(&indexRoot);
        rapidjson::Document chain;
        chain.Parse(ReadAnswer("options_chain_aapl_us.json").c_str());
        DrawOutOptionChain(chain);
        for (std::int32_t n = 0; n < kListed; ++n) {
            if (!IsStock(n) && !IsIndex(n)) continue;
            StoreFundamentals(SymbolKey(n), IsStock(n) ? stockAnswer : indexAnswer);
            if (IsStock(n)) StoreOptionChain(chain, n);
            StoreRetrievals(SymbolKey(n), IsStock(n));
        }
    }
    ~Fixture() {
        eodhd.reset();
        historic.reset();
        SetGlobalOptions(nullptr);
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    CVDBTableBase* Table(const wchar_t* name) const { return eodhd->Table(name); }

    // The engine after the updater loaded its exchanges' symbol lists, with EODHD's historicals.
    CProviderGridServices Services() {
        CProviderGridServices services;
        services.sourceIdOf = [](const CString& name) { return name == L"EODHD" ? kEODHD : -1; };
        services.hasHistoricals = [](const CString& name) { return name == L"EODHD"; };
        services.providerTable = [this](std::int32_t sourceId, const wchar_t* name) -> CVDBTableBase* {
            return sourceId == kEODHD ? Table(name) : nullptr;
        };
        services.symbolListsLoaded = [](std::int32_t sourceId) { return sourceId == kEODHD; };
        services.historicDatabase = [this](std::int32_t sourceId) -> CHistDBManager* {
            return sourceId == kEODHD ? historic.get() : nullptr;
        };
        services.catalog = &catalog;
        return services;
    }

  private:
    // An exchange's symbol list as the start-up job stores it, each ticker under its code and
    // exchange.
    void StoreSymbolList() {
        std::string list = "[";
        for (std::int32_t n = 0; n < kListed; ++n)
            list += std::string(n ? "," : "") + R"({"Code":")" + Code(n) + R"(","Name":"Company )" +
                    std::to_string(n * 7919 % kListed) +
                    R"(","Country":"USA","Exchange":"NYSE","Currency":"USD","Type":")" +
                    (IsIndex(n) ? "INDEX" : "Common Stock") + R"(","Isin":""})";
        rapidjson::Document answer;
        answer.Parse((list + "]").c_str());
        CVDBTableBase* symbols = Table(L"EODHDSymbols");
        CEODHDStoreScope scope(*symbols);
        std::int32_t n = 0;
        for (Value& element : answer.GetArray()) {
            const CEODHDTickerFields item = ReadEODHDTickerFields(element);
            bool found = false;
            auto record = LoadEODHDSymbolRecord(symbols, SymbolKey(n++), true, found);
            for (std::int32_t column = 1; column <= 6; ++column)
                static_cast<CVDBFieldValNewCString*>(record->Values().Slot(column))
                    ->SetIfDifferent(item.columns[column - 1]);
            record->Store();
            record->UnlockTable();
        }
    }

    // A symbol's fundamentals answer into the company tables, as the updater stores one.
    void StoreFundamentals(const CString& symbol, const CEODHDData_Fundamentals& answer) {
        bool found = false;
        auto summary = LoadSummaryRecord(Table(L"Summary"), symbol, found, true);
        summary->LockTable();
        summary->FillFromEODHDFundamentals(answer);
        summary->UnlockTable();
        auto stats = LoadHistStatsRecord(Table(L"HistStats"), symbol, found, true);
        stats->FillFromEODHDFundamentals(answer);
        stats->UnlockTable();
        StoreEODHDStatistics(Table(L"EODHDOther"), symbol, answer);
        if (answer.earnings)
            answer.earnings->Store(symbol, Table(L"EODHDEarnings"), Table(L"EODHDEarnings_Y"),
                                   Table(L"EODHDEarnings_Trend"));
        if (answer.financials) {
            answer.financials->StoreBalanceSheets(symbol, Table(L"BalanceSheet_Q"), Table(L"BalanceSheet_Y"));
            answer.financials->StoreCashFlows(symbol, Table(L"CashFlow_Q"), Table(L"CashFlow_Y"));
            answer.financials->StoreIncomeStatements(symbol, Table(L"IncomeStatement_Q"),
                                                     Table(L"IncomeStatement_Y"));
        }
        if (!answer.components.empty()) StoreComponents(answer, symbol, Table(L"Constituents"));
        if (!answer.historicalTickerComponents.empty())
            StoreHistoricComponents(answer, symbol, Table(L"Constituents_Historic"));
        if (answer.insiderTransactions && !answer.insiderTransactions->empty()) {
            auto record = LoadInsiderTransactionsRecord(Table(L"InsiderTransactions"), symbol, found);
            record->LockTable();
            record->StoreEODHDList(EntryPointers(*answer.insiderTransactions));
            record->UnlockTable();
        }
    }

    // The chain under the stock's code, as the updater stores a cached chain.
    void StoreOptionChain(rapidjson::Document& chain, std::int32_t n) {
        SetText(chain, "code", Code(n), chain.GetAllocator());
        CJsonItem root(&chain);
        const CEODHDData_Options options(&root);
        StoreEODHDOptionChain(Table(L"OptionSymbols"), Table(L"OptionDate"), options);
    }

    // Five years of daily bars with the retrieval's splits into the historic database, its
    // dividends and market caps into the EODHD database, as the EODHD source stores them; then
    // the weekly and monthly retrievals.
    void StoreRetrievals(const CString& symbol, bool stock) {
        std::vector<std::int32_t> days;
        // Monday to Friday: 1 to 5 (day 0 was a Saturday).
        for (std::int32_t day = kLastDay; static_cast<std::int32_t>(days.size()) < kDailyBars; --day)
            if (const std::int32_t weekday = (day + 6) % 7; weekday >= 1 && weekday <= 5) days.push_back(day);
        std::reverse(days.begin(), days.end());
        std::shared_ptr<CEODHDHistoricExtras> extras = stock ? RetrievalExtras() : nullptr;
        StoreBars(symbol, 1, L'D', days, extras);
        if (extras) {
            std::int32_t last = 0;
            ReplaceEODHDDividends(Table(L"Dividends"), symbol, EntryPointers(extras->dividends), last);
            ReplaceDatedHistory<CVDBRecMarketCap>(
                Table(L"MarketCap"), symbol, extras->marketCap, last,
                [](CVDBRecMarketCap& record, const auto& items, std::int32_t& lastDate) {
                    return record.AppendEODHD(items, lastDate);
                });
        }
        std::vector<std::int32_t> weeks, months;
        for (const std::int32_t day : days) {
            if (weeks.empty() || MondayOfWeek(day) != weeks.back()) weeks.push_back(MondayOfWeek(day));
            if (months.empty() || FirstDayOfMonth(day) != months.back())
                months.push_back(FirstDayOfMonth(day));
        }
        StoreBars(symbol, 2, L'W', weeks, nullptr);
        StoreBars(symbol, 3, L'M', months, nullptr);
    }
    void StoreBars(const CString& symbol, std::int32_t kind, wchar_t letter,
                   const std::vector<std::int32_t>& days, std::shared_ptr<CEODHDHistoricExtras> extras) {
        historic->FindSymbol(symbol, letter, true)->StoreIfChanged();
        auto bars = std::make_unique<CHistoricBarSet>();
        bars->symbol = symbol;
        bars->Kind = kind;
        bars->sourceId = kEODHD;
        for (size_t n = 0; n < days.size(); ++n) {
            auto bar = std::make_unique<CHistoricBar>();
            const double close = 100.0 + 20.0 * std::sin(static_cast<double>(n) / 50.0) + 0.01 * n;
            bar->Set(days[n], close - 0.5, close + 1.0, close - 1.0, close, 1000.0 + n, 1, 0);
            bars->AddBar(std::move(bar));
        }
        bars->FirstDay = days.front();
        bars->LastDay = days.back();
        bars->eodhdExtras = std::move(extras);
        historic->ApplyRetrieval(std::move(bars));
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

CString ChosenSymbol(size_t turn) { return SymbolKey(kChosenRows[turn % kChosenRows.size()]); }

// The headless window as the user leaves it: every one of its grid rows opened from the tree.
struct OpenWindow {
    CFloatingEODHD2 window{Data().Services()};
    std::int32_t grids = 0;

    OpenWindow() {
        window.CreateFloating(L"JOV2 View", nullptr, 32957, RECT{0, 0, 1400, 600}, L"");
        const auto& rows = CFloatingEODHD2::WindowModel().rows;
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row].makeGrid)
                window.GetTree().OnUserSelected(window.GetRecord(static_cast<int>(row))->item);
        for (const auto& record : window.GetRecords()) grids += record->gridView != nullptr;
    }
    // The list's row of the turn's symbol becomes its selection, as a click makes it.
    void Choose(size_t turn) {
        const std::int32_t row = kChosenRows[turn % kChosenRows.size()];
        window.GetSymbolList().OnSelChanged({GridRange{row, 0, row, 0}}, true);
    }
    // The grids showing any row.
    std::int32_t GridsWithRows() const {
        std::int32_t shown = 0;
        for (const auto& record : window.GetRecords())
            shown += record->gridView && record->gridView->GetVirtualRowCount() > 0;
        return shown;
    }
};

// The same 22 grids, made and set up as the window makes them when their rows are first chosen,
// with nothing around them: "the same 22 queries alone" is each grid's own SetSourceAndSymbol
// (its cursor made for the symbol and run), without the list's row change, the window's view
// list, the description view or the caption.
struct BareGrids {
    std::vector<std::unique_ptr<CjovBCGPGridCtrl>> grids;

    BareGrids() {
        const CProviderGridServices services = Data().Services();
        for (const ProviderTreeRow& row : CFloatingEODHD2::WindowModel().rows) {
            if (!row.makeGrid) continue;
            std::unique_ptr<CjovBCGPGridCtrl> grid = row.makeGrid(services);
            grid->m_strLayoutKey = row.layoutKey;
            grid->InitGrid();
            if (row.period != 0)
                if (auto* bars = dynamic_cast<CGridHistoric*>(grid.get())) bars->SetPeriod(row.period);
            grids.push_back(std::move(grid));
        }
    }
    void Choose(size_t turn) {
        const CString symbol = ChosenSymbol(turn);
        for (const auto& grid : grids) grid->SetSourceAndSymbol(L"EODHD", symbol);
    }
    std::int32_t GridsWithRows() const {
        std::int32_t shown = 0;
        for (const auto& grid : grids) shown += grid->GetVirtualRowCount() > 0;
        return shown;
    }
};

// What a stock shows (all but the two index grids) and what an index shows (its members and
// its bars); anything else means a store or a query lost rows.
constexpr std::int32_t kStockGrids = 20;
constexpr std::int32_t kIndexGrids = 5;

template <class Views>
bool ShowsEveryTurn(Views& views, benchmark::State& state) {
    for (size_t turn = 0; turn < kChosenRows.size(); ++turn) {
        views.Choose(turn);
        if constexpr (requires { views.window; })
            if (views.window.GetCurrentSymbol() != ChosenSymbol(turn)) {
                state.SkipWithError("the list chose another symbol");
                return false;
            }
        const std::int32_t expected = IsIndex(kChosenRows[turn]) ? kIndexGrids : kStockGrids;
        if (views.GridsWithRows() != expected) {
            state.SkipWithError(("grids with rows for " + ChosenSymbol(turn).ToUtf8() + ": " +
                                 std::to_string(views.GridsWithRows()))
                                    .c_str());
            return false;
        }
    }
    return true;
}

void BM_WindowSymbolChange(benchmark::State& state) {
    OpenWindow open;
    if (open.grids != 22) return state.SkipWithError("the window did not open its 22 grids");
    if (!ShowsEveryTurn(open, state)) return;
    size_t turn = 0;
    for (auto _ : state) open.Choose(turn++);
    if (open.window.GetCurrentSymbol() != ChosenSymbol(turn - 1))
        state.SkipWithError("the window does not show the chosen symbol");
}
BENCHMARK(BM_WindowSymbolChange)->Unit(benchmark::kMillisecond);

void BM_GridQueriesAlone(benchmark::State& state) {
    BareGrids bare;
    if (bare.grids.size() != 22) return state.SkipWithError("the model does not hold 22 grids");
    if (!ShowsEveryTurn(bare, state)) return;
    size_t turn = 0;
    for (auto _ : state) bare.Choose(turn++);
}
BENCHMARK(BM_GridQueriesAlone)->Unit(benchmark::kMillisecond);

// Both for the same symbol in every iteration, one after the other, the window first in every
// other round of the four symbols so that neither always finds the pages the other just read;
// the counter is the window's time over the queries' time.
void BM_WindowOverQueriesRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    OpenWindow open;
    BareGrids bare;
    if (open.grids != 22 || bare.grids.size() != 22) return state.SkipWithError("22 grids were not made");
    if (!ShowsEveryTurn(open, state) || !ShowsEveryTurn(bare, state)) return;
    Clock::duration window{}, alone{};
    size_t turn = 0;
    const auto timed = [](auto& views, size_t turn, Clock::duration& total) {
        const auto start = Clock::now();
        views.Choose(turn);
        total += Clock::now() - start;
    };
    for (auto _ : state) {
        if ((turn / kChosenRows.size()) % 2 == 0) {
            timed(open, turn, window);
            timed(bare, turn, alone);
        } else {
            timed(bare, turn, alone);
            timed(open, turn, window);
        }
        ++turn;
    }
    if (alone.count() > 0)
        state.counters["ratio"] = static_cast<double>(window.count()) / static_cast<double>(alone.count());
}
BENCHMARK(BM_WindowOverQueriesRatio)->Unit(benchmark::kMillisecond);

}  // namespace
