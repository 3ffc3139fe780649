#pragma once
// CFMPRequestCatalog: the engine's one description of the FMP data kinds (cache folder, file
// pattern and last-run key of each), its one meter of FMP API calls and its memory of what FMP
// refused and which jobs ran. Every FMP client counts each request it sends (CountApiCall) and
// reports limit answers (NoteLimitReached); the counts and the pause notices go to the FMP
// status logs. One object per process, reached through GetFMPRequestCatalog.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <functional>

#include "engine/net/data_request_kind.h"
#include "platform/win/critical_section.h"
#include "platform/win/cstring.h"

// The state of one paged insider-trading request (kind 23: all symbols, kind 24: one symbol).
struct CFMPPagedRequest {
    std::int64_t page = 0;
    std::int64_t pageCount = 0;
    const CDataRequestKind* kind = nullptr;
    bool perSymbol = false;
    CString symbol;
};

// "SYMBOL_Page_N" for a per-symbol request, else "_Page_N": the argument of the kind's file
// pattern.
CString FormatFMPPageSuffix(const CFMPPagedRequest& request);
// The request path below the FMP base address for kind 23 or 24 (empty for any other kind).
// The symbol is percent-encoded; the path ends in "apikey=%s", where the client puts the key
// by plain substitution when it sends the request.
CString FormatFMPInsiderUrl(const CFMPPagedRequest& request, int kindNumber);

class CFMPRequestCatalog {
  public:
    CFMPRequestCatalog();
    CFMPRequestCatalog(const CFMPRequestCatalog&) = delete;
    CFMPRequestCatalog& operator=(const CFMPRequestCatalog&) = delete;

    // Counts one API call in the current one-minute window and in the total; the total is
    // reported to the FMP log at 100, 200, 300 ... calls.
    void CountApiCall();
    // Notes one limit answer, at most once per minute window, in the FMP logs; after more than
    // 10 such events the allowed thread count goes down by one (not below 2).
    void NoteLimitReached();

    // Answer texts the FMP client looks for in raw answer bytes.
    const std::string subscriptionText = "This endpoint is not available under your current subscription";
    const std::string limitText = "Limit Reach . Please upgrade your plan";

    // What FMP refused for this account; only ever set, never cleared.
    std::atomic<bool> freePlan{false};
    std::atomic<bool> historyRefused{false};
    std::atomic<bool> dividendsRefused{false};
    std::atomic<bool> splitsRefused{false};
    std::atomic<bool> statementsRefused{false};
    std::atomic<bool> intradayRefused{false};
    std::atomic<bool> marketCapRefused{false};
    // Quote snapshots are not to be requested (set by the FMP data side); the FMP streaming
    // thread's cycles then end at once.
    std::atomic<bool> quotesBlocked{false};

    // The entry numbered `kindNumber`, or null for a number the catalogue does not know.
    const CDataRequestKind* GetRequestKind(int kindNumber) const;
    // The 49 entries in catalogue order (some have no number: their users take them here).
    const std::vector<CDataRequestKind>& Kinds() const { return kinds_; }
    // Entries without a kind number, by their place in the catalogue.
    const CDataRequestKind& InsiderTransactionsBulk() const { return kinds_[11]; }
    const CDataRequestKind& HistoricBulk() const { return kinds_[12]; }
    const CDataRequestKind& BalanceSheetQ() const { return kinds_[17]; }
    const CDataRequestKind& BalanceSheetY() const { return kinds_[18]; }
    const CDataRequestKind& IncomeStatementQ() const { return kinds_[19]; }
    const CDataRequestKind& IncomeStatementY() const { return kinds_[20]; }
    const CDataRequestKind& CashFlowQ() const { return kinds_[21]; }
    const CDataRequestKind& CashFlowY() const { return kinds_[22]; }
    const CDataRequestKind& HistoricD() const { return kinds_[23]; }
    const CDataRequestKind& HistoricW() const { return kinds_[24]; }
    const CDataRequestKind& HistoricM() const { return kinds_[25]; }
    const CDataRequestKind& Dividends() const { return kinds_[26]; }
    const CDataRequestKind& MarketCap() const { return kinds_[27]; }
    const CDataRequestKind& Intraday() const { return kinds_[28]; }
    const CDataRequestKind& Splits() const { return kinds_[29]; }

    // With `recompute` false the stored count; with true the count the subscription level
    // (option 348) allows for the enabled per-symbol kinds, stored (undoing any reduction by
    // NoteLimitReached) and returned.
    int GetThreadCount(bool recompute);
    // The weighted number of enabled per-symbol FMP kinds (0 to 36): each enabled kind counts
    // 1, one-symbol insider transactions count 9.
    static int CountEnabledFMPKinds();
    // Threads a plan allows for `enabled` weighted kinds: level 2 Premium, 3 Ultimate, any
    // other value Starter.
    static int ThreadsForPlan(long level, int enabled);

    // Once-per-process states of the FMP updater and client; set once, never cleared.
    std::atomic<bool> historicBulkDone{false};
    std::atomic<bool> dividendsBulkDone{false};
    std::atomic<bool> splitsBulkDone{false};
    std::atomic<bool> earningsBulkDone{false};
    std::atomic<bool> insiderBulkDone{false};
    std::atomic<bool> symbolListsDone{false};
    std::atomic<bool> noBulkSymbolAccess{false};
    std::atomic<bool> noBulkHistoricAccess{false};
    std::atomic<bool> noDividendsAccess{false};
    std::atomic<bool> noSplitsAccess{false};
    std::atomic<bool> historicConnectionClosed{false};
    // The FMP updater has its symbol table: the streams may connect and look symbols up.
    std::atomic<bool> symbolTableReady{false};
    // The FMP updater's database was made new (none was there, or a damaged one was kept aside):
    // what the FMP history database records as fetched is not in it. Taken by the FMP historic
    // source, which then treats its stored symbols as never fetched.
    std::atomic<bool> tablesMadeNew{false};

    // The FMP symbol table's look-up of a symbol's name and type ("stock", "crypto", ...),
    // installed by the table's owner; false when the symbol is not in the table (or no table is
    // installed).
    using SymbolLookup = std::function<bool(const CString& symbol, CString& name, CString& type)>;
    void SetSymbolLookup(SymbolLookup lookup) { lookup_ = std::move(lookup); }
    bool LookUpSymbol(const CString& symbol, CString& name, CString& type) const {
        return lookup_ && lookup_(symbol, name, type);
    }

    // Read under the lock by tests and reports.
    double TotalCalls() const;
    double CallsThisMinute() const;
    int ExceedCount() const;
    int ThreadCount() const { return threadCount_.load(); }
    void SetThreadCount(int count) { threadCount_.store(count); }

  private:
    SymbolLookup lookup_;
    std::vector<CDataRequestKind> kinds_;
    std::vector<int> kindNumbers_;  // parallel to kinds_; 0 where the entry has no number
    mutable CCriticalSection lock_;
    double totalCalls_ = 0;
    double nextReportMark_ = 99;
    double windowStart_ = 0;  // the calls' minute, in seconds of the monotonic clock; 0 before the first
    double windowEnd_ = 0;
    double callsThisMinute_ = 0;
    bool limitNoted_ = false;
    int exceedCount_ = 0;
    int limitEventsSinceReduction_ = 0;
    CString reportSuffix_;
    std::atomic<int> threadCount_{1};
};

CFMPRequestCatalog& GetFMPRequestCatalog();
