// Alerts for tests: answers are scripted in advance and every request is recorded.
#pragma once

#include <deque>
#include <vector>

#include "platform/alerts.h"

namespace corvane {

class SimAlerts : public Alerts {
  public:
    // Takes the next scripted answer; with none left, the default (first) button answers.
    int runModal(const AlertRequest& request) override;

    // Queues the answer of a later alert (kAlertFirstButtonReturn + n, or kAlertDismissed).
    void enqueueAnswer(int answer) { answers_.push_back(answer); }
    const std::vector<AlertRequest>& requests() const { return requests_; }

  private:
    std::deque<int> answers_;
    std::vector<AlertRequest> requests_;
};

}  // namespace corvane
