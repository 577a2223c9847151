/*
 * Starts a server with a certificate made on the spot and checks that it answers over HTTPS and
 * gives a plain HTTP client no successful answer. A second server, given a key path with no file
 * behind it, must fail to start with an error that mentions TLS.
 */
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>

#include "server_fixture.h"

namespace cloudtest {
namespace {

// A self-signed certificate for 127.0.0.1, written as the PEM files the flags name.
void WriteSelfSigned(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject being the same name makes it self-signed. Names, dates and key must all
    // be set before X509_sign, whose signature covers them.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    FILE* out = std::fopen(certPath.c_str(), "w");
    PEM_write_X509(out, cert);
    std::fclose(out);
    out = std::fopen(keyPath.c_str(), "w");
    // No cipher and no passphrase: the key is written unencrypted, so loading it needs no prompt.
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    X509_free(cert);
    EVP_PKEY_free(key);
}

class ServerTls : public ServerFixture {};

TEST_F(ServerTls, WithACertificateItSpeaksOnlyTls) {
    const auto cert = (dir / "cert.pem").string();
    const auto key = (dir / "key.pem").string();
    WriteSelfSigned(cert, key);
    cloudserver::CloudServer::Options options;
    options.dataDir = (dir / "data").string();
    options.tlsCert = cert;
    options.tlsKey = key;
    cloudserver::CloudServer tls(options);
    std::string error;
    ASSERT_TRUE(tls.Start(error)) << error;
    EXPECT_EQ(tls.RootUrl().rfind("https://127.0.0.1:", 0), 0u) << tls.RootUrl();

    httplib::SSLClient secure("127.0.0.1", tls.port());
    // No authority vouches for the self-signed certificate, so verification would end the
    // handshake.
    secure.enable_server_certificate_verification(false);
    const auto answer = secure.Post("/auth/v1/signup", "{}", "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    httplib::Client plain("127.0.0.1", tls.port());
    plain.set_read_timeout(2);
    // Either outcome will do, a dropped connection or an error status; the read timeout bounds the
    // wait if the server stays silent.
    const auto refused = plain.Post("/auth/v1/signup", "{}", "application/json");
    EXPECT_TRUE(!refused || refused->status != 200);

    // Only the key path changes, so the certificate can't be the cause of the failure.
    options.tlsKey = (dir / "missing.pem").string();
    cloudserver::CloudServer broken(options);
    EXPECT_FALSE(broken.Start(error));
    EXPECT_NE(error.find("TLS"), std::string::npos) << error;
}

}  // namespace
}  // namespace cloudtest
