#include "platform/desktop/qt_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace corvane {
namespace {

const QString kJsonFilter = QStringLiteral("JSON (*.json *.JSON)");

// Asks for an existing file without opening a second modal window over itself: QFileDialog answers a
// name that names no file with a "file not found" box of its own, and under a minimal window manager two
// stacked modal windows can hand the focus back and forth for ever, leaving the application hung. Such
// a name is answered with a beep instead, the dialog staying open with the name selected to retype.
class OpenFileDialog final : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && !files.front().isEmpty() && !QFileInfo::exists(files.front())) {
            QApplication::beep();
            if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->selectAll();
            return;
        }
        QFileDialog::accept();
    }
};

std::optional<std::filesystem::path> chosenPath(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
    return std::filesystem::path(files.front().toStdString());
}

}  // namespace

std::optional<std::filesystem::path> QtFileDialogs::chooseJsonFileToOpen() {
    OpenFileDialog dialog(parent_.data());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kJsonFilter);
    return chosenPath(dialog);
}

std::optional<std::filesystem::path> QtFileDialogs::chooseJsonFileToSave(const std::string& proposedName) {
    QFileDialog dialog(parent_.data());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kJsonFilter);
    // A bare name gets the extension, as the save dialogs of other desktops add it.
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.setDirectory(QDir::home());
    dialog.selectFile(QString::fromStdString(proposedName));
    return chosenPath(dialog);
}

}  // namespace corvane
