/*
 * Turns JsonValue trees into indented JSON text and reads text back with a strict reader of its
 * own. Both are built on skipPlain, which finds the next byte inside a string that needs escaping
 * or a UTF-8 check, so plain runs are copied in bulk. Encoder recurses through the tree and
 * replaces bytes that are not UTF-8 with U+FFFD. Parser moves one cursor over the text and gives
 * up at the first fault, which decodeJson turns into nullopt. The rest converts dates, bytes and
 * UUIDs, and the readers below throw JsonDecodeError naming the dotted path of the faulty field.
 */
#include "base/json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/base64.h"

namespace corvane {
namespace {

// A continuation byte has the bit pattern 10xxxxxx.
bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at s[0], or 0 when it is not one (overlong forms, surrogates
// and code points above U+10FFFF are not).
std::size_t utf8SequenceLength(const unsigned char* s, std::size_t available) {
    unsigned char c = s[0];
    if (c >= 0xC2 && c <= 0xDF) return available >= 2 && isContinuation(s[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (available < 3 || !isContinuation(s[2])) return 0;
        unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
        unsigned char hi = c == 0xED ? 0x9F : 0xBF;
        return s[1] >= lo && s[1] <= hi ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (available < 4 || !isContinuation(s[2]) || !isContinuation(s[3])) return 0;
        unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
        unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
        return s[1] >= lo && s[1] <= hi ? 4 : 0;
    }
    return 0;
}

// Example: U+00E9 becomes 0xC0 | (0xE9 >> 6) = C3, then 0x80 | (0xE9 & 0x3F) = A9. Its only caller
// passes at most U+10FFFF, so the four-byte branch is enough.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// Bytes inside a string that need more than a plain copy: the quote, the backslash, control characters,
// non-ASCII (UTF-8 to check) and, when writing, "/".
template <bool kSlash>
bool needsCare(unsigned char c) {
    return c < 0x20 || c >= 0x80 || c == '"' || c == '\\' || (kSlash && c == '/');
}

// Position of the first byte in [s, end) that needs care. Images make multi-megabyte Base64 strings, so
// plain runs are skipped sixteen bytes at a time where the processor allows it.
template <bool kSlash>
const unsigned char* skipPlain(const unsigned char* s, const unsigned char* end) {
#if defined(__SSE2__)
    // _mm_cmplt_epi8 compares signed bytes, so bytes from 0x80 up count as negative and fall below
    // 0x20. The movemask has one bit per byte, and ctz of it is the offset of the first byte that
    // needs care. Fewer than 16 bytes left, or no SSE2, go to the byte loop below.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i slash = _mm_set1_epi8('/');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - s >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        // Signed compare: bytes from 0x80 up count as negative, so one test finds control and non-ASCII.
        __m128i care = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                    _mm_cmplt_epi8(v, space));
        if (kSlash) care = _mm_or_si128(care, _mm_cmpeq_epi8(v, slash));
        if (int mask = _mm_movemask_epi8(care); mask != 0)
            return s + __builtin_ctz(static_cast<unsigned>(mask));
        s += 16;
    }
#endif
    while (s < end && !needsCare<kSlash>(*s)) ++s;
    return s;
}

class Encoder {
  public:
    // Moves the text out, so an encoder serves one document.
    std::string take() { return std::move(out_); }

    // `depth` only sets indentation. Binary and discarded values have no JSON form and throw, so
    // encodeJson can throw for them.
    void value(const JsonValue& v, int depth) {
        switch (v.type()) {
            case JsonValue::value_t::null:
                out_ += "null";
                break;
            case JsonValue::value_t::boolean:
                out_ += v.get<bool>() ? "true" : "false";
                break;
            case JsonValue::value_t::number_integer:
                integer(v.get<std::int64_t>());
                break;
            case JsonValue::value_t::number_unsigned:
                integer(v.get<std::uint64_t>());
                break;
            case JsonValue::value_t::number_float:
                floating(v.get<double>());
                break;
            case JsonValue::value_t::string:
                string(v.get_ref<const std::string&>());
                break;
            case JsonValue::value_t::array:
                array(v, depth);
                break;
            case JsonValue::value_t::object:
                object(v, depth);
                break;
            case JsonValue::value_t::binary:
            case JsonValue::value_t::discarded:
                throw JsonEncodeError("value has no JSON form");
        }
    }

