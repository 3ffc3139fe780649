#include "engine/net/tls_refusal.h"

#include <openssl/x509.h>

namespace jov::net {

std::string CertificateRefusalReason(long x509Result, bool hostNameMismatch) {
    if (hostNameMismatch || x509Result == X509_V_ERR_HOSTNAME_MISMATCH ||
        x509Result == X509_V_ERR_IP_ADDRESS_MISMATCH)
        return "host name mismatch";
    switch (x509Result) {
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_CERT_UNTRUSTED:
        case X509_V_ERR_CERT_REJECTED:
            return "certificate not trusted";
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return "certificate expired";
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return "certificate not yet valid";
        default:
            return X509_verify_cert_error_string(x509Result);
    }
}

std::string CertificateRefusalLine(const std::string& host, const std::string& reason,
                                   const std::string& detail) {
    std::string line = "Certificate of " + host + " refused: " + reason;
    if (!detail.empty()) line += " (" + detail + ")";
    return line;
}

}  // namespace jov::net
