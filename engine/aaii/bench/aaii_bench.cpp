// A 50-row AAII request (PriceM_X, months 1-50) for each of 1,000 companies through an AAII
// set over DBF/CDX tables, against the same cells read from the same records held in memory
// (a map from ticker to the column texts, each parsed and written into the same answers).

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/client/request_array.h"
#include "common/helpers/number_text.h"
#include "common/settings/source_list.h"
#include "engine/aaii/day_quote_aaii.h"
#include "engine/quotes/quote_settings.h"
#include "platform/win/text_convert.h"
#include "tests/support/aaii_database.h"

namespace {

constexpr int kCompanies = 1000;
constexpr int kRows = 50;

// Serves as the process-wide quote settings while it lives: the constructor installs it and the
// destructor sets the pointer back to null. Only option 49, the folder of the main database, has a
// value, so a set for sources 2001-2004 would get an empty folder.
class BenchSettings : public IQuoteSettings {
  public:
    explicit BenchSettings(CString folder) : folder_(std::move(folder)) { SetQuoteSettings(this); }
    ~BenchSettings() override { SetQuoteSettings(nullptr); }
    std::int32_t GetLongOption(std::int32_t) const override { return 0; }
    CString GetStringOption(std::int32_t id) const override { return id == 49 ? folder_ : CString(); }
    bool SetLongOption(std::int32_t, std::int32_t) override { return false; }
    const CSourceList& GetRealtimeSources() const override { return sources_; }
    const CSourceList& GetHistoricSources() const override { return sources_; }
    bool IsOutsideTradingHours(double) const override { return false; }
    const CFieldCatalog* GetFieldCatalog() const override { return nullptr; }
    bool OpenEngineDataFile(const CString&, CFile&, int) override { return false; }

  private:
    CString folder_;
    CSourceList sources_;
};

// Starting at 10000 keeps every ticker six characters long for these 1,000 companies, within the 8
// characters of the TICKER column.
std::string Ticker(int i) { return "T" + std::to_string(10000 + i); }
std::string Price(int company, int month) { return std::to_string(company) + "." + std::to_string(month); }

// Writes the two tables the benchmark reads, keeps the same cells in memory and builds one request
// per company. The company table leads from ticker to COMPANY_ID and the price table is keyed by
// that id, so a first read from the tables takes both steps. Destruction deletes the folder.
struct Database {
    Database() {
        // The process id keeps the folders of two simultaneous runs apart.
        folder = std::filesystem::temp_directory_path() / ("aaii-bench-" + std::to_string(getpid()));
        std::vector<jov::test::DbfRow> companies, prices;
        std::vector<jov::test::DbfColumnDef> columns{{"COMPANY_ID", 'C', 8}};
        for (int m = 1; m <= kRows; ++m) {
            char name[32];  // room for any int the format could be given
            // Month 7 gives PRICE_M007, ten characters, the longest name a classic DBF column can
            // have.
            std::snprintf(name, sizeof name, "PRICE_M%03d", m);
            columns.push_back({name, 'C', 12});
        }
        for (int i = 0; i < kCompanies; ++i) {
            const std::string id = "C" + std::to_string(i);
            companies.push_back({id, Ticker(i)});
            jov::test::DbfRow row{id};
            std::vector<std::string> cells;
            for (int m = 1; m <= kRows; ++m) {
                row.push_back(Price(i, m));
                cells.push_back(Price(i, m));
            }
            prices.push_back(row);
            inMemory[Ticker(i)] = cells;
        }
        jov::test::WriteAaiiTable(folder, "Static/si_ci", {{"COMPANY_ID", 'C', 8}, {"TICKER", 'C', 8}},
                                  companies, "TICKER", "TICKER");
        jov::test::WriteAaiiTable(folder, "dbfs/si_psdc", columns, prices, "COMPANY_ID", "COMPANY_ID");
        for (int i = 0; i < kCompanies; ++i) {
            auto request = std::make_unique<CRequestArray>();
            request->SetRowCount(kRows);
            request->CreateHeader(0, CString(Ticker(i).c_str()), 2000, 0);
            for (int m = 1; m <= kRows; ++m) request->AddAAIIRow(kFieldAAIIValue, L"PriceM_X", m);
            requests.push_back(std::move(request));
        }
    }
    ~Database() { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::unordered_map<std::string, std::vector<std::string>> inMemory;
    std::vector<std::unique_ptr<CRequestArray>> requests;
};

// Built on first use and shared, so both benchmarks work on the same records and the same request
// objects, and neither writes the tables inside its timed loop.
Database& Shared() {
    static Database database;
    return database;
}

void BM_AaiiRequestsFromTables(benchmark::State& state) {
    Database& database = Shared();
    // The settings must exist before the set, whose constructor reads the folder option. The set
    // lives across all iterations, so company lookups search the tables in the first pass and come
    // from the set's cache afterwards.
    BenchSettings settings(CString((database.folder.string() + "/").c_str()));
    CDayQuoteAAII set(2000, nullptr, nullptr);
    for (auto _ : state) {
        for (auto& request : database.requests) set.AnswerRequest(*request);
    }
    // Checks one cell, the last row of the last company: company 999, month 50, expected as
    // 999.50.
    if (database.requests.back()->GetRowNumber(kRows) != std::stod(Price(kCompanies - 1, kRows)))
        state.SkipWithError("wrong answer");
    state.SetItemsProcessed(state.iterations() * kCompanies * kRows);
}
BENCHMARK(BM_AaiiRequestsFromTables)->Unit(benchmark::kMillisecond);

void BM_AaiiSameCellsFromMemory(benchmark::State& state) {
    Database& database = Shared();
    for (auto _ : state) {
        for (auto& request : database.requests) {
            const auto& cells = database.inMemory.at(jov::Utf8FromWide(request->GetSymbol().GetString()));
            // Request rows count from 1 and the cells from 0, hence row - 1.
            for (LONG row = 1; row <= kRows; ++row)
                request->SetAnswerNumber(row, ParseNumber(CString(cells[row - 1].c_str())));
        }
    }
    state.SetItemsProcessed(state.iterations() * kCompanies * kRows);
}
BENCHMARK(BM_AaiiSameCellsFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
