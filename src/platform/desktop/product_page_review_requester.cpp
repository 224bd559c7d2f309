#include "platform/desktop/product_page_review_requester.h"

#include "base/text.h"
#include "base/url.h"

namespace corvane {

ProductPageReviewRequester::ProductPageReviewRequester(Workspace& workspace,
                                                       const std::optional<std::string>& productPage)
    : workspace_(workspace), productPage_(httpsProductPage(productPage)) {}

std::optional<std::string> ProductPageReviewRequester::httpsProductPage(
    const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto url = Url::parse(*text);
    if (!url || !url->scheme() || lowercased(*url->scheme()) != "https") return std::nullopt;
    auto host = url->host();
    if (!host || host->empty()) return std::nullopt;
    return *text;
}

void ProductPageReviewRequester::requestReview() {
    if (productPage_) workspace_.openUrl(*productPage_);
}

}  // namespace corvane
