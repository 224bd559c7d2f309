// A 128-bit universally unique identifier: the identity of clips, snippets and groups, written in its
// canonical 36-character text form.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

class Uuid {
  public:
    using Octets = std::array<std::uint8_t, 16>;

    // The nil UUID (all zero); real identities come from random() or parse().
    constexpr Uuid() = default;
    constexpr explicit Uuid(const Octets& octets) : octets_(octets) {}

    // A version 4 (random) UUID from the system's cryptographic random source.
    static Uuid random();
    // Accepts exactly the canonical 8-4-4-4-12 form, hexadecimal digits in either case.
    static std::optional<Uuid> parse(std::string_view text);

    // Canonical form in upper case, e.g. "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string uuidString() const;
    constexpr const Octets& octets() const { return octets_; }

    constexpr auto operator<=>(const Uuid&) const = default;

  private:
    Octets octets_{};
};

}  // namespace corvane

template <>
struct std::hash<corvane::Uuid> {
    std::size_t operator()(const corvane::Uuid& uuid) const noexcept;
};
