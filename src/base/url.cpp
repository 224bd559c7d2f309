/*
 * Parses URL references into raw components and decodes them only when asked. Url::parse first
 * splits off the fragment at the first "#" and then the query at the first "?" before it. It then
 * takes the scheme, the authority with its user info, host and port, and finally the path,
 * checking each piece with consistsOf against the characters it may hold. The pieces are stored as
 * written. host(), path(), pathComponents() and queryItems() decode through percentDecode, which
 * returns its input unchanged when decoding would give invalid UTF-8.
 */
#include "base/url.h"

#include <arpa/inet.h>

#include <charconv>

#include "base/text.h"

namespace corvane {
namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
    return isAlpha(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}
bool isPathChar(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@';
}

// Only called after isHexDigit accepted `c`, so anything that is not a decimal digit or a
// lower-case letter is taken to be 'A' to 'F'.
int hexValue(char c) {
    if (isAsciiDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// True when every character of `text` passes `allowed` or belongs to a well-formed percent escape.
template <typename Allowed>
bool consistsOf(std::string_view text, Allowed allowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // A "%" needs two hex digits after it inside the text. "%41" passes and skips both
            // digits, while "%4" at the end or "%zz" fails the whole text. A "%" is never offered
            // to `allowed`.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
            i += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

bool isValidScheme(std::string_view s) {
    if (s.empty() || !isAlpha(s[0])) return false;
    for (char c : s) {
        if (!isAlpha(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

bool isValidIpLiteral(std::string_view inside) {
    if (!inside.empty() && (inside[0] == 'v' || inside[0] == 'V')) {
        // IPvFuture: "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
        std::size_t dot = inside.find('.');
        // dot < 2 requires at least one hex digit after the "v", and dot + 1 < size requires a
        // non-empty tail: "v1.x" passes, "v.x" and "v1." fail.
        if (dot == std::string_view::npos || dot < 2 || dot + 1 >= inside.size()) return false;
        for (std::size_t i = 1; i < dot; ++i) {
            if (!isHexDigit(inside[i])) return false;
        }
        for (char c : inside.substr(dot + 1)) {
            if (!isUnreserved(c) && !isSubDelim(c) && c != ':') return false;
        }
        return true;
    }
    in6_addr address{};
    // Copied into a std::string because inet_pton reads a NUL-terminated string.
    return inet_pton(AF_INET6, std::string(inside).c_str(), &address) == 1;
}

// Works byte by byte, so a multi-byte character is encoded per byte ("é" becomes "%C3%A9"). "%"
// itself becomes "%25", since neither allowed set includes it.
std::string percentEncode(std::string_view text, bool (*allowed)(char)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (allowed(c)) {
            out += c;
        } else {
            auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

bool isQueryAllowed(char c) {
    return isPathChar(c) || c == '/' || c == '?';
}
bool isPathAllowed(char c) {
    return isPathChar(c) || c == '/';
}

std::string asciiLowercased(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

}  // namespace

std::optional<Url> Url::parse(std::string_view text) {
    if (text.empty()) return std::nullopt;
    Url url;
    url.text_ = std::string(text);
    std::string_view rest = text;

    std::size_t fragmentStart = rest.find('#');
    if (fragmentStart != std::string_view::npos) {
        std::string_view fragment = rest.substr(fragmentStart + 1);
        if (!consistsOf(fragment, isQueryAllowed)) return std::nullopt;
        url.fragment_ = std::string(fragment);
        rest = rest.substr(0, fragmentStart);
    }
    std::size_t queryStart = rest.find('?');
    if (queryStart != std::string_view::npos) {
        std::string_view query = rest.substr(queryStart + 1);
        if (!consistsOf(query, isQueryAllowed)) return std::nullopt;
        url.query_ = std::string(query);
        rest = rest.substr(0, queryStart);
    }

    // A colon before the first slash ends a scheme; anywhere else in the first segment of a
    // relative reference it is not allowed, since the segment would read as a scheme.
    std::size_t colon = rest.find(':');
    // Without a slash, find returns npos, so any colon counts. A colon whose prefix fails
    // isValidScheme, as in "1a:b", rejects the whole text.
    if (colon != std::string_view::npos && colon < rest.find('/')) {
        std::string_view scheme = rest.substr(0, colon);
        if (!isValidScheme(scheme)) return std::nullopt;
        url.scheme_ = std::string(scheme);
        rest = rest.substr(colon + 1);
    }

    if (rest.starts_with("//")) {
        // The authority runs to the next slash, or to the end with an empty path.
        std::size_t authorityEnd = rest.find('/', 2);
        std::string_view authority = rest.substr(
            2, authorityEnd == std::string_view::npos ? std::string_view::npos : authorityEnd - 2);
        url.authority_ = std::string(authority);
        rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

        std::size_t at = authority.find('@');
        if (at != std::string_view::npos) {
            auto isUserInfoChar = [](char c) { return isUnreserved(c) || isSubDelim(c) || c == ':'; };
            if (!consistsOf(authority.substr(0, at), isUserInfoChar)) return std::nullopt;
            // User info is checked but not stored; only what follows the "@" is read as host and
            // port.
            authority = authority.substr(at + 1);
        }
        std::string_view portText;
        bool hasPort = false;
        if (authority.starts_with('[')) {
            std::size_t close = authority.find(']');
            if (close == std::string_view::npos || !isValidIpLiteral(authority.substr(1, close - 1))) {
                return std::nullopt;
            }
            url.rawHost_ = std::string(authority.substr(1, close - 1));
            std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after[0] != ':') return std::nullopt;
                hasPort = true;
                portText = after.substr(1);
            }
        } else {
            std::size_t portColon = authority.find(':');
            std::string_view host = authority.substr(0, portColon);
            if (!consistsOf(host, [](char c) { return isUnreserved(c) || isSubDelim(c); }))
                return std::nullopt;
            url.rawHost_ = std::string(host);
            if (portColon != std::string_view::npos) {
                hasPort = true;
                portText = authority.substr(portColon + 1);
            }
        }
        // A colon with nothing after it, as in "h:", is accepted and leaves no port.
        if (hasPort && !portText.empty()) {
            // The digit loop is needed because from_chars stops at the first non-digit without an
            // error, so "80x" would read as 80. A value too large for int makes from_chars report
            // an error.
            for (char c : portText) {
                if (!isAsciiDigit(c)) return std::nullopt;
            }
            int port = 0;
            auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
            if (error != std::errc() || port > 65535) return std::nullopt;
            url.port_ = port;
        }
    }

    // What remains is the path: empty, absolute or relative, with ":" and "@" allowed.
    if (!consistsOf(rest, isPathAllowed)) return std::nullopt;
    url.rawPath_ = std::string(rest);
    return url;
}

std::optional<std::string> Url::host() const {
    if (!authority_ || rawHost_.empty()) return std::nullopt;
    return percentDecode(rawHost_);
}

std::optional<std::string> Url::lowercasedHost() const {
    auto h = host();
    if (!h) return std::nullopt;
    return asciiLowercased(std::move(*h));
}

std::string Url::path() const {
    std::string_view raw = rawPath_;
    // "/a/" gives "/a", while "/" stays "/".
    if (raw.size() > 1 && raw.ends_with('/')) raw.remove_suffix(1);
    return percentDecode(raw);
}

std::vector<std::string> Url::pathComponents() const {
    std::vector<std::string> components;
    std::string_view raw = rawPath_;
    // Empty segments are skipped: "/a//b/" gives "/", "a", "b", and "a/b" gives "a", "b".
    if (raw.starts_with('/')) components.emplace_back("/");
    while (!raw.empty()) {
        std::size_t slash = raw.find('/');
        std::string_view segment = raw.substr(0, slash);
        if (!segment.empty()) components.push_back(percentDecode(segment));
        if (slash == std::string_view::npos) break;
        raw = raw.substr(slash + 1);
    }
    return components;
}

std::string Url::lastPathComponent() const {
    auto components = pathComponents();
    return components.empty() ? std::string() : components.back();
}

std::vector<QueryItem> Url::queryItems() const {
    std::vector<QueryItem> items;
    // Without this check an empty query would yield one item with an empty name. Empty pieces
    // between ampersands still do: "a=1&b&c=" gives a with "1", b with no value and c with "", and
    // "a&" ends with an item whose name is empty.
    if (!query_ || query_->empty()) return items;
    std::string_view rest = *query_;
    while (true) {
        std::size_t amp = rest.find('&');
        std::string_view item = rest.substr(0, amp);
        std::size_t eq = item.find('=');
        QueryItem parsed{percentDecode(item.substr(0, eq)), std::nullopt};
        if (eq != std::string_view::npos) parsed.value = percentDecode(item.substr(eq + 1));
        items.push_back(std::move(parsed));
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return items;
}

Url Url::appendingPathComponent(std::string_view component) const {
    Url url = *this;
    bool needsSlash = rawPath_.empty() ? authority_.has_value() : !rawPath_.ends_with('/');
    if (needsSlash) url.rawPath_ += '/';
    url.rawPath_ += percentEncode(component, isPathAllowed);
    // text_ must be rebuilt because operator== and absoluteString use it.
    url.text_ = url.rebuilt();
    return url;
}

std::string Url::rebuilt() const {
    std::string out;
    // The pieces are kept as written, so for a URL straight from parse this reproduces its text.
    if (scheme_) out += *scheme_ + ":";
    if (authority_) out += "//" + *authority_;
    out += rawPath_;
    if (query_) out += "?" + *query_;
    if (fragment_) out += "#" + *fragment_;
    return out;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    // One escape that yields invalid UTF-8 makes the whole text come back undecoded: "%FF" stays
    // "%FF".
    if (!isValidUtf8(out)) return std::string(text);
    return out;
}

std::string percentEncodeQueryValue(std::string_view text) {
    return percentEncode(text, isQueryAllowed);
}

std::optional<Url> normalizedBaseURL(std::string_view text) {
    std::string candidate = trimmed(text);
    if (candidate.empty()) return std::nullopt;
    if (!candidate.starts_with("http://") && !candidate.starts_with("https://"))
        candidate = "https://" + candidate;
    auto url = Url::parse(candidate);
    if (!url || !url->host()) return std::nullopt;
    return url;
}

}  // namespace corvane
