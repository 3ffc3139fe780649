#pragma once
// Applies Schwab quote objects and streamer level-one elements to the live quote records of a
// source: reads the element as the record of its asset kind, finds the quote of the record's
// symbol (and, for a future, also the quote of its product: /ES follows the front contract
// /ESZ5) and runs the kind's update. Shared by the polling thread and the websocket session.

#include <unordered_map>
#include <vector>

#include "engine/providers/schwab/schwab_quote_records.h"
#include "platform/win/cstring.h"

class CQuote2;

// The quotes by symbol; the caller holds the lock that guards them.
using CSchwabQuoteMap = std::unordered_map<CString, CQuote2*>;

// True when an update changed a requested quote. `answered`, when given, receives the symbols
// whose quote took the record.
bool ApplySchwabQuote(std::int32_t assetKind, CJsonItem& item, SchwabQuoteSource source,
                      const CSchwabQuoteMap& quotes, std::vector<CString>* answered);

// The asset kind of a streamer service ("LEVELONE_EQUITIES"...); -1 for any other service.
std::int32_t SchwabAssetKindOfService(const CString& service);
