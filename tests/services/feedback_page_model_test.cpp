// The feedback page's rules without a display: the limit and counter, when Send is possible, the state
// table, text typed while sending, the kind read when the request starts, and a page gone before its answer.
#include "services/feedback_page_model.h"

#include <gtest/gtest.h>

#include "base/json_fields.h"
#include "base/text.h"
#include "platform/sim/sim_http_client.h"
#include "platform/sim/sim_main_loop.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using State = SubmissionState::Case;

// Fixes the version text so request bodies are predictable.
class FixedVersion : public OperatingSystemVersion {
  public:
    std::string versionString() const override { return "Linux"; }
};

// Concatenates count copies, used to build texts of a known number of user-perceived characters.
std::string repeated(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

class FeedbackPageModelTest : public ::testing::Test {
  protected:
    SimMainLoop loop;
    SimHttpClient http{loop};  // no script: every request waits for the test's answer
    FixedVersion os;
    BundleInfo info;
    // Counts change notifications; one test checks it rises, another that it stays put once the
    // model is gone.
    int changes = 0;

    // The model is on the heap so a test can destroy it while its request waits. Its client has a
    // configured address.
    std::unique_ptr<FeedbackPageModel> makeModel() {
        auto model = std::make_unique<FeedbackPageModel>(std::make_unique<CorvaneFeedbackClient>(
            loop, http, os, std::optional<std::string>("https://feedback.example.com"), info));
        model->setOnChange([this] { ++changes; });
        return model;
    }

    // Gives the next waiting request its result and runs the loop so the model sees it; the test
    // fails if no request is waiting.
    void answer(HttpResult result) {
        ASSERT_TRUE(http.answerNext(std::move(result)));
        loop.runPending();
    }

    // Reads the kind field from the body of the request at index, giving an empty string when the
    // body does not parse.
    std::string sentKind(std::size_t index) const {
        auto body = decodeJson(http.requests().at(index).body);
        return body ? (*body)["kind"].get<std::string>() : std::string();
    }
};

TEST_F(FeedbackPageModelTest, StartsIdleWithTheFeedbackKindAndAnEmptyMessage) {
    auto model = makeModel();
    EXPECT_EQ(model->kind(), CorvaneFeedbackKind::feedback);
    EXPECT_EQ(model->message(), "");
    EXPECT_EQ(model->submissionState(), SubmissionState::idle());
    // The count is shown without a thousands separator and the limit with one, as "4000 / 4,000"
    // shows later.
    EXPECT_EQ(model->counterText(), "0 / 4,000");
    EXPECT_FALSE(model->canSend());
    EXPECT_EQ(model->promptText(), texts::feedbackPromptFeedback());
}

TEST_F(FeedbackPageModelTest, SendIsPossibleOnlyForAMessageWithTextAndNothingUnderWay) {
    auto model = makeModel();
    struct Case {
        const char* text;
        bool canSend;
    };
    for (const Case& c : std::vector<Case>{
             {"", false}, {"   ", false}, {" \n\t\u00A0\u3000 ", false}, {"\u200B", true}, {"  x  ", true}}) {
        model->userEdited(c.text);
        EXPECT_EQ(model->canSend(), c.canSend) << '"' << c.text << '"';
    }
    // Once sending, canSend is false and a further send() makes no request.
    model->send();
    EXPECT_EQ(model->submissionState(), SubmissionState::sending());
    EXPECT_FALSE(model->canSend());
    model->send();
    EXPECT_EQ(http.requests().size(), 1u) << "a second press while sending sends nothing";
}

TEST_F(FeedbackPageModelTest, TheCounterCountsUntrimmedUserPerceivedCharacters) {
    auto model = makeModel();
    struct Case {
        std::string text;
        const char* counter;
    };
    // Grapheme clusters of the untrimmed text are counted. A letter with a combining accent, a
    // joined family emoji and CR LF each count as one, while spaces and newlines count too.
    for (const Case& c : std::vector<Case>{
             {"  ab \n", "6 / 4,000"},
             {"e\u0301", "1 / 4,000"},
             {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", "1 / 4,000"},
             {"\r\n", "1 / 4,000"},
         }) {
        model->userEdited(c.text);
        EXPECT_EQ(model->counterText(), c.counter) << c.text;
        EXPECT_EQ(model->message(), c.text);
    }
}

TEST_F(FeedbackPageModelTest, TextBeyondTheLimitKeepsItsFirst4000CharactersWithoutSplittingOne) {
    auto model = makeModel();
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    // Over-long input is cut on edit to its first 4000 clusters, never splitting a cluster's code
    // points.
    model->userEdited(repeated(family, 5000));
    EXPECT_EQ(model->message(), repeated(family, 4000));
    EXPECT_EQ(model->counterText(), "4000 / 4,000");

    model->userEdited(repeated("e\u0301", 4001));
    EXPECT_EQ(model->message(), repeated("e\u0301", 4000));

    // 3999 letters plus one family make exactly 4000 clusters, so nothing is cut.
    std::string exact = repeated("a", 3999) + family;
    model->userEdited(exact);
    EXPECT_EQ(model->message(), exact) << "exactly 4,000 stays unchanged";
    EXPECT_EQ(model->characterCount(), 4000u);
}

TEST_F(FeedbackPageModelTest, AFullMessageOfLongEmojiSequencesIsSentWhole) {
    auto model = makeModel();
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    model->userEdited(repeated(family, 4000));
    model->send();
    ASSERT_EQ(http.requests().size(), 1u);
    auto body = decodeJson(http.requests()[0].body);
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ((*body)["message"].get<std::string>(), repeated(family, 4000));
    // Each family is 25 UTF-8 bytes, four 4-byte emoji and three 3-byte joiners. The message alone
    // is therefore 100,000 bytes, and it is sent whole with no byte limit cutting it.
    EXPECT_GT(http.requests()[0].body.size(), 100000u);
}

TEST_F(FeedbackPageModelTest, TheStateTable) {
    auto model = makeModel();
    model->userEdited("Hello");

    // idle → sending → failed, with the message kept
    model->send();
    EXPECT_EQ(model->submissionState(), SubmissionState::sending());
    answer(HttpResponse{429, R"({"error":"Too many messages today"})"});
    EXPECT_EQ(model->submissionState(), SubmissionState::failed("Too many messages today"));
    EXPECT_EQ(model->message(), "Hello");

    // failed → idle on a user edit
    model->userEdited("Hello!");
    EXPECT_EQ(model->submissionState(), SubmissionState::idle());

    // failed → sending on send; a transport failure brings its own words
    model->send();
    answer(HttpError{HttpErrorKind::timedOut, std::nullopt});
    EXPECT_EQ(model->submissionState(), SubmissionState::failed(texts::feedbackErrorTimeout()));
    model->send();
    EXPECT_EQ(model->submissionState(), SubmissionState::sending());

    // sending → sent, message cleared; the clearing is no user edit, so sent stays
    answer(HttpResponse{204, ""});
    EXPECT_EQ(model->submissionState(), SubmissionState::sent());
    EXPECT_EQ(model->message(), "");
    EXPECT_EQ(model->counterText(), "0 / 4,000");
    EXPECT_FALSE(model->canSend());

    // sent → idle on a user edit; sent → sending on send
    model->userEdited("Again");
    EXPECT_EQ(model->submissionState(), SubmissionState::idle());
    model->send();
    answer(HttpResponse{200, ""});
    // The 200 answer brought the state to sent; this edit returns it to idle before the next send.
    model->userEdited("More");
    model->send();
    EXPECT_EQ(model->submissionState(), SubmissionState::sending());

    // sending stays sending while the user edits
    model->userEdited("More text");
    EXPECT_EQ(model->submissionState(), SubmissionState::sending());
    // Only checks that at least one change notification was raised across these steps.
    EXPECT_GT(changes, 0);
}

TEST_F(FeedbackPageModelTest, TextTypedWhileSendingIsKeptAfterSuccess) {
    auto model = makeModel();
    model->userEdited("  First message \n");
    model->send();
    model->userEdited("  First message \nand a second thought");
    answer(HttpResponse{204, ""});
    EXPECT_EQ(model->submissionState(), SubmissionState::sent());
    // Success clears the message only when it still equals the text that was sent. Here the user
    // added to it, so it stays, and the state remains sent until the next edit.
    EXPECT_EQ(model->message(), "  First message \nand a second thought");
    model->userEdited("  First message \nand a second thought.");
    EXPECT_EQ(model->submissionState(), SubmissionState::idle());

    // Typed and then undone back to the very text that was sent: that text is what was sent, so it goes.
    model->send();
    model->userEdited("x");
    model->userEdited("  First message \nand a second thought.");
    answer(HttpResponse{204, ""});
    EXPECT_EQ(model->message(), "");
}

TEST_F(FeedbackPageModelTest, TheKindSentIsTheOneSelectedWhenTheRequestStarts) {
    auto model = makeModel();
    model->userEdited("Idea");
    model->setKind(CorvaneFeedbackKind::featureRequest);
    EXPECT_EQ(model->promptText(), texts::feedbackPromptFeatureRequest());
    EXPECT_EQ(model->submissionState(), SubmissionState::idle());
    model->send();
    // The kind is captured when send starts, so switching it afterwards affects only the next
    // request.
    model->setKind(CorvaneFeedbackKind::feedback);
    EXPECT_EQ(model->submissionState(), SubmissionState::sending()) << "switching the kind changes no state";
    answer(HttpResponse{204, ""});
    EXPECT_EQ(sentKind(0), "feature_request");
    model->userEdited("Thanks");
    model->send();
    EXPECT_EQ(sentKind(1), "feedback");
}

TEST_F(FeedbackPageModelTest, AnAnswerAfterThePageIsGoneIsDropped) {
    auto model = makeModel();
    model->userEdited("Bye");
    model->send();
    // The model is destroyed while its request waits. The later answer must reach no callback and
    // leave nothing queued on the loop.
    model.reset();
    int before = changes;
    answer(HttpResponse{204, ""});
    EXPECT_EQ(changes, before);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST_F(FeedbackPageModelTest, WithoutAnAddressSendShowsTheNotConfiguredText) {
    auto model = std::make_unique<FeedbackPageModel>(
        std::make_unique<CorvaneFeedbackClient>(loop, http, os, std::nullopt, info));
    model->userEdited("Hello");
    model->send();
    // With no address the failure arrives through the loop, so runPending is needed before the
    // state becomes failed; the message is kept as in any failure.
    loop.runPending();
    EXPECT_EQ(model->submissionState(), SubmissionState::failed(texts::feedbackErrorNotConfigured()));
    EXPECT_EQ(model->message(), "Hello");
    EXPECT_TRUE(http.requests().empty());
}

}  // namespace
}  // namespace corvane
