// The feedback client: the body it writes, the request it sends and how it judges the answer.
#include "services/feedback_client.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_http_client.h"
#include "platform/sim/sim_main_loop.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

// Fixes the OS version text so osVersion in the body is known in advance; its slash also shows the
// JSON escaping.
class FixedDebianVersion : public OperatingSystemVersion {
  public:
    std::string versionString() const override { return "Debian GNU/Linux 12 (bookworm)"; }
};

// Sets only the two version strings; the rest of BundleInfo keeps its defaults.
BundleInfo bundle(std::string shortVersion, std::string build) {
    BundleInfo info;
    info.shortVersion = std::move(shortVersion);
    info.build = std::move(build);
    return info;
}

TEST(FeedbackKind, RawValuesRoundTripAndOtherTextsGiveNoKind) {
    EXPECT_EQ(rawValue(CorvaneFeedbackKind::feedback), "feedback");
    EXPECT_EQ(rawValue(CorvaneFeedbackKind::featureRequest), "feature_request");
    // Every kind must map to its raw value and back. Matching is exact, so a capitalised name, a
    // camel-case spelling or a trailing space gives no kind.
    for (CorvaneFeedbackKind kind : kAllFeedbackKinds)
        EXPECT_EQ(feedbackKindFromRawValue(rawValue(kind)), kind);
    for (const char* other : {"", "Feedback", "featureRequest", "feature_request "})
        EXPECT_FALSE(feedbackKindFromRawValue(other).has_value()) << other;
}

TEST(FeedbackPayload, GoldenCompactBodiesForBothKinds) {
    // encoded() writes compact JSON with the keys in a fixed order: kind, message, appVersion,
    // osVersion, website. It escapes '/' as \/ and quotes and newlines as usual, and it leaves the
    // message untrimmed.
    CorvaneFeedbackPayload feedback{CorvaneFeedbackKind::feedback, "Works well/mostly", "1.4 (52)",
                                    "Debian 12", ""};
    EXPECT_EQ(
        feedback.encoded(),
        R"j({"kind":"feedback","message":"Works well\/mostly","appVersion":"1.4 (52)","osVersion":"Debian 12",)j"
        R"j("website":""})j");
    CorvaneFeedbackPayload request{CorvaneFeedbackKind::featureRequest, "Line one\nLine \"two\"", "1.0.0 (1)",
                                   "Linux 6.1.0", ""};
    EXPECT_EQ(request.encoded(),
              R"j({"kind":"feature_request","message":"Line one\nLine \"two\"","appVersion":"1.0.0 (1)",)j"
              R"j("osVersion":"Linux 6.1.0","website":""})j");
}

// The path is appended once whether or not the base ends in '/', a host with a port works the same
// way, and an empty base gives no endpoint rather than a bare path.
TEST(FeedbackEndpoint, AppendsThePathOnceAndAnEmptyBaseHasNone) {
    EXPECT_EQ(feedbackEndpoint("https://feedback.example.com"), "https://feedback.example.com/v1/feedback");
    EXPECT_EQ(feedbackEndpoint("https://feedback.example.com/"), "https://feedback.example.com/v1/feedback");
    EXPECT_EQ(feedbackEndpoint("https://127.0.0.1:8443"), "https://127.0.0.1:8443/v1/feedback");
    EXPECT_FALSE(feedbackEndpoint("").has_value());
}

TEST(FeedbackClient, AppVersionStringFollowsTheVersionTable) {
    struct Case {
        std::string shortVersion, build, expected;
    };
    // Short version and build are joined as "short (build)". The build is dropped when it is empty
    // or equal to the short version, and an empty short version reads Unknown. So a build of
    // Unknown with no short version gives plain Unknown.
    for (const Case& c : std::vector<Case>{
             {"1.4", "52", "1.4 (52)"},
             {"1.4", "1.4", "1.4"},
             {"1.4", "", "1.4"},
             {"", "52", "Unknown (52)"},
             {"", "", "Unknown"},
             {"", "Unknown", "Unknown"},
         }) {
        EXPECT_EQ(appVersionString(bundle(c.shortVersion, c.build)), c.expected)
            << "short \"" << c.shortVersion << "\" build \"" << c.build << "\"";
    }
}

