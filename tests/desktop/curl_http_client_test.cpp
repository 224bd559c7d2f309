// The libcurl client against a real HTTPS server in the test: the bytes on the wire, answers and their
// judging, refused certificates and schemes, and time-outs. The server's certificate is made here and
// trusted through the client's test-only option; proxies from the environment are switched off for
// this process.
#include "platform/desktop/curl_http_client.h"

#include <gtest/gtest.h>

#include "platform/desktop/qt_main_loop.h"
#include "qt_app_fixture.h"
#include "scoped_env.h"
#include "services/feedback_client.h"
#include "texts/catalogue.h"
#include "tls_test_server.h"
#include "wait_until.h"

namespace corvane {
namespace {

using testing::Listener;
using testing::TestCertificate;
using testing::TlsTestServer;

// Gives the feedback body a fixed osVersion, which is why the expected request below contains
// "Test OS 1".
class FixedVersion : public OperatingSystemVersion {
  public:
    std::string versionString() const override { return "Test OS 1"; }
};

// Each test gets its own directory holding the trusted certificate's PEM, a fresh main loop, and a
// client that trusts only that PEM. The ScopedEnv members hold the proxy variables unset for as
// long as the fixture lives.
class CurlHttpClientTest : public ::testing::Test {
  protected:
    CurlHttpClientTest() { testing::ensureQApplication(); }

