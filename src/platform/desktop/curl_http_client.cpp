/*
 * Runs HTTPS requests through libcurl on one worker thread and hands each result back on the main
 * loop. send() queues a Job shared with the returned Handle, and cancel() sets that job's flag
 * only while the job still exists. run() takes jobs in order under the mutex, records the running
 * one in current_ so the destructor can cancel it, performs it, and posts the completion through
 * deliver(). perform() builds a fresh easy handle per request; its write and progress callbacks
 * share a Transfer to cap the body and stop on cancellation. The destructor cancels everything,
 * and the worker still delivers a cancelled result for each queued job before it exits.
 */
#include "platform/desktop/curl_http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <cmath>

namespace corvane {
namespace {

// curl_global_init is not thread-safe and must precede other libcurl use; call_once makes
// concurrent constructions run it a single time.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State shared by writeBody and checkCancelled through their user-data pointer; it lives on
// perform's stack for the whole transfer.
struct Transfer {
    std::string body;
    std::size_t limit = 0;
    bool tooLarge = false;
    const std::atomic<bool>* cancelled = nullptr;
};

// Keeps the body up to the limit and stops the transfer at the first byte beyond it.
size_t writeBody(char* data, size_t size, size_t count, void* userData) {
    auto* transfer = static_cast<Transfer*>(userData);
    std::size_t bytes = size * count;
    // With limit 1000 and 900 bytes kept, a 200-byte chunk gives 1100 > 1000. Returning 0 instead
    // of 200 makes libcurl abort with a write error, which perform reports as responseTooLarge. A
    // limit of 0 rejects any non-empty body.
    if (transfer->body.size() + bytes > transfer->limit) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// Called by libcurl while the transfer runs (NOPROGRESS is cleared for this); a non-zero return
// aborts it with CURLE_ABORTED_BY_CALLBACK, which kindOf maps to cancelled.
int checkCancelled(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(userData);
    return transfer->cancelled->load() ? 1 : 0;
}

// Any code not listed here, including a write error, becomes other.
HttpErrorKind kindOf(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return HttpErrorKind::cannotConnect;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpErrorKind::timedOut;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_USE_SSL_FAILED:
            return HttpErrorKind::secureConnectionFailed;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpErrorKind::cancelled;
        default:
            return HttpErrorKind::other;
    }
}

// Frees the header list and handle on every return path of perform; the handle is null when
// curl_easy_init fails, which perform checks first.
struct EasyHandle {
    CURL* handle = curl_easy_init();
    curl_slist* headers = nullptr;
    ~EasyHandle() {
        curl_slist_free_all(headers);
        if (handle != nullptr) curl_easy_cleanup(handle);
    }
};

// Rounds up to whole milliseconds, at least 1: 0.0004 s gives 1, and 2.5 s gives 2500.
long milliseconds(double seconds) {
    return std::max(1L, static_cast<long>(std::ceil(seconds * 1000)));
}

}  // namespace

// The flag is atomic because the destructor, a Handle or send() may set it while the worker reads
// it in checkCancelled.
struct CurlHttpClient::Job {
    HttpRequest request;
    HttpCompletion done;
    std::atomic<bool> cancelled{false};
};

// Holds only a weak pointer, so an outstanding handle never keeps a delivered job alive; a late
// cancel() does nothing.
class CurlHttpClient::Handle : public HttpCancelHandle {
  public:
    explicit Handle(std::weak_ptr<Job> job) : job_(std::move(job)) {}
    void cancel() override {
        if (auto job = job_.lock()) job->cancelled = true;
    }

  private:
    std::weak_ptr<Job> job_;
};

CurlHttpClient::CurlHttpClient(MainLoop& loop) : CurlHttpClient(loop, std::string()) {}

CurlHttpClient::CurlHttpClient(MainLoop& loop, std::string trustedCertificatesFile)
    : loop_(loop), trustedCertificatesFile_(std::move(trustedCertificatesFile)) {
    initialiseCurlOnce();
    // Started last, once every member is set, because run() reads them at once.
    worker_ = std::thread([this] { run(); });
}

std::unique_ptr<CurlHttpClient> CurlHttpClient::trustingOnlyForTesting(MainLoop& loop,
                                                                       std::string trustedCertificatesFile) {
    return std::unique_ptr<CurlHttpClient>(new CurlHttpClient(loop, std::move(trustedCertificatesFile)));
}

// The flags are set under the mutex so the worker's wait sees stopping_. The worker then drains
// the queue, delivering cancelled results, before join() returns.
CurlHttpClient::~CurlHttpClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (current_) current_->cancelled = true;
        for (auto& job : queue_) job->cancelled = true;
    }
    wake_.notify_all();
    worker_.join();
}

