// Reading any standard JSON text.
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "base/json_fields.h"
#include "base/json_string_scan.h"
#include "base/utf8.h"

namespace corvane {
namespace {

using json_scan::skipPlain;

// A strict RFC 8259 reader straight into JsonValue. Ours rather than nlohmann's because it copies plain
// string runs in bulk: a history with fifty inline images is tens of megabytes of Base64.
class Parser {
  public:
    explicit Parser(std::string_view text)
        : p_(reinterpret_cast<const unsigned char*>(text.data())), end_(p_ + text.size()) {}

    bool parseDocument(JsonValue& out) {
        if (end_ - p_ >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) p_ += 3;  // byte order mark
        skipWhitespace();
        if (!parseValue(out, 0)) return false;
        skipWhitespace();
        return p_ == end_;
    }

  private:
    // At the opening bracket of a value nested too deep: passes over it without building it, checking
    // only that its brackets match (on the heap, not the stack) and that its strings end.
    bool skipNested(JsonValue& out) {
        std::vector<unsigned char> open;
        std::string scratch;
        while (p_ < end_) {
            const unsigned char c = *p_;
            if (c == '{' || c == '[') {
                open.push_back(c);
                ++p_;
            } else if (c == '}' || c == ']') {
                if (open.empty() || open.back() != (c == '}' ? '{' : '[')) return false;
                open.pop_back();
                ++p_;
                if (open.empty()) {
                    out = JsonValue(JsonValue::value_t::discarded);
                    return true;
                }
            } else if (c == '"') {
                scratch.clear();
                if (!parseString(scratch)) return false;
            } else {
                ++p_;
            }
        }
        return false;
    }

    void skipWhitespace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    bool consume(char c) {
        if (p_ == end_ || *p_ != static_cast<unsigned char>(c)) return false;
        ++p_;
        return true;
    }

    bool atDigit() const { return p_ < end_ && *p_ >= '0' && *p_ <= '9'; }

    bool parseValue(JsonValue& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return parseObject(out, depth + 1);
            case '[':
                return parseArray(out, depth + 1);
            case '"':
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

    bool parseLiteral(std::string_view literal) {
        if (static_cast<std::size_t>(end_ - p_) < literal.size() ||
            std::memcmp(p_, literal.data(), literal.size()) != 0) {
            return false;
        }
        p_ += literal.size();
        return true;
    }

    bool parseObject(JsonValue& out, int depth) {
        if (depth > kJsonMaxDepth) return skipNested(out);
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

    bool parseArray(JsonValue& out, int depth) {
        if (depth > kJsonMaxDepth) return skipNested(out);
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
            Utf8Step step = decodeUtf8(p_, end_);
            if (!step.wellFormed) return false;
            out.append(reinterpret_cast<const char*>(p_), step.length);
            p_ += step.length;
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

std::optional<JsonValue> decodeJson(std::string_view text) {
    JsonValue value;
    if (!Parser(text).parseDocument(value)) return std::nullopt;
    return value;
}

}  // namespace corvane
