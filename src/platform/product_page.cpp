#include "platform/product_page.h"

#include "base/log.h"
#include "base/text.h"
#include "base/url.h"

namespace corvane {

std::optional<std::string> httpsProductPage(std::string_view address) {
    auto url = Url::parse(address);
    if (!url || !url->scheme() || lowercased(*url->scheme()) != "https") return std::nullopt;
    auto host = url->host();
    if (!host || host->empty()) return std::nullopt;
    return std::string(address);
}

bool ProductPageOpener::open(std::string_view address) {
    if (auto page = httpsProductPage(address)) {
        workspace_.openUrl(*page);
        return true;
    }
    if (!refusalLogged_) {
        refusalLogged_ = true;
        // The address itself is left out: it may be a local path the log has no business holding.
        logLine(logAreas::updates, "product page not opened: only an https address is opened");
    }
    return false;
}

}  // namespace corvane
