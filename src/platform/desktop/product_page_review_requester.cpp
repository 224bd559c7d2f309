/*
 * Reduces the configured product page to an https address once, at construction, and opens that
 * address through the workspace when a review is asked for.
 */
#include "platform/desktop/product_page_review_requester.h"

#include "platform/product_page.h"

namespace corvane {

ProductPageReviewRequester::ProductPageReviewRequester(Workspace& workspace,
                                                       const std::optional<std::string>& productPage)
    : workspace_(workspace), productPage_(httpsProductPage(productPage)) {}

std::optional<std::string> ProductPageReviewRequester::httpsProductPage(
    const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // Qualified, this reaches the free function taking a string, not this static member of the
    // same name.
    return corvane::httpsProductPage(*text);
}

void ProductPageReviewRequester::requestReview() {
    if (productPage_) workspace_.openUrl(*productPage_);
}

}  // namespace corvane
