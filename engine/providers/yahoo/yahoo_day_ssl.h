#pragma once
// CYahooDaySSL: the request of one Yahoo day-quote fetch (quote list or quote summary) with the
// readers of its answer. The Yahoo quote connection makes one per request on its stack, sets its
// header lines, opens it on the query host, performs one GET and calls one reader.

#include "engine/net/curl_single.h"
#include "engine/providers/yahoo/yahoo_day_answer.h"

class CYahooDaySSL : public CjovCurlSingle, public CYahooDayAnswer {
  public:
    // After a quote request: files one record per returned quote in the quote map; the count.
    int ParseQuoteResponse();
    // After a quote summary request: the price record (the caller owns it), or null.
    std::unique_ptr<CRawQuoteYahooPrice> ParseQuoteSummaryResponse();
};
