// The mapping between records and JSON objects: the full JsonValue type, the field encodings of the files,
// and the object writer and reader records code themselves with.
#pragma once

#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/dates.h"
#include "base/json.h"
#include "base/uuid.h"

namespace corvane {

// The field encodings of the files. The readers give nullopt for a value of the wrong type or form.
JsonValue jsonDate(Date date);  // seconds since 2001-01-01 00:00:00 UTC, with fraction
std::optional<Date> dateFromJson(const JsonValue& value);
JsonValue jsonBytes(ByteView bytes);  // standard Base64 text
std::optional<Bytes> bytesFromJson(const JsonValue& value);
JsonValue jsonUuid(const Uuid& uuid);  // upper case; read in either case
std::optional<Uuid> uuidFromJson(const JsonValue& value);

// A record that writes itself as a JSON object: `JsonValue toJson() const`.
template <class T>
concept JsonEncodableRecord = requires(const T& record) {
    { record.toJson() } -> std::convertible_to<JsonValue>;
};

// A record that reads itself from a JSON object: `static T fromJson(const JsonObjectReader&)`.
template <class T>
concept JsonDecodableRecord = requires(const JsonObjectReader& reader) {
    { T::fromJson(reader) } -> std::same_as<T>;
};

// The JSON form of a field value: Date, Bytes and Uuid in their file encodings, records through toJson(),
// vectors element by element, anything else as nlohmann converts it (bool, integers, double, strings).
inline JsonValue toJsonValue(JsonValue value) {
    return value;
}
inline JsonValue toJsonValue(Date date) {
    return jsonDate(date);
}
inline JsonValue toJsonValue(const Bytes& bytes) {
    return jsonBytes(bytes);
}
inline JsonValue toJsonValue(const Uuid& uuid) {
    return jsonUuid(uuid);
}
template <JsonEncodableRecord T>
JsonValue toJsonValue(const T& record) {
    return record.toJson();
}
template <class T>
JsonValue toJsonValue(const std::vector<T>& values) {
    JsonValue array = JsonValue::array();
    for (const T& value : values) array.push_back(toJsonValue(value));
    return array;
}

// Reads `value` as T, one of bool, std::int64_t, std::uint64_t, double, std::string, Date, Bytes, Uuid,
// JsonValue, a JsonDecodableRecord, or a std::vector of these. Throws JsonDecodeError naming `path` when
// the value has the wrong type or form (null included).
template <class T>
T fromJsonValue(const JsonValue& value, const std::string& path = {});

// The members of an object in the order they are to be written.
using JsonMembers = std::vector<std::pair<std::string, JsonValue>>;
// One object on one line, `{"key":value,...}`, its members in the given order (not sorted), every value
// compact too; strings escaped as encodeJson escapes them ("/" as "\/", control characters as \u00XX, a
// byte that is not UTF-8 as U+FFFD). Throws JsonEncodeError as encodeJson does. For wire formats whose
// member order is fixed.
std::string encodeCompactJsonObject(const JsonMembers& members);

// Builds one JSON object; keys come out sorted whatever the order of the calls.
class JsonObjectWriter {
  public:
    template <class T>
    JsonObjectWriter& set(std::string_view key, const T& value) {
        object_[std::string(key)] = toJsonValue(value);
        return *this;
    }
    // An absent optional leaves the key out; it is never written as null.
    template <class T>
    JsonObjectWriter& setOptional(std::string_view key, const std::optional<T>& value) {
        if (value) set(key, *value);
        return *this;
    }
    JsonValue done() { return std::move(object_); }

  private:
    JsonValue object_ = JsonValue::object();
};

// Reads the fields of one JSON object; keys it is not asked for are ignored. It refers to the value it was
// made from, which must outlive it.
class JsonObjectReader {
  public:
    // Throws JsonDecodeError when `value` is not an object. `path` names the object in error messages.
    explicit JsonObjectReader(const JsonValue& value, std::string path = {});

