#include "engine/providers/yahoo/yahoo_day_ssl.h"

#include "engine/core/status_logs.h"

namespace {

constexpr int kYahooLog = 1;

}  // namespace

void CYahooDaySSL::CompleteTransfer() {
    OnComplete();
    if (!TakeError()) return;
    AddStatusLine(kYahooLog, m_strError);
    Close();
    m_nState = kStateIdle;
}

int CYahooDaySSL::ParseQuoteResponse() {
    CompleteTransfer();
    return ParseQuoteBody(ResponseView());
}

std::unique_ptr<CRawQuoteYahooPrice> CYahooDaySSL::ParseQuoteSummaryResponse() {
    CompleteTransfer();
    return ParseQuoteSummaryBody(ResponseView());
}
