// The text editor's root view: the header, the text area beside the case and option cards, and the
// Cancel and Paste buttons. It draws from the editor's state and writes the user's choices to it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "editors/edit_before_paste_state.h"

class QAbstractButton;
class QCheckBox;
class QPushButton;

namespace corvane {

class EditorTextArea;
class PasteEditorHeader;

class EditBeforePasteAccessoryView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 864;
    static constexpr int kHeight = 500;

    EditBeforePasteAccessoryView(std::shared_ptr<EditBeforePasteState> state, std::function<void()> onPaste,
                                 std::function<void()> onCancel, QWidget* parent = nullptr);

    EditorTextArea* textArea() const { return textArea_; }
    QAbstractButton* caseSegment(EditCaseMode mode) const;
    QCheckBox* trimCollapseToggle() const { return trimCollapse_; }
    QCheckBox* plainTextToggle() const { return plainText_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* pasteButton() const { return paste_; }
    PasteEditorHeader* header() const { return header_; }
    QWidget* divider() const { return divider_; }

  private:
    QWidget* makeEditorBox();
    QWidget* makeOptionsColumn();
    QWidget* makeButtonRow();
    // Redraws from the state on the loop's next turn: observers are told before a change.
    void scheduleRefresh();
    void refresh();

    std::shared_ptr<EditBeforePasteState> state_;
    std::function<void()> onPaste_;
    std::function<void()> onCancel_;
    PasteEditorHeader* header_ = nullptr;
    QWidget* divider_ = nullptr;
    EditorTextArea* textArea_ = nullptr;
    QAbstractButton* segments_[3] = {};
    QCheckBox* trimCollapse_ = nullptr;
    QCheckBox* plainText_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* paste_ = nullptr;
    bool refreshScheduled_ = false;
};

}  // namespace corvane