    // Throws JsonDecodeError when the key is absent, null or of the wrong type.
    template <class T>
    T required(std::string_view key) const {
        return fromJsonValue<T>(requiredValue(key), childPath(key));
    }
    // Absent or null gives nullopt; a value of the wrong type throws JsonDecodeError.
    template <class T>
    std::optional<T> optional(std::string_view key) const {
        const JsonValue* value = find(key);
        if (value == nullptr) return std::nullopt;
        return fromJsonValue<T>(*value, childPath(key));
    }

    const std::string& path() const { return path_; }

  private:
    const JsonValue* find(std::string_view key) const;  // null when absent or JSON null
    const JsonValue& requiredValue(std::string_view key) const;
    std::string childPath(std::string_view key) const;

    const JsonValue* object_;
    std::string path_;
};

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

[[noreturn]] void throwJsonDecodeError(const std::string& path, std::string_view problem);
bool readJsonBool(const JsonValue& value, const std::string& path);
std::int64_t readJsonInt64(const JsonValue& value, const std::string& path);
std::uint64_t readJsonUInt64(const JsonValue& value, const std::string& path);
double readJsonDouble(const JsonValue& value, const std::string& path);
std::string readJsonString(const JsonValue& value, const std::string& path);
Date readJsonDate(const JsonValue& value, const std::string& path);
Bytes readJsonBytes(const JsonValue& value, const std::string& path);
Uuid readJsonUuid(const JsonValue& value, const std::string& path);

template <class>
inline constexpr bool kUnsupportedJsonType = false;

}  // namespace detail

template <class T>
T fromJsonValue(const JsonValue& value, const std::string& path) {
    if constexpr (std::is_same_v<T, bool>) {
        return detail::readJsonBool(value, path);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return detail::readJsonInt64(value, path);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return detail::readJsonUInt64(value, path);
    } else if constexpr (std::is_same_v<T, double>) {
        return detail::readJsonDouble(value, path);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return detail::readJsonString(value, path);
    } else if constexpr (std::is_same_v<T, Date>) {
        return detail::readJsonDate(value, path);
    } else if constexpr (std::is_same_v<T, Bytes>) {
        return detail::readJsonBytes(value, path);
    } else if constexpr (std::is_same_v<T, Uuid>) {
        return detail::readJsonUuid(value, path);
    } else if constexpr (std::is_same_v<T, JsonValue>) {
        if (value.is_null()) detail::throwJsonDecodeError(path, "is null");
        return value;
    } else if constexpr (JsonDecodableRecord<T>) {
        return T::fromJson(JsonObjectReader(value, path));
    } else if constexpr (detail::IsVector<T>::value) {
        if (!value.is_array()) detail::throwJsonDecodeError(path, "expected an array");
        T result;
        result.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            result.push_back(
                fromJsonValue<typename T::value_type>(value[i], path + "[" + std::to_string(i) + "]"));
        }
        return result;
    } else {
        static_assert(detail::kUnsupportedJsonType<T>, "no JSON reading for this type");
    }
}

// Whole-document decoding for callers that only want "it decoded or it did not": nullopt when the value
// (or text) is not a T, with the reason in *error when given.
template <class T>
std::optional<T> decodeJsonAs(const JsonValue& value, std::string* error = nullptr) {
    try {
        return fromJsonValue<T>(value);
    } catch (const JsonDecodeError& e) {
        if (error != nullptr) *error = e.what();
        return std::nullopt;
    }
}

template <class T>
std::optional<T> decodeJsonDocument(std::string_view text, std::string* error = nullptr) {
    std::optional<JsonValue> value = decodeJson(text);
    if (!value) {
        if (error != nullptr) *error = "not valid JSON";
        return std::nullopt;
    }
    return decodeJsonAs<T>(*value, error);
}

}  // namespace corvane
