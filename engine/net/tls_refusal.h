#pragma once
// A peer certificate that TLS verification refused, told in the same words for HTTPS and WSS
// connections: the host and the reason, so that a company proxy or a private server whose
// authority is not trusted never leaves a source silently waiting. Standard types only: the
// websocket endpoint (compiled as C++17) uses it too.

#include <string>

namespace jov::net {

// "host name mismatch" when the certificate does not name the host; else, from OpenSSL's
// verification result: "certificate not trusted" (unknown or self-signed authority),
// "certificate expired", "certificate not yet valid", or OpenSSL's own text.
std::string CertificateRefusalReason(long x509Result, bool hostNameMismatch);

// "Certificate of <host> refused: <reason>" with the library's detail in parentheses when given.
std::string CertificateRefusalLine(const std::string& host, const std::string& reason,
                                   const std::string& detail = std::string());

}  // namespace jov::net