  private:
    void newline(int depth) {
        out_.push_back('\n');
        out_.append(static_cast<std::size_t>(depth) * 2, ' ');
    }

    // An empty array stays on one line. Otherwise each element sits on its own line one level in,
    // and the bracket closes back at `depth`: [1,2] at depth 0 becomes "[\n  1,\n  2\n]".
    void array(const JsonValue& v, int depth) {
        if (v.empty()) {
            out_ += "[]";
            return;
        }
        out_.push_back('[');
        bool first = true;
        for (const JsonValue& element : v) {
            if (!first) out_.push_back(',');
            first = false;
            newline(depth + 1);
            value(element, depth + 1);
        }
        newline(depth);
        out_.push_back(']');
    }

    void object(const JsonValue& v, int depth) {
        if (v.empty()) {
            out_ += "{}";
            return;
        }
        out_.push_back('{');
        bool first = true;
        // Members come out in the order the JsonValue iterates them, each key escaped like any
        // string and followed by " : ".
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out_.push_back(',');
            first = false;
            newline(depth + 1);
            string(it.key());
            out_ += " : ";
            value(it.value(), depth + 1);
        }
        newline(depth);
        out_.push_back('}');
    }

    template <class Int>
    void integer(Int n) {
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
        out_.append(buffer, result.ptr);
    }

    // Plain decimals for the magnitudes dates and counts have, exponent form beyond them; either way the
    // fewest digits that read back as the same double.
    void floating(double d) {
        // to_chars with a format but no precision gives the shortest text that reads back as the
        // same double: 0.1 gives "0.1", 1e20 gives "1e+20". An integral value such as 3.0 comes
        // out as "3", which Parser reads back as an integer; readJsonDouble accepts either.
        if (!std::isfinite(d)) throw JsonEncodeError("number is not finite");
        double magnitude = std::fabs(d);
        auto format = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16)
                          ? std::chars_format::fixed
                          : std::chars_format::scientific;
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, d, format);
        out_.append(buffer, result.ptr);
    }

    // Well-formed UTF-8 sequences are stepped over without ending the current run, so they are
    // copied with the plain bytes around them. Only an escaped byte or a bad one flushes the run.
    // Each bad byte becomes one U+FFFD, so "a\xFFb" is written as "a", EF BF BD, "b".
    void string(const std::string& s) {
        // Reserves the lower bound: escapes and replacements can only lengthen the text.
        out_.reserve(out_.size() + s.size() + 2);
        out_.push_back('"');
        const auto* begin = reinterpret_cast<const unsigned char*>(s.data());
        const auto* end = begin + s.size();
        const auto* run = begin;
        const auto* p = begin;
        while ((p = skipPlain<true>(p, end)) != end) {
            if (*p >= 0x80) {
                std::size_t length = utf8SequenceLength(p, static_cast<std::size_t>(end - p));
                if (length > 0) {
                    p += length;
                    continue;
                }
            }
            out_.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
            if (*p >= 0x80) {
                out_ += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
            } else {
                escape(*p);
            }
            run = ++p;
        }
        out_.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(end - run));
        out_.push_back('"');
    }

    void escape(unsigned char c) {
        switch (c) {
            case '"':
                out_ += "\\\"";
                return;
            case '\\':
                out_ += "\\\\";
                return;
            case '/':
                out_ += "\\/";
                return;
            case '\b':
                out_ += "\\b";
                return;
            case '\f':
                out_ += "\\f";
                return;
            case '\n':
                out_ += "\\n";
                return;
            case '\r':
                out_ += "\\r";
                return;
            case '\t':
                out_ += "\\t";
                return;
            default: {
                static constexpr char kHex[] = "0123456789abcdef";
                out_ += "\\u00";
                out_.push_back(kHex[c >> 4]);
                out_.push_back(kHex[c & 0x0F]);
            }
        }
    }

    std::string out_;
};

