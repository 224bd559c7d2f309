// The editor of one snippet: its title, its shortcut with the record and clear buttons, its text, and
// the delete button; read-only for a snippet of a pack. The editing rules live in
// SnippetDetailCardModel; this view forwards keystrokes and focus changes to it.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <functional>
#include <memory>

#include "preferences/appearance_options.h"
#include "snippetsettings/snippet_detail_card_model.h"

namespace corvane {

class SnippetDetailCardView : public QWidget {
  public:
    SnippetDetailCardView(AppThemePreset theme, std::unique_ptr<SnippetDetailCardModel> model,
                          QWidget* parent = nullptr);
    ~SnippetDetailCardView() override;

    SnippetDetailCardModel& model() { return *model_; }
    // A newer state from the page (same snippet id).
    void update(const Snippet& snippet, std::optional<SnippetShortcut> defaultShortcut, bool recording,
                bool isReadOnly);
    // The commit to run once the card is gone; empty after the first call, so it runs once.
    std::function<void()> takeDisappearCommit();

    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* textEditor() const { return text_; }
    QLabel* shortcutLine() const { return shortcut_; }
    QPushButton* recordButton() const { return record_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* deleteButton() const { return delete_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void render();

    AppThemePreset theme_;
    std::unique_ptr<SnippetDetailCardModel> model_;
    bool committed_ = false;
    QLineEdit* title_;
    QPlainTextEdit* text_;
    QLabel* shortcut_;
    QPushButton* record_;
    QPushButton* clear_;
    QWidget* deleteRow_;
    QPushButton* delete_;
};

}  // namespace corvane
