#pragma once
// Answers in the providers' published shapes, for the fakes of tests that poll quotes: EODHD's
// real-time CSV (Live (Delayed) Stock Prices API, fmt=csv: a heading, then one line per symbol,
// each ending in a line feed) and FMP's quote list (Stock Quote API, api/v3/quote: one item per
// symbol). Prices come as text, so that a test can send one that is no number.

#include <string>
#include <utility>
#include <vector>

namespace jov::test {

using QuotePrices = std::vector<std::pair<std::string, std::string>>;  // symbol, price text

std::string EodhdRealTimeCsv(const QuotePrices& prices);
std::string FmpQuoteList(const QuotePrices& prices);

}  // namespace jov::test
