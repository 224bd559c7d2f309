// HTTPS requests on libcurl, one at a time on a worker thread of the client's own, each answer posted
// back to the main loop. Only https is spoken (redirects too, at most 3), and the peer's certificate and
// host name are always verified: nothing turns that off.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/http_client.h"
#include "platform/main_loop.h"

namespace corvane {

class CurlHttpClient : public HttpClient {
  public:
    // Trusts the system's certificate authorities. Proxies come from the environment, as libcurl reads it.
    explicit CurlHttpClient(MainLoop& loop);
    // Tests only: trusts exactly the certificates in `trustedCertificatesFile` (PEM) instead of the
    // system's store. Verification stays on. The application never constructs a client this way.
    static std::unique_ptr<CurlHttpClient> trustingOnlyForTesting(MainLoop& loop,
                                                                  std::string trustedCertificatesFile);

    // Cancels what is in flight and answers what is queued as cancelled; the loop must still exist.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpCancelHandlePtr send(HttpRequest request, HttpCompletion done) override;

  private:
    struct Job;
    class Handle;

    CurlHttpClient(MainLoop& loop, std::string trustedCertificatesFile);
    void run();
    HttpResult perform(Job& job) const;
    void deliver(const std::shared_ptr<Job>& job, HttpResult result);

    MainLoop& loop_;
    const std::string trustedCertificatesFile_;  // empty: the system's store
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::shared_ptr<Job> current_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace corvane
