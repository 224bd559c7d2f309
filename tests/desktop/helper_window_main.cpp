// Helper mode of the test binary (see helper_window.h): when started with CORVANE_HELPER_WINDOW=1 the
// process shows the helper window instead of running the tests, and ends when it is killed.
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

class HelperEdit : public QLineEdit {
  public:
    explicit HelperEdit(bool actsAsTerminal) : actsAsTerminal_(actsAsTerminal) {}

  protected:
    // Tells the test that keys sent from now on reach this line edit, its text selected.
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        std::ofstream(environment("CORVANE_HELPER_LOG") + ".focused");
    }

    void keyPressEvent(QKeyEvent* event) override {
        // The bytes a terminal would write to its program for this key (a modifier alone writes none).
        if (const QByteArray bytes = event->text().toUtf8(); !bytes.isEmpty())
            std::ofstream(environment("CORVANE_HELPER_LOG") + ".bytes", std::ios::app | std::ios::binary)
                << bytes.toStdString();
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        if (ctrl && (event->key() == Qt::Key_C || event->key() == Qt::Key_V)) {
            if (event->key() == Qt::Key_V) {
                // What the clipboard offers at the moment the paste chord arrives; written before the
                // chord itself, so that a test that saw the chord finds the formats too.
                std::ofstream formats(environment("CORVANE_HELPER_LOG") + ".formats", std::ios::app);
                if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
                    for (const QString& format : data->formats()) formats << format.toStdString() << " ";
                formats << "\n";
            }
            std::ofstream(environment("CORVANE_HELPER_LOG"), std::ios::app)
                << "ctrl+" << (shift ? "shift+" : "") << (event->key() == Qt::Key_C ? "c" : "v") << "\n";
            if (actsAsTerminal_ && shift && event->key() == Qt::Key_C) {
                copy();
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
    }

  private:
    bool actsAsTerminal_;
};

int runHelperWindow() {
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "corvane-helper";
    static char* argv[] = {name, nullptr};
    // The class part of WM_CLASS is the application name of the first window made.
    if (const std::string windowClass = environment("CORVANE_HELPER_CLASS"); !windowClass.empty())
        QCoreApplication::setApplicationName(QString::fromStdString(windowClass));
    QApplication app(argc, argv);
    HelperEdit edit(environment("CORVANE_HELPER_TERMINAL") == "1");
    const QString text = QString::fromStdString(environment("CORVANE_HELPER_TEXT"));
    edit.setWindowTitle(QString::fromStdString(environment("CORVANE_HELPER_TITLE")));
    edit.setText(text);
    // Every text the line edit shows, the latest last.
    QObject::connect(&edit, &QLineEdit::textChanged, [](const QString& now) {
        std::ofstream(environment("CORVANE_HELPER_LOG") + ".text", std::ios::trunc) << now.toStdString();
    });
    if (const std::string color = environment("CORVANE_HELPER_ICON"); !color.empty()) {
        QIcon icon;
        for (int side : {16, 48}) {
            QPixmap pixmap(side, side);
            pixmap.fill(QColor(QString::fromStdString(color)));
            icon.addPixmap(pixmap);
        }
        edit.setWindowIcon(icon);
    }
    edit.resize(320, 40);
    edit.show();
    edit.selectAll();
    if (environment("CORVANE_HELPER_PRIMARY") == "1")
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    // The readiness signal: the text file appears once the event loop runs with the window shown.
    QMetaObject::invokeMethod(
        &edit,
        [&edit] {
            std::ofstream(environment("CORVANE_HELPER_LOG") + ".text", std::ios::trunc)
                << edit.text().toStdString();
        },
        Qt::QueuedConnection);
    return app.exec();
}

// Runs before the test framework's main when the binary is started as a helper.
const bool kHelperMode = [] {
    if (environment("CORVANE_HELPER_WINDOW") != "1") return false;
    std::fflush(stdout);
    std::_Exit(runHelperWindow());
}();

}  // namespace
