/*
 * Holds the page's state and applies each user action to it, calling the change callback after
 * each visible change. send moves the state to sending and hands the trimmed message to the
 * client. finish, run from the client's callback, sets failed or sent and clears the message only
 * when it still equals the text that was sent.
 */
#include "services/feedback_page_model.h"

#include "base/text.h"
#include "texts/catalogue.h"

namespace corvane {

FeedbackPageModel::FeedbackPageModel(std::unique_ptr<CorvaneFeedbackClient> client)
    : client_(std::move(client)) {}

FeedbackPageModel::~FeedbackPageModel() = default;

void FeedbackPageModel::setKind(CorvaneFeedbackKind kind) {
    // Setting the same kind again does not notify the view.
    if (kind == kind_) return;
    kind_ = kind;
    changed();
}

void FeedbackPageModel::userEdited(const std::string& text) {
    message_ = text;
    characterCount_ = graphemeCount(message_);
    // A pasted text of 4,001 clusters keeps its first 4,000, and the count is set to the limit
    // without recounting.
    if (characterCount_ > kFeedbackMessageLimit) {
        std::vector<std::string> clusters = graphemeClusters(message_);
        std::string kept;
        for (std::size_t i = 0; i < kFeedbackMessageLimit; ++i) kept += clusters[i];
        message_ = std::move(kept);
        characterCount_ = kFeedbackMessageLimit;
    }
    // Editing clears a failed or sent report, but a submission under way keeps showing sending.
    if (submissionState_.stateCase() != SubmissionState::Case::sending)
        submissionState_ = SubmissionState::idle();
    changed();
}

std::string FeedbackPageModel::counterText() const {
    return texts::feedbackLengthFormat(static_cast<std::int64_t>(characterCount_));
}

bool FeedbackPageModel::canSend() const {
    return submissionState_.stateCase() != SubmissionState::Case::sending && !isBlank(message_);
}

void FeedbackPageModel::send() {
    if (!canSend()) return;
    // The untrimmed text is copied before sending, so finish can compare it with whatever the
    // editor holds by then.
    std::string sentText = message_;
    submissionState_ = SubmissionState::sending();
    changed();
    // The kind is read as the request starts; a later switch belongs to the next submission.
    client_->submit(kind_, sentText, [this, alive = liveness_.weak(), sentText](FeedbackResult result) {
        // Once the model is destroyed the weak token expires, and the callback returns without
        // touching this.
        if (alive.expired()) return;
        finish(std::move(result), sentText);
    });
}

void FeedbackPageModel::finish(FeedbackResult result, const std::string& sentText) {
    // A present result means failure; none means the service accepted the message.
    if (result) {
        submissionState_ = SubmissionState::failed(localizedDescription(*result));
    } else {
        // Text typed while the message was on its way is a new message; only the one sent is cleared.
        if (message_ == sentText) {
            message_.clear();
            characterCount_ = 0;
        }
        submissionState_ = SubmissionState::sent();
    }
    changed();
}

void FeedbackPageModel::changed() {
    if (onChange_) onChange_();
}

}  // namespace corvane
