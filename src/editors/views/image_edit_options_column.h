// The image editor's option column: the Size, Crop, Transform, Effect and Background cards and Reset.
// Every control writes the state through the options controller and is redrawn from the state.
#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "editors/editor_views.h"
#include "editors/image_edit_options_controller.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QLocale;
class QMenu;
class QPushButton;
class QSlider;
class QToolButton;

namespace corvane {

// A background choice: a circle of its gradient (or a neutral outlined circle) and its title.
class BackgroundSwatch : public QAbstractButton {
    Q_OBJECT
  public:
    BackgroundSwatch(ImageEditBackground background, QWidget* parent = nullptr);
    ImageEditBackground background() const { return background_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ImageEditBackground background_;
    bool selected_ = false;
};

class ImageEditOptionsColumn : public QWidget {
    Q_OBJECT
  public:
    ImageEditOptionsColumn(std::shared_ptr<ImageEditBeforePasteState> state, std::vector<GridColumn> columns,
                           QWidget* parent = nullptr);

    // Shows the state's values in every control.
    void refresh();

    QToolButton* sizeMenuButton() const { return sizeButton_; }
    // The size menu's face text: the current preset's size label.
    QLabel* sizeMenuLabel() const { return sizeLabel_; }
    QMenu* sizeMenu() const { return sizeMenu_; }
    QWidget* customSizeRow() const { return customRow_; }
    QLineEdit* widthField() const { return widthField_; }
    QLineEdit* heightField() const { return heightField_; }
    QCheckBox* lockAspectBox() const { return lockAspect_; }
    QAbstractButton* cropSegment(ImageEditCropPreset preset) const { return cropSegments_[rawValue(preset)]; }
    QWidget* insetRow() const { return insetRow_; }
    QSlider* insetSlider() const { return insetSlider_; }
    QLabel* insetValue() const { return insetValue_; }
    QToolButton* rotateButton() const { return transform_[0]; }
    QToolButton* flipHorizontalButton() const { return transform_[1]; }
    QToolButton* flipVerticalButton() const { return transform_[2]; }
    QAbstractButton* effectSegment(ImageEditEffect effect) const { return effectSegments_[rawValue(effect)]; }
    BackgroundSwatch* swatch(ImageEditBackground background) const { return swatches_[rawValue(background)]; }
    QPushButton* resetButton() const { return reset_; }

  private:
    QWidget* makeSizeCard();
    QWidget* makeCropCard();
    QWidget* makeTransformCard();
    QWidget* makeEffectCard();
    QWidget* makeBackgroundCard(const std::vector<GridColumn>& columns);
    void rebuildSizeMenu();
    // A typed side: committed when it reads as a whole number, else the field keeps its last value.
    void sideEdited(QLineEdit* field, bool isWidth);
    void showSide(QLineEdit* field, std::int64_t value);

    std::shared_ptr<ImageEditBeforePasteState> state_;
    ImageEditOptionsController controller_;
    QToolButton* sizeButton_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QMenu* sizeMenu_ = nullptr;
    QWidget* customRow_ = nullptr;
    QLineEdit* widthField_ = nullptr;
    QLineEdit* heightField_ = nullptr;
    QCheckBox* lockAspect_ = nullptr;
    QAbstractButton* cropSegments_[5] = {};
    QWidget* insetRow_ = nullptr;
    QSlider* insetSlider_ = nullptr;
    QLabel* insetValue_ = nullptr;
    QToolButton* transform_[3] = {};
    QAbstractButton* effectSegments_[4] = {};
    BackgroundSwatch* swatches_[8] = {};
    QPushButton* reset_ = nullptr;
};

// A whole number as the user's locale writes it (with its grouping), or nothing. Numbers past the
// 64-bit range read as its ends.
std::optional<std::int64_t> parseWholeNumber(const QString& text, const QLocale& locale);

}  // namespace corvane
