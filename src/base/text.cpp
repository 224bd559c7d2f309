#include "base/text.h"

#include "base/tool_tip_text.h"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace corvane {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026 HORIZONTAL ELLIPSIS

icu::StringPiece piece(std::string_view s) {
    return icu::StringPiece(s.data(), static_cast<int32_t>(s.size()));
}

// The code points of valid UTF-8 that are not ASCII: their lead bytes.
std::size_t nonAsciiCodePoints(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) == 0xC0;
    return n;
}

// The code points of valid UTF-8: every byte but the continuation bytes.
std::size_t codePointCount(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool isAscii(std::string_view s) {
    const char* p = s.data();
    std::size_t n = s.size();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ULL) return false;
    }
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) & 0x80) return false;
    }
    return true;
}

// A view of the input that is guaranteed to be well-formed UTF-8: the input itself when it is, else
// a repaired copy owned here.
class Utf8Input {
  public:
    explicit Utf8Input(std::string_view s) {
        if (isValidUtf8(s)) {
            view_ = s;
        } else {
            owned_ = validUtf8(s);
            view_ = owned_;
        }
    }
    Utf8Input(const Utf8Input&) = delete;
    Utf8Input& operator=(const Utf8Input&) = delete;

    std::string_view view() const { return view_; }

  private:
    std::string owned_;
    std::string_view view_;
};

// Decodes the code point at byte `i` of well-formed UTF-8 and moves `i` past it.
char32_t decodeAt(std::string_view s, std::size_t& i) {
    Utf8Step step = decodeUtf8(s, i);
    i += step.length;
    return step.codePoint;
}

// Moves `i` (a code point boundary > 0) back to the start of the previous code point and decodes it.
char32_t decodeBefore(std::string_view s, std::size_t& i) {
    do {
        --i;
    } while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80);
    std::size_t j = i;
    return decodeAt(s, j);
}

// The code point boundary at or before UTF-16 offset `target` in well-formed UTF-8, as a byte offset
// and the UTF-16 offset it stands at, walking from (fromByte, fromUnit).
struct Utf8Position {
    std::size_t byte = 0;
    std::size_t unit = 0;
};

Utf8Position positionForUtf16(std::string_view s, std::size_t target, Utf8Position from = {}) {
    Utf8Position at = from;
    while (at.byte < s.size()) {
        std::size_t len = decodeUtf8(s, at.byte).length;
        std::size_t width = len == 4 ? 2 : 1;
        if (at.unit + width > target) break;
        at.unit += width;
        at.byte += len;
    }
    return at;
}

std::size_t utf16LengthOfValid(std::string_view s) {
    std::size_t n = 0;
    for (char ch : s) {
        unsigned char b = static_cast<unsigned char>(ch);
        n += (b & 0xC0) != 0x80;
        n += b >= 0xF0;
    }
    return n;
}

// Splits well-formed UTF-8 at every code point for which `isSeparator` holds, dropping empty pieces,
// and hands each piece (a view into `s`) to `emit`.
template <class Pred, class Emit>
void splitWhere(std::string_view s, Pred isSeparator, Emit emit) {
    std::size_t i = 0;
    std::size_t pieceStart = 0;
    while (i < s.size()) {
        std::size_t next = i;
        char32_t c = decodeAt(s, next);
        if (isSeparator(c)) {
            if (i > pieceStart) emit(s.substr(pieceStart, i - pieceStart));
            pieceStart = next;
        }
        i = next;
    }
    if (s.size() > pieceStart) emit(s.substr(pieceStart));
}

// ---- Grapheme clusters ----------------------------------------------------------------------------

// One character break iterator per thread (creating one costs far more than using it).
icu::BreakIterator* characterBreakIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) it.reset();
        return it;
    }();
    return iterator.get();
}

