/*
 * Builds the feedback request, sends it through the HTTP client and turns the answer into a
 * FeedbackResult. submit reads the endpoint first: without one it posts notConfigured to the main
 * loop, and otherwise it builds a payload whose body request encodes. judgeFeedbackAnswer maps the
 * transport's answer to success, a rejection, invalidResponse or the transport error.
 * localizedDescription turns any failure into text for the page, using catalogue texts for
 * everything except a service rejection's own message.
 */
#include "services/feedback_client.h"

#include "base/json_fields.h"
#include "base/text.h"
#include "base/utf8.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

// Together they stay inside the minute a single request may take.
constexpr double kStallTimeoutSeconds = 12;
constexpr double kTotalTimeoutSeconds = 20;

// Trims the service's text. Empty text gives the generic send text, and a text longer than the
// limit keeps its first 300 grapheme clusters plus an ellipsis, so a 301-cluster text shows 300
// and "…". Counting clusters never splits an emoji or an accented letter.
std::string shownRejection(const std::string& text) {
    std::string message = trimmed(text);
    if (message.empty()) return texts::feedbackErrorSend();
    if (graphemeCount(message) <= kFeedbackErrorTextLimit) return message;
    std::vector<std::string> clusters = graphemeClusters(message);
    std::string cut;
    for (std::size_t i = 0; i < kFeedbackErrorTextLimit; ++i) cut += clusters[i];
    return cut + "\u2026";
}

// Only three transport kinds have their own text; too-large, cancelled and other failures, and any
// value outside the enum, get the generic send text.
std::string transportDescription(const HttpError& error) {
    switch (error.kind) {
        case HttpErrorKind::cannotConnect:
            return texts::feedbackErrorConnection();
        case HttpErrorKind::timedOut:
            return texts::feedbackErrorTimeout();
        case HttpErrorKind::secureConnectionFailed:
            return texts::feedbackErrorCertificate();
        case HttpErrorKind::responseTooLarge:
        case HttpErrorKind::cancelled:
        case HttpErrorKind::other:
            break;
    }
    return texts::feedbackErrorSend();
}

bool isSuccess(int status) {
    // Both ends are inclusive: 200 and 299 count as success, 300 does not.
    return status >= 200 && status <= 299;
}

}  // namespace

std::string CorvaneFeedbackPayload::encoded() const {
    // kind is sent as its raw value, for example "feature_request", and website is sent as given,
    // even when empty.
    return encodeCompactJsonObject({
        {"kind", std::string(rawValue(kind))},
        {"message", message},
        {"appVersion", appVersion},
        {"osVersion", osVersion},
        {"website", website},
    });
}

std::optional<ErrorResponse> ErrorResponse::decode(std::string_view body) {
    // Invalid UTF-8 is refused before parsing, and a body that is not an object or whose "error"
    // is not a string also gives none.
    if (!isValidUtf8(body)) return std::nullopt;
    std::optional<JsonValue> value = decodeJson(body);
    if (!value || !value->is_object()) return std::nullopt;
    auto member = value->find("error");
    if (member == value->end() || !member->is_string()) return std::nullopt;
    return ErrorResponse{member->get<std::string>()};
}

std::string CorvaneFeedbackError::localizedDescription() const {
    switch (case_) {
        case Case::rejected:
            return message_;
        case Case::invalidResponse:
            return texts::feedbackErrorInvalidResponse();
        case Case::notConfigured:
            return texts::feedbackErrorNotConfigured();
    }
    // Reached only for a case value outside the enum.
    return texts::feedbackErrorSend();
}

std::string localizedDescription(const FeedbackFailure& failure) {
    if (const auto* own = std::get_if<CorvaneFeedbackError>(&failure)) return own->localizedDescription();
    // Anything that is not the client's own error is an HttpError, the variant's only other
    // alternative.
    return transportDescription(std::get<HttpError>(failure));
}

