// The system's version in words from os-release: PRETTY_NAME of /etc/os-release, else of
// /usr/lib/os-release, else "Linux" and the kernel release.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_version.h"

namespace corvane {

// The value of PRETTY_NAME in an os-release text, unquoted; none when absent or empty.
std::optional<std::string> prettyNameFromOsRelease(std::string_view text);

class OsReleaseVersion : public OperatingSystemVersion {
  public:
    // The files are read in this order; tests name their own.
    explicit OsReleaseVersion(std::vector<std::string> files = {"/etc/os-release", "/usr/lib/os-release"});
    std::string versionString() const override;

  private:
    std::vector<std::string> files_;
};

}  // namespace corvane
