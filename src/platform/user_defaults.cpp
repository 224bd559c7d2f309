/*
 * Coerces stored defaults values to the type a reader asks for, and builds the typed readers on
 * those coercions. Each reader fetches the raw value through the virtual object() and passes it to
 * one coerce function. Strings go through parseNumber, which first checks with isDecimalNumber
 * that the text is a plain decimal and then converts it with from_chars, keeping an integer and a
 * double reading. Arrays and dictionaries sit behind shared pointers, so copies of a DefaultsValue
 * share their contents and equality has to compare through the pointers.
 */
#include "platform/user_defaults.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace corvane {
namespace {

// Only space, tab, newline and carriage return count as blanks; a form feed or vertical tab is
// kept.
std::string_view trimBlanks(std::string_view s) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Only A to Z are folded; every other byte must match exactly.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Whether `s` is a plain decimal number: optional sign, digits with at most one point, optional
// exponent. Hexadecimal, "inf" and "nan" are not numbers a settings file holds.
bool isDecimalNumber(std::string_view s, bool& isInteger) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    bool point = false;
    isInteger = true;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
            isInteger = false;
        } else {
            break;
        }
    }
    // A bare sign or point such as "-" or "." has no digit and is rejected, while "5." and ".5"
    // are accepted as reals.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        isInteger = false;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++expDigits;
        }
        // An exponent marker needs at least one digit after it, so "1e" and "1e+" fail.
        if (expDigits == 0) return false;
    }
    // Any trailing character fails the whole text, e.g. "12px", so blanks must be trimmed before
    // the call.
    return i == s.size();
}

// real is filled for every parsed number; integer holds the value only when isInteger is set.
struct ParsedNumber {
    bool isInteger = false;
    std::int64_t integer = 0;
    double real = 0;
};

std::optional<ParsedNumber> parseNumber(std::string_view text) {
    // Surrounding blanks are allowed, so " 42\n" reads as 42.
    text = trimBlanks(text);
    bool isInteger = false;
    if (!isDecimalNumber(text, isInteger)) return std::nullopt;
    // from_chars takes no leading '+'.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    ParsedNumber out;
    if (isInteger) {
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out.integer);
        if (ec == std::errc() && ptr == text.data() + text.size()) {
            out.isInteger = true;
            out.real = static_cast<double>(out.integer);
            return out;
        }
        // Too large for an integer: read it as a double below.
    }
    // Reached for fractional or exponent texts, and for integer texts beyond int64:
    // "9223372036854775808" falls through to this point and becomes about 9.22e18.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out.real);
    if (ptr != text.data() + text.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double: a negative exponent underflows to zero, anything else overflows.
        auto e = text.find_first_of("eE");
        // The sign right after the exponent marker decides: "1e-400" gives 0 and "1e400" gives
        // infinity. A leading '-' then gives -0.0 or minus infinity.
        bool underflow = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        double magnitude = underflow ? 0.0 : std::numeric_limits<double>::infinity();
        out.real = text.front() == '-' ? -magnitude : magnitude;
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return out;
}

std::int64_t truncateToInteger(double d) {
    constexpr double kMax = 9223372036854775807.0;  // rounds to 2^63
    // At or beyond 2^63 in magnitude, including the infinities, the result clamps to the int64
    // extremes instead of being cast. NaN must be screened out by the caller.
    if (d >= kMax) return std::numeric_limits<std::int64_t>::max();
    if (d <= -kMax) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(d));
}

// The 1e18 bound keeps the cast to int64 in range: 3.0 gives "3", while 1e20 takes the
// fixed-notation route.
std::string formatDouble(double d) {
    // Whole numbers read like integers ("3", not "3.0"), as settings written by hand look.
    if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 1e18)
        return std::to_string(static_cast<std::int64_t>(d));
    // Without a precision, to_chars writes the shortest text that reads back to the same double,
    // e.g. 0.1 gives "0.1". The fixed form of an extreme double runs to a few hundred characters,
    // and the buffer holds that.
    char buffer[400];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
    if (ec != std::errc()) return std::to_string(d);
    return std::string(buffer, ptr);
}

}  // namespace

const DefaultsValue::Array* DefaultsValue::asArray() const {
    // The returned pointer refers to shared contents and stays valid only while some DefaultsValue
    // holds them.
    const auto* p = std::get_if<std::shared_ptr<const Array>>(&v_);
    return p ? p->get() : nullptr;
}

const DefaultsValue::Dictionary* DefaultsValue::asDictionary() const {
    const auto* p = std::get_if<std::shared_ptr<const Dictionary>>(&v_);
    return p ? p->get() : nullptr;
}

bool DefaultsValue::operator==(const DefaultsValue& other) const {
    // Kinds must match first, so the integer 1 and the double 1.0 are unequal.
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::Array:
            // Compares the contents, not the pointers, so two separately built equal arrays are
            // equal.
            return *asArray() == *other.asArray();
        case Kind::Dictionary:
            return *asDictionary() == *other.asDictionary();
        default:
            // Every other alternative compares by value.
            return v_ == other.v_;
    }
}

