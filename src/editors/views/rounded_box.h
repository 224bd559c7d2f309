// A plain container drawn as a rounded rectangle: a fill and, optionally, a one-pixel outline. The
// editor's text box and its option cards.
#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

namespace corvane {

class RoundedBox : public QWidget {
    Q_OBJECT
  public:
    RoundedBox(double radius, QColor fill, std::optional<QColor> outline, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double radius_;
    QColor fill_;
    std::optional<QColor> outline_;
};

}  // namespace corvane
