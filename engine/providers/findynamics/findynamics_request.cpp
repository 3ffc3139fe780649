#include "engine/providers/findynamics/findynamics_request.h"

#include "engine/core/number_helpers.h"
#include "engine/core/status_logs.h"
#include "engine/net/url_encode.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/text_convert.h"

namespace {

// A JSON string literal of the text.
std::string JsonString(const CString& text) {
    std::string out = "\"";
    for (char c : jov::Utf8FromWide(text.str())) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

CFinDynamicsSimpleRequest::~CFinDynamicsSimpleRequest() { ClearResponse(); }

bool CFinDynamicsSimpleRequest::Open(const CString& user, const CString& password, bool jsonMode) {
    const CGlobalOptions* options = GetGlobalOptions();
    CString host = options ? options->GetStringOption(jov::options::ids::kFinDynamicsApiHost) : CString();
    host.TrimRight(L'/');
    if (jsonMode)
        m_bJsonOverride = true;
    else
        m_bCustomHeadersOnly = true;
    SetExtraHeaders(L"Accept: application/json", L"", L"");
    if (host.IsEmpty() || !CjovCurlSingle::Open(L"FD Request", host, false, true)) return false;
    SetBasicAuthentication(user, password);
    return true;
}

CString CFinDynamicsSimpleRequest::UserPath(const CString& user) {
    return L"/api/v2/users?nonce=1&username=" + UrlEncodeUtf8(user);
}

CString CFinDynamicsSimpleRequest::QuotaPath(const CString& user) {
    return L"/api/v2/quotas?username=" + UrlEncodeUtf8(user);
}

CString CFinDynamicsSimpleRequest::EstimateFactsPath(const CString& symbol, const CString& conceptName) {
    return CString(L"/api/v2/estimatefacts?") + (IsNumericText(symbol) ? L"cik=" : L"ticker=") +
           UrlEncodePathSegment(symbol) + L"&concept=" + UrlEncodeUtf8(conceptName);
}

std::string CFinDynamicsSimpleRequest::FactsBody(const CString& symbol, const CString& quotedConcepts,
                                                 const CString& year, const CString& period,
                                                 const CString& extra) {
    return std::string("{") + (IsNumericText(symbol) ? "\"cik\":" : "\"ticker\":") + JsonString(symbol) +
           ",\"concepts\":[" + jov::Utf8FromWide(quotedConcepts.str()) + "],\"year\":" + JsonString(year) +
           ",\"period\":" + JsonString(period) + ",\"extra\":" + JsonString(extra) + "}";
}

bool CFinDynamicsSimpleRequest::Send(const CString& path, const CString& body, bool isPost) {
    if (!Perform(path, body, isPost)) return false;
    return EndTransfer(kLogId);
}

bool CFinDynamicsSimpleRequest::RequestEstimateFacts(const CString& symbol, const CString& conceptName) {
    lastPath = EstimateFactsPath(symbol, conceptName);
    return Send(lastPath, L"", false);
}

bool CFinDynamicsSimpleRequest::RequestFacts(const std::string& body) {
    return Send(L"/api/v2/facts", CString(jov::WideFromUtf8(body)), true);
}

bool CFinDynamicsSimpleRequest::TakeAnswer(rapidjson::Document& document) {
    const std::string text(ResponseView());
    ClearResponse();
    if (text.empty()) return false;
    document.Parse(text.c_str());
    return !document.HasParseError();
}

template <class Record>
std::unique_ptr<Record> CFinDynamicsSimpleRequest::ReadFirstRecord() {
    rapidjson::Document document;
    if (!TakeAnswer(document) || !document.IsArray() || document.Empty()) return nullptr;
    return std::make_unique<Record>(document[0]);
}

std::unique_ptr<CFinDynamicsUserInfo> CFinDynamicsSimpleRequest::ReadUserAnswer() {
    return ReadFirstRecord<CFinDynamicsUserInfo>();
}

std::unique_ptr<CFinDynamicsQuota> CFinDynamicsSimpleRequest::ReadQuotaAnswer() {
    return ReadFirstRecord<CFinDynamicsQuota>();
}

bool CFinDynamicsSimpleRequest::ReadTidsAnswer() {
    tids.clear();
    rapidjson::Document document;
    if (!TakeAnswer(document) || !document.IsArray()) return false;
    for (const rapidjson::Value& element : document.GetArray())
        tids.push_back(std::make_unique<CRawQuoteFinDynamicsTid>(element));
    return true;
}

bool CFinDynamicsSimpleRequest::ReadEstimatesAnswer() {
    estimates.clear();
    rapidjson::Document document;
    if (!TakeAnswer(document)) return false;
    if (document.IsArray())
        for (const rapidjson::Value& element : document.GetArray())
            estimates.push_back(std::make_unique<CRawQuoteFinDynamicsEstimates>(element));
    return true;
}

bool CFinDynamicsSimpleRequest::ReadFactsAnswer() {
    facts.clear();
    rapidjson::Document document;
    if (!TakeAnswer(document)) return false;
    if (!document.IsArray()) return true;
    for (const rapidjson::Value& element : document.GetArray()) {
        auto fact = std::make_unique<CRawQuoteFinDynamicsFact>(element);
        // Of a run of facts of one conceptName only the first counts.
        if (!facts.empty() && facts.back()->conceptName == fact->conceptName) continue;
        facts.push_back(std::move(fact));
    }
    return true;
}