HttpCancelHandlePtr CurlHttpClient::send(HttpRequest request, HttpCompletion done) {
    auto job = std::make_shared<Job>();
    job->request = std::move(request);
    job->done = std::move(done);
    {
        std::lock_guard lock(mutex_);
        // The job is still queued, so its completion is delivered as cancelled rather than
        // dropped.
        if (stopping_) job->cancelled = true;
        queue_.push_back(job);
    }
    wake_.notify_all();
    return std::make_shared<Handle>(job);
}

void CurlHttpClient::run() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The queue is empty here only when stopping_ is set, so the worker exits only after
            // every job has been delivered.
            if (queue_.empty()) return;
            job = queue_.front();
            queue_.pop_front();
            current_ = job;
        }
        HttpResult result =
            job->cancelled ? HttpResult(HttpError{HttpErrorKind::cancelled, std::nullopt}) : perform(*job);
        {
            std::lock_guard lock(mutex_);
            current_.reset();
        }
        deliver(job, std::move(result));
    }
}

void CurlHttpClient::deliver(const std::shared_ptr<Job>& job, HttpResult result) {
    // The completion runs on the loop's thread. It is moved out of the job so that it is called
    // once and released with the lambda.
    loop_.post([job, result = std::move(result)]() mutable {
        HttpCompletion done = std::move(job->done);
        done(std::move(result));
    });
}

HttpResult CurlHttpClient::perform(Job& job) const {
    const HttpRequest& request = job.request;
    EasyHandle easy;
    if (easy.handle == nullptr) return HttpError{HttpErrorKind::other, std::nullopt};
    CURL* h = easy.handle;

    Transfer transfer;
    transfer.limit = request.maxResponseBytes;
    transfer.cancelled = &job.cancelled;

    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    // https only, for the first request and every redirect; an http:// address is refused unopened.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!trustedCertificatesFile_.empty()) {
        // The file replaces the system's store rather than adding to it.
        curl_easy_setopt(h, CURLOPT_CAINFO, trustedCertificatesFile_.c_str());
        curl_easy_setopt(h, CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    // A worker thread must not meet SIGALRM from the resolver, nor read credentials or cookies from disk.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));

    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(request.stallTimeoutSeconds));
    // Aborts as a timeout when fewer than 1 byte per second arrives for the stall time rounded up:
    // 2.3 s gives 3 s.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, static_cast<long>(std::ceil(request.stallTimeoutSeconds))));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, milliseconds(request.totalTimeoutSeconds));

    for (const auto& [name, value] : request.headers)
        easy.headers = curl_slist_append(easy.headers, (name + ": " + value).c_str());
    // An empty value keeps libcurl from adding "Expect: 100-continue" to a larger body.
    easy.headers = curl_slist_append(easy.headers, "Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);

    // Any other method sends the body as POST data, with CUSTOMREQUEST replacing the verb: "PUT"
    // goes out as PUT, and a GET with a body as GET. libcurl does not copy POSTFIELDS, so the body
    // stays in job.request until the transfer ends.
    if (request.method == "GET" && request.body.empty()) {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        if (request.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkCancelled);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);

    CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    std::optional<int> knownStatus;
    // The status is 0 when no response arrived, so knownStatus stays empty.
    if (status > 0) knownStatus = static_cast<int>(status);

    if (code == CURLE_OK) {
        if (!knownStatus) return HttpError{HttpErrorKind::other, std::nullopt};
        return HttpResponse{*knownStatus, std::move(transfer.body)};
    }
    // This is checked before kindOf because the size abort surfaces from libcurl only as a write
    // error.
    if (transfer.tooLarge) return HttpError{HttpErrorKind::responseTooLarge, knownStatus};
    return HttpError{kindOf(code), knownStatus};
}

}  // namespace corvane
