#include "platform/selection_text_encodings.h"

#include <algorithm>
#include <cstdint>

#include "base/utf8.h"

namespace corvane {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

std::uint8_t byteAt(std::string_view bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

constexpr char kEscape = '\x1B';
constexpr std::uint8_t kControlSequenceIntroducer = 0x9B;

// Where the escape sequence at `at` ends (one past its final byte): intermediate bytes, then a final
// byte; none when the bytes there form no escape sequence.
std::optional<std::size_t> escapeSequenceEnd(std::string_view bytes, std::size_t at) {
    std::size_t i = at + 1;
    while (i < bytes.size() && byteAt(bytes, i) >= 0x20 && byteAt(bytes, i) <= 0x2F) ++i;
    if (i == at + 1 || i >= bytes.size() || byteAt(bytes, i) < 0x30 || byteAt(bytes, i) > 0x7E)
        return std::nullopt;
    return i + 1;
}

// Where the control sequence (a direction mark) at `at` ends: parameter bytes, intermediate bytes, then
// a final byte; none when the bytes there form no control sequence.
std::optional<std::size_t> controlSequenceEnd(std::string_view bytes, std::size_t at) {
    std::size_t i = at + 1;
    while (i < bytes.size() && byteAt(bytes, i) >= 0x30 && byteAt(bytes, i) <= 0x3F) ++i;
    while (i < bytes.size() && byteAt(bytes, i) >= 0x20 && byteAt(bytes, i) <= 0x2F) ++i;
    if (i >= bytes.size() || byteAt(bytes, i) < 0x40 || byteAt(bytes, i) > 0x7E) return std::nullopt;
    return i + 1;
}

// The reading of compound text piece by piece, for text that cannot be converted whole; without a
// converter, a look for bytes that cannot be read, which converts nothing.
class CompoundTextReader {
  public:
    CompoundTextReader(std::string_view bytes, const CompoundTextConverter* convert)
        : bytes_(bytes), convert_(convert) {}

    DecodedText read() {
        std::size_t stretchBegin = 0;
        std::size_t i = 0;
        const auto flush = [&](std::size_t end) {
            readStretch(bytes_.substr(stretchBegin, end - stretchBegin));
        };
        while (i < bytes_.size()) {
            const std::uint8_t byte = byteAt(bytes_, i);
            const bool graphic = byte >= 0x21 && byte != 0x7F && !(byte >= 0x80 && byte < 0xA0);
            if (graphic || (byte == ' ' && left_.width == 1)) {
                ++i;
                continue;
            }
            flush(i);
            if (byte == ' ' || byte == '\t' || byte == '\n') {
                // The same in every character set; kept apart, so a two-byte set's pairs stay aligned.
                out_.text += static_cast<char>(byte);
                ++i;
            } else if (byte == 0) {
                // A NUL ends one string of the list and starts the next in the default sets.
                out_.text += '\n';
                left_ = {};
                right_ = {};
                ++i;
            } else if (byte == static_cast<std::uint8_t>(kEscape)) {
                i = escape(i);
            } else if (byte == kControlSequenceIntroducer) {
                const auto end = controlSequenceEnd(bytes_, i);
                if (!end) out_.hadUnreadableBytes = true;
                i = end.value_or(i + 1);
            } else {
                out_.hadUnreadableBytes = true;  // a control byte compound text does not allow
                ++i;
            }
            stretchBegin = i;
        }
        flush(i);
        return std::move(out_);
    }

  private:
    struct Designation {
        std::string escape;  // empty: the default set
        std::size_t width = 1;
    };

    // Reads the escape sequence at `at` and gives where the text goes on.
    std::size_t escape(std::size_t at) {
        const auto end = escapeSequenceEnd(bytes_, at);
        if (!end) {
            out_.hadUnreadableBytes = true;
            return at + 1;
        }
        const std::string_view sequence = bytes_.substr(at, *end - at);
        const std::string_view intermediates = sequence.substr(1, sequence.size() - 2);
        const char final = sequence.back();
        if (intermediates == "%" && final == 'G') return utf8Segment(*end);
        if (intermediates == "%" && final == '@') return *end;  // the end of a UTF-8 segment not begun
        if (intermediates == "%/") return extendedSegment(at, *end);
        if (intermediates == "(" || intermediates == "$(" || intermediates == "$") {
            left_ = {std::string(sequence), intermediates.front() == '$' ? 2u : 1u};
        } else if (intermediates == ")" || intermediates == "-" || intermediates == "$)") {
            right_ = {std::string(sequence), intermediates.front() == '$' ? 2u : 1u};
        } else {
            out_.hadUnreadableBytes = true;  // no sequence of compound text
        }
        return *end;
    }

    // UTF-8 up to the sequence that ends the segment (or the end of the data).
    std::size_t utf8Segment(std::size_t at) {
        const std::size_t close = bytes_.find("\x1B%@", at);
        const std::size_t end = close == std::string_view::npos ? bytes_.size() : close;
        const std::string_view segment = bytes_.substr(at, end - at);
        if (!isValidUtf8(segment)) out_.hadUnreadableBytes = true;
        if (convert_) out_.text += validUtf8(segment);
        return close == std::string_view::npos ? end : close + 3;
    }

    // A segment in an encoding named inside it, its length in the two bytes after the sequence: converted
    // whole or not at all.
    std::size_t extendedSegment(std::size_t at, std::size_t end) {
        if (end + 2 > bytes_.size() || byteAt(bytes_, end) < 0x80 || byteAt(bytes_, end + 1) < 0x80) {
            out_.hadUnreadableBytes = true;
            return end;
        }
        const std::size_t length = (byteAt(bytes_, end) - 0x80) * 0x80 + (byteAt(bytes_, end + 1) - 0x80);
        const std::size_t segmentEnd = std::min(bytes_.size(), end + 2 + length);
        const bool whole = segmentEnd == end + 2 + length;
        if (whole && !convert_) return segmentEnd;
        if (auto text = whole ? convertPiece(bytes_.substr(at, segmentEnd - at)) : std::nullopt) {
            out_.text += *text;
        } else {
            out_.hadUnreadableBytes = true;
            out_.text += kReplacement;
        }
        return segmentEnd;
    }

    std::size_t widthAt(std::string_view stretch, std::size_t i) const {
        return byteAt(stretch, i) >= 0xA0 ? right_.width : left_.width;
    }

    // Graphic characters in the sets designated now: converted whole when they can be, else in halves
    // split between characters, down to the single characters that cannot be read.
    void readStretch(std::string_view stretch) {
        if (stretch.empty() || !convert_) return;
        if (auto text = convertPiece(left_.escape + right_.escape + std::string(stretch))) {
            out_.text += *text;
            return;
        }
        if (conversionsLeft_ == 0) {
            // Data that is mostly bad bytes is not worth more time: its rest counts as one unreadable
            // character.
            out_.hadUnreadableBytes = true;
            if (!out_.text.ends_with(kReplacement)) out_.text += kReplacement;
            return;
        }
        std::size_t split = 0;
        while (split < stretch.size() / 2) split += widthAt(stretch, split);
        if (split == 0 || split >= stretch.size()) split = widthAt(stretch, 0);
        if (split >= stretch.size()) {
            out_.hadUnreadableBytes = true;
            out_.text += kReplacement;
            return;
        }
        readStretch(stretch.substr(0, split));
        readStretch(stretch.substr(split));
    }

    std::optional<std::string> convertPiece(std::string_view piece) {
        if (conversionsLeft_ == 0) return std::nullopt;
        --conversionsLeft_;
        return (*convert_)(piece);
    }

    std::string_view bytes_;
    const CompoundTextConverter* convert_;
    // Enough for a few thousand bad characters among good text; a bound on the time that bad data takes.
    std::size_t conversionsLeft_ = 4096;
    Designation left_;
    Designation right_;
    DecodedText out_;
};

}  // namespace

DecodedText utf8FromUtf16(std::string_view bytes) {
    DecodedText out;
    bool bigEndian = false;
    if (bytes.size() >= 2 && byteAt(bytes, 0) == 0xFE && byteAt(bytes, 1) == 0xFF) {
        bigEndian = true;
        bytes.remove_prefix(2);
    } else if (bytes.size() >= 2 && byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xFE) {
        bytes.remove_prefix(2);
    } else {
        std::size_t zerosFirst = 0;
        std::size_t zerosSecond = 0;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            zerosFirst += bytes[i] == '\0';
            zerosSecond += bytes[i + 1] == '\0';
        }
        bigEndian = zerosFirst > zerosSecond;
    }
    if (bytes.size() % 2 != 0) out.hadUnreadableBytes = true;
    const std::size_t count = bytes.size() / 2;
    const auto unitAt = [&](std::size_t i) -> char16_t {
        const auto first = byteAt(bytes, 2 * i);
        const auto second = byteAt(bytes, 2 * i + 1);
        return static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    out.text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && unitAt(i + 1) >= 0xDC00 &&
            unitAt(i + 1) <= 0xDFFF) {
            appendUtf8(out.text, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out.hadUnreadableBytes = true;
            out.text += kReplacement;
        } else {
            appendUtf8(out.text, unit);
        }
    }
    return out;
}

DecodedText utf8FromCompoundText(std::string_view bytes, const CompoundTextConverter& convert) {
    // Well-formed text, nearly always what comes, is converted in one go. The converter itself drops bytes
    // it cannot place without a word, and stops at a character it cannot read: text with either is read
    // piece by piece.
    if (!CompoundTextReader(bytes, nullptr).read().hadUnreadableBytes) {
        if (auto text = convert(bytes)) return {std::move(*text), false};
    }
    return CompoundTextReader(bytes, &convert).read();
}

}  // namespace corvane
