// A range of a text counted in UTF-16 code units: the unit in which the platform's regular
// expressions and data detectors report matches.
#pragma once

#include <cstddef>
#include <ostream>

namespace corvane {

struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    // One past the last code unit of the range.
    constexpr std::size_t end() const { return location + length; }

    // Whether the code unit at `index` lies inside the range.
    constexpr bool contains(std::size_t index) const { return index >= location && index < end(); }
    // Whether `other` lies entirely inside this range (an empty `other` at either edge counts).
    constexpr bool contains(const TextRange& other) const {
        return other.location >= location && other.end() <= end();
    }
    // Whether the two ranges share at least one code unit (empty ranges share none).
    constexpr bool intersects(const TextRange& other) const {
        return length > 0 && other.length > 0 && location < other.end() && other.location < end();
    }

    friend constexpr bool operator==(const TextRange&, const TextRange&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const TextRange& r) {
    return os << "{" << r.location << ", " << r.length << "}";
}

}  // namespace corvane
