#include "engine/providers/yahoo/yahoo_day_ssl.h"

#include "engine/core/status_logs.h"

namespace {

constexpr int kYahooLog = 1;

}  // namespace

int CYahooDaySSL::ParseQuoteResponse() {
    EndTransfer(kYahooLog);
    return ParseQuoteBody(ResponseView());
}

std::unique_ptr<CRawQuoteYahooPrice> CYahooDaySSL::ParseQuoteSummaryResponse() {
    EndTransfer(kYahooLog);
    return ParseQuoteSummaryBody(ResponseView());
}
