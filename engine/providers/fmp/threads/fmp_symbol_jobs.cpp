// The FMP updater's per-symbol jobs: the files the history download of a symbol left in the cache
// (profile, statements, earnings, estimates, price targets, ratings, key metrics, ratios, growth
// tables, insider pages) into the FMP tables. Nothing is downloaded here; a missing file is
// passed over, so one job list serves every symbol whatever was fetched for it.
#include <optional>

#include "engine/core/engine_shutdown_flag.h"
#include "engine/database/rec_hist_stats.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/profile_column_fill.h"
#include "engine/fundamentals/rec_eodhd_layout.h"
#include "engine/providers/fmp/data/fmp_event_items.h"
#include "engine/providers/fmp/data/fmp_period_tables.h"
#include "engine/providers/fmp/data/fmp_profile.h"
#include "engine/providers/fmp/data/fmp_profile_fills.h"
#include "engine/providers/fmp/data/fmp_statements.h"
#include "engine/providers/fmp/data/fmp_symbols.h"
#include "engine/providers/fmp/data/fmp_ttm_items.h"
#include "engine/providers/fmp/fmp_request_catalog.h"
#include "engine/providers/fmp/threads/fmp_job_helpers.h"
#include "engine/providers/fmp/threads/fmp_thread.h"
#include "engine/updaters/journal_off_scope.h"

namespace {

using fmp_jobs::VisitArrayElements;

// The history download fetches 2 or 6 pages, by plan; the job looks for as many as any plan gets.
constexpr int kSymbolInsiderPages = 10;
constexpr std::int32_t kSymbolStatusColumn = 17;

// The items of every element of the document, in file order.
template <class Item>
std::vector<std::unique_ptr<Item>> ItemsOf(CJsonDocument& document) {
    std::vector<std::unique_ptr<Item>> items;
    VisitArrayElements(document, [&](std::unique_ptr<CJsonItem> element) {
        items.push_back(std::make_unique<Item>(std::move(element)));
        return true;
    });
    return items;
}

// A period table's list: laid over the symbol's stored rows when it only continues them, else
// the symbol's rows are written anew.
template <const CEODHDLayout& kLayout, class Item>
void StorePeriodFile(CVDBTableBase* table, const CString& symbol, CJsonDocument& document) {
    StoreFMPPeriodList<kLayout>(table, symbol, ItemsOf<Item>(document));
}

// Figures of the present (price targets, trailing twelve months) into the symbol's HistStats row;
// with several elements the last one wins.
template <class Item, void (CVDBRecHistStats::*Fill)(const Item&)>
void StoreStatsFile(CVDBTableBase* table, const CString& symbol, CJsonDocument& document) {
    VisitArrayElements(document, [&](std::unique_ptr<CJsonItem> element) {
        const Item item(std::move(element));
        bool found = false;
        if (auto record = LoadHistStatsRecord(table, symbol, found, true)) {
            ((*record).*Fill)(item);
            record->UnlockTable();
        }
        return true;
    });
}

// Every element is an earnings event of the queued symbol, keyed by its period end (or report
// date).
void StoreEarningsFile(CVDBTableBase* table, const CString& symbol, CJsonDocument& document) {
    VisitArrayElements(document, [&](std::unique_ptr<CJsonItem> element) {
        const CFMPData_Earnings item(std::move(element));
        CVDBRecEODHDEarnings record;
        record.SetTable(table);
        record.LockTable();
        bool added = false;
        record.StoreFMPEntry(symbol, item, added);
        record.UnlockTable();
        return true;
    });
}

struct SymbolFileJob {
    int kindNumber;
    const wchar_t* tableName;
    void (*store)(CVDBTableBase* table, const CString& symbol, CJsonDocument& document);
    // Jobs that write many rows run without the journal.
    bool journalOff;
};

// clang-format off
const SymbolFileJob kSymbolFileJobs[] = {
    {373, L"EODHDEarnings", &StoreEarningsFile, true},
    {25, L"Estimates", &StorePeriodFile<fmp_layouts::kEstimates, CFMPDData_Estimates>, true},
    {26, L"HistStats", &StoreStatsFile<CFMPDData_PriceTargetSummary, &CVDBRecHistStats::FillFromFMPPriceTargets>, false},
    {27, L"AnalystRatings", &StorePeriodFile<fmp_layouts::kAnalystRatings, CFMPDData_AnalystRatings>, true},
    {28, L"KeyMetrics_Q", &StorePeriodFile<fmp_layouts::kKeyMetrics, CFMPDData_KeyMetrics>, true},
    {29, L"KeyMetrics_Y", &StorePeriodFile<fmp_layouts::kKeyMetrics, CFMPDData_KeyMetrics>, true},
    {30, L"HistStats", &StoreStatsFile<CFMPDData_KeyMetricsTTM, &CVDBRecHistStats::FillFromFMPKeyMetricsTTM>, false},
    {31, L"Ratios_Q", &StorePeriodFile<fmp_layouts::kRatios, CFMPDData_Ratios>, true},
    {32, L"Ratios_Y", &StorePeriodFile<fmp_layouts::kRatios, CFMPDData_Ratios>, true},
    {33, L"HistStats", &StoreStatsFile<CFMPDData_RatiosTTM, &CVDBRecHistStats::FillFromFMPRatiosTTM>, false},
    {34, L"GrowthBalanceSheet_Q", &StorePeriodFile<fmp_layouts::kGrowthBalanceSheet, CFMPDData_GrowthBalanceSheet>, true},
    {35, L"GrowthBalanceSheet_Y", &StorePeriodFile<fmp_layouts::kGrowthBalanceSheet, CFMPDData_GrowthBalanceSheet>, true},
    {36, L"GrowthIncomeStatement_Q", &StorePeriodFile<fmp_layouts::kGrowthIncomeStatement, CFMPDData_GrowthIncomeStatement>, true},
    {37, L"GrowthIncomeStatement_Y", &StorePeriodFile<fmp_layouts::kGrowthIncomeStatement, CFMPDData_GrowthIncomeStatement>, true},
    {38, L"GrowthCashFlow_Q", &StorePeriodFile<fmp_layouts::kGrowthCashFlow, CFMPDData_GrowthCashFlow>, true},
    {39, L"GrowthCashFlow_Y", &StorePeriodFile<fmp_layouts::kGrowthCashFlow, CFMPDData_GrowthCashFlow>, true},
    {40, L"GrowthFinancials_Q", &StorePeriodFile<fmp_layouts::kGrowthFinancials, CFMPDData_GrowthFinancials>, true},
    {41, L"GrowthFinancials_Y", &StorePeriodFile<fmp_layouts::kGrowthFinancials, CFMPDData_GrowthFinancials>, true},
};
// clang-format on

// Appends the items of the statement file, when there is one, to the list.
template <class Item>
void ReadStatementFile(CFMPThread& thread, const CString& symbol, const CDataRequestKind& kind,
                       std::vector<std::unique_ptr<Item>>& list) {
    CJsonDocument document;
    if (!thread.LoadCachedJson(symbol, kind, document)) return;
    for (auto& item : ItemsOf<Item>(document)) list.push_back(std::move(item));
}

}  // namespace

