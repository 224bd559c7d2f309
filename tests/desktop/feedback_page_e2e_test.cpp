// The real feedback page in a window, with the libcurl client, pointed at an HTTPS server the test runs
// (its certificate made here and trusted through the client's test-only option), driven with xdotool.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>

#include "base/files.h"
#include "base/json_fields.h"
#include "corvane_session.h"
#include "corvane_windows.h"
#include "platform/desktop/curl_http_client.h"
#include "platform/desktop/os_release_version.h"
#include "platform/desktop/qt_main_loop.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "scoped_env.h"
#include "services/views/feedback_settings_page_view.h"
#include "texts/catalogue.h"
#include "tls_test_server.h"
#include "tool_runs.h"

namespace corvane {
namespace {

using testing::TestCertificate;
using testing::TlsTestServer;

// A picture of the screen for a person to look at, when CORVANE_FEEDBACK_SHOTS names a folder.
void saveScreenshot(const char* name) {
    if (const char* folder = std::getenv("CORVANE_FEEDBACK_SHOTS")) {
        QApplication::processEvents();
        std::string path = std::string(folder) + "/" + name + ".xwd";
        testing::waitForEarlierXEvents();
        [[maybe_unused]] int status = std::system(("xwd -root -silent -out '" + path + "'").c_str());
    }
}

class FeedbackPageE2eTest : public ::testing::Test {
  protected:
    FeedbackPageE2eTest() { testing::ensureQApplication(); }

    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() /
                     ("corvane-feedback-e2e-" + std::to_string(getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory_);
        trusted_.writePem(directory_ / "trusted.pem");
        http_ = CurlHttpClient::trustingOnlyForTesting(loop_, (directory_ / "trusted.pem").string());
    }
    void TearDown() override {
        page_.reset();
        http_.reset();
        std::filesystem::remove_all(directory_);
    }

    // The page as the settings window builds it, in a window of its own that has the keyboard focus.
    void showPage(int port) {
        auto endpoint = feedbackEndpoint("https://127.0.0.1:" + std::to_string(port));
        page_ = std::make_unique<FeedbackSettingsPageView>(
            SettingsPageContext{}, std::make_unique<CorvaneFeedbackClient>(loop_, *http_, os_, endpoint));
        page_->setWindowTitle(QStringLiteral("Corvane Settings"));
        page_->resize(700, 760);
        page_->show();
        page_->activateWindow();
        ASSERT_TRUE(testing::waitUntil([&] { return page_->isActiveWindow(); }));
    }

    // Tabs until `target` has the focus, as a keyboard user would.
    bool tabTo(QWidget* target) {
        for (int i = 0; i < 12 && !target->hasFocus(); ++i) {
            if (!testing::typeKey(QStringLiteral("Tab"))) return false;
            testing::waitUntil([&] { return target->hasFocus(); }, 0.5);
        }
        return target->hasFocus();
    }

    void typeMessage(const QString& text) {
        ASSERT_TRUE(tabTo(page_->editor()));
        ASSERT_TRUE(
            testing::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text}));
        ASSERT_TRUE(testing::typeKey(QStringLiteral("Return")));
        ASSERT_TRUE(testing::waitUntil(
            [&] { return page_->editor()->toPlainText() == text + QStringLiteral("\n"); }));
    }

    void pressSend() {
        QPushButton* send = page_->sendButton();
        ASSERT_TRUE(send->isEnabled());
        ASSERT_TRUE(testing::clickAt(send->mapToGlobal(send->rect().center())));
    }

    static void screenshot(const char* name) { saveScreenshot(name); }

    testing::ScopedEnv noHttpsProxy_{"https_proxy", nullptr};
    testing::ScopedEnv noHttpsProxyUpper_{"HTTPS_PROXY", nullptr};
    testing::ScopedEnv noAllProxy_{"ALL_PROXY", nullptr};
    testing::ScopedEnv noAllProxyLower_{"all_proxy", nullptr};
    TestCertificate trusted_;
    std::filesystem::path directory_;
    QtMainLoop loop_;
    std::unique_ptr<CurlHttpClient> http_;
    OsReleaseVersion os_;
    std::unique_ptr<FeedbackSettingsPageView> page_;
};

