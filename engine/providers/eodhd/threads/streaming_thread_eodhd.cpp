#include "engine/providers/eodhd/threads/streaming_thread_eodhd.h"

#include <map>
#include <memory>

#include "common/settings/source_ids.h"
#include "engine/core/status_logs.h"
#include "engine/core/unreadable_value_log.h"
#include "engine/providers/eodhd/eodhd_historic_simple.h"
#include "engine/providers/eodhd/eodhd_real_time_row.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/providers/eodhd/eodhd_request_pool.h"
#include "engine/quotes/quote2.h"
#include "engine/streaming/quote_batch.h"
#include "platform/win/messages.h"
#include "platform/win/text_convert.h"

IMPLEMENT_DYNCREATE(CStreamingThreadEODHD, CPollingQuoteThread)

namespace {

constexpr int kEodhdHistoricalLog = 1031;
constexpr size_t kMaxLineLength = 2046;
constexpr std::int32_t kOptionApiKey = 260;
constexpr int kTickerNotFound = 404;

bool Holds(std::string_view text, std::string_view marker) {
    return text.find(marker) != std::string_view::npos;
}

bool IsLoneUnknownTicker(int responseCode, std::string_view body, const std::map<CString, CQuote2*>& batch) {
    return responseCode == kTickerNotFound && batch.size() == 1 && Holds(body, "Ticker Not Found");
}

}  // namespace

bool CStreamingThreadEODHD::RefusedOtherwise() const {
    return GetEODHDRequestCatalog().SnapshotRefused.load();
}

bool CStreamingThreadEODHD::IsSessionSymbol(const CString& symbol) const {
    return IsSymbolSupported(symbol, 16);
}

bool CStreamingThreadEODHD::StartQuoteCycle(const std::vector<CQuote2*>& quotes) {
    CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    if (catalog.SnapshotRefused.load()) return true;
    // The kept paths carry the token: new settings make them anew.
    if (requests_.BeginCycle()) batches_.Clear();
    batches_.BeginCycle();
    size_t next = 0;
    for (;;) {
        if (stopRequested.load()) return false;
        std::unique_ptr<CEODHDHistoricSimple> client;
        const CKeptQuoteBatch* batch =
            batches_.Next(quotes, next, kBatchSize, true, [this, &client](const CQuoteBatch& made) {
                client = requests_.Take();
                client->symbol = made.first;
                client->extraSymbols = made.others;
                return client->BuildRequestPath(CEODHDHistoricSimple::kKindRealTime);
            });
        if (!batch) return true;
        if (!client) client = requests_.Take();
        client->notifyWindow = notifyWindow;
        client->symbol = batch->first;
        client->extraSymbols = batch->others;
        client->lastPath = batch->path;
        // One set of the batch's records, which its answer reads: not a copy for each holder.
        std::shared_ptr<const CAskedQuotes> answered = batch->asked;
        std::shared_ptr<CAnsweredRows> rows = batch->rows;
        HeldQuotes held(answered, &answered->Records());
        StartBatchRequest(
            std::move(client), batch->path, std::move(held),
            [this, answered, rows](CjovCurlSingle& request) { OnBatchAnswer(request, *answered, *rows); });
    }
}

void CStreamingThreadEODHD::KeepFinishedRequest(std::unique_ptr<CjovCurlSingle> request) {
    requests_.Keep(std::move(request));
}

void CStreamingThreadEODHD::DropPending() {
    requests_.Clear();
    batches_.Clear();
}

