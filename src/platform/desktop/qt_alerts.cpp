#include "platform/desktop/qt_alerts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

namespace corvane {

namespace {

// The widest the text column grows before its lines wrap.
constexpr int kTextColumnWidth = 440;
constexpr QChar kZeroWidthSpace(0x200B);

QLabel* titleLabel(QMessageBox& box) {
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

QLabel* informativeLabel(QMessageBox& box) {
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
}

// The text with a break opportunity wherever a word (a file name without blanks, say) would run past
// `width`, so that no word is wider than the column it wraps in.
QString breakableText(const QString& text, const QFontMetrics& metrics, int width) {
    QString out;
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace()) {
            run = 0;
        } else {
            const int advance = metrics.horizontalAdvance(c);
            if (run > 0 && run + advance > width) {
                out += kZeroWidthSpace;
                run = 0;
            }
            run += advance;
        }
        out += c;
    }
    return out;
}

// A message box sized from its text: the title and the explanation share one column, as wide as the
// longer of them on one line up to kTextColumnWidth, both wrapping within it, the box as high as they
// need. (The message box's own sizing gives a long title no wrap and cuts it.) Its window can be closed
// even when no button is the escape button; the answer is then "no button".
class AlertBox final : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

    void setTexts(const QString& title, const QString& informative) {
        title_ = title;
        informative_ = informative;
        setText(title);
        setInformativeText(informative);
        fitToText();
    }

  protected:
    // The message box sizes itself again at every layout request; its sizing is replaced by ours.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::LayoutRequest) return QMessageBox::event(event);
        const bool handled = QDialog::event(event);
        fitToText();
        return handled;
    }
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        fitToText();
    }
    void closeEvent(QCloseEvent* event) override {
        if (escapeButton()) {
            QMessageBox::closeEvent(event);
            return;
        }
        event->accept();
        reject();
    }
    // Escape answers "no button" when no button is the escape button; the message box alone would
    // ignore it once there are two buttons.
    void keyPressEvent(QKeyEvent* event) override {
        if (!escapeButton() && event->matches(QKeySequence::Cancel)) {
            event->accept();
            reject();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

  private:
    // Idempotent: once fitted, another pass changes nothing and so asks for no new layout.
    void fitToText() {
        QLabel* title = titleLabel(*this);
        QLabel* informative = informativeLabel(*this);
        int column = 0;
        for (auto [label, text] : {std::pair{title, &title_}, std::pair{informative, &informative_}}) {
            if (label && !text->isEmpty())
                column = std::max(column, label->fontMetrics().horizontalAdvance(*text) + 2);
        }
        column = std::clamp(column, 1, kTextColumnWidth);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        for (auto [label, text] : {std::pair{title, &title_}, std::pair{informative, &informative_}}) {
            if (!label) continue;
            const QString shown = breakableText(*text, label->fontMetrics(), column);
            if (label->text() != shown) label->setText(shown);
            // What is read out is the text as written, without the break opportunities.
            if (label->accessibleName() != *text) label->setAccessibleName(*text);
            if (!label->wordWrap()) label->setWordWrap(true);
            if (label->sizePolicy() != policy) label->setSizePolicy(policy);
            if (label->minimumWidth() != column) label->setMinimumWidth(column);
        }
        if (!layout()) return;
        layout()->activate();
        const int width = layout()->totalMinimumSize().width();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        if (size() != QSize(width, height)) setFixedSize(width, height);
    }

    QString title_;
    QString informative_;
};

QMessageBox::Icon iconFor(AlertStyle style) {
    switch (style) {
        case AlertStyle::warning:
            return QMessageBox::Warning;
        case AlertStyle::informational:
            return QMessageBox::Information;
        case AlertStyle::critical:
            return QMessageBox::Critical;
    }
    return QMessageBox::Warning;
}

}  // namespace

int QtAlerts::runModal(const AlertRequest& request) {
    AlertBox box;
    box.setIcon(iconFor(request.style));
    box.setTextFormat(Qt::PlainText);
    box.setTexts(QString::fromStdString(request.messageText),
                 QString::fromStdString(request.informativeText));
    // The explanation can quote outside text (a copied command): shown as written, never as markup.
    if (auto* informative = informativeLabel(box)) informative->setTextFormat(Qt::PlainText);
    box.setAccessibleName(QString::fromStdString(request.messageText));
    box.setAccessibleDescription(QString::fromStdString(request.informativeText));

    std::vector<std::string> titles = request.buttons;
    if (titles.empty()) titles.emplace_back("OK");
    std::vector<QAbstractButton*> buttons;
    for (const auto& title : titles) {
        // ActionRole keeps the buttons in the order given, whatever the desktop's button order.
        QAbstractButton* button = box.addButton(QString::fromStdString(title), QMessageBox::ActionRole);
        button->setAccessibleName(QString::fromStdString(title));
        buttons.push_back(button);
    }
    const std::size_t defaultIndex = request.defaultButton < buttons.size() ? request.defaultButton : 0;
    box.setDefaultButton(static_cast<QPushButton*>(buttons[defaultIndex]));
    // Return presses the default button, and so does Space once it has the focus.
    buttons[defaultIndex]->setFocus();
    if (request.cancelButton && *request.cancelButton < buttons.size())
        box.setEscapeButton(buttons[*request.cancelButton]);
    else if (buttons.size() == 1)
        box.setEscapeButton(buttons.front());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    QAbstractButton* clicked = box.clickedButton();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == clicked) return kAlertFirstButtonReturn + int(i);
    return kAlertDismissed;
}

}  // namespace corvane