// A strict RFC 8259 reader straight into JsonValue. Ours rather than nlohmann's because it copies plain
// string runs in bulk: a history with fifty inline images is tens of megabytes of Base64.
class Parser {
  public:
    // Holds pointers into `text`, which must outlive the parser. decodeJson uses a temporary for
    // one call.
    explicit Parser(std::string_view text)
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

    // One leading byte order mark is skipped. Anything but whitespace after the value makes the
    // whole document fail.
    bool parseDocument(JsonValue& out) {
        if (end_ - p_ >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) p_ += 3;  // byte order mark
        skipWhitespace();
        if (!parseValue(out, 0)) return false;
        skipWhitespace();
        return p_ == end_;
    }

  private:
    // Deeper nesting is refused rather than risking the stack.
    static constexpr int kMaxDepth = 512;

    void skipWhitespace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool consume(char c) {
        if (p_ == end_ || *p_ != static_cast<unsigned char>(c)) return false;
        ++p_;
        return true;
    }

    bool atDigit() const { return p_ < end_ && *p_ >= '0' && *p_ <= '9'; }

    // Anything that starts no other value goes to parseNumber, which refuses a first byte that is
    // neither "-" nor a digit.
    bool parseValue(JsonValue& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return parseObject(out, depth + 1);
            case '[':
                return parseArray(out, depth + 1);
            case '"':
                // The value is set to the right type before parsing so get_ref can reach its
                // string. When parsing fails the whole document is refused, so the preset value
                // never matters.
                out = std::string();
                return parseString(out.get_ref<std::string&>());
            case 't':
                out = true;
                return parseLiteral("true");
            case 'f':
                out = false;
                return parseLiteral("false");
            case 'n':
                out = nullptr;
                return parseLiteral("null");
            default:
                return parseNumber(out);
        }
    }

    // Compares bytes only: "truex" passes here and fails later, when the caller finds no separator
    // or end of text.
    bool parseLiteral(std::string_view literal) {
        if (static_cast<std::size_t>(end_ - p_) < literal.size() ||
            std::memcmp(p_, literal.data(), literal.size()) != 0) {
            return false;
        }
        p_ += literal.size();
        return true;
    }

    // object[key] adds the key or reuses it. A trailing comma such as {"a":1,} fails because the
    // loop then needs a quote.
    bool parseObject(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;
        out = JsonValue::object();
        auto& object = out.get_ref<JsonValue::object_t&>();
        skipWhitespace();
        if (consume('}')) return true;
        std::string key;
        while (true) {
            key.clear();
            if (p_ == end_ || *p_ != '"' || !parseString(key)) return false;
            skipWhitespace();
            if (!consume(':')) return false;
            skipWhitespace();
            JsonValue& slot = object[key];
            slot = nullptr;  // a repeated key: the last value wins
            if (!parseValue(slot, depth)) return false;
            skipWhitespace();
            if (consume('}')) return true;
            if (!consume(',')) return false;
            skipWhitespace();
        }
    }

    // Each element is parsed straight into a fresh slot at the back, so no value is copied. "[1,]"
    // fails because "]" reaches parseNumber.
    bool parseArray(JsonValue& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;
        out = JsonValue::array();
        auto& array = out.get_ref<JsonValue::array_t&>();
        skipWhitespace();
        if (consume(']')) return true;
        while (true) {
            array.emplace_back();
            if (!parseValue(array.back(), depth)) return false;
            skipWhitespace();
            if (consume(']')) return true;
            if (!consume(',')) return false;
            skipWhitespace();
        }
    }

    // At the opening quote.
    bool parseString(std::string& out) {
        ++p_;
        while (true) {
            const unsigned char* run = p_;
            p_ = skipPlain<false>(p_, end_);
            out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p_ - run));
            if (p_ == end_) return false;
            unsigned char c = *p_;
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c == '\\') {
                if (!parseEscape(out)) return false;
                continue;
            }
            if (c < 0x20) return false;
            std::size_t length = utf8SequenceLength(p_, static_cast<std::size_t>(end_ - p_));
            if (length == 0) return false;
            out.append(reinterpret_cast<const char*>(p_), length);
            p_ += length;
        }
    }

    // At the backslash.
    bool parseEscape(std::string& out) {
        ++p_;
        if (p_ == end_) return false;
        char c = static_cast<char>(*p_++);
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out.push_back(c);
                return true;
            case 'b':
                out.push_back('\b');
                return true;
            case 'f':
                out.push_back('\f');
                return true;
            case 'n':
                out.push_back('\n');
                return true;
            case 'r':
                out.push_back('\r');
                return true;
            case 't':
                out.push_back('\t');
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        // Starts at 0 because parseHex4 shifts its digits into the value it is given. `low` below
        // does the same.
        std::uint32_t unit = 0;
        if (!parseHex4(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;  // a low surrogate on its own
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            std::uint32_t low = 0;
            if (!consume('\\') || !consume('u') || !parseHex4(low) || low < 0xDC00 || low > 0xDFFF)
                return false;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, unit);
        return true;
    }

    // The caller must zero `value` first. Example: "00e9" accumulates to 0xE9.
    bool parseHex4(std::uint32_t& value) {
        if (end_ - p_ < 4) return false;
        for (int i = 0; i < 4; ++i) {
            unsigned char c = *p_++;
            std::uint32_t digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return false;
            }
            value = value << 4 | digit;
        }
        return true;
    }

    // Integers that fit become int64 (negative) or uint64 values, as nlohmann's own parser makes them;
    // everything else a double. A number no double can hold is refused.
    bool parseNumber(JsonValue& out) {
        const unsigned char* start = p_;
        bool negative = consume('-');
        if (consume('0')) {
        } else if (atDigit()) {
            while (atDigit()) ++p_;
        } else {
            return false;
        }
        bool integral = true;
        if (consume('.')) {
            integral = false;
            if (!atDigit()) return false;
            while (atDigit()) ++p_;
        }
        if (consume('e') || consume('E')) {
            integral = false;
            if (!consume('+')) consume('-');
            if (!atDigit()) return false;
            while (atDigit()) ++p_;
        }
        const char* first = reinterpret_cast<const char*>(start);
        const char* last = reinterpret_cast<const char*>(p_);
        if (integral) {
            if (negative) {
                std::int64_t n;
                auto result = std::from_chars(first, last, n);
                if (result.ec == std::errc() && result.ptr == last) {
                    out = n;
                    return true;
                }
            } else {
                std::uint64_t n;
                auto result = std::from_chars(first, last, n);
                if (result.ec == std::errc() && result.ptr == last) {
                    out = n;
                    return true;
                }
            }
        }
        double d;
        auto result = std::from_chars(first, last, d);
        if (result.ec != std::errc() || result.ptr != last) return false;
        out = d;
        return true;
    }

    const unsigned char* p_;
    const unsigned char* end_;
};

}  // namespace

