// The EODHD updater's work for a queued symbol: the cached fundamentals answer into the company
// tables, the cached option chain into the option contracts.
#include "engine/core/json_document.h"
#include "engine/core/status_logs.h"
#include "engine/database/rec_hist_stats.h"
#include "engine/database/rec_summary.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/eodhd_fundamentals_document.h"
#include "engine/fundamentals/eodhd_index_members.h"
#include "engine/fundamentals/eodhd_list_store.h"
#include "engine/fundamentals/eodhd_option_chain.h"
#include "engine/fundamentals/eodhd_statistics_and_bulk.h"
#include "engine/fundamentals/eodhd_table_access.h"
#include "engine/fundamentals/rec_eodhd_options.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/providers/eodhd/threads/eodhd_cache_json.h"
#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/updaters/journal_off_scope.h"

namespace {
constexpr std::int32_t kSymbolStatusColumn = 7;
}  // namespace

void CEODHDThread::LoadFundamentals(const CString& symbol) {
    CJsonDocument document;
    if (!LoadEODHDCacheJson(symbol, symbol, GetEODHDRequestCatalog().Fundamentals, document)) return;
    CEODHDData_Fundamentals fundamentals(document.GetRoot());
    StoreFundamentals(symbol, fundamentals);
}

void CEODHDThread::StoreFundamentals(const CString& symbol, const CEODHDData_Fundamentals& fundamentals) {
    if (!HasMasterTable()) return;
    CJournalOffScope journal(tables_->Database());
    bool found = false;
    if (CVDBTableBase* table = Table(L"Summary")) {
        auto summary = LoadSummaryRecord(table, symbol, found, true);
        summary->LockTable();
        summary->FillFromEODHDFundamentals(fundamentals);
        summary->UnlockTable();
    }
    if (CVDBTableBase* table = Table(L"HistStats")) {
        auto stats = LoadHistStatsRecord(table, symbol, found, true);
        stats->FillFromEODHDFundamentals(fundamentals);
        stats->UnlockTable();
    }
    StoreEODHDStatistics(Table(L"EODHDOther"), symbol, fundamentals);
    if (fundamentals.earnings)
        fundamentals.earnings->Store(symbol, Table(L"EODHDEarnings"), Table(L"EODHDEarnings_Y"),
                                     Table(L"EODHDEarnings_Trend"));
    if (fundamentals.financials) {
        fundamentals.financials->StoreBalanceSheets(symbol, Table(L"BalanceSheet_Q"),
                                                    Table(L"BalanceSheet_Y"));
        fundamentals.financials->StoreCashFlows(symbol, Table(L"CashFlow_Q"), Table(L"CashFlow_Y"));
        fundamentals.financials->StoreIncomeStatements(symbol, Table(L"IncomeStatement_Q"),
                                                       Table(L"IncomeStatement_Y"));
    }
    if (!fundamentals.components.empty()) StoreComponents(fundamentals, symbol, Table(L"Constituents"));
    if (!fundamentals.historicalTickerComponents.empty())
        StoreHistoricComponents(fundamentals, symbol, Table(L"Constituents_Historic"));
    if (fundamentals.insiderTransactions && !fundamentals.insiderTransactions->empty())
        if (CVDBTableBase* table = Table(L"InsiderTransactions")) {
            auto record = LoadInsiderTransactionsRecord(table, symbol, found);
            record->LockTable();
            record->StoreEODHDList(EntryPointers(*fundamentals.insiderTransactions));
            record->UnlockTable();
        }
    if (CVDBTableBase* table = Table(L"EODHDSymbols")) {
        auto record = LoadEODHDSymbolRecord(table, symbol, true, found);
        if (found) record->LockTable();
        static_cast<CVDBFieldValNewCString*>(record->Values().Slot(kSymbolStatusColumn))
            ->SetIfDifferent(L"Retrieved");
        if (record->HasChanges()) record->Store();
        record->UnlockTable();
    }
}

void CEODHDThread::LoadOptions(const CString& symbol) {
    CJsonDocument document;
    if (!LoadEODHDCacheJson(symbol, symbol, GetEODHDRequestCatalog().Options, document)) return;
    CEODHDData_Options options(document.GetRoot());
    StoreOptions(options);
}

void CEODHDThread::StoreOptions(const CEODHDData_Options& options) {
    if (!HasMasterTable()) return;
    CJournalOffScope journal(tables_->Database());
    // Every contract lands on its strike's row, on the call or the put side, however many the
    // two lists hold; each expiry gets its row of totals.
    StoreEODHDOptionChain(Table(L"OptionSymbols"), Table(L"OptionDate"), options);
}
