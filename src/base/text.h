// Unicode text rules shared by the whole code base (DESIGN.md "Text"). Strings are UTF-8
// std::string / std::string_view; ICU does the Unicode work.
//
// Every function accepts ill-formed UTF-8 without crashing: each ill-formed sequence is read as
// U+FFFD REPLACEMENT CHARACTER (the maximal-subpart rule, see base/utf8.h), and every string that comes back
// is well-formed UTF-8. UTF-16 offsets always refer to the text so repaired, which is also what `toUtf16`
// returns, so ranges from `base/regex` and the helpers below agree.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/shared_text.h"
#include "base/text_range.h"
#include "base/utf8.h"

namespace corvane {

// Well-formedness (isValidUtf8, validUtf8) is in base/utf8.h, which this header includes.

// ---- Character classes ----------------------------------------------------------------------------

// The platform's "whitespace and newlines" set (Foundation's whitespacesAndNewlines): Unicode
// General Category Zs, Zl and Zp, U+0009 to U+000D and U+0085. Holds U+00A0, U+202F and U+3000;
// not U+200B ZERO WIDTH SPACE nor U+FEFF.
bool isWhitespaceOrNewline(char32_t c);
// The Unicode White_Space property (the same set in current Unicode versions).
bool isUnicodeWhiteSpace(char32_t c);

// ---- Trimming and whitespace ---------------------------------------------------------------------

// Removes the `isWhitespaceOrNewline` characters from both ends (code point by code point, as
// Foundation's trimmingCharacters(in: .whitespacesAndNewlines)).
std::string trimmed(std::string_view text);
// The same for a shared text: the very same text, not a copy, when there is nothing to trim or repair.
SharedText trimmedShared(SharedText text);
// The same looked at in place when `text` is well-formed UTF-8 (a long text is not copied to be looked
// at); otherwise the repaired, trimmed copy is made in `repaired` and that is viewed.
std::string_view trimmedView(std::string_view text, std::string& repaired);
// Whether the text is empty after trimming.
bool isBlank(std::string_view text);

// Splits at every Unicode White_Space character and drops the empty pieces.
std::vector<std::string> splitOnWhitespace(std::string_view text);

// Splits the text at every whitespace or newline character, drops the empty
// pieces and joins the pieces with one blank. No leading, trailing or repeated blanks, no line breaks.
std::string collapseWhitespace(std::string_view text);

// Replaces every occurrence of `target` by `replacement`, left to right, literally (code unit by
// code unit, no canonical equivalence). An empty target changes nothing.
std::string replacingOccurrences(std::string_view text, std::string_view target,
                                 std::string_view replacement);

// ---- User-perceived characters -------------------------------------------------------------------

// The number of extended grapheme clusters (user-perceived characters): "e\u0301" is one, a flag is
// one, a family emoji joined by ZWJ is one, CR LF is one.
std::size_t graphemeCount(std::string_view text);
// The extended grapheme clusters of the text, in order.
std::vector<std::string> graphemeClusters(std::string_view text);

// Shortens a text in its middle, counting grapheme clusters and never splitting one:
//   limit < 2                        -> "…" (U+2026) alone;
//   at most `limit` characters       -> the text unchanged;
//   else t = max(1, min(limit - 2, tail)); the first limit - t - 1 characters, "…", the last t
//   characters (exactly `limit` characters).
// Every character of the result is cut to kShownClusterCodePoints code points (withBoundedClusters), so
// a title is never longer than `limit` such characters however long the text's clusters are.
std::string truncateMiddle(std::string_view text, int limit, int tail);

// The text without C0 and C1 control characters and DEL (a line break included): what a one-line name
// may hold.
std::string withoutControlCharacters(std::string_view text);
// The text as a title, tool tip or preview of a clip, snippet or group shows it, so that a name cannot
// pass for another (an override making "…\u202Efdp.exe" show as "…exe.pdf"). The embedding and override
// controls (U+202A-U+202E) and the isolate controls (U+2066-U+2069) without their partner are left out;
// the marks (U+061C, U+200E, U+200F) and balanced isolates stay. A text that held any of these is then
// wrapped in a first-strong isolate (U+2068 … U+2069), so it cannot reorder what surrounds it either,
// unless it already is one. A text without them (any plain left-to-right or right-to-left text) comes
// back unchanged. Only for showing: what is pasted or stored is the text itself.
std::string bidiSafe(std::string_view text);
// The same rule for a text laid out on its own (a rich preview): the ranges, one code unit each, of the
// formatting characters bidiSafe leaves out, in order.
std::vector<TextRange> reorderingBidiControls(std::u16string_view text);

// What is shown of a text that may be very long (a row's title, a tool tip, a preview, what a search
// looks at), so that showing it never costs more for a bigger clip. The text itself when it has at most
// 2 × `edge` bytes; else its first `edge` bytes and its last `edge` bytes, each cut back to a space or
// line break near the cut where there is one (so no word or number is cut in two) and always at a
// character boundary, joined by a line break.
inline constexpr std::size_t kShownTextEdge = 64 * 1024;
std::string shownText(std::string_view text, std::size_t edge = kShownTextEdge);

// The most code points of one grapheme cluster that a title, tool tip or preview shows. Real clusters
// (a letter with its accents, a family emoji, a Hangul syllable) hold far fewer; one letter under
// thousands of stacked marks is one cluster too, and laying that out costs the text engine about as much
// as the marks are many.
inline constexpr std::size_t kShownClusterCodePoints = 32;
// The text with every grapheme cluster of more than `maxCodePoints` code points cut to its first
// `maxCodePoints`: still one cluster each, in the same order. A text without such a cluster comes back
// unchanged. Only for showing: what is pasted or stored is the text itself.
std::string withBoundedClusters(std::string_view text, std::size_t maxCodePoints = kShownClusterCodePoints);

// ---- Canonical equivalence -----------------------------------------------------------------------

// The NFC form: canonically equivalent texts ("e\u0301" and "é") have the same key.
std::string canonicalKey(std::string_view text);
bool canonicallyEqual(std::string_view a, std::string_view b);

// For std::unordered_map/set<std::string, ..., CanonicalHash, CanonicalEqual>: canonically
// equivalent texts are one key. Both are transparent, so lookups by std::string_view or a string
// literal need no temporary std::string.
struct CanonicalHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};
struct CanonicalEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return canonicallyEqual(a, b); }
};
// Orders texts by the code points of their NFC forms (as Swift orders strings), for std::map/set.
struct CanonicalLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