// Each submit builds a new client on the shared simulated loop and HTTP client and runs the loop
// once. The result is whatever the loop delivered, and nullopt means no answer arrived.
class FeedbackClientTest : public ::testing::Test {
  protected:
    SimMainLoop loop;
    SimHttpClient http{loop};
    FixedDebianVersion os;
    BundleInfo info = bundle("1.0.0", "1");

    std::optional<FeedbackResult> submit(const std::optional<std::string>& endpoint, CorvaneFeedbackKind kind,
                                         const std::string& message) {
        CorvaneFeedbackClient client(loop, http, os, endpoint, info);
        std::optional<FeedbackResult> outcome;
        client.submit(kind, message, [&](FeedbackResult result) { outcome = std::move(result); });
        loop.runPending();
        return outcome;
    }
};

TEST_F(FeedbackClientTest, SendsOnePostWithExactlyItsThreeHeadersTheBodyAndTheTimeOuts) {
    // Every request gets a 204. The outer optional in the result says an answer came, and the
    // inner value holds an error, so an empty inner value is success.
    http.setScript([](const HttpRequest&) { return HttpResponse{204, ""}; });
    for (const char* base : {"https://feedback.example.com", "https://feedback.example.com/"}) {
        // The message is trimmed of leading and trailing white space before encoding, while the
        // newline inside it stays.
        auto outcome = submit(feedbackEndpoint(base), CorvaneFeedbackKind::featureRequest,
                              "  \n Dark mode\nplease \t\n");
        ASSERT_TRUE(outcome.has_value());
        EXPECT_FALSE(outcome->has_value()) << "a 204 is a success";
        const HttpRequest& sent = http.requests().back();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.url, "https://feedback.example.com/v1/feedback");
        std::vector<std::pair<std::string, std::string>> headers = {{"Content-Type", "application/json"},
                                                                    {"Cache-Control", "no-store"},
                                                                    {"X-Corvane-Client", "Corvane/macOS"}};
        // Comparing the whole header vector checks their order and that no further header is
        // added.
        EXPECT_EQ(sent.headers, headers);
        EXPECT_EQ(sent.body,
                  R"j({"kind":"feature_request","message":"Dark mode\nplease","appVersion":"1.0.0 (1)",)j"
                  R"j("osVersion":"Debian GNU\/Linux 12 (bookworm)","website":""})j");
        // Both time-outs, in seconds, are set on every request.
        EXPECT_EQ(sent.stallTimeoutSeconds, 12);
        EXPECT_EQ(sent.totalTimeoutSeconds, 20);
    }
    // One request per submit, so the two bases give two requests in total.
    EXPECT_EQ(http.requests().size(), 2u);
}

TEST_F(FeedbackClientTest, WithoutAnAddressNothingIsSentAndTheAnswerSaysSo) {
    CorvaneFeedbackClient client(loop, http, os, std::nullopt, info);
    std::optional<FeedbackResult> outcome;
    client.submit(CorvaneFeedbackKind::feedback, "Hello",
                  [&](FeedbackResult result) { outcome = std::move(result); });
    EXPECT_FALSE(outcome.has_value()) << "the answer comes through the loop, not from inside submit";
    loop.runPending();
    // The not-configured error arrives through the loop like any answer, yet no HTTP request is
    // made.
    ASSERT_TRUE(outcome && *outcome);
    EXPECT_EQ(localizedDescription(**outcome), texts::feedbackErrorNotConfigured());
    EXPECT_TRUE(http.requests().empty());
}

// The description the page would show for an answer; empty for a success.
std::string judged(const HttpResult& answer) {
    FeedbackResult result = judgeFeedbackAnswer(answer);
    return result ? localizedDescription(*result) : std::string();
}

