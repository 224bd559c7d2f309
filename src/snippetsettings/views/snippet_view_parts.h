// The pieces every card of the snippet page is made of: the rounded card background, plain labels in
// the page's type sizes, and the symbol images.
#pragma once

#include <QIcon>
#include <QLabel>
#include <QWidget>
#include <string>
#include <vector>

#include "preferences/appearance_options.h"
#include "viewkit/theme_tint.h"

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;

namespace corvane {

QColor snippetTintColor(const TintColor& tint);
// The card colour of the theme under the widget's palette (dark palettes get dark cards).
QColor snippetCardColor(AppThemePreset theme, const QWidget& widget, bool strong = false);

// A rounded rectangle of radius 20 filled with the theme's card tint (`strong`: the stronger one, with a
// faint black outline, its children clipped to the shape).
class SnippetCard : public QWidget {
  public:
    explicit SnippetCard(AppThemePreset theme, bool strong = false, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    AppThemePreset theme_;
    bool strong_;
};

// A plain-text label at `pixelSize`; `secondary` takes the palette's secondary text colour.
QLabel* snippetLabel(const std::string& text, int pixelSize, QFont::Weight weight, bool secondary,
                     QWidget* parent = nullptr);
// The same on one line, drawn elided where it does not fit; it never asks for more width than it gets.
QLabel* snippetElidedLabel(const std::string& text, int pixelSize, QFont::Weight weight, bool secondary,
                           QWidget* parent = nullptr);
void setSecondaryText(QWidget& widget);
// `text` cut at the end with an ellipsis to at most `width` pixels in `font`.
QString elidedToWidth(const QString& text, const QFont& font, int width);

// A symbol from the icon theme, else the bundled drawing.
QIcon snippetSymbol(const std::string& name);
// A label showing a symbol at `pixelSize` in a box `width` wide.
QLabel* snippetSymbolLabel(const std::string& name, int pixelSize, int width, QWidget* parent = nullptr);

// Two or more exclusive checkable buttons side by side, as one segmented control `width` wide.
QButtonGroup* segmentedControl(const std::vector<std::string>& titles, int width, QWidget* parent,
                               QHBoxLayout*& layout, std::vector<QAbstractButton*>& buttons);
// The box that holds a segmented control's buttons.
QWidget* segmentedBox(const std::vector<QAbstractButton*>& buttons);

}  // namespace corvane
