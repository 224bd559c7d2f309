#include "base/url.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using Strings = std::vector<std::string>;

struct ParseCase {
    std::string text;
    std::optional<std::string> scheme;
    std::optional<std::string> host;
    std::optional<int> port;
    std::string path;
    Strings components;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

TEST(Url, ParsesComponents) {
    const ParseCase cases[] = {
        {"https://example.com", "https", "example.com", {}, "", {}, {}, {}},
        {"https://example.com/", "https", "example.com", {}, "/", {"/"}, {}, {}},
        {"http://Example.COM:8080/a/b/?x=1#top",
         "http",
         "Example.COM",
         8080,
         "/a/b",
         {"/", "a", "b"},
         "x=1",
         "top"},
        {"https://user:pa%20ss@host.example:443/p", "https", "host.example", 443, "/p", {"/", "p"}, {}, {}},
        {"http://[2001:db8::1]:8443/x", "http", "2001:db8::1", 8443, "/x", {"/", "x"}, {}, {}},
        {"http://host:/p", "http", "host", {}, "/p", {"/", "p"}, {}, {}},
        {"https://example.com/docs//My%20File%2Fv2.txt",
         "https",
         "example.com",
         {},
         "/docs//My File/v2.txt",
         {"/", "docs", "My File/v2.txt"},
         {},
         {}},
        {"https://example.com/%E4%BE%8B?", "https", "example.com", {}, "/例", {"/", "例"}, "", {}},
        {"example.com/path", {}, {}, {}, "example.com/path", {"example.com", "path"}, {}, {}},
        {"//cdn.example.net/lib.js", {}, "cdn.example.net", {}, "/lib.js", {"/", "lib.js"}, {}, {}},
        {"mailto:someone@example.com",
         "mailto",
         {},
         {},
         "someone@example.com",
         {"someone@example.com"},
         {},
         {}},
        {"file:///tmp/a.txt", "file", {}, {}, "/tmp/a.txt", {"/", "tmp", "a.txt"}, {}, {}},
        {"#section", {}, {}, {}, "", {}, {}, "section"},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = Url::parse(c.text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->pathComponents(), c.components);
        EXPECT_EQ(url->lastPathComponent(), c.components.empty() ? "" : c.components.back());
        EXPECT_EQ(url->query(), c.query);
        EXPECT_EQ(url->fragment(), c.fragment);
        EXPECT_EQ(url->absoluteString(), c.text);
    }
}

TEST(Url, LowercasesHostOnlyForComparison) {
    auto url = Url::parse("https://Jira.Example.COM/browse/ABC-1");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host(), "Jira.Example.COM");
    EXPECT_EQ(url->lowercasedHost(), "jira.example.com");
    EXPECT_EQ(Url::parse("example.com/a")->lowercasedHost(), std::nullopt);
}

TEST(Url, RejectsTextThatIsNoUrl) {
    const char* cases[] = {
        "",
        "https://exa mple.com",
        "https://example.com/a b",
        " https://example.com",
        "http://例え.jp",
        "https://example.com/%zz",
        "https://example.com/%4",
        "http://[::1/x",
        "http://[not-an-address]/",
        "http://host:80a/",
        "http://host:70000/",
        "http://a@b@c/",
        "1http://example.com",
        "http://a/b#c#d",
        "http://a/<b>",
        "http://a/b|c",
        "http://a/b\\c",
        "http://a/b\"c",
        "https://example.com/[x]",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(Url::parse(text).has_value()) << text;
    }
}

TEST(Url, SplitsQueryItemsInOrder) {
    auto url = Url::parse("https://x.example/?a=1&b=&c&d=x%20y&e=a+b&a=2&&=v&f=%3D%26");
    ASSERT_TRUE(url);
    std::vector<QueryItem> expected = {
        {"a", "1"}, {"b", ""},          {"c", std::nullopt}, {"d", "x y"}, {"e", "a+b"},
        {"a", "2"}, {"", std::nullopt}, {"", "v"},           {"f", "=&"},
    };
    EXPECT_EQ(url->queryItems(), expected);
    EXPECT_TRUE(Url::parse("https://x.example/?")->queryItems().empty());
    EXPECT_TRUE(Url::parse("https://x.example/")->queryItems().empty());
}

TEST(Url, AppendsPathComponents) {
    struct Case {
        std::string base;
        Strings components;
        std::string expected;
    };
    const Case cases[] = {
        {"https://jira.example.com", {"browse", "ABC-12"}, "https://jira.example.com/browse/ABC-12"},
        {"https://git.example.com/org/repo/pull/", {"42"}, "https://git.example.com/org/repo/pull/42"},
        {"https://gitlab.example.com/g/p",
         {"-", "merge_requests", "7"},
         "https://gitlab.example.com/g/p/-/merge_requests/7"},
        {"https://x.example/a?q=1#f", {"b c?"}, "https://x.example/a/b%20c%3F?q=1#f"},
    };
    for (const Case& c : cases) {
        auto url = Url::parse(c.base);
        ASSERT_TRUE(url) << c.base;
        for (const std::string& component : c.components) url = url->appendingPathComponent(component);
        EXPECT_EQ(url->absoluteString(), c.expected);
        EXPECT_EQ(url->lastPathComponent(), c.components.back());
        EXPECT_TRUE(Url::parse(url->absoluteString())) << "the result must parse again";
    }
}

TEST(Url, PercentDecodesAndLeavesBrokenEscapes) {
    const std::pair<std::string, std::string> cases[] = {
        {"a%20b", "a b"},     {"%e4%be%8b", "例"},
        {"100%", "100%"},     {"%zz%41", "%zzA"},
        {"%FF%41", "%FF%41"},  // would not be UTF-8 once decoded
        {"a+b", "a+b"},       {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(percentDecode(text), expected) << text;
}

TEST(Url, PercentEncodesForQueries) {
    const std::pair<std::string, std::string> cases[] = {
        {"+1 (555) 010-9999", "+1%20(555)%20010-9999"},
        {"a&b=c/d?e:f@g", "a&b=c/d?e:f@g"},
        {"Grüße", "Gr%C3%BC%C3%9Fe"},
        {"#%\"<>", "%23%25%22%3C%3E"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(percentEncodeQueryValue(text), expected) << text;
}

TEST(Url, NormalizesBaseAddresses) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"jira.example.com", "https://jira.example.com"},
        {"  \n https://jira.example.com/ \t", "https://jira.example.com/"},
        {"http://tracker.local:8080", "http://tracker.local:8080"},
        {"\u00a0git.example.org/org\u2003\r\n", "https://git.example.org/org"},
        // The scheme test is case-sensitive, so an upper-case scheme gets a second one in front.
        {"HTTP://example.com", "https://HTTP://example.com"},
        {"", std::nullopt},
        {" \t\n ", std::nullopt},
        {"https://", std::nullopt},
        {"/just/a/path", std::nullopt},
        {"my tracker", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        auto url = normalizedBaseURL(text);
        EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, expected) << text;
    }
}

}  // namespace
}  // namespace corvane