TEST(FeedbackJudging, AnswersGiveTheirDescriptions) {
    // A 10,000-character error is shown as its first 300 characters plus an ellipsis. The family
    // case repeats a multi-code-point cluster 301 times, showing that the cut counts
    // user-perceived characters and never splits one.
    std::string longError;
    for (int i = 0; i < 10000; ++i) longError += "x";
    std::string longShown(300, 'x');
    longShown += "\u2026";
    std::string familyError;
    for (int i = 0; i < 301; ++i) familyError += "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    std::string familyShown;
    for (int i = 0; i < 300; ++i) familyShown += "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    familyShown += "\u2026";
    const std::string& send = texts::feedbackErrorSend();
    struct Case {
        const char* name;
        HttpResult answer;
        std::string expected;
    };
    // Any 2xx is a success whatever its body, even a responseTooLarge error that carries a 2xx
    // status. Other statuses show the trimmed text of a string error field in a JSON object. When
    // the body is not such an object, or the field is absent, not a string, empty, blank or not
    // UTF-8, the generic send text is shown instead. Status 0 is an invalid response. Transport
    // failures have their own texts, except cancelled and other.
    const std::vector<Case> cases = {
        {"200", HttpResponse{200, "{\"error\":\"ignored\"}"}, ""},
        {"204 empty", HttpResponse{204, ""}, ""},
        {"299", HttpResponse{299, "not json"}, ""},
        {"2xx too large to read", HttpError{HttpErrorKind::responseTooLarge, 200}, ""},
        {"429 with error", HttpResponse{429, R"j({"error":"Too many messages today","retry":3})j"},
         "Too many messages today"},
        {"error text trimmed", HttpResponse{400, "{\"error\":\"  Too short \\n\"}"}, "Too short"},
        {"500 with HTML", HttpResponse{500, "<html><body>Internal error</body></html>"}, send},
        {"JSON without error", HttpResponse{500, R"j({"message":"nope"})j"}, send},
        {"error not text", HttpResponse{500, R"j({"error":42})j"}, send},
        {"JSON array", HttpResponse{500, R"j(["error"])j"}, send},
        {"empty body", HttpResponse{503, ""}, send},
        {"not UTF-8", HttpResponse{500, "{\"error\":\"caf\xE9\"}"}, send},
        {"empty error", HttpResponse{429, R"j({"error":""})j"}, send},
        {"blank error", HttpResponse{429, "{\"error\":\" \\n\\t \"}"}, send},
        {"10 KB error", HttpResponse{429, "{\"error\":\"" + longError + "\"}"}, longShown},
        {"301 family clusters", HttpResponse{429, "{\"error\":\"" + familyError + "\"}"}, familyShown},
        {"3xx left after redirects", HttpResponse{302, ""}, send},
        {"no HTTP status", HttpResponse{0, ""}, texts::feedbackErrorInvalidResponse()},
        {"cannot connect", HttpError{HttpErrorKind::cannotConnect, std::nullopt},
         texts::feedbackErrorConnection()},
        {"timed out", HttpError{HttpErrorKind::timedOut, std::nullopt}, texts::feedbackErrorTimeout()},
        {"certificate", HttpError{HttpErrorKind::secureConnectionFailed, std::nullopt},
         texts::feedbackErrorCertificate()},
        {"non-2xx too large", HttpError{HttpErrorKind::responseTooLarge, 500}, send},
        {"too large, no status", HttpError{HttpErrorKind::responseTooLarge, std::nullopt}, send},
        {"cancelled", HttpError{HttpErrorKind::cancelled, std::nullopt}, send},
        {"other", HttpError{HttpErrorKind::other, 302}, send},
    };
    for (const Case& c : cases) EXPECT_EQ(judged(c.answer), c.expected) << c.name;
}

TEST(FeedbackJudging, TransportFailuresArePassedOnUnchanged) {
    HttpError error{HttpErrorKind::timedOut, std::nullopt};
    FeedbackResult result = judgeFeedbackAnswer(error);
    ASSERT_TRUE(result.has_value());
    // A transport failure comes back as the same HttpError with its kind kept, not wrapped into a
    // feedback error.
    ASSERT_TRUE(std::holds_alternative<HttpError>(*result));
    EXPECT_EQ(std::get<HttpError>(*result).kind, HttpErrorKind::timedOut);
    // A rejected error shows its text exactly as given.
    EXPECT_EQ(CorvaneFeedbackError::rejected("x").localizedDescription(), "x");
    EXPECT_EQ(CorvaneFeedbackError::invalidResponse().localizedDescription(),
              texts::feedbackErrorInvalidResponse());
}

}  // namespace
}  // namespace corvane
