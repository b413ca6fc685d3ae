// Certificate checks stay on: a server whose certificate no authority signed is refused.

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <thread>

#include "engine/net/WebRequest.h"
#include "tests/net/NetTestSupport.h"

namespace {

// Writes a fresh self-signed certificate for 127.0.0.1 and its key.
void MakeSelfSigned(const std::string& certPath, const std::string& keyPath) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    // A failed ASSERT leaves only this helper, not the calling test, so the caller still has to
    // check that the server accepted the two files.
    ASSERT_NE(key, nullptr);
    X509* x = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Both offsets are seconds from now, so the certificate is valid for one hour and expiry
    // cannot explain the refusal.
    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject, signed with the matching key, is what makes it self-signed. Signing
    // comes last because the signature covers the fields set above.
    X509_set_issuer_name(x, name);
    X509_sign(x, key, EVP_sha256());
    FILE* f = std::fopen(certPath.c_str(), "wb");
    PEM_write_X509(f, x);
    std::fclose(f);
    f = std::fopen(keyPath.c_str(), "wb");
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(x);
    EVP_PKEY_free(key);
}

TEST(WebRequestHttps, UntrustedCertificateIsRefused) {
    engine::testing::World world;
    std::string cert = (world.dataDir() / "cert.pem").string();
    std::string key = (world.dataDir() / "key.pem").string();
    MakeSelfSigned(cert, key);

    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    int handled = 0;
    server.Get("/", [&](const httplib::Request&, httplib::Response& res) {
        ++handled;
        res.set_content("secret", "text/plain");
    });
    // Binding before the thread starts makes the port known here for the URL.
    int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread t([&] { server.listen_after_bind(); });
    // The wait is bounded, so a server that never starts fails the test instead of hanging it.
    for (int i = 0; i < 1000000 && !server.is_running(); ++i) std::this_thread::yield();

    auto r = engine::net::WebRequest::Get("https://127.0.0.1:" + std::to_string(port) + "/");
    bool done = false;
    r->SetTimeout(10);
    r->Send([&](engine::net::WebRequest&) { done = true; });
    bool finished = nettest::PumpUntil(world, [&] { return done; });
    // Stopping makes listen_after_bind return, so the join can finish. Both precede the ASSERT
    // below, because leaving the scope with a joinable thread would terminate the process.
    server.stop();
    t.join();

    ASSERT_TRUE(finished);
    EXPECT_EQ(r->result(), engine::net::WebRequestResult::ConnectionError);
    EXPECT_NE(r->error().find("certificate"), std::string::npos) << r->error();
    EXPECT_TRUE(r->text().empty());
    // Zero shows the refusal came before any request reached the handler; reading the plain int is
    // race-free after the join.
    EXPECT_EQ(handled, 0);
}

}  // namespace