// Walks the grapheme cluster boundaries of well-formed UTF-8, in byte offsets. Plain ASCII without
// CR needs no ICU: every byte is one cluster (only CR LF joins two ASCII characters).
class GraphemeWalker {
  public:
    explicit GraphemeWalker(std::string_view s) : s_(s) {
        trivial_ = isAscii(s) && s.find('\r') == std::string_view::npos;
        if (trivial_) return;
        iterator_ = characterBreakIterator();
        if (!iterator_) return;
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&text_, s.data(), static_cast<int64_t>(s.size()), &status);
        if (U_SUCCESS(status)) iterator_->setText(&text_, status);
        if (U_FAILURE(status)) iterator_ = nullptr;
    }
    ~GraphemeWalker() { utext_close(&text_); }
    GraphemeWalker(const GraphemeWalker&) = delete;
    GraphemeWalker& operator=(const GraphemeWalker&) = delete;

    // The boundary after the one at `pos` (pos < size).
    std::size_t next(std::size_t pos) {
        if (trivial_) return pos + 1;
        // Between two ASCII characters there is always a boundary, except inside CR LF: every rule
        // that joins characters needs a non-ASCII one.
        if (ascii(pos) &&
            (pos + 1 == s_.size() || (ascii(pos + 1) && !(s_[pos] == '\r' && s_[pos + 1] == '\n')))) {
            return pos + 1;
        }
        if (!iterator_) return pos + decodeUtf8(s_, pos).length;
        const auto p = static_cast<int32_t>(pos);
        int32_t b = iterator_->current() == p ? iterator_->next() : iterator_->following(p);
        return b == icu::BreakIterator::DONE ? s_.size() : static_cast<std::size_t>(b);
    }
    // The boundary before the one at `pos` (pos > 0).
    std::size_t previous(std::size_t pos) {
        if (trivial_) return pos - 1;
        if (ascii(pos - 1) && (pos == 1 || ascii(pos - 2))) {
            return (pos >= 2 && s_[pos - 1] == '\n' && s_[pos - 2] == '\r') ? pos - 2 : pos - 1;
        }
        if (!iterator_) {
            std::size_t i = pos;
            decodeBefore(s_, i);
            return i;
        }
        const auto p = static_cast<int32_t>(pos);
        int32_t b = iterator_->current() == p ? iterator_->previous() : iterator_->preceding(p);
        return b == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(b);
    }

  private:
    bool ascii(std::size_t i) const { return static_cast<unsigned char>(s_[i]) < 0x80; }

    std::string_view s_;
    bool trivial_ = false;
    icu::BreakIterator* iterator_ = nullptr;
    UText text_ = UTEXT_INITIALIZER;
};

// ---- Insensitive search ---------------------------------------------------------------------------

const icu::Normalizer2* nfcNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
}

const icu::Normalizer2* nfdNormalizer() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
}

bool isNonspacingMark(UChar32 c) {
    int8_t type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK;
}

char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Appends a run of non-ASCII text, case-folded (full), decomposed, and without the nonspacing marks
// that follow a Latin, Greek or Cyrillic base (`base` is the last base character before the run).
void appendFoldedRun(std::u16string& out, std::string_view run, UChar32& base) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(piece(run));
    u.foldCase(U_FOLD_CASE_DEFAULT);
    if (const icu::Normalizer2* nfd = nfdNormalizer()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString d = nfd->normalize(u, status);
        if (U_SUCCESS(status)) u = std::move(d);
    }
    const char16_t* p = u.getBuffer();
    const int32_t n = u.length();
    for (int32_t i = 0; i < n;) {
        const int32_t start = i;
        UChar32 c;
        U16_NEXT(p, i, n, c);
        if (isNonspacingMark(c)) {
            if (base < 0x0510) continue;  // a diacritic on a Latin, Greek or Cyrillic letter
        } else {
            base = c;
        }
        out.append(p + start, static_cast<std::size_t>(i - start));
    }
}

// The text prepared for insensitive search (well-formed UTF-8 in). ASCII characters fold to their
// lower case and are starters, which no canonical reordering crosses, so only the runs of non-ASCII
// characters between them need ICU.
std::u16string foldForSearch(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    UChar32 base = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            char c = asciiLower(static_cast<char>(b));
            out.push_back(static_cast<char16_t>(c));
            base = static_cast<UChar32>(c);
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x80) ++j;
        appendFoldedRun(out, s.substr(i, j - i), base);
        i = j;
    }
    return out;
}

