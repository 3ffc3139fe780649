#pragma once
// A quote notice names its record by address, and it may be read after the record's set deleted
// that record. A window acts on a notice only through this check: under the set's lock, the
// record must still be the one the set keeps for the window's symbol. A removed record is never
// read (its address is only compared).

#include <functional>

#include "platform/win/cstring.h"

class CDayQuote;
class CQuote2;

// Calls read with the record, the set's lock held, when it is still the set's record of the
// symbol; false, without calling read, otherwise (also for a null record or an empty symbol).
bool ReadQuoteIfCurrent(const CDayQuote& set, const CString& symbol, const CQuote2* record,
                        const std::function<void(CQuote2&)>& read);

// The same for the set of a named real-time source of the engine's day-quote thread: false
// without the thread or without a set for the source.
bool ReadCurrentQuoteRecord(const CString& sourceName, const CString& symbol, const CQuote2* record,
                            const std::function<void(CQuote2&)>& read);