// ---- Case -----------------------------------------------------------------------------------------

// Unicode default full case mappings, independent of any locale ("ß" -> "SS", final sigma rule).
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);

// Whether `haystack` contains `needle` ignoring case and diacritics, without a locale (Foundation's
// range(of:options: [.caseInsensitive, .diacriticInsensitive])): both texts are case-folded in full
// ("ß" -> "ss"), decomposed (NFD), and the nonspacing marks that follow a Latin, Greek or Cyrillic
// base letter are dropped, so "é" matches "E" and "Straße" contains "STRASSE"; marks of other
// scripts (for example Devanagari virama) stay significant. An empty needle is contained in every
// text.
bool containsInsensitive(std::string_view haystack, std::string_view needle);

// ---- UTF-16 ---------------------------------------------------------------------------------------

std::u16string toUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string fromUtf16(std::u16string_view text);
// The length of `toUtf16(text)`, computed without building it.
std::size_t utf16Length(std::string_view text);
// The part of the text that a UTF-16 range covers. The range is clamped to the text; a bound that
// falls between the two halves of a surrogate pair is rounded down to the start of that pair (as
// Swift rounds string indices down to scalar boundaries), so no character is ever cut in half.
std::string substringUtf16(std::string_view text, TextRange range);
// The range in UTF-16 code units of the UTF-8 byte range [byteBegin, byteEnd) of a text (both
// clamped to the text and rounded down to code point boundaries). For an ill-formed text the byte
// offsets are those of `validUtf8(text)`.
TextRange utf16RangeOfBytes(std::string_view text, std::size_t byteBegin, std::size_t byteEnd);

}  // namespace corvane
