// A URL reference (absolute or relative) parsed by the generic RFC 3986 grammar, with the component
// accessors that link handling needs, and the percent-encoding helpers that go with it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One item of a query: "a=1" gives name "a" and value "1", "a=" an empty value, "a" no value.
struct QueryItem {
    std::string name;
    std::optional<std::string> value;

    bool operator==(const QueryItem&) const = default;
};

class Url {
  public:
    // None for text that is not a valid URL reference: the empty text, text with a blank, a
    // non-ASCII byte or another character that a URL cannot hold, a malformed percent escape, an
    // invalid IP literal or a port that is not a number up to 65535. Nothing is resolved or rewritten.
    static std::optional<Url> parse(std::string_view text);

    // As written; none for a relative reference.
    const std::optional<std::string>& scheme() const { return scheme_; }
    // Percent-decoded, without the brackets of an IP literal, letter case as written; none when
    // there is no authority or its host is empty.
    std::optional<std::string> host() const;
    // host() in ASCII lower case, for comparing hosts.
    std::optional<std::string> lowercasedHost() const;
    std::optional<int> port() const { return port_; }
    // Percent-decoded; a trailing slash is dropped unless the path is "/" itself.
    std::string path() const;
    // "/" first for a path that begins with one, then each non-empty segment, percent-decoded.
    std::vector<std::string> pathComponents() const;
    // The last of pathComponents(); "" for an empty path.
    std::string lastPathComponent() const;
    // The query as written, without "?"; none when the text has no "?".
    const std::optional<std::string>& query() const { return query_; }
    // The "&"-separated items of the query in order, names and values percent-decoded ("+" stays
    // "+"); empty without a query or with an empty one.
    std::vector<QueryItem> queryItems() const;
    // As written, without "#"; none when the text has no "#".
    const std::optional<std::string>& fragment() const { return fragment_; }
    // The full text of the reference.
    const std::string& absoluteString() const { return text_; }

    // This URL with one more path segment: a "/" is put between unless the path already ends with
    // one, and characters a path cannot hold are percent-encoded. Query and fragment are kept.
    Url appendingPathComponent(std::string_view component) const;

    bool operator==(const Url& other) const { return text_ == other.text_; }

  private:
    Url() = default;
    std::string rebuilt() const;

    std::string text_;
    std::optional<std::string> scheme_;
    std::optional<std::string> authority_;  // raw, between "//" and the path
    std::string rawHost_;                   // raw, brackets of an IP literal removed
    std::optional<int> port_;
    std::string rawPath_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// Decodes every "%XX" escape. A "%" that does not start a valid escape stays as it is; when the decoded
// bytes are not valid UTF-8 the text is returned unchanged.
std::string percentDecode(std::string_view text);

// Percent-encodes (upper-case hex, byte by byte of UTF-8) every character outside the set a URL query
// may hold as is: letters, digits and - . _ ~ ! $ & ' ( ) * + , ; = : @ / ?. A blank becomes "%20".
std::string percentEncodeQueryValue(std::string_view text);

// A configured base address (an issue tracker's or a code host's): the text trimmed of white space
// and line breaks, with "https://" put in front unless it begins with "http://" or "https://" (letter
// case counts), parsed; none when the trimmed text is empty or the URL has no host.
std::optional<Url> normalizedBaseURL(std::string_view text);

}  // namespace corvane
