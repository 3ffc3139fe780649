#pragma once
// Batches of attached quote records for one provider request: the records are walked in attach
// order, records the provider does not know (status 2) or that their quote set dropped are
// skipped, and each symbol is percent-encoded into a comma-separated list, so that no text a
// worksheet typed can add a query key or split into two symbols.

#include <map>
#include <vector>

#include "platform/win/cstring.h"

class CQuote2;

struct CQuoteBatch {
    CString first;                       // the first symbol, as typed (the client encodes it)
    CString others;                      // the further symbols, encoded and joined with ","
    std::map<CString, CQuote2*> quotes;  // every record of the batch by its symbol
    int count = 0;
};

// A symbol as it goes into a request: percent-encoded, "/" kept when keepSlash (EODHD).
CString EncodeStreamSymbol(const CString& symbol, bool keepSlash);

// The records of the next batch: at most maxSymbols from position `next`, those the walk skips
// left out; `records` is emptied first (its capacity is reused) and stays empty at the end.
void NextBatchRecords(const std::vector<CQuote2*>& quotes, size_t& next, int maxSymbols,
                      std::vector<CQuote2*>& records);
// The batch of these records, in their order.
CQuoteBatch MakeQuoteBatch(const std::vector<CQuote2*>& records, bool keepSlash);

// The next batch of at most maxSymbols records from position `next`; empty (count 0) at the end.
CQuoteBatch NextQuoteBatch(const std::vector<CQuote2*>& quotes, size_t& next, int maxSymbols, bool keepSlash);
