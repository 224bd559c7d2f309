#include "platform/desktop/qt_menu_item_views.h"

#include <QAbstractButton>
#include <QApplication>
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

// A flat button whose title wraps by words, drawn left-aligned in the menu font.
class WrappingButton : public QAbstractButton {
  public:
    WrappingButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
        setText(text);
        setToolTip(text);
        setFont(menuFont());
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(isDown() ? QPalette::Highlight : QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    }
};

class WrappingButtonRowView : public QtMenuItemView {
  public:
    WrappingButtonRowView(std::string text, double width, double horizontalInset, double verticalInset,
                          double minimumHeight, std::function<void()> clicked)
        : text_(std::move(text)),
          width_(width),
          horizontalInset_(horizontalInset),
          verticalInset_(verticalInset),
          minimumHeight_(minimumHeight),
          clicked_(std::move(clicked)) {}

    QWidget* createWidget(QWidget* parent) override {
        const double textWidth = width_ - 2 * horizontalInset_;
        const double height =
            wrappingRowHeight(wrappedTextHeight(text_, textWidth), verticalInset_, minimumHeight_);
        auto* row = new QWidget(parent);
        row->setFixedSize(static_cast<int>(width_), static_cast<int>(height));
        auto* layout = new QHBoxLayout(row);
        const int h = static_cast<int>(horizontalInset_);
        const int v = static_cast<int>(verticalInset_);
        layout->setContentsMargins(h, v, h, v);
        auto* button = new WrappingButton(QString::fromStdString(text_), row);
        QObject::connect(button, &QAbstractButton::clicked, row, [clicked = clicked_] {
            if (clicked) clicked();
        });
        layout->addWidget(button);
        return row;
    }

  private:
    std::string text_;
    double width_;
    double horizontalInset_;
    double verticalInset_;
    double minimumHeight_;
    std::function<void()> clicked_;
};

}  // namespace

QFont menuFont() {
    return QApplication::font("QMenu");
}

double wrappedTextHeight(const std::string& text, double width, const QFont& font) {
    const QFontMetricsF metrics(font);
    return metrics
        .boundingRect(QRectF(0, 0, width, 1e7), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                      QString::fromStdString(text))
        .height();
}

double wrappedTextHeight(const std::string& text, double width) {
    return wrappedTextHeight(text, width, menuFont());
}

std::shared_ptr<MenuItemView> QtMenuItemViewFactory::wrappingButtonRowView(
    const std::string& text, double width, double horizontalInset, double verticalInset, double minimumHeight,
    std::function<void()> clicked) {
    return std::make_shared<WrappingButtonRowView>(text, width, horizontalInset, verticalInset, minimumHeight,
                                                   std::move(clicked));
}

std::shared_ptr<MenuItemView> QtMenuItemViewFactory::progressRowView(const std::string& label, double width,
                                                                     double height) {
    return std::make_shared<ProgressRowView>(label, width, height);
}

}  // namespace corvane
