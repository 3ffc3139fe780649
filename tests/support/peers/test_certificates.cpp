#include "tests/support/peers/test_certificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace jov::test {
namespace {

namespace fs = std::filesystem;

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key NewKey() {
    Key key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key generation");
    return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    Check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

Cert NewCert(EVP_PKEY* key, const char* commonName, long serial) {
    Cert cert(X509_new());
    Check(cert != nullptr, "certificate");
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7L * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("JOV tests"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    return cert;
}

Cert MakeCa(EVP_PKEY* key, const char* commonName, long serial) {
    Cert ca = NewCert(key, commonName, serial);
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    AddExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    Check(X509_sign(ca.get(), key, EVP_sha256()) > 0, "signing the CA");
    return ca;
}

Cert MakeServer(EVP_PKEY* key, X509* ca, EVP_PKEY* caKey, const char* commonName, const char* names,
                long serial) {
    Cert server = NewCert(key, commonName, serial);
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca));
    AddExtension(server.get(), ca, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(server.get(), ca, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    AddExtension(server.get(), ca, NID_ext_key_usage, "serverAuth");
    AddExtension(server.get(), ca, NID_subject_alt_name, names);
    AddExtension(server.get(), ca, NID_authority_key_identifier, "keyid:always");
    Check(X509_sign(server.get(), caKey, EVP_sha256()) > 0, "signing a server certificate");
    return server;
}

void WritePem(const fs::path& file, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(file.c_str(), "w");
    Check(f != nullptr, "writing a PEM file");
    bool ok = cert ? PEM_write_X509(f, cert) == 1
                   : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(f);
    Check(ok, "PEM encoding");
}

struct Pki {
    TestCertificates files;
    fs::path folder;

    Pki() {
        std::string pattern = (fs::temp_directory_path() / "jov-test-pki-XXXXXX").string();
        Check(mkdtemp(pattern.data()) != nullptr, "temporary folder");
        folder = pattern;

        Key caKey = NewKey();
        Cert ca = MakeCa(caKey.get(), "JOV test CA", 1);

        Key serverKey = NewKey();
        Cert server =
            MakeServer(serverKey.get(), ca.get(), caKey.get(), "localhost", "DNS:localhost,IP:127.0.0.1", 2);
        Key wrongKey = NewKey();
        Cert wrong =
            MakeServer(wrongKey.get(), ca.get(), caKey.get(), "elsewhere.test", "DNS:elsewhere.test", 4);

        Key otherKey = NewKey();
        Cert other = MakeCa(otherKey.get(), "JOV unrelated CA", 3);

        files.caFile = folder / "ca.pem";
        files.certFile = folder / "localhost.pem";
        files.keyFile = folder / "localhost.key";
        files.otherCaFile = folder / "other-ca.pem";
        files.wrongNameCertFile = folder / "elsewhere.pem";
        files.wrongNameKeyFile = folder / "elsewhere.key";
        WritePem(files.wrongNameCertFile, wrong.get(), nullptr);
        WritePem(files.wrongNameKeyFile, nullptr, wrongKey.get());
        WritePem(files.caFile, ca.get(), nullptr);
        WritePem(files.certFile, server.get(), nullptr);
        WritePem(files.keyFile, nullptr, serverKey.get());
        WritePem(files.otherCaFile, other.get(), nullptr);
    }
    ~Pki() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

}  // namespace

const TestCertificates& TestPki() {
    static Pki pki;
    return pki.files;
}

}  // namespace jov::test
