#pragma once
// The envelope of Yahoo's two day-quote answers, read into the records the Yahoo day source
// applies: the quote list ({"quoteResponse": {"result": [quote, ...]}}) into one
// CRawQuoteYahoo per symbol, the quote summary ({"quoteSummary": {"result": [{"price": {...}}]}})
// into one CRawQuoteYahooPrice. CYahooDaySSL adds the transfer; this part only reads bodies.

#include <map>
#include <memory>
#include <string_view>

#include "engine/core/json_document.h"
#include "engine/providers/yahoo/raw_quote_yahoo.h"

class CYahooDayAnswer {
  public:
    // Files one record per quote object that has a symbol (a later object of the same symbol
    // replaces the earlier record); returns how many this call filed. A body that does not begin
    // with "{" sets the bad-response flag; JSON that does not parse leaves the document's
    // parse-error flag set.
    int ParseQuoteBody(std::string_view body);
    // The price record of the last result; an empty record (no data) when the answer has no
    // result; null for an empty body, a body that is no JSON object of one member, or bad JSON.
    std::unique_ptr<CRawQuoteYahooPrice> ParseQuoteSummaryBody(std::string_view body);

    CJsonDocument document;
    std::map<CString, std::unique_ptr<CRawQuoteYahoo>> quoteMap;
    bool badResponse = false;
};
