#pragma once
// Answers in the providers' published shapes, for the fakes of tests that poll quotes: EODHD's
// real-time CSV (Live (Delayed) Stock Prices API, fmt=csv: a heading, then one line per symbol,
// each ending in a line feed) and FMP's quote list (Stock Quote API, api/v3/quote: one item per
// symbol). Prices come as text, so that a test can send one that is no number. Also EODHD's
// minute bars (Intraday Historical Data API, interval=1m, fmt=csv), for the fakes of intraday
// history.

#include <string>
#include <utility>
#include <vector>

namespace jov::test {

using QuotePrices = std::vector<std::pair<std::string, std::string>>;  // symbol, price text

std::string EodhdRealTimeCsv(const QuotePrices& prices);
std::string FmpQuoteList(const QuotePrices& prices);

// One minute bar: its time (Unix seconds) and "open,high,low,close,volume".
struct EodhdMinuteBar {
    long long time = 0;
    std::string prices;
};
// The intraday answer to the request target: "Timestamp,Gmtoffset,Datetime,Open,High,Low,Close,
// Volume", then the bars that lie between the query's "from" and "to" (Unix seconds; a bound the
// query leaves out does not limit), each with its time in UTC.
std::string EodhdIntradayCsv(const std::vector<EodhdMinuteBar>& bars, const std::string& target);

}  // namespace jov::test