std::optional<std::string> feedbackEndpoint(std::string_view baseAddress) {
    if (baseAddress.empty()) return std::nullopt;
    if (baseAddress.ends_with('/')) baseAddress.remove_suffix(1);
    return std::string(baseAddress) + "/v1/feedback";
}

std::string appVersionString(const BundleInfo& bundle) {
    std::string version = bundle.infoValue("CFBundleShortVersionString").value_or("Unknown");
    std::optional<std::string> build = bundle.infoValue("CFBundleVersion");
    // For example, version "1.2" with build "45" gives "1.2 (45)", and build "1.2" or an empty
    // build gives "1.2".
    if (build && !build->empty() && *build != version) return version + " (" + *build + ")";
    return version;
}

FeedbackResult judgeFeedbackAnswer(const HttpResult& answer) {
    if (const auto* error = std::get_if<HttpError>(&answer)) {
        // The headers said success before the body outgrew the limit; the body is never examined.
        if (error->kind == HttpErrorKind::responseTooLarge && error->status && isSuccess(*error->status))
            return std::nullopt;
        return FeedbackResult(std::in_place, std::in_place_type<HttpError>, *error);
    }
    const auto& response = std::get<HttpResponse>(answer);
    // A status of zero or below means no real HTTP status was read.
    if (response.status <= 0) return FeedbackFailure(CorvaneFeedbackError::invalidResponse());
    if (isSuccess(response.status)) return std::nullopt;
    std::optional<ErrorResponse> decoded = ErrorResponse::decode(response.body);
    // An undecodable error body still counts as a rejection, shown with the generic send text.
    return FeedbackFailure(CorvaneFeedbackError::rejected(decoded ? shownRejection(decoded->error)
                                                                  : texts::feedbackErrorSend()));
}

const std::optional<std::string>& CorvaneFeedbackClient::endpoint() {
    // Built on the first call from the main bundle's feedback base address and never rebuilt.
    static const std::optional<std::string> built = feedbackEndpoint(mainBundleInfo().feedbackBaseUrl);
    return built;
}

CorvaneFeedbackClient::CorvaneFeedbackClient(MainLoop& loop, HttpClient& http,
                                             const OperatingSystemVersion& os,
                                             std::optional<std::string> endpoint, const BundleInfo& bundle)
    : loop_(loop), http_(http), os_(os), endpoint_(std::move(endpoint)), bundle_(bundle) {}

HttpRequest CorvaneFeedbackClient::request(const CorvaneFeedbackPayload& payload) const {
    HttpRequest request;
    request.method = "POST";
    // Without an endpoint the URL is empty; submit never sends a request in that case.
    request.url = endpoint_.value_or(std::string());
    request.headers = {
        {"Content-Type", "application/json"},
        {"Cache-Control", "no-store"},
        // A fixed value the service may rely on; "osVersion" tells it the system.
        {"X-Corvane-Client", "Corvane/macOS"},
    };
    request.body = payload.encoded();
    // The stall limit covers a pause without data, and the total limit covers the whole exchange.
    request.stallTimeoutSeconds = kStallTimeoutSeconds;
    request.totalTimeoutSeconds = kTotalTimeoutSeconds;
    return request;
}

HttpCancelHandlePtr CorvaneFeedbackClient::submit(CorvaneFeedbackKind kind, const std::string& message,
                                                  std::function<void(FeedbackResult)> done) const {
    if (!endpoint_) {
        // Answered on the loop like every other outcome, never from inside submit.
        loop_.post(
            [done = std::move(done)] { done(FeedbackFailure(CorvaneFeedbackError::notConfigured())); });
        // No request exists, so there is nothing to cancel.
        return nullptr;
    }
    // The message is trimmed here, so callers may pass the editor's raw text; website is always
    // sent empty.
    CorvaneFeedbackPayload payload{kind, trimmed(message), appVersionString(), os_.versionString(), ""};
    return http_.send(request(payload),
                      [done = std::move(done)](HttpResult answer) { done(judgeFeedbackAnswer(answer)); });
}

}  // namespace corvane