std::optional<bool> coerceBool(const DefaultsValue& value) {
    if (const auto* b = value.asBool()) return *b;
    if (const auto* i = value.asInteger()) return *i != 0;
    if (const auto* d = value.asDouble()) return *d != 0.0;
    if (const auto* s = value.asString()) {
        std::string_view text = trimBlanks(*s);
        // Compared after trimming and ignoring case, so " Yes " is true.
        if (equalsIgnoringAsciiCase(text, "yes") || equalsIgnoringAsciiCase(text, "true")) return true;
        // "NO", "false" and text that is no number all read as false.
        auto n = parseNumber(text);
        if (!n) return false;
        // A real text counts too: "0.5" is true and "0.0" is false.
        return n->isInteger ? n->integer != 0 : n->real != 0.0;
    }
    // Data, dates, arrays and dictionaries have no truth value.
    return std::nullopt;
}

std::optional<std::int64_t> coerceInteger(const DefaultsValue& value) {
    if (const auto* i = value.asInteger()) return *i;
    if (const auto* d = value.asDouble()) {
        // NaN has no integer reading; infinities still clamp through truncateToInteger.
        if (std::isnan(*d)) return std::nullopt;
        return truncateToInteger(*d);
    }
    if (const auto* b = value.asBool()) return *b ? 1 : 0;
    if (const auto* s = value.asString()) {
        auto n = parseNumber(*s);
        if (!n) return std::nullopt;
        // Reals truncate toward zero: "3.9" gives 3, "-2.5e1" gives -25, and "1e30" clamps to the
        // int64 maximum.
        return n->isInteger ? n->integer : truncateToInteger(n->real);
    }
    return std::nullopt;
}

std::optional<double> coerceDouble(const DefaultsValue& value) {
    if (const auto* d = value.asDouble()) return *d;
    if (const auto* i = value.asInteger()) return static_cast<double>(*i);
    if (const auto* b = value.asBool()) return *b ? 1.0 : 0.0;
    if (const auto* s = value.asString()) {
        auto n = parseNumber(*s);
        if (!n) return std::nullopt;
        // An integer text also carries its double reading, so "7" gives 7.0. An exponent beyond
        // range gives 0 or infinity.
        return n->real;
    }
    return std::nullopt;
}

// Booleans, data, dates and containers give none; a boolean is not written out as text.
std::optional<std::string> coerceString(const DefaultsValue& value) {
    if (const auto* s = value.asString()) return *s;
    if (const auto* i = value.asInteger()) return std::to_string(*i);
    // For example, 2.0 gives "2" and 0.25 gives "0.25".
    if (const auto* d = value.asDouble()) return formatDouble(*d);
    return std::nullopt;
}

// A missing key and a value the coercion rejects both give none, so the caller cannot tell them
// apart.
std::optional<bool> UserDefaults::optionalBool(const std::string& key) const {
    auto v = object(key);
    return v ? coerceBool(*v) : std::nullopt;
}

std::optional<std::int64_t> UserDefaults::optionalInteger(const std::string& key) const {
    auto v = object(key);
    return v ? coerceInteger(*v) : std::nullopt;
}

std::optional<double> UserDefaults::optionalDouble(const std::string& key) const {
    auto v = object(key);
    return v ? coerceDouble(*v) : std::nullopt;
}

std::optional<std::string> UserDefaults::optionalString(const std::string& key) const {
    auto v = object(key);
    return v ? coerceString(*v) : std::nullopt;
}

std::optional<Bytes> UserDefaults::optionalData(const std::string& key) const {
    auto v = object(key);
    // The data, date, array and dictionary readers apply no coercion: a string stored under the
    // key reads as absent.
    if (!v || !v->asData()) return std::nullopt;
    return *v->asData();
}

std::optional<Date> UserDefaults::optionalDate(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->asDate()) return std::nullopt;
    return *v->asDate();
}

std::optional<DefaultsValue::Array> UserDefaults::optionalArray(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->asArray()) return std::nullopt;
    // The array is copied out, but nested arrays and dictionaries inside it still share contents
    // with the stored value.
    return *v->asArray();
}

std::optional<DefaultsValue::Dictionary> UserDefaults::optionalDictionary(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->asDictionary()) return std::nullopt;
    return *v->asDictionary();
}

std::optional<std::vector<std::string>> UserDefaults::optionalStringArray(const std::string& key) const {
    auto v = object(key);
    if (!v || !v->asArray()) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(v->asArray()->size());
    // Only strings count: a number inside the list means the list is not what the reader expects.
    for (const auto& element : *v->asArray()) {
        const auto* s = element.asString();
        // A single element that is not a string makes the whole list absent, rather than a shorter
        // list.
        if (!s) return std::nullopt;
        out.push_back(*s);
    }
    return out;
}

}  // namespace corvane