void CStreamingThreadEODHD::OnBatchAnswer(CjovCurlSingle& request, const CAskedQuotes& batch,
                                          CAnsweredRows& rows) {
    auto& client = static_cast<CEODHDHistoricSimple&>(request);
    // Nearly used up, the minute's requests hold the next cycle back instead of this thread.
    const std::chrono::milliseconds pause = client.rateLimit.Read(client.m_headerLines);
    if (pause.count() > 0) HoldCyclesFor(pause);
    if (client.TakeError()) {
        // A transfer that failed, hung or was cut off is no connection to report as working;
        // its quotes keep their values and are asked again at the next cycle.
        ReportFailedTransfer(client, kEodhdHistoricalLog);
        return;
    }
    // EODHD answers one symbol it does not cover with 404 "Ticker Not Found.", where a batch of
    // several has its row of "NA": the request was served, and the quote is not found either way.
    if (IsLoneUnknownTicker(client.m_nResponseCode, client.ResponseView(), batch.BySymbol())) {
        TellConnectionWorks();
        const auto& [symbol, quote] = *batch.BySymbol().begin();
        quote->UpdateFromEODHD(CEODHDRealTimeRow(symbol + L",NA"));
        return;
    }
    // A refusal's body is still read: it is where a daily-limit or Forbidden answer is told.
    const bool refused = TellRefusal(client.m_nResponseCode, kOptionApiKey);
    CString unreadable;
    if (!ReadAnswer(client.ResponseView(), batch, rows, unreadable)) {
        // A refusal was told as such; anything else that served no quote is told once.
        if (!refused && !unreadable.IsEmpty()) NoteUnreadableAnswer(unreadable);
        return;
    }
    if (refused)
        NoteAnswerServed();
    else
        TellConnectionWorks();
}

void CStreamingThreadEODHD::TellConnectionWorks() {
    AddStatusLine(sourceId, L"Connection OK");
    NoteRequestSucceeded();
    NoteAnswerServed();
}

bool CStreamingThreadEODHD::ReadAnswer(std::string_view body, const CAskedQuotes& batch, CAnsweredRows& rows,
                                       CString& unreadable) {
    if (body.empty()) {
        unreadable = L"the answer is empty";
        return false;
    }
    if (Holds(body, "<!DOCTYPE html>") || Holds(body, "><title>502 Bad Gateway</title>")) {
        unreadable = L"a web page instead of the list of quotes";
        return false;
    }
    CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    if (Holds(body, "You exceeded your daily API requests")) {
        catalog.DailyLimitReached = true;
        return false;
    }
    const bool forbidden = Holds(body, "Forbidden");
    if (forbidden) {
        AddStatusLine(sourceId, L"Snapshot Data Feed: No Access");
        catalog.SnapshotRefused = true;
        // The quotes that never got data will not get any: the subscription does not hold them.
        SetNotServing(kNotSubscribed);
    }
    // Lines after the column heading; text after the last line feed is not a whole line.
    // The rows come in the order the symbols were asked in: the quote after the last one found
    // is tried before a search.
    bool served = false, anyRow = false, anyAsked = false;
    size_t next = 0;
    size_t end = body.find('\n');
    while (end != std::string_view::npos) {
        const size_t start = end + 1;
        end = body.find('\n', start);
        if (end == std::string_view::npos) break;
        const std::string_view line = body.substr(start, end - start);
        if (line.size() > kMaxLineLength) break;
        anyRow = true;
        batch.Prefetch(next);
        // A row found by its code's bytes that repeats the one its record was last updated from
        // is not read again.
        const std::string_view code = line.substr(0, line.find(','));
        std::size_t at = 0;
        CQuote2* quote = batch.FindAsked(code, next, at);
        const bool foundAsked = quote != nullptr;
        if (foundAsked && rows.Repeats(at, *quote, line)) {
            quote->RepeatUpdateFromEODHD();
            served = true;
            continue;
        }
        const CEODHDRealTimeRow row(line);
        if (!quote) quote = batch.FindBySymbol(row.code);
        if (!quote) continue;
        anyAsked = true;
        quote->UpdateFromEODHD(row);
        // A row whose price is garbage leaves a quote without one waiting.
        served = served || quote->GetStatus() != kQuoteStatusNew;
        const bool clean = row.IsClean();
        if (foundAsked && clean && !row.noData)
            rows.Remember(at, *quote, line);
        else if (foundAsked)
            rows.Forget(at);
        if (clean) continue;
        const CString lineText(jov::WideFromUtf8(line));
        CString where;
        if (row.badColumn != 0) {
            where.Format(L"column %d of line", row.badColumn);
            ReportUnreadableValue(sourceId, row.code, where, lineText);
        } else {
            where.Format(L"column %d of line", row.impossibleColumn);
            ReportImpossibleValue(sourceId, row.code, where, lineText);
        }
    }
    if (!served && !forbidden) {
        if (!anyRow)
            unreadable = L"no whole row after the column heading";
        else if (!anyAsked)
            unreadable = L"no row of the symbols asked";
    }
    return served;
}
