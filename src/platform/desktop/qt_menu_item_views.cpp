#include "platform/desktop/qt_menu_item_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "platform/desktop/qt_menu_item_view.h"

namespace corvane {

namespace {

// A small indicator of twelve spokes whose bright spoke turns while it is shown.
class Spinner : public QWidget {
  public:
    explicit Spinner(QWidget* parent) : QWidget(parent) {
        setFixedSize(16, 16);
        auto* timer = new QTimer(this);
        QObject::connect(timer, &QTimer::timeout, this, [this] {
            step_ = (step_ + 1) % 12;
            update();
        });
        timer->start(80);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(width() / 2.0, height() / 2.0);
        QColor color = palette().color(QPalette::WindowText);
        for (int i = 0; i < 12; ++i) {
            // The spoke at the current step is brightest; the ones behind it fade out.
            const int age = (step_ - i + 12) % 12;
            color.setAlphaF(1.0f - static_cast<float>(age) / 13.0f);
            painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(0, -3.5), QPointF(0, -7));
            painter.rotate(30);
        }
    }

  private:
    int step_ = 0;
};

class ProgressRowView : public QtMenuItemView {
  public:
    ProgressRowView(std::string label, double width, double height)
        : label_(std::move(label)), width_(width), height_(height) {}

    QWidget* createWidget(QWidget* parent) override {
        auto* row = new QWidget(parent);
        row->setFixedSize(static_cast<int>(width_), static_cast<int>(height_));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 0, 12, 0);
        layout->setSpacing(8);
        layout->addWidget(new Spinner(row), 0, Qt::AlignVCenter);
        auto* label = new QLabel(QString::fromStdString(label_), row);
        QPalette palette = label->palette();
        QColor secondary = palette.color(QPalette::WindowText);
        secondary.setAlphaF(0.6f);
        palette.setColor(QPalette::WindowText, secondary);
        label->setPalette(palette);
        layout->addWidget(label, 1, Qt::AlignVCenter);
        return row;
    }

  private:
    std::string label_;
    double width_;
    double height_;
};

}  // namespace

std::shared_ptr<MenuItemView> QtMenuItemViewFactory::progressRowView(const std::string& label, double width,
                                                                     double height) {
    return std::make_shared<ProgressRowView>(label, width, height);
}

}  // namespace corvane
