// The product page as the application may hand it to the desktop's URL opener. The address comes from
// the build configuration, but a check for updates or a review request must never give the opener a
// "file:" or other local address: only a well-formed https address with a host is opened.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/workspace.h"

namespace corvane {

// The address when it is an https URL with a host (the scheme in any letter case); nothing for http:,
// file:, a relative address and text that is no URL.
std::optional<std::string> httpsProductPage(std::string_view address);

// Opens product pages through the workspace, refusing every address that httpsProductPage rejects.
// The first refusal is logged; later ones are not, so a user pressing a button again fills no log.
class ProductPageOpener {
  public:
    explicit ProductPageOpener(Workspace& workspace) : workspace_(workspace) {}

    // Whether the address was handed to the workspace.
    bool open(std::string_view address);

  private:
    Workspace& workspace_;
    bool refusalLogged_ = false;
};

}  // namespace corvane
