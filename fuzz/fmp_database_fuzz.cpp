// FMP's answers that the updater stores in its database (h2_fmp2, a file in the fuzzing home,
// opened once): each usable answer is cached as its download leaves it, then stored from there
// by the updater's step of that kind. The symbol lists (all symbols, the statement symbols, the
// crypto list), the bulk profile CSV, a day's bulk end-of-day CSV, a quarter of the dividend,
// split and earnings calendars, a page of insider trades, and a queued symbol's files: profile,
// statements, earnings, estimates, price targets, ratings, key metrics, ratios and growth, and
// its insider page. The first byte picks the answer.

#include <cstddef>
#include <cstdint>

#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/fmp_answer_class.h"
#include "engine/providers/fmp/fmp_historic_simple.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/providers/fmp/threads/fmp_thread.h"
#include "engine/settings/data_folders.h"
#include "fuzz/fuzz_input.h"

namespace {

enum class Store {
    kSymbolList,
    kStatementSymbols,
    kProfileCsv,
    kBulkEndOfDay,
    kCalendar,
    kInsiderPages,
    kSymbolJobs
};

struct Answer {
    int kindNumber;  // 0: the kind the store names itself
    Store store;
    const wchar_t* fileKey;  // null: the queued symbol
};

const CString kSymbol = L"AAPL";

// clang-format off
constexpr Answer kAnswers[] = {
    {10, Store::kSymbolList, L""},           {15, Store::kStatementSymbols, L""}, {17, Store::kSymbolList, L""},
    {11, Store::kProfileCsv, L""},           {0, Store::kBulkEndOfDay, L"2024-03-28"},
    {20, Store::kCalendar, L"_Y2024_Q1"},    {21, Store::kCalendar, L"_Y2024_Q1"}, {22, Store::kCalendar, L"_Y2024_Q1"},
    {23, Store::kInsiderPages, L"_Page_0"},  {24, Store::kSymbolJobs, L"AAPL_Page_0"},
    {42, Store::kSymbolJobs, nullptr},       {373, Store::kSymbolJobs, nullptr},   {25, Store::kSymbolJobs, nullptr},
    {26, Store::kSymbolJobs, nullptr},       {27, Store::kSymbolJobs, nullptr},    {28, Store::kSymbolJobs, nullptr},
    {30, Store::kSymbolJobs, nullptr},       {31, Store::kSymbolJobs, nullptr},    {33, Store::kSymbolJobs, nullptr},
    {34, Store::kSymbolJobs, nullptr},       {36, Store::kSymbolJobs, nullptr},    {38, Store::kSymbolJobs, nullptr},
    {40, Store::kSymbolJobs, nullptr},
    // The three statements (their quarterly files; the yearly ones are read alike).
    {-1, Store::kSymbolJobs, nullptr},       {-2, Store::kSymbolJobs, nullptr},    {-3, Store::kSymbolJobs, nullptr},
};
// clang-format on
constexpr int kAnswerCount = sizeof kAnswers / sizeof kAnswers[0];

CFMPThread* Updater() {
    static CFMPThread* updater = [] {
        RegisterFMPTableSets();  // as the engine does at start-up
        auto* made = new CFMPThread;
        made->RunPass();  // the first pass opens the database
        return made;
    }();
    return updater;
}

const CDataRequestKind* KindOf(const Answer& answer) {
    const CFMPRequestCatalog& catalog = GetFMPRequestCatalog();
    switch (answer.kindNumber) {
        case 0:
            return &catalog.HistoricBulk();
        case -1:
            return &catalog.BalanceSheetQ();
        case -2:
            return &catalog.IncomeStatementQ();
        case -3:
            return &catalog.CashFlowQ();
        default:
            return catalog.GetRequestKind(answer.kindNumber);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const Answer& answer = kAnswers[input.Choose(kAnswerCount)];
    CFMPThread& updater = *Updater();
    if (!updater.IsDatabaseReady()) __builtin_trap();
    const CDataRequestKind* kind = KindOf(answer);
    if (!kind) __builtin_trap();
    jov::fuzz::EmptyFolderOf(jov::options::folder_ids::kFmp);
    const CString fileKey = answer.fileKey ? CString(answer.fileKey) : kSymbol;
    {
        // A usable answer goes into its cache file, as the download of its kind leaves it.
        CFMPHistoricSimple request;
        request.m_strResponseNarrow = input.Text();
        if (request.ClassifyAnswer() == kFMPAnswerUsable)
            request.WriteFile(*kind, fileKey, L"", request.m_strResponseNarrow);
    }
    int processed = 0, added = 0, updated = 0;
    switch (answer.store) {
        case Store::kSymbolList:
            updater.StoreSymbolListJson(*kind, processed, added, updated);
            break;
        case Store::kStatementSymbols:
            updater.LoadStatementSymbolSet(*kind);
            break;
        case Store::kProfileCsv:
            updater.StoreProfileBulkCsv(*kind, processed, added, updated);
            break;
        case Store::kBulkEndOfDay:
            updater.StoreBulkHistoricCsv(*kind, fileKey, processed, added, updated);
            break;
        case Store::kCalendar:
            if (answer.kindNumber == 20)
                updater.StoreBulkDividends(*kind, fileKey, processed, added, updated);
            else if (answer.kindNumber == 21)
                updater.StoreBulkSplits(*kind, fileKey, processed, added, updated);
            else
                updater.StoreBulkEarnings(*kind, fileKey, processed, added, updated);
            break;
        case Store::kInsiderPages:
            updater.StoreInsiderFile(answer.kindNumber, *kind, fileKey, processed, added, updated);
            break;
        case Store::kSymbolJobs:
            updater.RunSymbolJobs(kSymbol);
            break;
    }
    return 0;
}
