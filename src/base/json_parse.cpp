// Reading any standard JSON text.
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "base/json_details.h"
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
    Parser(std::string_view text, JsonDecodeDetails* details)
        : start_(reinterpret_cast<const unsigned char*>(text.data())),
          p_(start_),
          end_(p_ + text.size()),
          details_(details) {}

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
                if (!parseString(nullptr)) return false;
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
            case '"': {
                if (isRawMember()) return parseRawString(out);
                out = std::string();
                auto& string = out.get_ref<std::string&>();
                const unsigned char* opening = p_;
                if (!parseString(&string)) return false;
                if (details_ && string.size() >= details_->stringSpansFrom)
                    details_->stringSpans.push_back({&string, static_cast<std::size_t>(opening + 1 - start_),
                                                     static_cast<std::size_t>(p_ - 1 - (opening + 1))});
                return true;
            }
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

    // Whether the value about to be read is a member whose long string is left in the text.
    bool isRawMember() const {
        return details_ && !details_->rawStringMember.empty() && !path_.empty() && path_.back().key &&
               *path_.back().key == details_->rawStringMember;
    }

    // At the opening quote of such a member's string: checked as any string is, copied only when short.
    bool parseRawString(JsonValue& out) {
        const unsigned char* opening = p_;
        if (!parseString(nullptr)) return false;
        const auto length = static_cast<std::size_t>(p_ - 1 - (opening + 1));
        if (length < details_->stringSpansFrom) {
            p_ = opening;
            out = std::string();
            return parseString(&out.get_ref<std::string&>());
        }
        out = JsonValue::binary({});
        details_->rawStrings.push_back(
            {&out.get_binary(), static_cast<std::size_t>(opening + 1 - start_), length});
        return true;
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
        path_.push_back({&key, 0});
        while (true) {
            key.clear();
            if (p_ == end_ || *p_ != '"' || !parseString(&key)) return false;
            skipWhitespace();
            if (!consume(':')) return false;
            skipWhitespace();
            auto [member, added] = object.try_emplace(key);
            if (added) {
                if (!parseValue(member->second, depth)) return false;
            } else if (!parseRepeatedValue(member->second, depth)) {
                return false;
            }
            skipWhitespace();
            if (consume('}')) break;
            if (!consume(',')) return false;
            skipWhitespace();
        }
        path_.pop_back();
        return true;
    }

    static bool holdsNothing(const JsonValue& value) {
        switch (value.type()) {
            case JsonValue::value_t::null:
            case JsonValue::value_t::discarded:
                return true;
            case JsonValue::value_t::string:
                return value.get_ref<const std::string&>().empty();
            case JsonValue::value_t::array:
            case JsonValue::value_t::object:
                return value.empty();
            default:
                return false;
        }
    }

    // Another value of a key the object has already: the first that holds something is kept.
    bool parseRepeatedValue(JsonValue& kept, int depth) {
        const std::size_t spansBefore = details_ ? details_->stringSpans.size() : 0;
        const std::size_t rawBefore = details_ ? details_->rawStrings.size() : 0;
        JsonValue again;
        if (!parseValue(again, depth)) return false;
        if (holdsNothing(kept) && !holdsNothing(again)) {
            kept = std::move(again);  // the strings move with their values: their spans stay right
        } else if (details_) {
            // The strings of the value left out are gone.
            details_->stringSpans.resize(spansBefore);
            details_->rawStrings.resize(rawBefore);
        }
        if (details_) details_->repeatedKeys.push_back(currentPath());
        return true;
    }

    std::string currentPath() const {
        std::string path;
        for (const auto& step : path_) {
            if (step.key) {
                if (!path.empty()) path += '.';
                path += *step.key;
            } else {
                path += '[' + std::to_string(step.index) + ']';
            }
        }
        return path;
    }

    bool parseArray(JsonValue& out, int depth) {
        if (depth > kJsonMaxDepth) return skipNested(out);
        ++p_;
        out = JsonValue::array();
        auto& array = out.get_ref<JsonValue::array_t&>();
        skipWhitespace();
        if (consume(']')) return true;
        path_.push_back({nullptr, 0});
        while (true) {
            path_.back().index = array.size();
            array.emplace_back();
            if (!parseValue(array.back(), depth)) return false;
            skipWhitespace();
            if (consume(']')) break;
            if (!consume(',')) return false;
            skipWhitespace();
        }
        path_.pop_back();
        return true;
    }

    // Where the string whose text starts at `s` ends (its closing quote), or null when it does not. Only
    // the escapes are looked at: what is between is checked as it is read.
    const unsigned char* closingQuote(const unsigned char* s) const {
        while (true) {
            s = skipPlain<false>(s, end_);
            if (s == end_) return nullptr;
            if (*s == '"') return s;
            s += *s == '\\' ? 2 : 1;
            if (s >= end_) return nullptr;
        }
    }

    // At the opening quote. Without `out` the string is only checked.
    bool parseString(std::string* out) {
        ++p_;
        if (out) {
            // Room for the whole text at once: a picture's megabyte of Base64 is copied run by run between
            // its escaped slashes, and must not be moved each time the string outgrows its buffer.
            const unsigned char* closing = closingQuote(p_);
            if (!closing) return false;
            out->reserve(out->size() + static_cast<std::size_t>(closing - p_));
        }
        while (true) {
            const unsigned char* run = p_;
            p_ = skipPlain<false>(p_, end_);
            if (out) out->append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p_ - run));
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
            if (out) out->append(reinterpret_cast<const char*>(p_), step.length);
            p_ += step.length;
        }
    }

    // At the backslash.
    bool parseEscape(std::string* out) {
        ++p_;
        if (p_ == end_) return false;
        char c = static_cast<char>(*p_++);
        char plain = 0;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                plain = c;
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u':
                break;
            default:
                return false;
        }
        if (c != 'u') {
            if (out) out->push_back(plain);
            return true;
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
        if (out) appendUtf8(*out, unit);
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

    // A step of the path to the value being read: a member's key, or an element's index.
    struct PathStep {
        const std::string* key;
        std::size_t index;
    };

    const unsigned char* start_;
    const unsigned char* p_;
    const unsigned char* end_;
    JsonDecodeDetails* details_;
    std::vector<PathStep> path_;
};

}  // namespace

std::optional<JsonValue> decodeJson(std::string_view text) {
    JsonValue value;
    if (!Parser(text, nullptr).parseDocument(value)) return std::nullopt;
    return value;
}

std::optional<JsonValue> decodeJson(std::string_view text, JsonDecodeDetails& details) {
    details.repeatedKeys.clear();
    details.stringSpans.clear();
    details.rawStrings.clear();
    JsonValue value;
    if (!Parser(text, &details).parseDocument(value)) return std::nullopt;
    // The value is moved into the optional; its strings stay where they are.
    return std::optional<JsonValue>(std::move(value));
}

}  // namespace corvane