// Throws JsonEncodeError for a binary, discarded or non-finite value anywhere in the tree.
std::string encodeJson(const JsonValue& value) {
    Encoder encoder;
    encoder.value(value, 0);
    return encoder.take();
}

std::optional<JsonValue> decodeJson(std::string_view text) {
    JsonValue value;
    if (!Parser(text).parseDocument(value)) return std::nullopt;
    return value;
}

// The date is stored as a number of seconds since the reference date.
JsonValue jsonDate(Date date) {
    return date.secondsSinceReferenceDate();
}

// Any number type is taken, integers converted to double. Non-finite values are refused.
std::optional<Date> dateFromJson(const JsonValue& value) {
    if (!value.is_number()) return std::nullopt;
    double seconds = value.get<double>();
    if (!std::isfinite(seconds)) return std::nullopt;
    return Date::fromSecondsSinceReferenceDate(seconds);
}

JsonValue jsonBytes(const Bytes& bytes) {
    return base64Encode(bytes);
}

// Non-strings and text that base64Decode refuses both give nullopt.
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

// Keeps a pointer to `value`, which must outlive the reader. Anything but an object throws at
// once, naming `path`.
JsonObjectReader::JsonObjectReader(const JsonValue& value, std::string path)
    : object_(&value), path_(std::move(path)) {
    if (!value.is_object()) detail::throwJsonDecodeError(path_, "expected an object");
}

