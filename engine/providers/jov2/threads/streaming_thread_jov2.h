#pragma once
// CStreamingThreadJOV2: the streaming thread of real-time source 17, the maker's own data
// service. It keeps a summary of the whole market the service offers (per symbol the latest
// company-information, statistics and quote row), loads the company and statistics lists once,
// refreshes the quote list by version on every due pass and applies the rows to every quote
// record of the source. It also registers the records' symbols with the service, in batches,
// so that the service collects intraday data for them.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/providers/jov2/raw_quote_jov2_company_info.h"
#include "engine/providers/jov2/raw_quote_jov2_quote.h"
#include "engine/providers/jov2/raw_quote_jov2_stats.h"
#include "engine/streaming/streaming_thread.h"

class CDayQuote;

// The service's latest rows of one symbol; any of them may be missing.
struct CSymbolSummaryJOV2IEX {
    std::unique_ptr<CRawQuoteJOV2CompanyInfo> info;
    std::unique_ptr<CRawQuoteJOV2Stats> stats;
    std::unique_ptr<CRawQuoteJOV2Quote> quote;
};

class CStreamingThreadJOV2 : public CStreamingThread {
    DECLARE_DYNCREATE(CStreamingThreadJOV2)
  public:
    const char* ThreadName() const override { return "Stream Thread JOV2"; }
    static constexpr int kSourceId = 17;
    static constexpr size_t kRegistrationBatch = 51;
    // More summaries than this: the market lists are loaded, and a symbol without one is
    // unknown to the service.
    static constexpr size_t kLoadedMarketSize = 5000;

    bool IsStopping() override { return stopDone.load(); }
    void AttachQuote(CQuote2* quote) override;
    void RestartTimer() override;
    void RunPass() override;

    void RegisterIntradaySymbols();
    void LoadMarketLists();
    void Refresh();

    // The quote set whose records the thread keeps current; set before the thread runs.
    CDayQuote* quoteSet = nullptr;
    CString quoteVersion;
    CString marketVersion;

    size_t SummaryCount();

  private:
    // Applies a summary's rows (quote, statistics, company information); true when the record
    // reports a change.
    static bool ApplySummary(CQuote2& quote, const CSymbolSummaryJOV2IEX& summary);
    // Files the quote rows of the answer; rows of symbols without a summary are dropped.
    void FileQuoteRows(std::vector<std::unique_ptr<CRawQuotejov2iex2Base>> rows);
    // Applies the summaries to every record of the quote set; true when anything changed.
    bool ApplyToQuoteSet();

    CMutex summaryLock;
    std::unordered_map<CString, std::unique_ptr<CSymbolSummaryJOV2IEX>> summaries;
};
