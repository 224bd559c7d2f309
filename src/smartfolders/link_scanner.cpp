#include "smartfolders/link_scanner.h"

#include <unicode/uchar.h>
#include <optional>
#include <string>

#include "smartfolders/scan_text.h"
#include "smartfolders/top_level_domains.h"

namespace corvane::scan {
namespace {

// Bounds how far schemeLink looks for the colon: a run longer than this, plus its first letter,
// stops short of its colon and is refused.
constexpr std::size_t kMaxSchemeLength = 32;

bool isAlnumCodePoint(char32_t c) {
    if (c < 0x80) return isAsciiAlnum(static_cast<char>(c));
    return isLetter(c) || u_isdigit(static_cast<UChar32>(c));
}

// Characters before which a link may not start: they would make it a piece of a longer word, path or
// address.
bool continuesWord(char32_t c) {
    if (isAlnumCodePoint(c)) return true;
    return c < 0x80 &&
           std::string_view(".-_@/\\%+&=?#~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Decodes a copy of pos backwards. A link may start at the text's start or after a non-word
// character, so "x.example.com" yields no link starting at "example", because "." precedes it.
bool isLinkStart(std::string_view text, std::size_t pos) {
    if (pos == 0) return true;
    std::size_t before = pos;
    return !continuesWord(decodeBefore(text, before));
}

// A character a link's path, query or fragment may hold.
bool isBodyChar(char32_t c) {
    if (c >= 0x80) return isAlnumCodePoint(c);
    if (c <= 0x20 || c == 0x7F) return false;
    return std::string_view("<>\"`{}|\\^").find(static_cast<char>(c)) == std::string_view::npos;
}

// Sentence punctuation that ends a link rather than belonging to it.
bool isTrailingPunctuation(char c) {
    return std::string_view(".,;:!?'*").find(c) != std::string_view::npos;
}

// The end of a link body that starts at `pos`: body characters with balanced brackets, without the
// punctuation that closes a sentence.
std::size_t extendBody(std::string_view text, std::size_t pos) {
    // Brackets are counted, so a closing one belongs to the body only when it closes one opened
    // inside it. In "(see a.com/x)" the body ends before ")".
    int parens = 0;
    int brackets = 0;
    std::size_t end = pos;
    while (end < text.size()) {
        std::size_t next = end;
        const char32_t c = decodeAt(text, next);
        if (!isBodyChar(c)) break;
        if (c == '(') ++parens;
        if (c == '[') ++brackets;
        if (c == ')' && parens-- == 0) break;
        if (c == ']' && brackets-- == 0) break;
        end = next;
    }
    while (end > pos && isTrailingPunctuation(text[end - 1])) --end;
    return end;
}

bool isLabelChar(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return false;
    std::size_t at = pos;
    return isAlnumCodePoint(decodeAt(text, at));
}

// end is the byte after the last accepted label, labels counts them, and lastLabel is the one
// tested against the top-level-domain lists.
struct Host {
    std::size_t end;
    std::size_t labels;
    std::string_view lastLabel;
};

// A host name at `pos`: labels of letters, digits and inner hyphens, joined by single dots.
std::optional<Host> parseHost(std::string_view text, std::size_t pos) {
    Host host{pos, 0, {}};
    std::size_t at = pos;
    while (true) {
        const std::size_t labelStart = at;
        while (at < text.size()) {
            if (text[at] == '-') {
                ++at;
                continue;
            }
            if (!isLabelChar(text, at)) break;
            decodeAt(text, at);
        }
        if (at == labelStart) break;
        std::size_t labelEnd = at;
        while (labelEnd > labelStart && text[labelEnd - 1] == '-') --labelEnd;
        // A label made only of hyphens, or one starting with a hyphen, ends the host at the
        // previous label.
        if (labelEnd == labelStart || text[labelStart] == '-') break;
        host.end = labelEnd;
        host.lastLabel = text.substr(labelStart, labelEnd - labelStart);
        ++host.labels;
        // Trailing hyphens were cut from this label, so the host ends here: "example.com--" gives
        // the host "example.com".
        if (labelEnd != at) break;
        // A dot continues the host only when a label character follows it, so "example.com." ends
        // before the dot.
        if (at + 1 < text.size() && text[at] == '.' && isLabelChar(text, at + 1)) {
            ++at;
            continue;
        }
        break;
    }
    if (host.labels == 0) return std::nullopt;
    return host;
}

// A link must not run straight into a letter, digit, "@", "_" or "-". That refuses "a.com_x" and
// the "a.com" in "a.com@b".
bool endsCleanly(std::string_view text, std::size_t end) {
    if (end >= text.size()) return true;
    std::size_t at = end;
    const char32_t c = decodeAt(text, at);
    return !isAlnumCodePoint(c) && c != '@' && c != '_' && c != '-';
}

bool isPercentHexDigit(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The link text as a URL text: characters a URL cannot hold are percent-encoded.
std::string urlText(std::string_view prefix, std::string_view link) {
    // Every byte outside printable ASCII becomes %XX, and that includes each byte of a multi-byte
    // UTF-8 character ("é" gives "%C3%A9"). A "%" stays only before two hex digits, and only the
    // first "#" stays; later ones become "%23".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(prefix);
    bool seenFragment = false;
    for (std::size_t i = 0; i < link.size(); ++i) {
        const char c = link[i];
        const auto byte = static_cast<unsigned char>(c);
        bool keep = byte > 0x20 && byte < 0x7F;
        if (keep && c == '%') {
            keep = i + 2 < link.size() && isPercentHexDigit(link[i + 1]) && isPercentHexDigit(link[i + 2]);
        } else if (keep && c == '#') {
            keep = !seenFragment;
            seenFragment = true;
        } else if (keep) {
            keep = std::string_view("\"<>\\^`{|}[]").find(c) == std::string_view::npos;
        }
        if (keep) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

// The scheme is an ASCII letter followed by letters, digits, "+", "-" or ".". It needs "://" and a
// non-empty body, except "mailto", which needs only ":". Any other "word:" is left for the e-mail
// and domain recognisers.
std::optional<ScanMatch> schemeLink(std::string_view text, std::size_t pos) {
    if (!isAsciiLetter(text[pos])) return std::nullopt;
    std::size_t at = pos + 1;
    while (at < text.size() && at - pos <= kMaxSchemeLength &&
           (isAsciiAlnum(text[at]) || text[at] == '+' || text[at] == '-' || text[at] == '.'))
        ++at;
    if (at >= text.size() || text[at] != ':') return std::nullopt;
    const std::string_view scheme = text.substr(pos, at - pos);
    if (text.compare(at, 3, "://") == 0) {
        const std::size_t end = extendBody(text, at + 3);
        if (end == at + 3) return std::nullopt;
        return ScanMatch{DataDetectorType::link, pos, end, urlText({}, text.substr(pos, end - pos))};
    }
    if (equalsIgnoringCase(scheme, "mailto")) {
        const std::size_t end = extendBody(text, at + 1);
        if (end == at + 1) return std::nullopt;
        return ScanMatch{DataDetectorType::link, pos, end, urlText({}, text.substr(pos, end - pos))};
    }
    return std::nullopt;
}

bool isLocalPartChar(char c) {
    return isAsciiAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

// The local part is ASCII only and may not end with ".". The domain needs two or more labels, a
// known top-level domain and a clean end.
std::optional<ScanMatch> emailLink(std::string_view text, std::size_t pos) {
    std::size_t at = pos;
    while (at < text.size() && isLocalPartChar(text[at])) ++at;
    if (at == pos || at >= text.size() || text[at] != '@' || text[at - 1] == '.') return std::nullopt;
    const auto host = parseHost(text, at + 1);
    if (!host || host->labels < 2 || !isKnownTopLevelDomain(host->lastLabel)) return std::nullopt;
    if (!endsCleanly(text, host->end)) return std::nullopt;
    return ScanMatch{DataDetectorType::link, pos, host->end,
                     urlText("mailto:", text.substr(pos, host->end - pos))};
}

std::optional<ScanMatch> domainLink(std::string_view text, std::size_t pos) {
    const auto host = parseHost(text, pos);
    if (!host || host->labels < 2) return std::nullopt;
    const bool www = equalsIgnoringCase(text.substr(pos, 4), "www.") && host->labels >= 3;
    if (!www && !isKnownTopLevelDomain(host->lastLabel)) return std::nullopt;
    std::size_t end = host->end;
    // A port takes at most five digits: "a.com:8080" keeps the port, while "a.com:123456" is
    // refused because its sixth digit fails endsCleanly.
    if (end + 1 < text.size() && text[end] == ':' && isAsciiDigit(text[end + 1])) {
        std::size_t port = end + 1;
        while (port < text.size() && isAsciiDigit(text[port]) && port - end <= 5) ++port;
        end = port;
    }
    const bool hasRest = end < text.size() && (text[end] == '/' || text[end] == '?' || text[end] == '#');
    if (hasRest) end = std::max(end, extendBody(text, end));
    if (!endsCleanly(text, end)) return std::nullopt;
    if (!www && !hasRest && host->labels == 2 && isAmbiguousTopLevelDomain(host->lastLabel))
        return std::nullopt;
    return ScanMatch{DataDetectorType::link, pos, end, urlText("http://", text.substr(pos, end - pos))};
}

}  // namespace

void scanLinks(std::string_view text, std::vector<ScanMatch>& out) {
    // The next blank and the next colon, at sign or dot at or after `pos`. Both only move forward,
    // so a text without blanks (one long word of many link starts) is still read once.
    std::size_t blank = 0;
    std::size_t mark = 0;
    auto isBlank = [](char b) { return b == ' ' || b == '\n' || b == '\t' || b == '\r'; };
    auto isMark = [](char b) { return b == ':' || b == '@' || b == '.'; };
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80 && !isAsciiAlnum(text[pos])) {
            ++pos;
            continue;
        }
        std::size_t next = pos;
        const char32_t c = decodeAt(text, next);
        if (!isAlnumCodePoint(c) || !isLinkStart(text, pos)) {
            pos = next;
            continue;
        }
        // Every link holds a colon, an at sign or a dot before the next blank; most words hold none.
        if (blank < pos) blank = pos;
        while (blank < text.size() && !isBlank(text[blank])) ++blank;
        if (mark < pos) mark = pos;
        while (mark < blank && !isMark(text[mark])) ++mark;
        // No colon, "@" or "." before the next blank, so the whole word is skipped.
        if (mark >= blank) {
            pos = blank;
            continue;
        }
        std::optional<ScanMatch> match = schemeLink(text, pos);
        if (!match) match = emailLink(text, pos);
        if (!match) match = domainLink(text, pos);
        if (match) {
            // Resuming at the match's end keeps links from overlapping.
            pos = match->end;
            out.push_back(std::move(*match));
            continue;
        }
        // Nothing starts inside this word: go on after it.
        pos = next;
        while (pos < text.size()) {
            std::size_t after = pos;
            if (!isAlnumCodePoint(decodeAt(text, after))) break;
            pos = after;
        }
    }
}

}  // namespace corvane::scan
