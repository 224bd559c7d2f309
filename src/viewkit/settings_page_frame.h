// The shared frame of every settings page: the scrolling page column, the rounded card that holds a
// group of rows, the two-line row label and the sizes every row kind uses.
#pragma once

#include <QScrollArea>
#include <QWidget>
#include <string>

#include "preferences/appearance_options.h"

namespace corvane {

// The sizes of a settings row, in one place for every row kind.
struct SettingsRowFrame {
    static constexpr int spacing = 12;        // between the label and the control
    static constexpr int minimumSpacer = 12;  // the least room the spacer keeps
    static constexpr int horizontalInset = 14;
    static constexpr int verticalInset = 8;
    static constexpr int minimumHeight = 50;
};

// A vertical scroll area holding the hero card, then the content, 10 apart at full width, inset 12
// left, right and bottom. No background of its own: the window's shows through.
class SettingsPageScaffold : public QScrollArea {
  public:
    SettingsPageScaffold(QWidget* hero, QWidget* content, QWidget* parent = nullptr);
    QWidget* column() const { return column_; }

  private:
    QWidget* column_;
};

// A card: a column of rows 10 apart, insets 8 top and bottom, on a rounded rectangle of radius 20
// filled with the theme's card tint (its dark variant under a dark palette).
class SettingsRowsContainer : public QWidget {
  public:
    explicit SettingsRowsContainer(AppThemePreset theme, QWidget* parent = nullptr);
    void addRow(QWidget* row);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AppThemePreset theme_;
};

// The title at 14 px semibold over the description at 13 px in the secondary colour, 2 apart, both
// wrapping, both plain text. An empty description leaves the second line out.
QWidget* settingsRowLabel(const std::string& title, const std::string& description,
                          QWidget* parent = nullptr);

}  // namespace corvane
