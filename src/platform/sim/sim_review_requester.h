// A review requester for tests: it can be told whether a product page exists and counts requests.
#pragma once

#include "platform/review_requester.h"

namespace corvane {

class SimReviewRequester : public ReviewRequester {
  public:
    explicit SimReviewRequester(bool canRequest = true) : canRequest_(canRequest) {}
    bool canRequestReview() const override { return canRequest_; }
    void requestReview() override { ++requestCount_; }

    void setCanRequestReview(bool can) { canRequest_ = can; }
    int requestCount() const { return requestCount_; }

  private:
    bool canRequest_;
    int requestCount_ = 0;
};

}  // namespace corvane
