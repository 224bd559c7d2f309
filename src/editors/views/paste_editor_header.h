// The header row both editors show at their top: the artwork, a bold title and one explanatory
// sentence, pushed to the leading edge.
#pragma once

#include <QWidget>
#include <string>

class QLabel;

namespace corvane {

class PasteEditorHeader : public QWidget {
    Q_OBJECT
  public:
    // `title` and `description` are shown as given (already localized).
    PasteEditorHeader(const std::string& assetName, const std::string& title, const std::string& description,
                      QWidget* parent = nullptr);

    QLabel* imageLabel() const { return image_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* descriptionLabel() const { return description_; }

  private:
    QLabel* image_;
    QLabel* title_;
    QLabel* description_;
};

}  // namespace corvane
