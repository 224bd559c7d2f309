// Asking the user to rate the application. On Linux there is no store to rate in: a request opens the
// build's product page, and a build without one never asks.
#pragma once

namespace corvane {

class ReviewRequester {
  public:
    virtual ~ReviewRequester() = default;
    // Whether a request would show the user anything; the review prompt is never due otherwise.
    virtual bool canRequestReview() const = 0;
    virtual void requestReview() = 0;
};

}  // namespace corvane