// A null member counts as absent, the same as a missing key.
const JsonValue* JsonObjectReader::find(std::string_view key) const {
    auto it = object_->find(key);
    if (it == object_->end() || it->is_null()) return nullptr;
    return &*it;
}

// The error message tells a missing key from a null one.
const JsonValue& JsonObjectReader::requiredValue(std::string_view key) const {
    auto it = object_->find(key);
    if (it == object_->end()) detail::throwJsonDecodeError(childPath(key), "missing");
    if (it->is_null()) detail::throwJsonDecodeError(childPath(key), "is null");
    return *it;
}

// "settings" and "font" give "settings.font". At the root (empty path) the key alone.
std::string JsonObjectReader::childPath(std::string_view key) const {
    if (path_.empty()) return std::string(key);
    std::string path = path_;
    path += '.';
    path += key;
    return path;
}

namespace detail {

// An empty path is named "document", giving "document: expected an object".
void throwJsonDecodeError(const std::string& path, std::string_view problem) {
    std::string message = path.empty() ? "document" : path;
    message += ": ";
    message += problem;
    throw JsonDecodeError(message);
}

bool readJsonBool(const JsonValue& value, const std::string& path) {
    if (!value.is_boolean()) throwJsonDecodeError(path, "expected a boolean");
    return value.get<bool>();
}

// An unsigned value above INT64_MAX is refused. A double is accepted only when integral and in
// [-2^63, 2^63): 3.0 gives 3, and 3.5 throws.
std::int64_t readJsonInt64(const JsonValue& value, const std::string& path) {
    if (value.is_number_unsigned()) {
        auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            throwJsonDecodeError(path, "integer out of range");
        }
        return static_cast<std::int64_t>(n);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        double d = value.get<double>();
        // 2^63 is exactly representable; every integral double below it in magnitude fits.
        if (std::isfinite(d) && std::trunc(d) == d && d >= -0x1p63 && d < 0x1p63) {
            return static_cast<std::int64_t>(d);
        }
    }
    throwJsonDecodeError(path, "expected an integer");
}

// A negative int64 is refused. A double must be integral and in [0, 2^64).
std::uint64_t readJsonUInt64(const JsonValue& value, const std::string& path) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    if (value.is_number_integer()) {
        auto n = value.get<std::int64_t>();
        if (n < 0) throwJsonDecodeError(path, "integer out of range");
        return static_cast<std::uint64_t>(n);
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && d >= 0 && d < 0x1p64)
            return static_cast<std::uint64_t>(d);
    }
    throwJsonDecodeError(path, "expected an unsigned integer");
}

// Integers are converted to double, rounded to the nearest double beyond 2^53.
double readJsonDouble(const JsonValue& value, const std::string& path) {
    if (!value.is_number()) throwJsonDecodeError(path, "expected a number");
    double d = value.get<double>();
    if (!std::isfinite(d)) throwJsonDecodeError(path, "number out of range");
    return d;
}

std::string readJsonString(const JsonValue& value, const std::string& path) {
    if (!value.is_string()) throwJsonDecodeError(path, "expected a string");
    return value.get<std::string>();
}

// Shares readJsonDouble's checks, so a non-number or non-finite value throws before a Date is
// made.
Date readJsonDate(const JsonValue& value, const std::string& path) {
    return Date::fromSecondsSinceReferenceDate(readJsonDouble(value, path));
}

// Two distinct messages: the value is not a string at all, or the string is not valid Base64.
Bytes readJsonBytes(const JsonValue& value, const std::string& path) {
    if (!value.is_string()) throwJsonDecodeError(path, "expected a Base64 string");
    std::optional<Bytes> bytes = base64Decode(value.get_ref<const std::string&>());
    if (!bytes) throwJsonDecodeError(path, "not valid Base64");
    return std::move(*bytes);
}

// As for bytes: a non-string and an unparseable string throw with different messages.
Uuid readJsonUuid(const JsonValue& value, const std::string& path) {
    if (!value.is_string()) throwJsonDecodeError(path, "expected a UUID string");
    std::optional<Uuid> uuid = Uuid::parse(value.get_ref<const std::string&>());
    if (!uuid) throwJsonDecodeError(path, "not a valid UUID");
    return *uuid;
}

}  // namespace detail
}  // namespace corvane
