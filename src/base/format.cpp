/*
 * Fills a catalogue format with typed arguments by copying the text between "%" signs as it stands
 * and replacing each placeholder in turn. A placeholder takes its argument from a running counter
 * or from a "N$" position counted from 1. readConversion then says whether it wants the string or
 * the int64 alternative of the FormatArg. Any mismatch makes formatText return nullopt rather than
 * partial text. formatOrKey turns that nullopt into the key, and formatInteger renders numbers for
 * formatText.
 */
#include "base/format.h"

#include <charconv>
#include <cstddef>

namespace corvane {
namespace {

enum class Conversion { text, signedInteger, unsignedInteger };

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the conversion at `format[i]` and moves `i` past it.
std::optional<Conversion> readConversion(std::string_view format, std::size_t& i) {
    std::string_view rest = format.substr(i);
    struct Known {
        std::string_view spelling;
        Conversion conversion;
    };
    // Longest spellings first, so "lld" is not read as "l" followed by garbage.
    static constexpr Known kKnown[] = {{"lld", Conversion::signedInteger},
                                       {"ld", Conversion::signedInteger},
                                       {"d", Conversion::signedInteger},
                                       {"u", Conversion::unsignedInteger},
                                       {"@", Conversion::text}};
    for (const Known& known : kKnown) {
        if (rest.starts_with(known.spelling)) {
            i += known.spelling.size();
            return known.conversion;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> formatText(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(format.size());
    // Counts sequential placeholders only. The two flags below record which style has been seen,
    // so mixing can be caught at the second style's first placeholder.
    std::size_t nextSequential = 0;
    bool usedSequential = false;
    bool usedPositional = false;

    std::size_t i = 0;
    while (i < format.size()) {
        std::size_t percent = format.find('%', i);
        // With no "%" left the length is npos, so the rest of the format is copied and the loop
        // ends.
        out.append(
            format.substr(i, percent == std::string_view::npos ? std::string_view::npos : percent - i));
        if (percent == std::string_view::npos) break;
        i = percent + 1;
        // A "%" at the very end gets past this test and the digit scan. readConversion then sees
        // an empty rest, so the format is refused.
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }

        std::size_t argumentIndex = 0;
        std::size_t digitsEnd = i;
        while (digitsEnd < format.size() && isDigit(format[digitsEnd])) ++digitsEnd;
        if (digitsEnd > i) {
            // Digits are only a position when "$" follows; otherwise they are a width, which is not
            // supported.
            if (digitsEnd >= format.size() || format[digitsEnd] != '$') return std::nullopt;
            std::size_t position = 0;
            // "%2$@" gives digits "2" and position 2, so argumentIndex is 1 and `i` moves past the
            // "$". "%0$@" and a position too big for size_t are refused.
            auto [end, error] = std::from_chars(format.data() + i, format.data() + digitsEnd, position);
            if (error != std::errc() || position == 0) return std::nullopt;
            argumentIndex = position - 1;
            usedPositional = true;
            i = digitsEnd + 1;
        } else {
            argumentIndex = nextSequential++;
            usedSequential = true;
        }
        if (usedPositional && usedSequential) return std::nullopt;

        auto conversion = readConversion(format, i);
        if (!conversion || argumentIndex >= args.size()) return std::nullopt;
        const FormatArg& arg = args[argumentIndex];
        if (*conversion == Conversion::text) {
            const auto* text = std::get_if<std::string>(&arg);
            if (!text) return std::nullopt;
            out += *text;
        } else {
            const auto* number = std::get_if<std::int64_t>(&arg);
            // "%u" takes the same int64 alternative as "%d" but refuses a negative value, so -1
            // gives nullopt.
            if (!number || (*conversion == Conversion::unsignedInteger && *number < 0)) return std::nullopt;
            out += formatInteger(*number);
        }
    }
    return out;
}

std::string formatOrKey(std::string_view key, std::string_view format, const std::vector<FormatArg>& args) {
    auto text = formatText(format, args);
    return text ? std::move(*text) : std::string(key);
}

std::string formatInteger(std::int64_t value) {
    // 24 bytes hold the longest int64, "-9223372036854775808" (20 characters), so to_chars always
    // has room.
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

}  // namespace corvane
