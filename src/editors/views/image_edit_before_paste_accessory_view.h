// The image editor's root view: the header, the preview beside the scrolling option column, and the
// Cancel, Copy and Paste buttons. It renders the preview from the state at every change.
#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "editors/editor_views.h"

class QPushButton;
class QScrollArea;

class QProgressBar;

namespace corvane {

class ImageEditOptionsColumn;
class ImagePreviewPane;
class PasteEditorHeader;

class ImageEditBeforePasteAccessoryView : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWidth = 880;
    static constexpr int kHeight = 740;

    ImageEditBeforePasteAccessoryView(std::shared_ptr<ImageEditBeforePasteState> state,
                                      ImageEditorActions actions, std::vector<GridColumn> backgroundColumns,
                                      QWidget* parent = nullptr);

    const std::shared_ptr<ImageEditBeforePasteState>& state() const { return state_; }
    PasteEditorHeader* header() const { return header_; }
    ImagePreviewPane* preview() const { return preview_; }
    QScrollArea* optionsScrollArea() const { return scroll_; }
    ImageEditOptionsColumn* options() const { return options_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* copyButton() const { return copy_; }
    QPushButton* pasteButton() const { return paste_; }
    // Shown while the picture is read, and while Paste or Copy renders and encodes it.
    QProgressBar* workingIndicator() const { return working_; }

  private:
    QWidget* makeActionBar();
    // Redraws from the state on the loop's next turn: observers are told before a change.
    void scheduleRefresh();
    void refresh();

    std::shared_ptr<ImageEditBeforePasteState> state_;
    ImageEditorActions actions_;
    PasteEditorHeader* header_ = nullptr;
    ImagePreviewPane* preview_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    ImageEditOptionsColumn* options_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* paste_ = nullptr;
    QProgressBar* working_ = nullptr;
    bool refreshScheduled_ = false;
    std::optional<ImageEditOptions> previewedOptions_;
};

}  // namespace corvane
