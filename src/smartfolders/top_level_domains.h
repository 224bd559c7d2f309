// The top-level domains that make a bare name such as "example.com" a link.
#pragma once

#include <string_view>

namespace corvane {

// Whether `label` (any letter case) is a top-level domain of the bundled list: every country-code
// domain and the generic domains in common use. Generic domains that are also common words or
// member names in code ("info", "name", "email", "world", "zip") are left out: "logger.info" and
// "user.email" are no links.
bool isKnownTopLevelDomain(std::string_view label);

// Country-code domains that are also common file extensions or member names ("README.md", "setup.py",
// "Makefile.in", "user.id", "this.is"): a bare two-label name ending in one of them, with nothing after
// it, is no link.
bool isAmbiguousTopLevelDomain(std::string_view label);

}  // namespace corvane
