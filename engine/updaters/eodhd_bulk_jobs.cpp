// The EODHD updater's bulk end-of-day job: for every requested date and enabled exchange, one
// download of the whole exchange's day into the cache and its store into Bulk_Historic.
#include <cmath>

#include "engine/core/date_helpers.h"
#include "engine/core/engine_shutdown_flag.h"
#include "engine/core/json_document.h"
#include "engine/core/status_logs.h"
#include "engine/net/url_encode.h"
#include "engine/options/global_options.h"
#include "engine/providers/eodhd/data/eodhd_database_tables.h"
#include "engine/providers/eodhd/data/eodhd_statistics_and_bulk.h"
#include "engine/providers/eodhd/eodhd_historic_simple.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/updaters/eodhd_cache_json.h"
#include "engine/updaters/eodhd_thread.h"
#include "engine/updaters/journal_off_scope.h"

namespace {

constexpr std::int32_t kOptionBulkHistoric = 296;
constexpr UINT kMsgPeriodWindow = 0x0400 + 30;  // 1054
constexpr int kBulkDaysBack = 5;
constexpr int kProcessLogEvery = 10001;

}  // namespace

void CEODHDThread::RequestBulkDate(std::int32_t day) {
    if (day > GetLocalNow()) return;  // the market's day has not come yet
    std::lock_guard<std::mutex> lock(bulkMutex_);
    bulkDates_.push_back(day);
    bulkRequested_.store(true, std::memory_order_release);
}

std::int32_t CEODHDThread::TakeBulkHistoricDate() {
    std::lock_guard<std::mutex> lock(bulkMutex_);
    if (bulkDates_.empty()) return 0;
    const std::int32_t day = bulkDates_.front();
    bulkDates_.pop_front();
    if (bulkDates_.empty()) bulkRequested_.store(false, std::memory_order_release);
    return day;
}

void CEODHDThread::RunBulkHistoricJob() {
    CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options || options->GetLongOption(kOptionBulkHistoric) != 1 || IsStopRequested()) return;
    if (!bulkRequested_.load(std::memory_order_acquire) && catalog.BulkHistoricDone.load()) return;
    UpdateBulkHistoric();
    catalog.BulkHistoricDone = true;
    if (!bulkRequested_.load(std::memory_order_acquire)) Post(kMsgPeriodWindow, 0, 0);
}

bool CEODHDThread::UpdateBulkHistoric() {
    CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    const auto today = static_cast<std::int32_t>(std::floor(GetLocalNow()));
    for (int back = 1; back <= kBulkDaysBack; ++back) RequestBulkDate(today - back);
    CJournalOffScope journal(tables_->Database());
    for (std::int32_t day = TakeBulkHistoricDate(); day >= 1; day = TakeBulkHistoricDate()) {
        if (!bulkDatesDone_.insert(day).second) continue;
        const CString dateText = FormatIsoDay(day);
        for (CEODHDDataExchange* exchange : catalog.GetExchangeList()) {
            if (exchange->m_nEnabled != 1) continue;
            if (IsStopRequested()) break;
            Post(kMsgProgress, 0, 0);
            if (catalog.HistoricRefused.load()) continue;
            const CString fileKey = exchange->m_strCode + dateText;
            const CString key = catalog.HistoricBulk.m_strKey + fileKey;
            if (IsUpToDate(key, day)) continue;
            const CString fileName = catalog.HistoricBulk.FileName(fileKey);
            int age = -1;
            if (!OpenEODHDDataFile(fileName, L"", catalog.HistoricBulk.m_strName, age) || age != 0) {
                AddStatusLine(kProgressLog, L"Retrieve: " + fileName);
                CEODHDHistoricSimple request;
                OpenRequest(request);
                CString path;
                path.Format(L"api/eod-bulk-last-day/%s?api_token=%s&date=%s&fmt=json&filter=extended",
                            UrlEncodeUtf8(exchange->m_strCode).GetString(),
                            UrlEncodeUtf8(request.apiToken).GetString(), dateText.GetString());
                if (request.Perform(path, L"", false) && request.m_nResponseCode != 0)
                    request.OnDatedListAnswer(catalog.HistoricBulk, fileKey, catalog.HistoricRefused);
                else
                    Post(kMsgProgress, 0, 3);
            }
            if (catalog.HistoricRefused.load()) continue;
            // A pair counts as done only once its whole file is stored: a failed download without
            // a file, or a store cut short, is asked for again at the next start.
            if (OpenEODHDDataFile(fileName, L"", catalog.HistoricBulk.m_strName, age) &&
                StoreBulkHistoricFile(fileKey))
                MarkUpToDate(key, day);
        }
    }
    return true;
}

bool CEODHDThread::StoreBulkHistoricFile(const CString& fileKey) {
    CVDBTableBase* table = Table(L"Bulk_Historic");
    CJsonDocument document;
    if (!table || !LoadEODHDCacheJson(fileKey, L"", GetEODHDRequestCatalog().HistoricBulk, document) ||
        !document.document.IsArray())
        return false;
    int processed = 0;
    for (rapidjson::Value& element : document.document.GetArray()) {
        if (IsEngineShuttingDown()) return false;
        StoreHistoricBulk(table, CEODHDData_HistoricBulk(std::make_unique<CJsonItem>(&element)));
        if (++processed % kProcessLogEvery == 0) {
            CString line;
            line.Format(L"Bulk Historic Process %d Records", processed);
            AddStatusLine(kProgressLog, line);
        }
    }
    return true;
}
