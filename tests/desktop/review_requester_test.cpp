// The desktop review request: only an https product page is ever opened, as one address.
#include <gtest/gtest.h>

#include "platform/desktop/product_page_review_requester.h"
#include "platform/sim/sim_workspace.h"

namespace corvane {
namespace {

// Runs a table of product pages through the requester on a simulated workspace, checking both that
// canRequestReview reports each case and that requestReview opens exactly that page or nothing.
// Only pages with an https scheme, in any letter case, and a host pass.
TEST(ProductPageReviewRequester, OpensOnlyAnHttpsProductPage) {
    struct Case {
        std::optional<std::string> page;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.com/corvane", true},
        {"HTTPS://example.com/corvane?x=1", true},
        {std::nullopt, false},
        {"", false},
        {"http://example.com/corvane", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"https:///path-only", false},
        {"https://exa mple.com", false},
        {"--help", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page.value_or("(none)"));
        // A fresh workspace for each case, so openedUrls holds only this case's request.
        SimWorkspace workspace;
        ProductPageReviewRequester requester(workspace, c.page);
        EXPECT_EQ(requester.canRequestReview(), c.opens);
        // Called even when the page was refused, so a refused page must open nothing.
        requester.requestReview();
        EXPECT_EQ(workspace.openedUrls(),
                  c.opens ? std::vector<std::string>{*c.page} : std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace corvane