// Decodes UTF-8 into `dst` (room for text.size() units), each ill-formed part as U+FFFD, and returns
// the number of units written.
std::size_t decodeToUtf16(std::string_view text, char16_t* dst) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    char16_t* out = dst;
    while (p < end) {
        if (*p < 0x80) {
            *out++ = static_cast<char16_t>(*p++);
            continue;
        }
        Utf8Step step = decodeUtf8(p, end);
        p += step.length;
        if (step.codePoint < 0x10000) {
            *out++ = static_cast<char16_t>(step.codePoint);
        } else {
            *out++ = static_cast<char16_t>(0xD7C0 + (step.codePoint >> 10));
            *out++ = static_cast<char16_t>(0xDC00 | (step.codePoint & 0x3FF));
        }
    }
    return static_cast<std::size_t>(out - dst);
}

}  // namespace

// ---- Character classes ----------------------------------------------------------------------------

bool isWhitespaceOrNewline(char32_t c) {
    if (c < 0x80) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c == 0x85) return true;
    int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

bool isUnicodeWhiteSpace(char32_t c) {
    if (c < 0x80) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

// ---- Trimming and whitespace ---------------------------------------------------------------------

namespace {

// Where the trimmed text lies in `s`, which must be well-formed.
std::pair<std::size_t, std::size_t> trimmedBounds(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next = begin;
        if (!isWhitespaceOrNewline(decodeAt(s, next))) break;
        begin = next;
    }
    std::size_t end = s.size();
    while (end > begin) {
        std::size_t previous = end;
        if (!isWhitespaceOrNewline(decodeBefore(s, previous))) break;
        end = previous;
    }
    return {begin, end};
}

}  // namespace

std::string trimmed(std::string_view text) {
    Utf8Input in(text);
    std::string_view s = in.view();
    const auto [begin, end] = trimmedBounds(s);
    return std::string(s.substr(begin, end - begin));
}

std::string_view trimmedView(std::string_view text, std::string& repaired) {
    if (!isValidUtf8(text)) {
        repaired = trimmed(text);
        return repaired;
    }
    const auto [begin, end] = trimmedBounds(text);
    return text.substr(begin, end - begin);
}

SharedText trimmedShared(SharedText text) {
    if (isValidUtf8(text)) {
        const auto [begin, end] = trimmedBounds(text);
        if (begin == 0 && end == text.size()) return text;
    }
    return SharedText(trimmed(text));
}

bool isBlank(std::string_view text) {
    Utf8Input in(text);
    std::string_view s = in.view();
    for (std::size_t i = 0; i < s.size();) {
        if (!isWhitespaceOrNewline(decodeAt(s, i))) return false;
    }
    return true;
}

std::vector<std::string> splitOnWhitespace(std::string_view text) {
    Utf8Input in(text);
    std::vector<std::string> pieces;
    splitWhere(in.view(), isUnicodeWhiteSpace, [&](std::string_view p) { pieces.emplace_back(p); });
    return pieces;
}

std::string collapseWhitespace(std::string_view text) {
    Utf8Input in(text);
    std::string out;
    out.reserve(in.view().size());
    splitWhere(in.view(), isWhitespaceOrNewline, [&](std::string_view p) {
        if (!out.empty()) out.push_back(' ');
        out.append(p);
    });
    return out;
}

std::string replacingOccurrences(std::string_view text, std::string_view target,
                                 std::string_view replacement) {
    Utf8Input in(text);
    std::string_view s = in.view();
    if (target.empty()) return std::string(s);
    Utf8Input targetIn(target);
    Utf8Input replacementIn(replacement);
    std::string_view t = targetIn.view();
    std::string out;
    out.reserve(s.size());
    std::size_t from = 0;
    for (std::size_t at = s.find(t); at != std::string_view::npos; at = s.find(t, from)) {
        out.append(s.substr(from, at - from));
        out.append(replacementIn.view());
        from = at + t.size();
    }
    out.append(s.substr(from));
    return out;
}

// ---- User-perceived characters -------------------------------------------------------------------

