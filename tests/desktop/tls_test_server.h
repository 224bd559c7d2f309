// A small HTTPS server for the HTTP client's desktop tests, on OpenSSL: a key and a self-signed certificate
// for 127.0.0.1 made when the test runs, one connection at a time, every request's bytes recorded, and a
// scripted answer (a response, a redirect, or silence until the server stops).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corvane::testing {

// A key with its self-signed certificate; the certificate can be written as PEM for a client to trust.
class TestCertificate {
  public:
    // For `ipAddress`, valid from an hour ago for a day; `expired` makes it end an hour ago.
    explicit TestCertificate(const std::string& ipAddress = "127.0.0.1", bool expired = false) {
        // Generates a P-256 elliptic-curve key. This key signs the certificate and is also the
        // server's private key.
        key_ = EVP_EC_gen("P-256");
        if (key_ == nullptr) throw std::runtime_error("no key");
        cert_ = X509_new();
        // Version numbers are zero-based, so 2 means X.509 v3, the version that carries the
        // extensions added below.
        X509_set_version(cert_, 2);
        // The mask keeps the random serial non-negative within 31 bits.
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), static_cast<long>(std::rand() & 0x7fffffff));
        // Offsets are in seconds from now. Normally the window runs from one hour ago to one day
        // ahead. With expired, it runs from two days ago to one hour ago.
        X509_gmtime_adj(X509_getm_notBefore(cert_), expired ? -2 * 86400 : -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert_), expired ? -3600 : 86400);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        // A length of -1 tells OpenSSL to take the string up to its NUL.
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(ipAddress.c_str()), -1, -1, 0);
        // Issuer equals subject, and the certificate is signed below with its own key, so it is
        // self-signed.
        X509_set_issuer_name(cert_, name);
        addExtension(NID_basic_constraints, "critical,CA:TRUE");
        // Matching a URL's IP address uses this IP subjectAltName entry, not the common name.
        addExtension(NID_subject_alt_name, ("IP:" + ipAddress).c_str());
        // X509_sign returns 0 on failure and the signature's size otherwise.
        if (X509_sign(cert_, key_, EVP_sha256()) == 0) throw std::runtime_error("cannot sign");
    }
    ~TestCertificate() {
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }
    // Both pointers are freed in the destructor, so copying is deleted to keep them from being
    // freed twice.
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    X509* certificate() const { return cert_; }
    EVP_PKEY* key() const { return key_; }

    void writePem(const std::filesystem::path& path) const {
        FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
        PEM_write_X509(file, cert_);
        std::fclose(file);
    }

  private:
    void addExtension(int nid, const char* value) {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        // Issuer and subject are both this certificate because it signs itself. There is no
        // request and no revocation list.
        X509V3_set_ctx(&context, cert_, cert_, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(cert_, extension, -1);
        X509_EXTENSION_free(extension);
    }

    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
};