void CFMPThread::RunSymbolJobs(const CString& symbol) {
    if (!tables_ || !tables_->IsOpen() || symbol.IsEmpty()) return;
    LoadProfile(symbol);
    LoadStatements(symbol);
    const CFMPRequestCatalog& catalog = GetFMPRequestCatalog();
    for (const SymbolFileJob& job : kSymbolFileJobs) {
        const CDataRequestKind* kind = catalog.GetRequestKind(job.kindNumber);
        CVDBTableBase* table = Table(job.tableName);
        CJsonDocument document;
        if (!kind || !table || !LoadCachedJson(symbol, *kind, document)) continue;
        std::optional<CJournalOffScope> journal;
        if (job.journalOff) journal.emplace(tables_->Database());
        job.store(table, symbol, document);
    }
    LoadInsiderPages(symbol);
}

void CFMPThread::LoadProfile(const CString& symbol) {
    const CDataRequestKind* kind = GetFMPRequestCatalog().GetRequestKind(42);
    CJsonDocument document;
    if (!kind || !LoadCachedJson(symbol, *kind, document)) return;
    VisitArrayElements(document, [&](std::unique_ptr<CJsonItem> element) {
        // Stored under the profile's own symbol; a profile without one is passed over.
        StoreFMPProfile(Table(L"FMPSymbols"), Table(L"Summary"), Table(L"HistStats"),
                        CFMPData_Profile(std::move(element)));
        return true;
    });
}

void CFMPThread::LoadStatements(const CString& symbol) {
    const CFMPRequestCatalog& catalog = GetFMPRequestCatalog();
    CFMPStatementLists lists;
    ReadStatementFile(*this, symbol, catalog.BalanceSheetQ(), lists.balanceSheetsQ);
    ReadStatementFile(*this, symbol, catalog.BalanceSheetY(), lists.balanceSheetsY);
    ReadStatementFile(*this, symbol, catalog.IncomeStatementQ(), lists.incomeStatementsQ);
    ReadStatementFile(*this, symbol, catalog.IncomeStatementY(), lists.incomeStatementsY);
    ReadStatementFile(*this, symbol, catalog.CashFlowQ(), lists.cashFlowsQ);
    ReadStatementFile(*this, symbol, catalog.CashFlowY(), lists.cashFlowsY);
    CJournalOffScope journal(tables_->Database());
    bool stored = lists.StoreBalanceSheets(symbol, Table(L"BalanceSheet_Q"), Table(L"BalanceSheet_Y"));
    stored = lists.StoreCashFlows(symbol, Table(L"CashFlow_Q"), Table(L"CashFlow_Y")) || stored;
    stored = lists.StoreIncomeStatements(symbol, Table(L"IncomeStatement_Q"), Table(L"IncomeStatement_Y")) ||
             stored;
    if (!stored) return;
    bool found = false;
    if (auto record = LoadFMPSymbolRecord(Table(L"FMPSymbols"), symbol, false, found)) {
        record->LockTable();  // a found row comes back unlocked
        SetColumnText(record->Values(), kSymbolStatusColumn, L"Retrieved");
        if (record->HasChanges()) record->Store();
        record->UnlockTable();
    }
}
void CFMPThread::LoadInsiderPages(const CString& symbol) {
    CFMPRequestCatalog& catalog = GetFMPRequestCatalog();
    const CDataRequestKind* kind = catalog.GetRequestKind(24);
    if (!kind || !tables_) return;
    CFMPPagedRequest pages;
    pages.pageCount = kSymbolInsiderPages;
    pages.kind = kind;
    pages.perSymbol = true;
    pages.symbol = symbol;
    CJournalOffScope journal(tables_->Database());
    for (int page = 0; page < kSymbolInsiderPages; ++page) {
        if (IsEngineShuttingDown()) return;
        if (catalog.noBulkSymbolAccess.load()) break;
        Post(kMsgProgress, 0, 0);
        pages.page = page;
        const CString suffix = FormatFMPPageSuffix(pages);
        int processed = 0;
        int added = 0;
        int updated = 0;
        if (fmp_jobs::CacheFileOf(*kind, suffix).present)
            StoreInsiderFile(24, *kind, suffix, processed, added, updated);
        else
            MarkJobDone(kind->m_strKey + suffix, -1);
    }
}
