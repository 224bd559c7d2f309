// The two form cards of the snippet page: naming a group (new or renamed) and writing a new snippet.
// They hold no state: every keystroke goes to the page's inputs, and the buttons hand the choice back.
// The last button is the default: Return that no editor takes presses it.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>

#include "preferences/appearance_options.h"

namespace corvane {

class GroupNamePageCardView : public QWidget {
  public:
    struct Fields {
        std::string title;
        std::string subtitle;
        std::string submitTitle;
        std::string text;
        std::function<void(const std::string&)> onTextChanged;
        std::function<void()> onCancel;
        std::function<void()> onSubmit;
    };
    GroupNamePageCardView(AppThemePreset theme, Fields fields, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return field_; }
    QPushButton* submitButton() const { return submit_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Fields fields_;
    QLineEdit* field_;
    QPushButton* cancel_;
    QPushButton* submit_;
};

class NewSnippetPageCardView : public QWidget {
  public:
    struct Fields {
        std::string title;
        std::string text;
        std::function<void(const std::string&)> onTitleChanged;
        std::function<void(const std::string&)> onTextChanged;
        std::function<void()> onCancel;
        std::function<void()> onCreate;
    };
    NewSnippetPageCardView(AppThemePreset theme, Fields fields, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return title_; }
    QPlainTextEdit* textEditor() const { return text_; }
    // Shown while the text, trimmed, is empty.
    QWidget* placeholder() const { return placeholder_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* cancelButton() const { return cancel_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void updatePlaceholder();

    Fields fields_;
    QLineEdit* title_;
    QPlainTextEdit* text_;
    QWidget* placeholder_;
    QPushButton* cancel_;
    QPushButton* create_;
};

// Whether the text is empty once white space and line breaks are trimmed from both ends.
bool isBlankText(const std::string& text);

}  // namespace corvane