std::size_t graphemeCount(std::string_view text) {
    if (isAscii(text)) {
        std::size_t crlf = 0;
        for (std::size_t i = text.find("\r\n"); i != std::string_view::npos; i = text.find("\r\n", i + 2)) {
            ++crlf;
        }
        return text.size() - crlf;
    }
    Utf8Input in(text);
    std::string_view s = in.view();
    GraphemeWalker walker(s);
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < s.size(); pos = walker.next(pos)) ++count;
    return count;
}

std::vector<std::string> graphemeClusters(std::string_view text) {
    Utf8Input in(text);
    std::string_view s = in.view();
    GraphemeWalker walker(s);
    std::vector<std::string> clusters;
    for (std::size_t pos = 0; pos < s.size();) {
        std::size_t next = walker.next(pos);
        clusters.emplace_back(s.substr(pos, next - pos));
        pos = next;
    }
    return clusters;
}

namespace {

bool isUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// How many of the first `edge` bytes to keep: not past a character's start, and back to just after
// a space or line break within the last 256 bytes when there is one.
std::size_t headCut(std::string_view text, std::size_t edge) {
    std::size_t cut = edge;
    while (cut > 0 && isUtf8Continuation(text[cut])) --cut;
    for (std::size_t at = cut; at > 0 && cut - at < 256; --at)
        if (text[at - 1] == ' ' || text[at - 1] == '\n') return at;
    return cut;
}

// Where the kept last `edge` bytes start: at a character's start, and forward to just after a space
// or line break within the first 256 bytes when there is one.
std::size_t tailStart(std::string_view text, std::size_t edge) {
    std::size_t start = text.size() - edge;
    while (start < text.size() && isUtf8Continuation(text[start])) ++start;
    for (std::size_t at = start; at < text.size() && at - start < 256; ++at)
        if (text[at] == ' ' || text[at] == '\n') return at + 1;
    return start;
}

}  // namespace

std::string shownText(std::string_view text, std::size_t edge) {
    if (text.size() <= 2 * edge) return std::string(text);
    std::string shown(text.substr(0, headCut(text, edge)));
    shown += '\n';
    shown += text.substr(tailStart(text, edge));
    return shown;
}

std::string withBoundedClusters(std::string_view text, std::size_t maxCodePoints) {
    Utf8Input in(text);
    std::string_view s = in.view();
    // Every code point takes at least one byte: a text no longer than the bound has no cluster past it,
    // and in ASCII every cluster is one or two code points. Only CR LF joins two ASCII code points into
    // one character: a character of three or more code points has at most one that is ASCII, so a text
    // with fewer code points outside ASCII than the bound has no character past a bound of two or more.
    if (s.size() <= maxCodePoints || isAscii(s) ||
        (maxCodePoints >= 2 && nonAsciiCodePoints(s) < maxCodePoints))
        return std::string(s);
    GraphemeWalker walker(s);
    std::string out;
    std::size_t copied = 0;  // s[copied, at) is still to be appended as it is
    for (std::size_t at = 0; at < s.size();) {
        const std::size_t next = walker.next(at);
        if (next - at > maxCodePoints) {
            std::size_t end = at;
            for (std::size_t n = 0; n < maxCodePoints && end < next; ++n) end += decodeUtf8(s, end).length;
            if (end < next) {
                out.append(s.substr(copied, end - copied));
                copied = next;
            }
        }
        at = next;
    }
    if (copied == 0) return std::string(s);
    out.append(s.substr(copied));
    return out;
}

namespace {

// The most bytes of a text a tool tip looks at: far more than its lines can show of any real text.
constexpr std::size_t kToolTipScanBytes = 32 * 1024;

bool isLineBreakCluster(std::string_view cluster) {
    if (cluster == "\n" || cluster == "\r" || cluster == "\r\n" || cluster == "\v" || cluster == "\f")
        return true;
    // NEL, LINE SEPARATOR, PARAGRAPH SEPARATOR.
    return cluster == "\u0085" || cluster == "\u2028" || cluster == "\u2029";
}

}  // namespace

