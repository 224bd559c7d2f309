// Writing JSON in the files' one form.
#include <charconv>
#include <cmath>

#include "base/json_fields.h"
#include "base/json_string_scan.h"
#include "base/utf8.h"

namespace corvane {
namespace {

using json_scan::skipPlain;

void appendEscaped(std::string& out, unsigned char c) {
    switch (c) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '/':
            out += "\\/";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
}

}  // namespace

// Unchanged bytes are never copied one at a time: `run` marks the start of the pending plain
// stretch, which is flushed with one append only when a byte must be rewritten, and once more at
// the end. A well-formed multi-byte UTF-8 sequence is stepped over whole and stays in the run.
void appendJsonStringContent(std::string& out, std::string_view s) {
    const auto* begin = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = begin + s.size();
    const auto* run = begin;
    const auto* p = begin;
    while ((p = skipPlain<true>(p, end)) != end) {
        if (*p >= 0x80) {
            Utf8Step step = decodeUtf8(p, end);
            if (step.wellFormed) {
                p += step.length;
                continue;
            }
        }
        out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
        if (*p >= 0x80) {
            // Byte by byte, not by maximal subpart: each byte that is not UTF-8 is one U+FFFD.
            out += "\xEF\xBF\xBD";
        } else {
            appendEscaped(out, *p);
        }
        // Both branches consume exactly one byte, so a lone lead byte followed by ASCII gives one
        // U+FFFD, and the ASCII byte is then read on its own.
        run = ++p;
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(end - run));
}

namespace {

// Writes a JsonValue into out_ by recursion, with depth counting indentation levels of two spaces
// each. Compact mode drops every line break and indent and writes ":" instead of " : " between key
// and value. One instance builds one string, which take() hands out.
class Encoder {
  public:
    explicit Encoder(bool compact = false) : compact_(compact) {}
    std::string take() { return std::move(out_); }

    // Binary and discarded values throw, so a document holding a value that decodeJson discarded
    // for nesting too deep cannot be written back.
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

    // Members go out in vector order, not sorted, and repeated keys are written as given. Depth 1
    // only affects indentation, which compact mode leaves out.
    void orderedObject(const JsonMembers& members) {
        if (members.empty()) {
            out_ += "{}";
            return;
        }
        out_.push_back('{');
        bool first = true;
        for (const auto& [key, element] : members) {
            if (!first) out_.push_back(',');
            first = false;
            newline(1);
            member(key, element, 1);
        }
        newline(0);
        out_.push_back('}');
    }

    // Depth 1 is what object() uses for the members of a depth-0 object, so this text equals that
    // member's slice of encodeJson's output.
    void topLevelMember(const std::string& key, const JsonValue& element) { member(key, element, 1); }

  private:
    void member(const std::string& key, const JsonValue& element, int depth) {
        string(key);
        out_ += compact_ ? ":" : " : ";
        value(element, depth);
    }

    void newline(int depth) {
        if (compact_) return;
        out_.push_back('\n');
        out_.append(static_cast<std::size_t>(depth) * 2, ' ');
    }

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
        // nlohmann's default object type is a std::map, so this walks the keys in sorted order,
        // which is what makes encodeJson's output sorted.
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (!first) out_.push_back(',');
            first = false;
            newline(depth + 1);
            member(it.key(), it.value(), depth + 1);
        }
        newline(depth);
        out_.push_back('}');
    }

    template <class Int>
    void integer(Int n) {
        // 24 bytes hold the longest 64-bit text, the 20 characters of INT64_MIN or UINT64_MAX, so
        // to_chars cannot run out of room here.
        char buffer[24];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
        out_.append(buffer, result.ptr);
    }

    // Plain decimals for the magnitudes dates and counts have, exponent form beyond them; either way the
    // fewest digits that read back as the same double.
    void floating(double d) {
        if (!std::isfinite(d)) throw JsonEncodeError("number is not finite");
        double magnitude = std::fabs(d);
        // to_chars with a format but no precision gives the shortest digits that round-trip in
        // that form: 2.0 becomes "2", 0.5 becomes "0.5" and 1e20 becomes "1e+20". Zero takes the
        // fixed path.
        auto format = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16)
                          ? std::chars_format::fixed
                          : std::chars_format::scientific;
        char buffer[64];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, d, format);
        out_.append(buffer, result.ptr);
    }

    void string(const std::string& s) {
        out_.reserve(out_.size() + s.size() + 2);
        out_.push_back('"');
        appendJsonStringContent(out_, s);
        out_.push_back('"');
    }

    bool compact_;
    std::string out_;
};

}  // namespace

std::string encodeJson(const JsonValue& value) {
    Encoder encoder;
    encoder.value(value, 0);
    return encoder.take();
}

// The value is encoded into a fresh string and only then appended, so a throw leaves `out`
// unchanged.
void appendJsonValue(std::string& out, const JsonValue& value, int depth) {
    Encoder encoder;
    encoder.value(value, depth);
    out += encoder.take();
}

// The text starts at the key's opening quote; the caller supplies the comma, line break and
// two-space indent before it.
std::string encodeJsonTopLevelMember(const std::string& key, const JsonValue& value) {
    Encoder encoder;
    encoder.topLevelMember(key, value);
    return encoder.take();
}

std::string encodeCompactJsonObject(const JsonMembers& members) {
    Encoder encoder(true);
    encoder.orderedObject(members);
    return encoder.take();
}

}  // namespace corvane
