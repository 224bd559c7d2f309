// The operating system's version in words, as the system names itself to people.
#pragma once

#include <string>

namespace corvane {

class OperatingSystemVersion {
  public:
    virtual ~OperatingSystemVersion() = default;
    // For example "Debian GNU/Linux 12 (bookworm)". Never empty.
    virtual std::string versionString() const = 0;
};

}  // namespace corvane
