// A user-defaults key declared once with its type, its default and the rule that turns whatever is
// stored under it into a value of that type. Read at every use, so a change takes effect at once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/user_defaults.h"

namespace corvane {

template <class T>
class Preference;

// A switch. Absent: its default. Present but not readable as a Boolean (a date, a list, "maybe"): off,
// never the default, so a damaged value cannot silently turn a feature back on.
template <>
class Preference<bool> {
  public:
    constexpr Preference(const char* key, bool defaultValue) : key_(key), default_(defaultValue) {}

    constexpr const char* key() const { return key_; }
    bool defaultValue() const { return default_; }
    bool read(const UserDefaults& defaults) const {
        auto stored = defaults.object(key_);
        if (!stored) return default_;
        return coerceBool(*stored).value_or(false);
    }
    void write(UserDefaults& defaults, bool value) const { defaults.set(key_, value); }

  private:
    const char* key_;
    bool default_;
};

// A whole number kept within [minimum, maximum]. Absent or unreadable reads as 0, as the store's plain
// integer reader gives; 0 then reads as the default when `zeroReadsAsDefault`, else it is clamped.
template <>
class Preference<std::int64_t> {
  public:
    struct Rule {
        std::int64_t minimum;
        std::int64_t maximum;
        bool zeroReadsAsDefault = false;
        // A value below the minimum reads as the default instead of being raised to the minimum.
        bool belowMinimumReadsAsDefault = false;
    };
    constexpr Preference(const char* key, std::int64_t defaultValue, Rule rule)
        : key_(key), default_(defaultValue), rule_(rule) {}

    constexpr const char* key() const { return key_; }
    std::int64_t defaultValue() const { return default_; }
    const Rule& rule() const { return rule_; }
    std::int64_t read(const UserDefaults& defaults) const {
        const auto stored = defaults.optionalInteger(key_).value_or(0);
        if (stored == 0 && rule_.zeroReadsAsDefault) return default_;
        if (stored < rule_.minimum && rule_.belowMinimumReadsAsDefault) return default_;
        return std::clamp(stored, rule_.minimum, rule_.maximum);
    }
    void write(UserDefaults& defaults, std::int64_t value) const { defaults.set(key_, value); }

  private:
    const char* key_;
    std::int64_t default_;
    Rule rule_;
};

// A text; absent or unreadable reads as the default.
template <>
class Preference<std::string> {
  public:
    constexpr Preference(const char* key, const char* defaultValue) : key_(key), default_(defaultValue) {}

    constexpr const char* key() const { return key_; }
    std::string defaultValue() const { return default_; }
    std::string read(const UserDefaults& defaults) const {
        return defaults.optionalString(key_).value_or(default_);
    }
    void write(UserDefaults& defaults, const std::string& value) const { defaults.set(key_, value); }

  private:
    const char* key_;
    const char* default_;
};

// A key whose value has a shape of its own (lists, maps, encoded data, dates) that its owner reads and
// writes through the store's typed readers; declared here only so that the key lives in one place.
class DefaultsKey {
  public:
    explicit constexpr DefaultsKey(const char* key) : key_(key) {}
    constexpr const char* key() const { return key_; }

  private:
    const char* key_;
};

}  // namespace corvane
