// The feedback page of the settings window: the kind picker and its prompt, the message editor, the
// status, counter and Send button, and the privacy note. Its rules live in FeedbackPageModel.
#pragma once

#include <QWidget>
#include <memory>

#include "services/feedback_page_model.h"
#include "viewkit/settings_page.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace corvane {

class FeedbackSettingsPageView : public SettingsPage {
  public:
    // The page sends through `client`, a new one for each page.
    FeedbackSettingsPageView(const SettingsPageContext& context,
                             std::unique_ptr<CorvaneFeedbackClient> client, QWidget* parent = nullptr);
    ~FeedbackSettingsPageView() override;

    FeedbackPageModel& model() { return *model_; }

    // The parts tests and the desktop check look at.
    QPlainTextEdit* editor() const { return editor_; }
    QPushButton* sendButton() const { return sendButton_; }
    QAbstractButton* kindButton(CorvaneFeedbackKind kind) const;
    QLabel* statusLabel() const { return statusText_; }
    QLabel* counterLabel() const { return counter_; }
    QLabel* promptLabel() const { return prompt_; }

  private:
    void refresh();
    void editorChanged();

    std::unique_ptr<FeedbackPageModel> model_;
    AppThemePreset theme_;
    QButtonGroup* kinds_ = nullptr;
    QLabel* prompt_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
    QWidget* spinner_ = nullptr;
    QLabel* statusIcon_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* sendButton_ = nullptr;
    bool applyingModel_ = false;
};

}  // namespace corvane