std::string jsonText(const std::string& text) {
    std::string encoded = encodeCompactJsonObject({{"v", text}});
    return encoded.substr(5, encoded.size() - 6);  // {"v":<here>}
}

TEST_F(FeedbackPageE2eTest, AFeatureRequestChosenByKeyboardIsSentAndTheEditorEmptied) {
    TlsTestServer server(trusted_);
    showPage(server.port());
    QAbstractButton* request = page_->kindButton(CorvaneFeedbackKind::featureRequest);
    ASSERT_TRUE(tabTo(page_->kindButton(CorvaneFeedbackKind::feedback)));
    ASSERT_TRUE(testing::typeKey(QStringLiteral("Right")));
    ASSERT_TRUE(testing::waitUntil([&] { return request->isChecked(); }));
    EXPECT_EQ(page_->promptLabel()->text().toStdString(), texts::feedbackPromptFeatureRequest());
    typeMessage(QStringLiteral("  Please add dark mode "));
    screenshot("feedback-typed");
    pressSend();
    ASSERT_TRUE(testing::waitUntil(
        [&] { return page_->statusLabel()->text().toStdString() == texts::feedbackSent(); }));
    screenshot("feedback-sent");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& wire = requests[0];
    EXPECT_TRUE(wire.starts_with("POST /v1/feedback HTTP/1.1\r\n")) << wire;
    for (const char* header : {"\r\nContent-Type: application/json\r\n", "\r\nCache-Control: no-store\r\n",
                               "\r\nX-Corvane-Client: Corvane/macOS\r\n"})
        EXPECT_NE(wire.find(header), std::string::npos) << header;
    std::string body = wire.substr(wire.find("\r\n\r\n") + 4);
    EXPECT_EQ(body,
              R"j({"kind":"feature_request","message":"Please add dark mode","appVersion":"1.0.0 (1)",)j"
              R"j("osVersion":)j" +
                  jsonText(os_.versionString()) + R"j(,"website":""})j");
    EXPECT_EQ(page_->editor()->toPlainText(), QString());
    EXPECT_FALSE(page_->sendButton()->isEnabled());
}

TEST_F(FeedbackPageE2eTest, TheServiceRefusalShowsInRedAndTheMessageStays) {
    TlsTestServer server(trusted_);
    server.setAnswer({TlsTestServer::Mode::respond, 429, "Too Many Requests",
                      R"j({"error":"Too many messages today"})j", ""});
    showPage(server.port());
    typeMessage(QStringLiteral("Hello again"));
    pressSend();
    ASSERT_TRUE(testing::waitUntil(
        [&] { return page_->statusLabel()->text() == QStringLiteral("Too many messages today"); }));
    screenshot("feedback-refused");
    EXPECT_EQ(page_->statusLabel()->palette().color(QPalette::WindowText), QColor(255, 59, 48));
    EXPECT_EQ(page_->editor()->toPlainText(), QStringLiteral("Hello again\n"));
    EXPECT_TRUE(page_->sendButton()->isEnabled());
}

TEST_F(FeedbackPageE2eTest, AnUntrustedCertificateShowsTheCertificateTextAndNothingArrives) {
    TestCertificate stranger;
    TlsTestServer server(stranger);
    showPage(server.port());
    typeMessage(QStringLiteral("Secret thoughts"));
    pressSend();
    ASSERT_TRUE(testing::waitUntil(
        [&] { return page_->statusLabel()->text().toStdString() == texts::feedbackErrorCertificate(); }));
    screenshot("feedback-certificate");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(page_->editor()->toPlainText(), QStringLiteral("Secret thoughts\n"));
}