std::string toolTipHead(std::string_view text) {
    std::size_t scanned = std::min(text.size(), kToolTipScanBytes);
    while (scanned < text.size() && scanned > 0 && isUtf8Continuation(text[scanned])) --scanned;
    Utf8Input in(text.substr(0, scanned));
    const std::string_view s = in.view();
    GraphemeWalker walker(s);
    std::string out;
    std::size_t lines = 0;
    bool cut = false;
    const auto emit = [&](std::string_view line) {
        if (lines == kToolTipLines) return false;
        if (lines > 0) out += '\n';
        out += line;
        ++lines;
        return true;
    };
    std::string line;
    std::size_t characters = 0;
    // Where the current line may be broken: just before and just after its last blank, and how many
    // characters stand up to it; blankEnd is 0 while the line has none.
    std::size_t blankStart = 0, blankEnd = 0, blankCharacters = 0;
    std::size_t at = 0;
    while (at < s.size()) {
        const std::size_t next = walker.next(at);
        const std::string_view cluster = s.substr(at, next - at);
        if (isLineBreakCluster(cluster)) {
            if (!emit(line)) {
                cut = true;
                break;
            }
            line.clear();
            characters = 0;
            blankEnd = 0;
            at = next;
            continue;
        }
        if (characters == kToolTipLineCharacters) {
            bool kept;
            if (blankEnd > 0 && blankStart > 0) {
                kept = emit(std::string_view(line).substr(0, blankStart));
                line.erase(0, blankEnd);
                characters -= blankCharacters;
            } else {
                kept = emit(line);
                line.clear();
                characters = 0;
            }
            blankEnd = 0;
            if (!kept) {
                cut = true;
                break;
            }
        }
        line += cluster;
        ++characters;
        if (cluster == " " || cluster == "\t") {
            blankStart = line.size() - cluster.size();
            blankEnd = line.size();
            blankCharacters = characters;
        }
        at = next;
    }
    if (!cut && (!line.empty() || lines == 0) && !emit(line)) cut = true;
    if (cut || at < s.size() || scanned < text.size()) out += "\u2026";
    return bidiSafe(withBoundedClusters(out));
}

std::string withoutControlCharacters(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        const char32_t c = step.codePoint;
        if (!(c <= 0x1F || (c >= 0x7F && c <= 0x9F))) kept.append(text.substr(at, step.length));
        at += step.length;
    }
    return kept;
}

namespace {

constexpr char32_t kFirstStrongIsolate = 0x2068;
constexpr char32_t kPopDirectionalIsolate = 0x2069;

bool isBidiFormatting(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// One bidirectional formatting character of a text: where it is and which it is.
struct BidiControl {
    std::size_t at;
    std::size_t length;
    char32_t c;
};

// Which of a text's formatting characters (in order) can reorder what is shown: every embedding and
// override (U+202A-U+202E), and an isolate initiator or U+2069 without its partner. The marks (LRM, RLM,
// ALM) only lend a direction to their neighbours and stay; so do balanced isolates, which keep what they
// hold to itself.
std::vector<bool> reorderingControls(const std::vector<BidiControl>& controls) {
    std::vector<bool> reorders(controls.size(), false);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const char32_t c = controls[i].c;
        if (c >= 0x202A && c <= 0x202E) {
            reorders[i] = true;
        } else if (c >= 0x2066 && c <= 0x2068) {
            open.push_back(i);
        } else if (c == kPopDirectionalIsolate) {
            if (open.empty()) {
                reorders[i] = true;
            } else {
                open.pop_back();
            }
        }
    }
    for (std::size_t i : open) reorders[i] = true;
    return reorders;
}

// Whether the text is one first-strong isolate from its first character to its last.
bool isWhollyIsolated(std::string_view text) {
    int depth = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        if (at == 0 && step.codePoint != kFirstStrongIsolate) return false;
        if (step.codePoint >= 0x2066 && step.codePoint <= 0x2068) ++depth;
        if (step.codePoint == kPopDirectionalIsolate) --depth;
        at += step.length;
        if (depth == 0) return at == text.size();
    }
    return false;
}

}  // namespace

