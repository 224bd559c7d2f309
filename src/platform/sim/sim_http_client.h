// An HTTP client for tests: every request is recorded, and answered either by the script the test
// installed or, without one, when the test answers it. Answers arrive through the main loop, like the
// real client's. The client must outlive the cancel handles it gives out.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/http_client.h"
#include "platform/main_loop.h"

namespace corvane {

class SimHttpClient : public HttpClient {
  public:
    using Script = std::function<HttpResult(const HttpRequest&)>;

    explicit SimHttpClient(MainLoop& loop) : loop_(loop) {}

    // Answers every later request with the script's result for it. An empty script holds requests until
    // answerNext.
    void setScript(Script script) { script_ = std::move(script); }

    HttpCancelHandlePtr send(HttpRequest request, HttpCompletion done) override;

    // Every request sent, in order.
    const std::vector<HttpRequest>& requests() const { return requests_; }
    // Requests held without an answer yet (neither answered nor cancelled).
    std::size_t pendingCount() const { return pending_.size(); }
    // Answers the oldest held request; false when none is held.
    bool answerNext(HttpResult result);

  private:
    struct Pending;
    class Handle;

    void deliver(const std::shared_ptr<Pending>& pending, HttpResult result);

    MainLoop& loop_;
    Script script_;
    std::vector<HttpRequest> requests_;
    std::deque<std::shared_ptr<Pending>> pending_;
};

}  // namespace corvane
