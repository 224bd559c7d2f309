// The feedback page laid out by Qt (offscreen): the editor and the model kept in step, the kind picker
// by keyboard, Send's enabling, and the status line showing the service's text as plain text.
#include "services/views/feedback_settings_page_view.h"
#include "app/settings_page_registry.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/sim/sim_http_client.h"
#include "platform/sim/sim_main_loop.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

// Answers versionString with a constant, so the client built in SetUp gets the same text on every
// host.
class FixedVersion : public OperatingSystemVersion {
  public:
    std::string versionString() const override { return "Linux"; }
};

class FeedbackPageViewTest : public ::testing::Test {
  protected:
    // Makes one QApplication for the whole suite before any widget exists. argc and argv are
    // static because QApplication requires them to stay valid for its lifetime. The instance check
    // avoids making a second application.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "feedback_page_views_test";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    // page is declared last, so it is destroyed before the loop, client and version it was built
    // from.
    SimMainLoop loop;
    SimHttpClient http{loop};
    FixedVersion os;
    BundleInfo info;
    std::unique_ptr<FeedbackSettingsPageView> page;

    // The client gets a fixed service URL. Showing the page at a fixed size lets Qt lay it out
    // before any test touches it.
    void SetUp() override {
        SettingsPageContext context;
        page = std::make_unique<FeedbackSettingsPageView>(
            context, std::make_unique<CorvaneFeedbackClient>(
                         loop, http, os, std::optional<std::string>("https://feedback.example.com"), info));
        page->resize(640, 720);
        page->show();
    }

