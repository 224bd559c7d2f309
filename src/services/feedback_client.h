// Sends a feedback message to the maker's feedback service and judges the answer: the JSON body, the
// POST with its three headers and time-outs, and the errors whose descriptions the feedback page shows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/bundle.h"
#include "platform/http_client.h"
#include "platform/main_loop.h"
#include "platform/os_version.h"
#include "services/feedback_kind.h"

namespace corvane {

// The request body; only ever encoded.
struct CorvaneFeedbackPayload {
    CorvaneFeedbackKind kind = CorvaneFeedbackKind::feedback;
    std::string message;
    std::string appVersion;
    std::string osVersion;
    std::string website;

    // Compact, members in field order: {"kind":…,"message":…,"appVersion":…,"osVersion":…,"website":…}.
    std::string encoded() const;
};

// The body the service sends with a failure status; members other than "error" are ignored.
struct ErrorResponse {
    std::string error;
    // None unless the body is UTF-8 JSON: an object whose "error" member is text.
    static std::optional<ErrorResponse> decode(std::string_view body);
};

// The failures the client raises itself.
class CorvaneFeedbackError {
  public:
    enum class Case { rejected, invalidResponse, notConfigured };

    static CorvaneFeedbackError rejected(std::string message) {
        return CorvaneFeedbackError(Case::rejected, std::move(message));
    }
    static CorvaneFeedbackError invalidResponse() { return CorvaneFeedbackError(Case::invalidResponse, {}); }
    // This build has no feedback address; nothing was sent.
    static CorvaneFeedbackError notConfigured() { return CorvaneFeedbackError(Case::notConfigured, {}); }

    Case errorCase() const { return case_; }
    const std::string& message() const { return message_; }
    // The rejection's own message; the catalogue's text for the others.
    std::string localizedDescription() const;

    bool operator==(const CorvaneFeedbackError&) const = default;

  private:
    CorvaneFeedbackError(Case errorCase, std::string message)
        : case_(errorCase), message_(std::move(message)) {}
    Case case_;
    std::string message_;
};

// A submission that failed: the client's own error, or the transport's, passed on unchanged.
using FeedbackFailure = std::variant<CorvaneFeedbackError, HttpError>;
// Transport failures in the user's words: libcurl's own texts are for developers.
std::string localizedDescription(const FeedbackFailure& failure);
// None: the message was accepted.
using FeedbackResult = std::optional<FeedbackFailure>;

// The base address followed by "/v1/feedback" (a trailing "/" of the base is not doubled); none for an
// empty base, which means this build has no feedback service.
std::optional<std::string> feedbackEndpoint(std::string_view baseAddress);

// The short version ("Unknown" when missing) and, when the build is text, not empty and different,
// " (build)".
std::string appVersionString(const BundleInfo& bundle);

// The longest "error" text shown, in user-perceived characters; a longer one is cut and ends in "…".
inline constexpr std::size_t kFeedbackErrorTextLimit = 300;

// Judges the transport's answer: 2xx is success and its body is not examined (a 2xx too large to read
// counts too); another status gives the service's "error" text, else the generic send text; no status
// gives invalidResponse; a transport failure is passed on.
FeedbackResult judgeFeedbackAnswer(const HttpResult& answer);

class CorvaneFeedbackClient {
  public:
    // The build's endpoint, made once per process from the generated app information.
    static const std::optional<std::string>& endpoint();

    // The session: the transport and the address it sends to.
    CorvaneFeedbackClient(MainLoop& loop, HttpClient& http, const OperatingSystemVersion& os,
                          std::optional<std::string> endpoint = CorvaneFeedbackClient::endpoint(),
                          const BundleInfo& bundle = mainBundleInfo());

    // Sends `message`, trimmed, as `kind`; `done` runs once on the main loop with the outcome. Without an
    // endpoint it answers notConfigured without connecting (and returns no handle). Nothing is logged and
    // nothing is kept.
    HttpCancelHandlePtr submit(CorvaneFeedbackKind kind, const std::string& message,
                               std::function<void(FeedbackResult)> done) const;

    std::string appVersionString() const { return corvane::appVersionString(bundle_); }
    // The request `submit` sends for `payload`.
    HttpRequest request(const CorvaneFeedbackPayload& payload) const;

  private:
    MainLoop& loop_;
    HttpClient& http_;
    const OperatingSystemVersion& os_;
    std::optional<std::string> endpoint_;
    const BundleInfo& bundle_;
};

}  // namespace corvane
