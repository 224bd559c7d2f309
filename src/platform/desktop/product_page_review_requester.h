// The review request on Linux: opens the build's product page with the desktop's URL opener. Only an
// https address counts as a product page.
#pragma once

#include <optional>
#include <string>

#include "platform/review_requester.h"
#include "platform/workspace.h"

namespace corvane {

class ProductPageReviewRequester : public ReviewRequester {
  public:
    ProductPageReviewRequester(Workspace& workspace, const std::optional<std::string>& productPage);

    bool canRequestReview() const override { return productPage_.has_value(); }
    // Hands the address as one argument to the workspace's opener; nothing without a product page.
    void requestReview() override;

    // The address when it is a well-formed https URL with a host; nothing for http:, file: and the like.
    static std::optional<std::string> httpsProductPage(const std::optional<std::string>& text);

  private:
    Workspace& workspace_;
    std::optional<std::string> productPage_;
};

}  // namespace corvane
