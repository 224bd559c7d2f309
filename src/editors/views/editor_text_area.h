// The editor's text area: a plain-text widget that gives the text back exactly as it was given until
// the user changes it (line breaks, no-break spaces and separators kept), and reports each change.
#pragma once

#include <QPlainTextEdit>
#include <functional>
#include <string>

#include "editors/line_break_keeper.h"

namespace corvane {

class EditorTextArea : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit EditorTextArea(QWidget* parent = nullptr);

    // Shows `text`; not reported as an edit.
    void showText(const std::string& text);
    // The text as shown, with its own line breaks.
    std::string text() const;

    // Runs with the new text after each change the user makes.
    std::function<void(const std::string&)> onEdit;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void documentChanged();

    LineBreakKeeper breaks_;
    QString raw_;  // the document's raw text as last seen
    bool showing_ = false;
};

}  // namespace corvane
