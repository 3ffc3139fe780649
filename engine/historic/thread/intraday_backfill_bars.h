#pragma once
// The bars of a raw intraday bar set as the entries a live quote record's intraday array takes
// over (CQuote2::AppendIntradayBars): minute bars with their open, high, low and close, ticks
// with their last, bid and ask.

#include <vector>

#include "engine/model/bars/historic_bar_set.h"
#include "engine/quotes/quote_intraday_links.h"

std::vector<CIntradayBackfillBar> BackfillBarsOf(const CHistoricBarSet& bars);
