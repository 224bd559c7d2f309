#include "platform/desktop/qt_alerts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace corvane {

namespace {

// A message box whose window can be closed even when no button is the escape button; the answer is then
// "no button".
class AlertBox final : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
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
    box.setText(QString::fromStdString(request.messageText));
    box.setInformativeText(QString::fromStdString(request.informativeText));
    // The explanation can quote outside text (a copied command): shown as written, never as markup.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    // Room for a two-line message on two lines: the box's own width would wrap it into many short ones.
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"})
        if (auto* label = box.findChild<QLabel*>(QLatin1String(name))) label->setMinimumWidth(360);

    std::vector<std::string> titles = request.buttons;
    if (titles.empty()) titles.emplace_back("OK");
    std::vector<QAbstractButton*> buttons;
    for (const auto& title : titles) {
        // ActionRole keeps the buttons in the order given, whatever the desktop's button order.
        buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::ActionRole));
    }
    box.setDefaultButton(static_cast<QPushButton*>(buttons.front()));
    if (buttons.size() == 1) box.setEscapeButton(buttons.front());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    QAbstractButton* clicked = box.clickedButton();
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == clicked) return kAlertFirstButtonReturn + int(i);
    return kAlertDismissed;
}

}  // namespace corvane
