/*
 * Implements the file encodings of dates, bytes and UUIDs, and the checked readers behind
 * fromJsonValue and JsonObjectReader. The optional-returning *FromJson functions give nullopt for
 * a wrong type, while the detail readers throw JsonDecodeError whose message is the key path, a
 * colon and the problem. JsonObjectReader builds those paths with childPath as a record descends,
 * and fromJsonValue adds "[i]" for array elements, so a failure deep inside a record names where
 * it lies.
 */
#include "base/json_fields.h"

#include <cmath>
#include <limits>

#include "base/base64.h"

namespace corvane {

JsonValue jsonDate(Date date) {
    return date.secondsSinceReferenceDate();
}

// Any JSON number is read as a double, so an integer such as 86400 is taken as 86400.0 seconds.
std::optional<Date> dateFromJson(const JsonValue& value) {
    if (!value.is_number()) return std::nullopt;
    double seconds = value.get<double>();
    if (!std::isfinite(seconds)) return std::nullopt;
    return Date::fromSecondsSinceReferenceDate(seconds);
}

JsonValue jsonBytes(ByteView bytes) {
    return base64Encode(bytes.data(), bytes.size());
}

std::optional<Bytes> bytesFromJson(const JsonValue& value) {
    if (!value.is_string()) return std::nullopt;
    return base64Decode(value.get_ref<const std::string&>());
}

JsonValue jsonUuid(const Uuid& uuid) {
    return uuid.uuidString();
}

std::optional<Uuid> uuidFromJson(const JsonValue& value) {
    if (!value.is_string()) return std::nullopt;
    return Uuid::parse(value.get_ref<const std::string&>());
}

JsonObjectReader::JsonObjectReader(const JsonValue& value, std::string path)
    : object_(&value), path_(std::move(path)) {
    if (!value.is_object()) detail::throwJsonDecodeError(path_, "expected an object");
}

// JSON null counts as absent, so optional<T>() gives nullopt both for a missing key and for "key":
// null.
const JsonValue* JsonObjectReader::find(std::string_view key) const {
    auto it = object_->find(key);
    if (it == object_->end() || it->is_null()) return nullptr;
    return &*it;
}

// Unlike find, this reports a missing key and a null value separately, so the message tells which
// one occurred.
const JsonValue& JsonObjectReader::requiredValue(std::string_view key) const {
    auto it = object_->find(key);
    if (it == object_->end()) detail::throwJsonDecodeError(childPath(key), "missing");
    if (it->is_null()) detail::throwJsonDecodeError(childPath(key), "is null");
    return *it;
}

// An empty path means the object is the document itself: key "count" gives "count", while under
// "entries[3]" the key "text" gives "entries[3].text".
std::string JsonObjectReader::childPath(std::string_view key) const {
    if (path_.empty()) return std::string(key);
    std::string path = path_;
    path += '.';
    path += key;
    return path;
}

namespace detail {

void throwJsonDecodeError(const std::string& path, std::string_view problem) {
    // An empty path is named "document", as in "document: expected an object".
    std::string message = path.empty() ? "document" : path;
    message += ": ";
    message += problem;
    throw JsonDecodeError(message);
}

bool readJsonBool(const JsonValue& value, const std::string& path) {
    if (!value.is_boolean()) throwJsonDecodeError(path, "expected a boolean");
    return value.get<bool>();
}

std::int64_t readJsonInt64(const JsonValue& value, const std::string& path) {
    // nlohmann stores non-negative integer literals as unsigned, so most positive values arrive
    // here. 9223372036854775808 and anything above it is rejected rather than wrapped.
    if (value.is_number_unsigned()) {
        auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throwJsonDecodeError(path, "integer out of range");
        }
        return static_cast<std::int64_t>(n);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    // An integral float such as 3.0 is accepted as 3. Values like 3.5 or 1e19 fall through to
    // "expected an integer" rather than an out-of-range message.
    if (value.is_number_float()) {
        double d = value.get<double>();
        // 2^63 is exactly representable; every integral double below it in magnitude fits.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -0x1p63 && d < 0x1p63) {
            return static_cast<std::int64_t>(d);
        }
    }
    throwJsonDecodeError(path, "expected an integer");
}

std::uint64_t readJsonUInt64(const JsonValue& value, const std::string& path) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        auto n = value.get<std::int64_t>();
        if (n < 0) throwJsonDecodeError(path, "integer out of range");
        return static_cast<std::uint64_t>(n);
    }
    if (value.is_number_float()) {
        // Same rule as readJsonInt64, with bounds 0 and 2^64; -0.0 passes and becomes 0.
        double d = value.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && d >= 0 && d < 0x1p64)
            return static_cast<std::uint64_t>(d);
    }
    throwJsonDecodeError(path, "expected an unsigned integer");
}

double readJsonDouble(const JsonValue& value, const std::string& path) {
    if (!value.is_number()) throwJsonDecodeError(path, "expected a number");
    // get<double> converts integers too, so an integer above 2^53 is rounded to the nearest
    // double.
    double d = value.get<double>();
    if (!std::isfinite(d)) throwJsonDecodeError(path, "number out of range");
    return d;
}

std::string readJsonString(const JsonValue& value, const std::string& path) {
    if (!value.is_string()) throwJsonDecodeError(path, "expected a string");
    return value.get<std::string>();
}

Date readJsonDate(const JsonValue& value, const std::string& path) {
    // Dates go through readJsonDouble, so a wrong type reports "expected a number".
    return Date::fromSecondsSinceReferenceDate(readJsonDouble(value, path));
}

Bytes readJsonBytes(const JsonValue& value, const std::string& path) {
    if (!value.is_string()) throwJsonDecodeError(path, "expected a Base64 string");
    std::optional<Bytes> bytes = base64Decode(value.get_ref<const std::string&>());
    // An empty optional from base64Decode is reported as "not valid Base64" at this path.
    if (!bytes) throwJsonDecodeError(path, "not valid Base64");
    return std::move(*bytes);
}

Uuid readJsonUuid(const JsonValue& value, const std::string& path) {
    if (!value.is_string()) throwJsonDecodeError(path, "expected a UUID string");
    std::optional<Uuid> uuid = Uuid::parse(value.get_ref<const std::string&>());
    if (!uuid) throwJsonDecodeError(path, "not a valid UUID");
    return *uuid;
}

}  // namespace detail
}  // namespace corvane
