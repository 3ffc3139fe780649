#pragma once
// CFinDynamicsSimpleRequest: one request to the FinDynamics API (company facts and analyst
// estimates from XBRL filings) with basic authentication, and the readers of its answers. The
// FinDynamics streaming thread makes one per step of its work.

#include <memory>
#include <vector>

#include "engine/net/curl_single.h"
#include "engine/providers/findynamics/findynamics_records.h"

class CFinDynamicsSimpleRequest : public CjovCurlSingle {
  public:
    static constexpr int kLogId = 2005;

    ~CFinDynamicsSimpleRequest() override;

    // Opens on the API host (a setting) with the credentials; in JSON mode the request says
    // "X-HTTP-Method-Override: GET" and carries a JSON body.
    bool Open(const CString& user, const CString& password, bool jsonMode);

    // The paths of the account requests; the user name is encoded.
    static CString UserPath(const CString& user);
    static CString QuotaPath(const CString& user);
    // The estimate facts of one conceptName: "cik=" for a symbol of digits and points, else
    // "ticker="; symbol and conceptName are encoded.
    static CString EstimateFactsPath(const CString& symbol, const CString& conceptName);
    // The facts request's JSON body: the symbol, the quoted concepts joined with commas and the
    // period's three texts.
    static std::string FactsBody(const CString& symbol, const CString& quotedConcepts, const CString& year,
                                 const CString& period, const CString& extra);

    // Sends one request and completes its transfer; false when it did not reach the service
    // (the error text goes to the FinDynamics log).
    bool Send(const CString& path, const CString& body, bool isPost);
    bool RequestEstimateFacts(const CString& symbol, const CString& conceptName);
    // A POST of the facts body to "/api/v2/facts" (open in JSON mode).
    bool RequestFacts(const std::string& body);

    // Readers, each right after its request: a record, or null / false when the answer could
    // not be read.
    std::unique_ptr<CFinDynamicsUserInfo> ReadUserAnswer();
    std::unique_ptr<CFinDynamicsQuota> ReadQuotaAnswer();
    bool ReadTidsAnswer();
    bool ReadEstimatesAnswer();
    bool ReadFactsAnswer();

    std::vector<std::unique_ptr<CRawQuoteFinDynamicsTid>> tids;
    std::vector<std::unique_ptr<CRawQuoteFinDynamicsEstimates>> estimates;
    std::vector<std::unique_ptr<CRawQuoteFinDynamicsFact>> facts;
    CString lastPath;

  private:
    // Parses the answer of the transfer just sent; false for an empty or unreadable answer.
    bool TakeAnswer(rapidjson::Document& document);
    // The record of the answer array's first element (the user and quota answers).
    template <class Record>
    std::unique_ptr<Record> ReadFirstRecord();
};
