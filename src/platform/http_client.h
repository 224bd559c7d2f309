// Sends one HTTP request off the main thread and hands its answer back on the main loop: the request,
// the answer (a response or the kind of failure) and the handle that cancels a request in flight.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace corvane {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Sent in this order; the client adds only what the protocol itself needs.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // No progress for this long (connecting, or the transfer stalled) ends the request.
    double stallTimeoutSeconds = 12;
    // The whole exchange, redirects included, ends after this long.
    double totalTimeoutSeconds = 20;
    // A response body longer than this is not read further.
    std::size_t maxResponseBytes = 64 * 1024;
};

struct HttpResponse {
    int status = 0;
    std::string body;
};

enum class HttpErrorKind {
    cannotConnect,           // no route, refused, or the host name did not resolve
    timedOut,                // a stall or the total time-out
    secureConnectionFailed,  // untrusted or expired certificate, wrong host name, failed handshake
    responseTooLarge,        // the body went past the request's limit
    cancelled,
    other,  // a refused scheme or redirect, a malformed answer, anything else
};

struct HttpError {
    HttpErrorKind kind = HttpErrorKind::other;
    // The status when the headers had arrived before the failure (a body too large has one).
    std::optional<int> status;
};

using HttpResult = std::variant<HttpResponse, HttpError>;
using HttpCompletion = std::function<void(HttpResult)>;

// Cancels one request. Cancelling after the answer was delivered does nothing; a request cancelled in
// flight answers `cancelled`.
class HttpCancelHandle {
  public:
    virtual ~HttpCancelHandle() = default;
    virtual void cancel() = 0;
};
using HttpCancelHandlePtr = std::shared_ptr<HttpCancelHandle>;

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // Starts the request and returns at once; `done` runs exactly once, on the main loop.
    virtual HttpCancelHandlePtr send(HttpRequest request, HttpCompletion done) = 0;
};

}  // namespace corvane