std::string bidiSafe(std::string_view text) {
    std::vector<BidiControl> controls;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        if (isBidiFormatting(step.codePoint)) controls.push_back({at, step.length, step.codePoint});
        at += step.length;
    }
    if (controls.empty()) return std::string(text);
    const std::vector<bool> reorders = reorderingControls(controls);
    std::string kept;
    kept.reserve(text.size() + 6);
    std::size_t from = 0;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!reorders[i]) continue;
        kept.append(text.substr(from, controls[i].at - from));
        from = controls[i].at + controls[i].length;
    }
    kept.append(text.substr(from));
    if (isWhollyIsolated(kept)) return kept;
    return "\u2068" + kept + "\u2069";
}

std::vector<TextRange> reorderingBidiControls(std::u16string_view text) {
    std::vector<BidiControl> controls;
    // Every bidirectional formatting character lies in the BMP: one code unit, never a surrogate.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (isBidiFormatting(text[at])) controls.push_back({at, 1, text[at]});
    }
    const std::vector<bool> reorders = reorderingControls(controls);
    std::vector<TextRange> ranges;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (reorders[i]) ranges.push_back({controls[i].at, 1});
    }
    return ranges;
}

std::string truncateMiddle(std::string_view text, int limit, int tail) {
    if (limit < 2) return std::string(kEllipsis);
    Utf8Input in(text);
    std::string_view s = in.view();
    // No more code points than the limit: no more characters either, and nothing to cut.
    if (codePointCount(s) <= static_cast<std::size_t>(limit)) return withBoundedClusters(s);
    GraphemeWalker walker(s);
    const int t = std::max(1, std::min(limit - 2, tail));
    const int head = limit - t - 1;
    // Walk at most limit + 1 characters: enough to know whether the text is longer than the limit.
    std::size_t headEnd = 0;
    std::size_t pos = 0;
    int count = 0;
    while (pos < s.size() && count <= limit) {
        pos = walker.next(pos);
        ++count;
        if (count == head) headEnd = pos;
    }
    if (count <= limit) return withBoundedClusters(s);
    std::size_t tailStart = s.size();
    for (int i = 0; i < t; ++i) tailStart = walker.previous(tailStart);
    std::string out;
    out.reserve(headEnd + kEllipsis.size() + (s.size() - tailStart));
    out.append(withBoundedClusters(s.substr(0, headEnd)));
    out.append(kEllipsis);
    out.append(withBoundedClusters(s.substr(tailStart)));
    return out;
}

// ---- Canonical equivalence -----------------------------------------------------------------------

std::string canonicalKey(std::string_view text) {
    Utf8Input in(text);
    std::string_view s = in.view();
    if (isAscii(s)) return std::string(s);
    const icu::Normalizer2* nfc = nfcNormalizer();
    if (!nfc) return std::string(s);
    UErrorCode status = U_ZERO_ERROR;
    if (nfc->isNormalizedUTF8(piece(s), status) && U_SUCCESS(status)) return std::string(s);
    std::string out;
    out.reserve(s.size());
    icu::StringByteSink<std::string> sink(&out);
    status = U_ZERO_ERROR;
    nfc->normalizeUTF8(0, piece(s), sink, nullptr, status);
    if (U_FAILURE(status)) return std::string(s);
    return out;
}

namespace {

// Whether the text is well-formed UTF-8 already in NFC: then it is its own canonical key.
bool isOwnCanonicalKey(std::string_view text) {
    if (isAscii(text)) return true;
    if (!isValidUtf8(text)) return false;
    const icu::Normalizer2* nfc = nfcNormalizer();
    if (!nfc) return true;
    UErrorCode status = U_ZERO_ERROR;
    return nfc->isNormalizedUTF8(piece(text), status) && U_SUCCESS(status);
}

}  // namespace

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Two different texts that are each their own canonical form differ canonically too; telling so
    // reads them once and copies nothing, however long they are.
    if (isOwnCanonicalKey(a) && isOwnCanonicalKey(b)) return false;
    return canonicalKey(a) == canonicalKey(b);
}