// The id of the visible window of this exact name, or 0.
WId windowNamed(const QString& name) {
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                  QStringLiteral("^") + name + QStringLiteral("$")});
    search.waitForFinished();
    const QList<QByteArray> ids = search.readAllStandardOutput().trimmed().split('\n');
    return ids.isEmpty() ? 0 : static_cast<WId>(ids.front().toULongLong());
}

QImage windowImage(WId window) {
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(
        QImage::Format_RGB32);
}

// The editor: the rows of white wider than anything else on the page, from the first to the last.
std::optional<QRect> editorArea(const QImage& image) {
    std::vector<int> rows;
    int left = 0;
    int right = 0;
    for (int y = 0; y < image.height(); ++y) {
        int count = 0;
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255)) {
                ++count;
                if (first < 0) first = x;
                last = x;
            }
        }
        if (count > 300) {
            rows.push_back(y);
            left = first;
            right = last;
        }
    }
    if (rows.size() < 100) return std::nullopt;
    return QRect(QPoint(left, rows.front()), QPoint(right, rows.back()));
}

// Pixels of the dark text typed into `area`.
int darkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++count;
    return count;
}

// Pixels of the red the page uses for a failure.
int redPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor c = QColor::fromRgb(image.pixel(x, y));
            if (c.red() > 200 && c.green() < 130 && c.blue() < 120) ++count;
        }
    return count;
}

// corvane as CI builds it has no feedback address: the page opens from the command line, and Send
// says so without a connection.
TEST(FeedbackShowE2eTest, ShowFeedbackOpensThePageAndSendSaysThereIsNoAddress) {
    testing::ensureQApplication();
    ASSERT_TRUE(mainBundleInfo().feedbackBaseUrl.empty()) << "this check needs a build without an address";
    testing::CorvaneSession session;
    session.setArguments({"--show-feedback"});
    ASSERT_TRUE(session.start());
    const auto log = [&] { return readWholeFile(session.logFile()).value_or(""); };
    WId window = 0;
    ASSERT_TRUE(testing::waitUntil([&] {
        return (window = windowNamed(QStringLiteral("Corvane Settings"))) != 0;
    })) << log();
    // The window manager can still resize the window after it shows: the editor is where two looks,
    // each after corvane has handled every X event sent to it before, find it.
    std::optional<QRect> editor;
    ASSERT_TRUE(testing::waitUntil([&] {
        testing::waitForCorvaneToHandleEarlierXEvents();
        const auto now = editorArea(windowImage(window));
        const bool settled = now && now == editor;
        editor = now;
        return settled;
    }));
    EXPECT_EQ(redPixels(windowImage(window)), 0);
    // The window is raised and focused when shown; typed keys reach it once it holds the X input focus.
    ASSERT_TRUE(testing::waitUntil(
        [&] { return testing::outputOf("xdotool", {"getwindowfocus"}) == std::to_string(window); }));
    ASSERT_TRUE(
        testing::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                          QString::number(editor->center().x()), QString::number(editor->center().y())}));
    ASSERT_TRUE(testing::heldClick());
    ASSERT_TRUE(testing::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"),
                                  QStringLiteral("Hello from CI")}));
    // The text shows in the editor before Tab leaves it (an empty message leaves Send disabled).
    ASSERT_TRUE(testing::waitUntil([&] { return darkPixels(windowImage(window), *editor) > 100; }))
        << "the typed text did not reach the editor";
    // Tab leaves the editor for Send; Space presses it.
    ASSERT_TRUE(testing::typeKey(QStringLiteral("Tab")));
    ASSERT_TRUE(testing::typeKey(QStringLiteral("space")));
    EXPECT_TRUE(testing::waitUntil([&] { return redPixels(windowImage(window)) > 100; }))
        << "no red failure line appeared";
    saveScreenshot("feedback-not-configured");
    EXPECT_FALSE(session.hasExited());
    EXPECT_EQ(session.terminate(), 0);
}

}  // namespace
}  // namespace corvane
