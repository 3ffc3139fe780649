#pragma once
// CKeptQuoteBatches: the batches of a poller's last cycle, kept for the next one. At rest the
// attached quotes and their order do not change between cycles, and neither do the batches
// made of them: a batch whose records, in order and with the same symbols, are those of the
// kept batch at its place is given again, its symbol list, request path and asked records as
// they were, without a new encoding or allocation. Any other batch is made anew and kept in its
// place. The records themselves are chosen afresh every cycle (NextBatchRecords), so a quote
// that left or became unknown leaves its batch as before.
//
// The batches belong to one thread, the poller's.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/streaming/answered_rows.h"
#include "engine/streaming/asked_quotes.h"
#include "engine/streaming/quote_batch.h"
#include "platform/win/cstring.h"

class CQuote2;

struct CKeptQuoteBatch {
    std::vector<CQuote2*> records;          // in the order of the walk
    std::vector<std::uint64_t> identities;  // each record's identity when the batch was made
    CString first;                          // as CQuoteBatch
    CString others;
    CString path;  // the request path made of the batch
    // Shared with the requests out for the batch, which read their answers with it.
    std::shared_ptr<const CAskedQuotes> asked;
    // The rows the batch's records were last updated from, at the records' places in `asked`.
    std::shared_ptr<CAnsweredRows> rows;
};

class CKeptQuoteBatches {
  public:
    // The request path of a newly made batch.
    using PathOf = std::function<CString(const CQuoteBatch& batch)>;

    // Starts a cycle at the first kept batch.
    void BeginCycle() { index_ = 0; }
    // The cycle's next batch from position `next` (as NextQuoteBatch); null at the end, where the
    // batches past the cycle's last are dropped. The batch stays valid until the next call.
    const CKeptQuoteBatch* Next(const std::vector<CQuote2*>& quotes, size_t& next, int maxSymbols,
                                bool keepSlash, const PathOf& pathOf);
    // Drops every kept batch (their paths no longer hold, or the poller stops).
    void Clear();
    size_t Count() const { return batches_.size(); }

  private:
    // Whether the kept batch is made of exactly these records with their current symbols.
    static bool Holds(const CKeptQuoteBatch& batch, const std::vector<CQuote2*>& records);

    std::vector<std::unique_ptr<CKeptQuoteBatch>> batches_;
    size_t index_ = 0;
    std::vector<CQuote2*> records_;  // the records of the batch being chosen
};