    void SetUp() override {
        // The process id and the test name keep two runs, or two tests, from writing the same
        // trusted.pem.
        directory_ = std::filesystem::temp_directory_path() /
                     ("corvane-curl-" + std::to_string(getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory_);
        trusted_.writePem(directory_ / "trusted.pem");
        loop_ = std::make_unique<QtMainLoop>();
        // The PEM must exist before the client is given its path. The certificate test writes a
        // different certificate to this same path when it needs a client with a different trust.
        client_ = CurlHttpClient::trustingOnlyForTesting(*loop_, (directory_ / "trusted.pem").string());
    }
    void TearDown() override {
        // The client goes first, while its loop and its trust file still exist.
        client_.reset();
        std::filesystem::remove_all(directory_);
    }

    // Sends and waits for the answer on the main loop.
    HttpResult roundTrip(HttpRequest request) {
        std::optional<HttpResult> answer;
        // The callback writes into a local by reference, so the wait below must last until it has
        // run.
        client_->send(std::move(request), [&](HttpResult result) { answer = std::move(result); });
        EXPECT_TRUE(testing::waitUntil([&] { return answer.has_value(); }));
        // When the wait gives up, the EXPECT has already failed; an error of kind other lets the
        // test carry on without throwing.
        return answer.value_or(HttpError{HttpErrorKind::other, std::nullopt});
    }

    FeedbackResult submit(const std::string& endpoint, const std::string& message) {
        // A feedback client is built for each call from the fixed OS and bundle, so appVersion
        // reads "1.0.0 (1)".
        CorvaneFeedbackClient feedback(*loop_, *client_, os_, endpoint, bundle_);
        std::optional<FeedbackResult> outcome;
        feedback.submit(CorvaneFeedbackKind::featureRequest, message,
                        [&](FeedbackResult r) { outcome = std::move(r); });
        EXPECT_TRUE(testing::waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(FeedbackFailure(HttpError{}));
    }

    // An HTTP response where an error was expected is itself a test failure. The returned
    // cancelled only lets the caller's comparison run.
    static HttpErrorKind errorKind(const HttpResult& result) {
        if (const auto* error = std::get_if<HttpError>(&result)) return error->kind;
        ADD_FAILURE() << "an answer came back with status " << std::get<HttpResponse>(result).status;
        return HttpErrorKind::cancelled;
    }

    // With these unset, libcurl connects straight to the local server and not through a proxy
    // taken from the environment.
    testing::ScopedEnv noHttpsProxy_{"https_proxy", nullptr};
    testing::ScopedEnv noHttpsProxyUpper_{"HTTPS_PROXY", nullptr};
    testing::ScopedEnv noHttpProxy_{"http_proxy", nullptr};
    testing::ScopedEnv noAllProxy_{"ALL_PROXY", nullptr};
    testing::ScopedEnv noAllProxyLower_{"all_proxy", nullptr};
    TestCertificate trusted_;
    std::filesystem::path directory_;
    std::unique_ptr<QtMainLoop> loop_;
    std::unique_ptr<CurlHttpClient> client_;
    FixedVersion os_;
    BundleInfo bundle_ = [] {
        BundleInfo info;
        info.shortVersion = "1.0.0";
        info.build = "1";
        return info;
    }();
};

// The message "  Please add dark mode \n" arrives trimmed to "Please add dark mode". An empty
// result means success, and Content-Length must match the body's byte count exactly.
TEST_F(CurlHttpClientTest, TheServerReceivesExactlyTheFeedbackRequest) {
    TlsTestServer server(trusted_);
    FeedbackResult result = submit(server.url(), "  Please add dark mode \n");
    EXPECT_FALSE(result.has_value());
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    std::string body =
        R"j({"kind":"feature_request","message":"Please add dark mode","appVersion":"1.0.0 (1)",)j"
        R"j("osVersion":"Test OS 1","website":""})j";
    EXPECT_EQ(requests[0],
              "POST /v1/feedback HTTP/1.1\r\n"
              "Host: 127.0.0.1:" +
                  std::to_string(server.port()) +
                  "\r\n"
                  "Accept: */*\r\n"
                  "Content-Type: application/json\r\n"
                  "Cache-Control: no-store\r\n"
                  "X-Corvane-Client: Corvane/macOS\r\n"
                  "Content-Length: " +
                  std::to_string(body.size()) +
                  "\r\n"
                  "\r\n" +
                  body);
}

// Each case gives the status and body sent back and the error text expected, where none means
// success. A 429 shows the server's "error" field. A 500 with a 10 MB body shows the generic send
// error, not its body. A 200 with 10 MB still counts as success.
TEST_F(CurlHttpClientTest, AnswersAreJudgedAsTheServiceMeantThem) {
    TlsTestServer server(trusted_);
    struct Case {
        const char* name;
        TlsTestServer::Answer answer;
        std::optional<std::string> description;  // none: success
    };
    std::vector<Case> cases = {
        {"204", {TlsTestServer::Mode::respond, 204, "No Content", "", ""}, std::nullopt},
        {"429",
         {TlsTestServer::Mode::respond, 429, "Too Many Requests", R"j({"error":"Too many messages today"})j",
          ""},
         "Too many messages today"},
        {"200 with 10 MB",
         {TlsTestServer::Mode::respond, 200, "OK", std::string(10 * 1024 * 1024, 'x'), ""},
         std::nullopt},
        {"500 with 10 MB",
         {TlsTestServer::Mode::respond, 500, "Server Error", std::string(10 * 1024 * 1024, 'x'), ""},
         texts::feedbackErrorSend()},
    };
    // One server serves every case; only its answer changes between submissions.
    for (const Case& c : cases) {
        server.setAnswer(c.answer);
        FeedbackResult result = submit(server.url(), "Hello");
        if (c.description) {
            ASSERT_TRUE(result.has_value()) << c.name;
            EXPECT_EQ(localizedDescription(*result), *c.description) << c.name;
        } else {
            EXPECT_FALSE(result.has_value()) << c.name;
        }
    }
}

// Each case must fail with secureConnectionFailed before any request byte reaches the server.
TEST_F(CurlHttpClientTest, CertificatesTheClientCannotTrustEndTheHandshakeBeforeAnyRequest) {
    TestCertificate other;
    TestCertificate expired("127.0.0.1", true);
    struct Case {
        const char* name;
        const TestCertificate& certificate;
        std::string host;
    };
    for (const Case& c : std::vector<Case>{{"another self-signed certificate", other, "127.0.0.1"},
                                           {"expired", expired, "127.0.0.1"},
                                           {"wrong host name", trusted_, "localhost"}}) {
        // For the expired case, the expired certificate itself becomes the trusted one, so its
        // refusal can only come from its date.
        if (&c.certificate == &expired) expired.writePem(directory_ / "trusted.pem");
        std::unique_ptr<CurlHttpClient> client =
            &c.certificate == &expired
                ? CurlHttpClient::trustingOnlyForTesting(*loop_, (directory_ / "trusted.pem").string())
                : nullptr;
        // The new client stands in as client_ for roundTrip and is swapped back out afterwards.
        if (client) std::swap(client, client_);
        TlsTestServer server(c.certificate);
        HttpRequest request;
        request.method = "POST";
        request.url = "https://" + c.host + ":" + std::to_string(server.port()) + "/v1/feedback";
        request.body = "secret";
        EXPECT_EQ(errorKind(roundTrip(request)), HttpErrorKind::secureConnectionFailed) << c.name;
        EXPECT_TRUE(server.requests().empty()) << c.name;
        // libcurl checks the host name once the handshake itself is through, so only the refused
        // certificates end the handshake; none of the three sends a byte of the request.
        if (c.host != "localhost") {
            EXPECT_EQ(server.handshakes(), 0) << c.name;
        }
        if (client) std::swap(client, client_);
        // Restores the fixture's own trust for the next case and the next test.
        trusted_.writePem(directory_ / "trusted.pem");
    }
}

// A plain http URL fails as other, and the listener never even receives a connection.
TEST_F(CurlHttpClientTest, PlainHttpIsRefusedWithoutAConnection) {
    Listener plain;
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(plain.port()) + "/v1/feedback";
    EXPECT_EQ(errorKind(roundTrip(request)), HttpErrorKind::other);
    EXPECT_FALSE(plain.hasPendingConnection());
}

// The HTTPS server answers with a 307 pointing at a plain http listener.
TEST_F(CurlHttpClientTest, ARedirectToHttpIsNotFollowed) {
    Listener plain;
    TlsTestServer server(trusted_);
    server.setAnswer({TlsTestServer::Mode::redirect, 307, "Temporary Redirect", "",
                      "http://127.0.0.1:" + std::to_string(plain.port()) + "/v1/feedback"});
    HttpRequest request;
    request.method = "POST";
    request.url = server.url();
    request.body = "{}";
    EXPECT_EQ(errorKind(roundTrip(request)), HttpErrorKind::other);
    // Exactly one request reached the HTTPS server, and the plain listener got no connection, so
    // the redirect was not followed.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_FALSE(plain.hasPendingConnection());
}

// The server redirects every request back to itself.
TEST_F(CurlHttpClientTest, ARedirectLoopEndsAfterThreeRedirects) {
    TlsTestServer server(trusted_);
    server.setAnswer({TlsTestServer::Mode::redirect, 302, "Found", "", server.url("/again")});
    HttpRequest request;
    request.url = server.url();
    EXPECT_EQ(errorKind(roundTrip(request)), HttpErrorKind::other);
    // The first request plus three redirects makes four requests; the one after that is refused,
    // and the client reports other.
    EXPECT_EQ(server.requests().size(), 4u);
}

// The silent server takes the request and never answers. Both limits set to 1 second bound the
// wait, and the result is timedOut.
TEST_F(CurlHttpClientTest, AServerThatNeverAnswersEndsAtTheTimeOut) {
    TlsTestServer server(trusted_);
    server.setAnswer({TlsTestServer::Mode::silent, 0, "", "", ""});
    HttpRequest request;
    request.method = "POST";
    request.url = server.url();
    request.body = "{}";
    request.stallTimeoutSeconds = 1;
    request.totalTimeoutSeconds = 1;
    EXPECT_EQ(errorKind(roundTrip(request)), HttpErrorKind::timedOut);
    // The request did arrive, so the timeout comes from the missing answer, not from the
    // connection.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(CurlHttpClientTest, NothingListeningIsACannotConnect) {
    int port = 0;
    {
        Listener closed;
        port = closed.port();
    }
    HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(port) + "/";
    EXPECT_EQ(errorKind(roundTrip(request)), HttpErrorKind::cannotConnect);
}

TEST_F(CurlHttpClientTest, ACancelledRequestAnswersCancelled) {
    TlsTestServer server(trusted_);
    server.setAnswer({TlsTestServer::Mode::silent, 0, "", "", ""});
    HttpRequest request;
    request.url = server.url();
    std::optional<HttpResult> answer;
    // The returned handle is what cancels this one request.
    HttpCancelHandlePtr handle =
        client_->send(request, [&](HttpResult result) { answer = std::move(result); });
    // Waiting until the server holds the request makes the cancel land mid-flight, not before the
    // connection exists.
    ASSERT_TRUE(testing::waitUntil([&] { return server.requests().size() == 1; }));
    handle->cancel();
    // Even a cancelled request still calls its callback once, with kind cancelled.
    ASSERT_TRUE(testing::waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(errorKind(*answer), HttpErrorKind::cancelled);
}

}  // namespace
}  // namespace corvane
