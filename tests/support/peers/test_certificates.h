#pragma once
// A test certificate authority and a server certificate for "localhost" and 127.0.0.1 signed by
// it, made once per test process with OpenSSL. Clients under test trust only this CA (their CA
// bundle setting points at CaFile), so TLS is verified exactly as in production.

#include <filesystem>

namespace jov::test {

struct TestCertificates {
    std::filesystem::path caFile;       // PEM: the test CA's certificate
    std::filesystem::path certFile;     // PEM: the server certificate (localhost, 127.0.0.1)
    std::filesystem::path keyFile;      // PEM: the server certificate's private key
    std::filesystem::path otherCaFile;  // PEM: a second CA that signed nothing of the above
    // PEM: a certificate from the test CA for "elsewhere.test" only, and its key: a server
    // presenting it on localhost fails host-name verification.
    std::filesystem::path wrongNameCertFile;
    std::filesystem::path wrongNameKeyFile;
};

// Made on the first call; the files live in a private temporary folder removed at exit.
const TestCertificates& TestPki();

}  // namespace jov::test
