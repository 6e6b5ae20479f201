/*
 * Runs a small HTTP or HTTPS server on the loopback address, on a thread of its own, for as long
 * as the object lives. A TestCertificate makes a fresh key and a certificate signed with it, both
 * as PEM text, and passing one to HttpPeer selects HTTPS.
 */
#include "support/platform/http_peer.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "base/files.h"

namespace kinfolds::test {
namespace {

template <class Write>
std::string PemText(Write write) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> memory(BIO_new(BIO_s_mem()), BIO_free);
    write(memory.get());
    char* text = nullptr;
    // The pointer leads into the BIO's own buffer, which has no terminating zero. The text is
    // therefore copied by length, before the BIO is freed.
    const long length = BIO_get_mem_data(memory.get(), &text);
    return {text, static_cast<size_t>(length)};
}

std::unique_ptr<httplib::Server> MakeServer(const TestCertificate* tls) {
    if (!tls) return std::make_unique<httplib::Server>();
    // The TLS server takes paths, not text. It reads both files in its constructor, so the folder
    // is needed only until this function returns.
    const TemporaryFolder folder;
    WriteFileAtomically(folder / "certificate", tls->certificate);
    WriteFileAtomically(folder / "key", tls->key);
    return std::make_unique<httplib::SSLServer>((folder / "certificate").c_str(), (folder / "key").c_str());
}

}  // namespace

TestCertificate::TestCertificate() {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pair(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const std::unique_ptr<X509, decltype(&X509_free)> x509(X509_new(), X509_free);
    X509_NAME* name = X509_get_subject_name(x509.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    // Issuer and subject are the same, so a client can verify the certificate by taking it as its
    // own root.
    X509_set_issuer_name(x509.get(), name);
    // A peer is reached as localhost or by its loopback address.
    X509_set_version(x509.get(), 2);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, x509.get(), x509.get(), nullptr, nullptr, 0);
    // Extensions need an X.509 version 3 certificate, which is stored as the 2 set above because
    // the count starts at zero.
    const std::unique_ptr<X509_EXTENSION, decltype(&X509_EXTENSION_free)> names(
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"),
        X509_EXTENSION_free);
    X509_add_ext(x509.get(), names.get(), -1);
    // Valid from one hour ago until one hour from now, in seconds.
    X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509.get()), 3600);
    X509_set_pubkey(x509.get(), pair.get());
    // The signature covers all the fields set above, so it has to come last; a later change would
    // invalidate it.
    X509_sign(x509.get(), pair.get(), EVP_sha256());
    certificate = PemText([&](BIO* out) { PEM_write_bio_X509(out, x509.get()); });
    key = PemText([&](BIO* out) { PEM_write_bio_PrivateKey(out, pair.get(), nullptr, nullptr, 0, nullptr, nullptr); });
}

HttpPeer::HttpPeer(httplib::Server::Handler handler, const TestCertificate* tls) : m_server(MakeServer(tls)) {
    m_server->Get(".*", handler).Post(".*", handler);
    // One request on each connection, so that stopping never waits for an idle one.
    m_server->set_keep_alive_max_count(1).set_tcp_nodelay(true);
    // The system picks a free port. Binding happens before the thread starts, so the port is known
    // when the constructor returns.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // Waits until the server listens. Otherwise a quick destruction could call stop before there
    // was anything to stop, and the join would never end.
    while (!m_server->is_running())
        std::this_thread::yield();
}

HttpPeer::~HttpPeer() {
    // Stopping makes the listening call return, which lets the join finish. A thread destroyed
    // while still joinable would end the program.
    m_server->stop();
    m_thread.join();
}

}  // namespace kinfolds::test