std::size_t CanonicalHash::operator()(std::string_view text) const {
    std::hash<std::string_view> hash;
    if (isAscii(text)) return hash(text);
    if (isValidUtf8(text)) {
        if (const icu::Normalizer2* nfc = nfcNormalizer()) {
            UErrorCode status = U_ZERO_ERROR;
            if (nfc->isNormalizedUTF8(piece(text), status) && U_SUCCESS(status)) return hash(text);
        }
    }
    return hash(canonicalKey(text));
}

bool CanonicalLess::operator()(std::string_view a, std::string_view b) const {
    if (isAscii(a) && isAscii(b)) return a < b;
    // UTF-8 byte order is code point order (std::string compares bytes as unsigned char).
    return canonicalKey(a) < canonicalKey(b);
}

// ---- Case -----------------------------------------------------------------------------------------

std::string uppercased(std::string_view text) {
    Utf8Input in(text);
    std::string_view s = in.view();
    std::string out;
    if (isAscii(s)) {
        out.assign(s);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
        }
        return out;
    }
    out.reserve(s.size());
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToUpper("", 0, piece(s), sink, nullptr, status);
    if (U_FAILURE(status)) return std::string(s);
    return out;
}

std::string lowercased(std::string_view text) {
    Utf8Input in(text);
    std::string_view s = in.view();
    std::string out;
    if (isAscii(s)) {
        out.assign(s);
        for (char& c : out) c = asciiLower(c);
        return out;
    }
    out.reserve(s.size());
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToLower("", 0, piece(s), sink, nullptr, status);
    if (U_FAILURE(status)) return std::string(s);
    return out;
}

bool containsInsensitive(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    if (isAscii(haystack) && isAscii(needle)) {
        if (needle.size() > haystack.size()) return false;
        auto equal = [](char a, char b) { return asciiLower(a) == asciiLower(b); };
        return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), equal) !=
               haystack.end();
    }
    Utf8Input needleIn(needle);
    std::u16string foldedNeedle = foldForSearch(needleIn.view());
    if (foldedNeedle.empty()) return true;  // the needle was marks only
    Utf8Input haystackIn(haystack);
    std::u16string foldedHaystack = foldForSearch(haystackIn.view());
    // Both are well-formed UTF-16, so a match can never start or end inside a surrogate pair.
    return foldedHaystack.find(foldedNeedle) != std::u16string::npos;
}

// ---- UTF-16 ---------------------------------------------------------------------------------------

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    if (text.empty()) return out;
    // Every byte gives at most one UTF-16 code unit (4-byte sequences give 2).
    out.resize(text.size());
    out.resize(decodeToUtf16(text, out.data()));
    return out;
}

std::string fromUtf16(std::u16string_view text) {
    std::string out;
    if (text.empty()) return out;
    out.resize(text.size() * 3);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) return std::string();
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::size_t utf16Length(std::string_view text) {
    if (isValidUtf8(text)) return utf16LengthOfValid(text);
    return utf16LengthOfValid(validUtf8(text));
}

std::string substringUtf16(std::string_view text, TextRange range) {
    Utf8Input in(text);
    std::string_view s = in.view();
    std::size_t endUnit = range.length > std::numeric_limits<std::size_t>::max() - range.location
                              ? std::numeric_limits<std::size_t>::max()
                              : range.location + range.length;
    Utf8Position begin = positionForUtf16(s, range.location);
    Utf8Position end = positionForUtf16(s, endUnit, begin);
    return std::string(s.substr(begin.byte, end.byte - begin.byte));
}

TextRange utf16RangeOfBytes(std::string_view text, std::size_t byteBegin, std::size_t byteEnd) {
    Utf8Input in(text);
    std::string_view s = in.view();
    auto roundDown = [&](std::size_t b) {
        b = std::min(b, s.size());
        while (b > 0 && b < s.size() && (static_cast<unsigned char>(s[b]) & 0xC0) == 0x80) --b;
        return b;
    };
    std::size_t b = roundDown(byteBegin);
    std::size_t e = std::max(b, roundDown(byteEnd));
    std::size_t location = utf16LengthOfValid(s.substr(0, b));
    return TextRange{location, utf16LengthOfValid(s.substr(b, e - b))};
}

}  // namespace corvane
