// What the feedback page shows and does, without a display: the kind, the message with its limit and
// counter, when Send is possible, and the submission state with its transitions.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/liveness.h"
#include "services/feedback_client.h"

namespace corvane {

class SubmissionState {
  public:
    enum class Case { failed, idle, sending, sent };

    static SubmissionState failed(std::string description) { return {Case::failed, std::move(description)}; }
    static SubmissionState idle() { return {Case::idle, {}}; }
    static SubmissionState sending() { return {Case::sending, {}}; }
    static SubmissionState sent() { return {Case::sent, {}}; }

    Case stateCase() const { return case_; }
    // The failure's description; empty for the other cases.
    const std::string& description() const { return description_; }
    bool operator==(const SubmissionState&) const = default;

  private:
    SubmissionState(Case stateCase, std::string description)
        : case_(stateCase), description_(std::move(description)) {}
    Case case_;
    std::string description_;
};

// The most user-perceived characters a message holds.
inline constexpr std::size_t kFeedbackMessageLimit = 4000;

class FeedbackPageModel {
  public:
    explicit FeedbackPageModel(std::unique_ptr<CorvaneFeedbackClient> client);
    // A submission under way keeps going; its answer is dropped.
    ~FeedbackPageModel();
    FeedbackPageModel(const FeedbackPageModel&) = delete;
    FeedbackPageModel& operator=(const FeedbackPageModel&) = delete;

    CorvaneFeedbackKind kind() const { return kind_; }
    const std::string& message() const { return message_; }
    const SubmissionState& submissionState() const { return submissionState_; }

    // Changes only the prompt and the kind the next submission sends.
    void setKind(CorvaneFeedbackKind kind);
    // The user typed, pasted or deleted: `text` is the editor's new content. A text beyond the limit is
    // cut after its first 4,000 characters (the editor must then show message()); a report of the last
    // submission goes away unless one is under way.
    void userEdited(const std::string& text);

    // Characters of the message as it stands, untrimmed.
    std::size_t characterCount() const { return characterCount_; }
    std::string counterText() const;
    const std::string& promptText() const { return feedbackKindPrompt(kind_); }
    // The trimmed message holds something and nothing is being sent.
    bool canSend() const;
    // Sends the trimmed message; does nothing when canSend() is false.
    void send();

    // Runs after every change the view must show (text, kind, state).
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  private:
    void finish(FeedbackResult result, const std::string& sentText);
    void changed();

    std::unique_ptr<CorvaneFeedbackClient> client_;
    CorvaneFeedbackKind kind_ = CorvaneFeedbackKind::feedback;
    std::string message_;
    std::size_t characterCount_ = 0;
    SubmissionState submissionState_ = SubmissionState::idle();
    std::function<void()> onChange_;
    Liveness liveness_;
};

}  // namespace corvane
