#pragma once
// The readers of the Tradier answers of a history request and of the option chains: each walks
// one parsed answer down to the objects that carry data and stores the records it makes where
// the request says (its bar set, its corporate data, the holder's option chains). Every reader
// returns true: a missing or odd member leaves its target as it was.

#include <cstdint>

class CJsonItem;
class CTradierSimpleRequest;

bool ReadTradierQuoteAnswer(CTradierSimpleRequest& request, CJsonItem& root, std::int32_t kind);
bool ReadTradierDividendsAnswer(CTradierSimpleRequest& request, CJsonItem& root);
bool ReadTradierCorporateActionsAnswer(CTradierSimpleRequest& request, CJsonItem& root);
bool ReadTradierCalendarsAnswer(CTradierSimpleRequest& request, CJsonItem& root);
bool ReadTradierBarsAnswer(CTradierSimpleRequest& request, CJsonItem& root);
bool ReadTradierTimeSalesAnswer(CTradierSimpleRequest& request, CJsonItem& root);
bool ReadTradierOptionLookupAnswer(CTradierSimpleRequest& request, CJsonItem& root);
bool ReadTradierExpirationsAnswer(CTradierSimpleRequest& request, CJsonItem& root);
bool ReadTradierOptionChainAnswer(CTradierSimpleRequest& request, CJsonItem& root);
// Builds the financials record of every element of the answer array; nothing in the engine keeps
// them, so each is let go once read.
bool ReadTradierFinancialsAnswer(CJsonItem& root);
