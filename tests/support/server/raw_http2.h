#pragma once

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kinfolds::test {

// A TLS client's first message, as a client's library writes it, to send by hand.
inline std::string TlsClientHello(SSL_CTX* tls) {
    SSL* ssl = SSL_new(tls);
    BIO* in = BIO_new(BIO_s_mem());
    BIO* out = BIO_new(BIO_s_mem());
    SSL_set_bio(ssl, in, out);
    SSL_set_tlsext_host_name(ssl, "localhost");
    SSL_connect(ssl);
    char* bytes = nullptr;
    const long size = BIO_get_mem_data(out, &bytes);
    std::string hello(bytes, static_cast<std::size_t>(size));
    SSL_free(ssl);
    return hello;
}

// A client that writes HTTP/2 frames by hand, as a hostile one would, over plain text or TLS, to the server on a
// loopback port. Frames are gathered and go out together on Send; whatever the server writes is read and dropped,
// but for the error code of a GOAWAY.
class RawHttp2 {
public:
    // Frame types and error codes.
    static constexpr std::uint8_t kData = 0x0, kHeaders = 0x1, kPriority = 0x2, kRstStream = 0x3, kSettings = 0x4,
                                  kPushPromise = 0x5, kPing = 0x6, kGoAway = 0x7, kWindowUpdate = 0x8,
                                  kContinuation = 0x9;
    static constexpr std::uint32_t kNoError = 0x0, kProtocolError = 0x1, kFlowControlError = 0x3, kRefusedStream = 0x7,
                                   kCancel = 0x8, kEnhanceYourCalm = 0xb;

    // With a TLS context, the handshake is done before it returns. The source is one of the loopback addresses, in
    // the host's order.
    explicit RawHttp2(int port, SSL_CTX* tls = nullptr, std::uint32_t source = INADDR_LOOPBACK)
        : m_fd(socket(AF_INET, SOCK_STREAM, 0)) {
        if (source != INADDR_LOOPBACK) {
            sockaddr_in from{};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl(source);
            bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int on = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        m_open = connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        if (m_open && tls) {
            m_ssl = SSL_new(tls);
            SSL_set_fd(m_ssl, m_fd);
            SSL_set_tlsext_host_name(m_ssl, "localhost");
            static constexpr unsigned char kHttp2[] = {2, 'h', '2'};
            SSL_set_alpn_protos(m_ssl, kHttp2, sizeof kHttp2);
            m_open = SSL_connect(m_ssl) == 1;
        }
        m_out = "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n";
        Frame(kSettings, 0, 0, "");
    }
    RawHttp2(const RawHttp2&) = delete;
    RawHttp2& operator=(const RawHttp2&) = delete;
    ~RawHttp2() {
        if (m_ssl) SSL_free(m_ssl);
        close(m_fd);
    }

    // A unary call's headers on a stream of the client's, bearing the authorization if any.
    void Headers(std::uint32_t stream, std::string_view path, std::string_view authorization = {},
                 bool endStream = false) {
        std::string block = "\x83\x86";  // :method POST, :scheme http
        Literal(block, 0x04, "", path);  // :path
        Literal(block, 0x01, "", "localhost");
        Literal(block, 0, "content-type", "application/grpc");
        Literal(block, 0, "te", "trailers");
        if (!authorization.empty()) Literal(block, 0, "authorization", authorization);
        Frame(kHeaders, 0x4 | (endStream ? 0x1 : 0), stream, block);  // END_HEADERS
    }
    // A gRPC message of the bytes, ending the stream.
    void Message(std::uint32_t stream, std::string_view bytes) {
        std::string body(1, '\0');
        BigEndian(body, static_cast<std::uint32_t>(bytes.size()), 4);
        body.append(bytes);
        Frame(kData, 0x1, stream, body);
    }
    void Reset(std::uint32_t stream, std::uint32_t error = kCancel) {
        std::string code;
        BigEndian(code, error, 4);
        Frame(kRstStream, 0, stream, code);
    }
    void Settings(std::string_view entries = {}) { Frame(kSettings, 0, 0, entries); }
    void WindowUpdate(std::uint32_t stream, std::uint32_t increment) {
        std::string by;
        BigEndian(by, increment, 4);
        Frame(kWindowUpdate, 0, stream, by);
    }

    // Any frame, as it stands.
    void Frame(std::uint8_t type, std::uint8_t flags, std::uint32_t stream, std::string_view payload) {
        BigEndian(m_out, static_cast<std::uint32_t>(payload.size()), 3);
        m_out.push_back(static_cast<char>(type));
        m_out.push_back(static_cast<char>(flags));
        BigEndian(m_out, stream, 4);
        m_out.append(payload);
    }

    // Writes what was gathered, reading the server meanwhile; false once the server has closed the connection.
    bool Send() {
        std::size_t at = 0;
        while (m_open && at < m_out.size()) {
            Read(0);
            pollfd event{m_fd, POLLOUT, 0};
            if (poll(&event, 1, 1000) <= 0) continue;
            const long put = m_ssl ? SSL_write(m_ssl, m_out.data() + at, static_cast<int>(m_out.size() - at))
                                   : send(m_fd, m_out.data() + at, m_out.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (put > 0) {
                at += static_cast<std::size_t>(put);
            } else if (m_ssl || (errno != EAGAIN && errno != EINTR)) {
                m_open = false;
            }
        }
        m_out.clear();
        Read(0);
        return m_open;
    }

    // Reads for as long as given, or until the server closes; false once it has.
    bool Read(int milliseconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (m_open) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd event{m_fd, POLLIN, 0};
            if ((!m_ssl || SSL_pending(m_ssl) == 0) &&
                poll(&event, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0)
                break;
            char buffer[16384];
            const long got =
                m_ssl ? SSL_read(m_ssl, buffer, sizeof buffer) : recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got <= 0) {
                if (!m_ssl && got < 0 && errno == EAGAIN) continue;
                if (m_ssl && SSL_get_error(m_ssl, static_cast<int>(got)) == SSL_ERROR_WANT_READ) continue;
                m_open = false;
                break;
            }
            Parse(std::string_view(buffer, static_cast<std::size_t>(got)));
        }
        return m_open;
    }

    bool Open() const { return m_open; }
    // The error code of the server's GOAWAY, once it has sent one.
    std::optional<std::uint32_t> GoAwayError() const { return m_goAway; }
    // The last stream that the server's GOAWAY names.
    std::optional<std::uint32_t> GoAwayLastStream() const { return m_goAwayLastStream; }
    // The error code with which the server reset a stream, if it did.
    std::optional<std::uint32_t> ResetError(std::uint32_t stream) const {
        const auto reset = m_resets.find(stream);
        return reset == m_resets.end() ? std::nullopt : std::optional(reset->second);
    }
    // Frames of a type that the server sent, as SETTINGS acknowledgements.
    int Received(std::uint8_t type) const { return m_received[type & 0xf]; }

private:
    static void BigEndian(std::string& to, std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i)
            to.push_back(static_cast<char>(value >> (8 * i) & 0xff));
    }

    // An HPACK integer of the prefix's bits.
    static void Integer(std::string& to, std::uint8_t first, int bits, std::size_t value) {
        const std::size_t most = (1u << bits) - 1;
        if (value < most) {
            to.push_back(static_cast<char>(first | value));
            return;
        }
        to.push_back(static_cast<char>(first | most));
        for (value -= most; value >= 128; value /= 128)
            to.push_back(static_cast<char>(value % 128 + 128));
        to.push_back(static_cast<char>(value));
    }

    // A header field without indexing, of an indexed name when the index is not 0.
    static void Literal(std::string& to, std::size_t nameIndex, std::string_view name, std::string_view value) {
        Integer(to, 0, 4, nameIndex);
        if (nameIndex == 0) {
            Integer(to, 0, 7, name.size());
            to.append(name);
        }
        Integer(to, 0, 7, value.size());
        to.append(value);
    }

    static std::uint32_t Word(const unsigned char* bytes) {
        return std::uint32_t{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    }

    void Parse(std::string_view bytes) {
        m_in.append(bytes);
        std::size_t at = 0;
        while (m_in.size() - at >= 9) {
            const auto* header = reinterpret_cast<const unsigned char*>(m_in.data() + at);
            const std::size_t length = header[0] << 16 | header[1] << 8 | header[2];
            if (m_in.size() - at < 9 + length) break;
            ++m_received[header[3] & 0xf];
            if (header[3] == kGoAway && length >= 8) {
                m_goAwayLastStream = Word(header + 9) & 0x7fffffff;
                m_goAway = Word(header + 9 + 4);
            }
            if (header[3] == kRstStream && length == 4) m_resets[Word(header + 5) & 0x7fffffff] = Word(header + 9);
            at += 9 + length;
        }
        m_in.erase(0, at);
    }

    int m_fd;
    SSL* m_ssl = nullptr;
    bool m_open = false;
    std::string m_out;
    std::string m_in;
    std::optional<std::uint32_t> m_goAway;
    std::optional<std::uint32_t> m_goAwayLastStream;
    std::map<std::uint32_t, std::uint32_t> m_resets;
    int m_received[16] = {};
};

}  // namespace kinfolds::test