// A listening TCP socket on 127.0.0.1 at a port the system picked.
class Listener {
  public:
    // A zeroed sin_port asks the system for a free port, and getsockname reads back the port it
    // chose.
    Listener() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The checks short-circuit, so bind, listen and getsockname never run on a failed socket.
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen");
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(fd_); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int fd() const { return fd_; }
    int port() const { return port_; }
    // Whether a connection is waiting to be accepted, without accepting it.
    bool hasPendingConnection() const {
        // A timeout of 0 makes poll return at once.
        pollfd entry{fd_, POLLIN, 0};
        return poll(&entry, 1, 0) > 0;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// One background thread handles connections one at a time. For each, it does the TLS handshake,
// reads one request, records it, replies with the answer set at that moment and closes. Tests read
// the counters and requests from their own thread.
class TlsTestServer {
  public:
    enum class Mode { respond, silent, redirect };

    struct Answer {
        Mode mode = Mode::respond;
        int status = 204;
        std::string reason = "No Content";
        std::string body;
        std::string location;  // for redirect
    };

    explicit TlsTestServer(const TestCertificate& certificate) {
        // SIGPIPE is ignored for the whole process, so writing to a client that has gone away
        // fails the write instead of ending the test.
        std::signal(SIGPIPE, SIG_IGN);
        context_ = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(context_, certificate.certificate());
        SSL_CTX_use_PrivateKey(context_, certificate.key());
        // thread_ is declared last, so every other member is constructed before serve starts.
        thread_ = std::thread([this] { serve(); });
    }
    // Setting stopping_ ends both the accept loop and a silent reply within a few milliseconds.
    // The join comes before SSL_CTX_free because the thread uses the context.
    ~TlsTestServer() {
        stopping_ = true;
        thread_.join();
        SSL_CTX_free(context_);
    }
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    int port() const { return listener_.port(); }
    std::string url(const std::string& path = "/v1/feedback") const {
        return "https://127.0.0.1:" + std::to_string(port()) + path;
    }
    // Each connection copies the answer under the lock once its request is read, so a new answer
    // applies from the next request on.
    void setAnswer(Answer answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }

    // Every request read so far, head and body exactly as received.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The counters are atomics and are read without the mutex.
    int handshakes() const { return handshakes_; }
    int failedHandshakes() const { return failedHandshakes_; }
    // Connections accepted, whatever became of them.
    int connections() const { return connections_; }

  private:
    void serve() {
        while (!stopping_) {
            pollfd entry{listener_.fd(), POLLIN, 0};
            // The 20 ms timeout bounds how long an idle server takes to notice stopping_.
            if (poll(&entry, 1, 20) <= 0) continue;
            int client = accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            // Counted before the handshake, so connections that fail the handshake or send nothing
            // are included.
            ++connections_;
            handle(client);
            close(client);
        }
    }

    void handle(int client) {
        SSL* ssl = SSL_new(context_);
        SSL_set_fd(ssl, client);
        // For example, this fails when the client rejects the certificate. The connection is then
        // counted as failed and closed.
        if (SSL_accept(ssl) != 1) {
            ++failedHandshakes_;
            SSL_free(ssl);
            // Clears this thread's OpenSSL error queue so that leftover errors do not affect the
            // next connection.
            ERR_clear_error();
            return;
        }
        ++handshakes_;
        std::string received;
        if (readRequest(ssl, received)) {
            Answer answer;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(received);
                // The answer is copied under the lock, so the reply is written without holding the
                // mutex.
                answer = answer_;
            }
            reply(ssl, answer);
        }
        SSL_shutdown(ssl);
        SSL_free(ssl);
        ERR_clear_error();
    }

    // Reads the head and as much body as Content-Length says; false when the peer went away first.
    bool readRequest(SSL* ssl, std::string& received) {
        char buffer[4096];
        std::size_t headEnd = std::string::npos;
        std::size_t wanted = 0;
        for (;;) {
            // The request is complete at the head's end, plus 4 bytes for the blank line, plus the
            // body. For example, a head ending at offset 100 with Content-Length 10 needs 114
            // bytes.
            if (headEnd != std::string::npos && received.size() >= headEnd + 4 + wanted) return true;
            int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0) return false;
            received.append(buffer, static_cast<std::size_t>(n));
            // The head's end is searched for only until it is found. Content-Length counts only
            // when it appears in the head, spelled exactly this way with one space. Without it,
            // the body is taken as empty.
            if (headEnd == std::string::npos && (headEnd = received.find("\r\n\r\n")) != std::string::npos) {
                auto at = received.find("Content-Length: ");
                // stoul reads the digits after the 16 characters of "Content-Length: " and stops
                // at the \r.
                if (at != std::string::npos && at < headEnd) wanted = std::stoul(received.substr(at + 16));
            }
        }
    }

    void reply(SSL* ssl, const Answer& answer) {
        // Silent holds the connection open with no response at all until the server is destroyed.
        if (answer.mode == Mode::silent) {
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason + "\r\n";
        if (answer.mode == Mode::redirect) head += "Location: " + answer.location + "\r\n";
        // Every reply states the body's length and Connection: close, and the connection is closed
        // after one request.
        head += "Content-Type: application/json\r\nContent-Length: " + std::to_string(answer.body.size()) +
                "\r\nConnection: close\r\n\r\n";
        std::string all = head + answer.body;
        std::size_t sent = 0;
        while (sent < all.size()) {
            // Writes at most 16384 bytes per call, which is a TLS record's largest plaintext, and
            // continues after partial writes. An error abandons the reply.
            int n = SSL_write(ssl, all.data() + sent,
                              static_cast<int>(std::min<std::size_t>(all.size() - sent, 16384)));
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
    }

    // The first member, so the socket is bound and the port is readable before the thread starts
    // and as soon as the constructor returns.
    Listener listener_;
    SSL_CTX* context_ = nullptr;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    Answer answer_;
    std::vector<std::string> requests_;
    std::atomic<int> handshakes_{0};
    std::atomic<int> failedHandshakes_{0};
    std::atomic<int> connections_{0};
    std::thread thread_;
};

}  // namespace corvane::testing
