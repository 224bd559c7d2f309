// The application's settings store: typed values under string keys, read with the coercions a
// user-defaults store applies when a value is asked for as another type.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/bytes.h"
#include "base/dates.h"

namespace corvane {

class DefaultsValue {
  public:
    using Array = std::vector<DefaultsValue>;
    using Dictionary = std::map<std::string, DefaultsValue>;
    enum class Kind { Bool, Integer, Double, String, Data, Date, Array, Dictionary };

    DefaultsValue() : v_(false) {}
    DefaultsValue(bool b) : v_(b) {}
    DefaultsValue(int i) : v_(static_cast<std::int64_t>(i)) {}
    DefaultsValue(std::int64_t i) : v_(i) {}
    DefaultsValue(double d) : v_(d) {}
    DefaultsValue(const char* s) : v_(std::string(s)) {}
    DefaultsValue(std::string s) : v_(std::move(s)) {}
    DefaultsValue(Bytes b) : v_(std::move(b)) {}
    DefaultsValue(Date d) : v_(d) {}
    DefaultsValue(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
    DefaultsValue(Dictionary d) : v_(std::make_shared<Dictionary>(std::move(d))) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }

    // Exact-type accessors: nullptr when the value is of another kind.
    const bool* asBool() const { return std::get_if<bool>(&v_); }
    const std::int64_t* asInteger() const { return std::get_if<std::int64_t>(&v_); }
    const double* asDouble() const { return std::get_if<double>(&v_); }
    const std::string* asString() const { return std::get_if<std::string>(&v_); }
    const Bytes* asData() const { return std::get_if<Bytes>(&v_); }
    const Date* asDate() const { return std::get_if<Date>(&v_); }
    const Array* asArray() const;
    const Dictionary* asDictionary() const;

    bool operator==(const DefaultsValue& other) const;

  private:
    std::variant<bool, std::int64_t, double, std::string, Bytes, Date, std::shared_ptr<const Array>,
                 std::shared_ptr<const Dictionary>>
        v_;
};

// Coercions used by the typed readers below (and by anyone holding a bare value):
// - bool: a boolean; a number is true when non-zero; a string is true for "YES"/"true" (any case) or
//   a non-zero integer text, false for anything else it can read; other kinds are absent.
// - integer: a number (doubles truncated toward zero), a boolean as 0/1, a string holding a number.
// - double: a number, a boolean as 0/1, a string holding a number.
// - string: a string; a number is written out in decimal. Other kinds are absent.
// - data, date, array, dictionary: only their own kind.
std::optional<bool> coerceBool(const DefaultsValue&);
std::optional<std::int64_t> coerceInteger(const DefaultsValue&);
std::optional<double> coerceDouble(const DefaultsValue&);
std::optional<std::string> coerceString(const DefaultsValue&);

class UserDefaults {
  public:
    virtual ~UserDefaults() = default;

    // The stored value of this application's domain, if any.
    virtual std::optional<DefaultsValue> object(const std::string& key) const = 0;
    virtual void set(const std::string& key, DefaultsValue value) = 0;
    virtual void remove(const std::string& key) = 0;
    // A value from another application's domain (read-only), e.g. a screenshot tool's settings.
    virtual std::optional<DefaultsValue> objectInDomain(const std::string& domain,
                                                        const std::string& key) const = 0;
    // Writes pending changes to storage now (the desktop store also writes soon after each change).
    virtual void synchronize() = 0;

    // Typed readers: absent when the key is missing or its value cannot be read as that type.
    std::optional<bool> optionalBool(const std::string& key) const;
    std::optional<std::int64_t> optionalInteger(const std::string& key) const;
    std::optional<double> optionalDouble(const std::string& key) const;
    std::optional<std::string> optionalString(const std::string& key) const;
    std::optional<Bytes> optionalData(const std::string& key) const;
    std::optional<Date> optionalDate(const std::string& key) const;
    std::optional<DefaultsValue::Array> optionalArray(const std::string& key) const;
    std::optional<DefaultsValue::Dictionary> optionalDictionary(const std::string& key) const;
    // An array whose every element reads as a string; absent otherwise.
    std::optional<std::vector<std::string>> optionalStringArray(const std::string& key) const;

    // The user-defaults store's plain readers: false, 0, 0.0 when absent or unreadable.
    bool boolForKey(const std::string& key) const { return optionalBool(key).value_or(false); }
    std::int64_t integerForKey(const std::string& key) const { return optionalInteger(key).value_or(0); }
    double doubleForKey(const std::string& key) const { return optionalDouble(key).value_or(0.0); }
    // Reads a Boolean switch that counts as `fallback` while the key is absent or unreadable.
    bool boolForKey(const std::string& key, bool fallback) const {
        return optionalBool(key).value_or(fallback);
    }
};

}  // namespace corvane