    // Sends a matching press and release straight to the widget. Space also carries its character
    // text, which other keys leave empty.
    static void press(QWidget* widget, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier,
                       key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(widget, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier,
                     key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(widget, &up);
    }

    // Gives the oldest waiting request its result, and fails if none is waiting. It then runs the
    // loop's queued tasks, so the page's completion handling happens before the checks.
    void answer(HttpResult result) {
        ASSERT_TRUE(http.answerNext(std::move(result)));
        loop.runPending();
    }
};

// Whitespace alone keeps Send disabled, yet it still counts: "  \n " is 4 characters. A
// 5000-character paste is cut to 4000 in both the editor and the model, and then Send is enabled.
TEST_F(FeedbackPageViewTest, TypingEnablesSendAndAPasteBeyondTheLimitIsCut) {
    EXPECT_FALSE(page->sendButton()->isEnabled());
    page->editor()->insertPlainText(QStringLiteral("  \n "));
    EXPECT_FALSE(page->sendButton()->isEnabled());
    EXPECT_EQ(page->counterLabel()->text(), QStringLiteral("4 / 4,000"));
    page->editor()->clear();
    page->editor()->insertPlainText(QString(5000, QLatin1Char('a')));
    EXPECT_EQ(page->editor()->toPlainText(), QString(4000, QLatin1Char('a')));
    EXPECT_EQ(page->model().message(), std::string(4000, 'a'));
    EXPECT_EQ(page->counterLabel()->text(), QStringLiteral("4000 / 4,000"));
    EXPECT_TRUE(page->sendButton()->isEnabled());
}

// Right moves from feedback to feature request, and Right on the last segment stays there. Left
// goes back, and Space on the request button selects it again. The model kind and the prompt
// follow each change.
TEST_F(FeedbackPageViewTest, TheKindPickerFollowsLeftRightAndSpace) {
    QAbstractButton* feedback = page->kindButton(CorvaneFeedbackKind::feedback);
    QAbstractButton* request = page->kindButton(CorvaneFeedbackKind::featureRequest);
    EXPECT_TRUE(feedback->isChecked());
    EXPECT_EQ(page->promptLabel()->text().toStdString(), texts::feedbackPromptFeedback());
    press(feedback, Qt::Key_Right);
    EXPECT_TRUE(request->isChecked());
    EXPECT_FALSE(feedback->isChecked());
    EXPECT_EQ(page->model().kind(), CorvaneFeedbackKind::featureRequest);
    EXPECT_EQ(page->promptLabel()->text().toStdString(), texts::feedbackPromptFeatureRequest());
    press(request, Qt::Key_Right);
    EXPECT_TRUE(request->isChecked()) << "the last segment stays selected";
    press(request, Qt::Key_Left);
    EXPECT_EQ(page->model().kind(), CorvaneFeedbackKind::feedback);
    press(request, Qt::Key_Space);
    EXPECT_EQ(page->model().kind(), CorvaneFeedbackKind::featureRequest);
}

// While sending, Send is disabled and the status reads the sending text. The 429 body is JSON with
// escaped quotes and slashes. Its decoded error text must appear verbatim, as plain text with link
// opening off. The message stays and Send is enabled again, and the next keystroke empties the
// status.
TEST_F(FeedbackPageViewTest, AFailureShowsTheServiceTextAsPlainTextAndKeepsTheMessage) {
    page->editor()->insertPlainText(QStringLiteral("Hello"));
    page->sendButton()->click();
    EXPECT_FALSE(page->sendButton()->isEnabled());
    EXPECT_EQ(page->statusLabel()->text().toStdString(), texts::feedbackSending());
    // The JSON error string below, once unescaped, equals this text.
    const std::string hostile = "<b>Bold</b> <a href=\"https://evil.example\">click</a>";
    answer(HttpResponse{
        429, "{\"error\":\"" +
                 std::string("<b>Bold<\\/b> <a href=\\\"https:\\/\\/evil.example\\\">click<\\/a>") + "\"}"});
    EXPECT_EQ(page->statusLabel()->text().toStdString(), hostile);
    EXPECT_EQ(page->statusLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(page->statusLabel()->openExternalLinks());
    EXPECT_EQ(page->editor()->toPlainText(), QStringLiteral("Hello"));
    EXPECT_TRUE(page->sendButton()->isEnabled());
    page->editor()->insertPlainText(QStringLiteral("!"));
    EXPECT_EQ(page->statusLabel()->text(), QString());
}

// A 204 empties the editor and shows the sent text. Send stays disabled because the editor is
// empty. The first keystroke clears the status and returns the model to idle.
TEST_F(FeedbackPageViewTest, SuccessEmptiesTheEditorAndTheReportStaysUntilTheUserTypes) {
    page->editor()->insertPlainText(QStringLiteral("Thanks"));
    page->sendButton()->click();
    answer(HttpResponse{204, ""});
    EXPECT_EQ(page->editor()->toPlainText(), QString());
    EXPECT_EQ(page->statusLabel()->text().toStdString(), texts::feedbackSent());
    EXPECT_FALSE(page->sendButton()->isEnabled());
    page->editor()->insertPlainText(QStringLiteral("x"));
    EXPECT_EQ(page->statusLabel()->text(), QString());
    EXPECT_EQ(page->model().submissionState(), SubmissionState::idle());
}

// The page is destroyed while its request is pending. Answering afterwards must be ignored, and
// exactly one request was made.
TEST_F(FeedbackPageViewTest, ThePageGoneBeforeTheAnswerIsLeftAlone) {
    page->editor()->insertPlainText(QStringLiteral("Bye"));
    page->sendButton()->click();
    page.reset();
    answer(HttpResponse{204, ""});
    EXPECT_EQ(http.requests().size(), 1u);
}

// With no ports given, the registry has no feedback builder. With the loop, HTTP client and
// version set, each build makes a new page. Its model is empty, idle and of the feedback kind,
// whatever an earlier page's draft and kind were.
TEST_F(FeedbackPageViewTest, TheFeedbackEntryBuildsAFreshPageWhenItsPortsAreGiven) {
    SettingsPageRegistry without;
    registerSettingsPages(without, SettingsPageDependencies{});
    EXPECT_EQ(without.builder(SettingsPageKind::feedback), nullptr);

    SettingsPageRegistry registry;
    SettingsPageDependencies dependencies;
    dependencies.mainLoop = &loop;
    dependencies.httpClient = &http;
    dependencies.operatingSystemVersion = &os;
    registerSettingsPages(registry, dependencies);
    const SettingsPageBuilder* builder = registry.builder(SettingsPageKind::feedback);
    ASSERT_NE(builder, nullptr);
    // The built page is owned by the unique_ptr.
    std::unique_ptr<SettingsPage> first((*builder)(SettingsPageContext{}));
    auto* feedback = dynamic_cast<FeedbackSettingsPageView*>(first.get());
    ASSERT_NE(feedback, nullptr);
    feedback->editor()->insertPlainText(QStringLiteral("Draft"));
    feedback->kindButton(CorvaneFeedbackKind::featureRequest)->click();
    std::unique_ptr<SettingsPage> second((*builder)(SettingsPageContext{}));
    auto* again = dynamic_cast<FeedbackSettingsPageView*>(second.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->model().message(), "");
    EXPECT_EQ(again->model().kind(), CorvaneFeedbackKind::feedback);
    EXPECT_EQ(again->model().submissionState(), SubmissionState::idle());
}

}  // namespace
}  // namespace corvane
