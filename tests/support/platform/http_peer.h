#pragma once

// Debian's library is built with these, and they change the layout of its classes.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

#include <string>
#include <thread>

namespace kinfolds::test {

// A new self-signed certificate for "localhost" and 127.0.0.1, and its key, as PEM text.
struct TestCertificate {
    TestCertificate();

    std::string certificate;
    std::string key;
};

// An HTTP server on a free loopback port. One handler, on the server's threads, answers every GET and POST.
class HttpPeer {
public:
    explicit HttpPeer(httplib::Server::Handler handler, const TestCertificate* tls = nullptr);
    ~HttpPeer();

    int Port() const { return m_port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    std::unique_ptr<httplib::Server> m_server;
    int m_port;
    std::thread m_thread;
};

}  // namespace kinfolds::test
