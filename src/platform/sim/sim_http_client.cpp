/*
 * Each send records the request and puts its completion in a Pending shared by the held queue and
 * the cancel handle. deliver marks it answered and posts the completion to the main loop, so
 * completions run only when the loop runs.
 */
#include "platform/sim/sim_http_client.h"

#include <algorithm>

namespace corvane {

struct SimHttpClient::Pending {
    HttpCompletion done;
    bool answered = false;
};

class SimHttpClient::Handle : public HttpCancelHandle {
  public:
    Handle(SimHttpClient& client, std::weak_ptr<Pending> pending)
        : client_(client), pending_(std::move(pending)) {}
    void cancel() override {
        auto pending = pending_.lock();
        // A request already answered, by script, by answerNext or by an earlier cancel, ignores
        // cancel, so each completion is posted once.
        if (!pending || pending->answered) return;
        auto& queue = client_.pending_;
        queue.erase(std::remove(queue.begin(), queue.end(), pending), queue.end());
        client_.deliver(pending, HttpError{HttpErrorKind::cancelled, std::nullopt});
    }

  private:
    SimHttpClient& client_;
    std::weak_ptr<Pending> pending_;
};

HttpCancelHandlePtr SimHttpClient::send(HttpRequest request, HttpCompletion done) {
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    requests_.push_back(request);
    if (script_) {
        // A scripted answer is posted at once, and the request is never held.
        deliver(pending, script_(requests_.back()));
    } else {
        pending_.push_back(pending);
    }
    return std::make_shared<Handle>(*this, pending);
}

bool SimHttpClient::answerNext(HttpResult result) {
    if (pending_.empty()) return false;
    auto pending = pending_.front();
    pending_.pop_front();
    deliver(pending, std::move(result));
    return true;
}

void SimHttpClient::deliver(const std::shared_ptr<Pending>& pending, HttpResult result) {
    pending->answered = true;
    loop_.post([pending, result = std::move(result)]() mutable { pending->done(std::move(result)); });
}

}  // namespace corvane
