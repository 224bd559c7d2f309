#include "platform/desktop/qt_file_dialogs.h"

#include <QDir>
#include <QFileDialog>

namespace corvane {
namespace {

const QString kJsonFilter = QStringLiteral("JSON (*.json *.JSON)");

std::optional<std::filesystem::path> chosenPath(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
    return std::filesystem::path(files.front().toStdString());
}

}  // namespace

std::optional<std::filesystem::path> QtFileDialogs::chooseJsonFileToOpen() {
    QFileDialog dialog(parent_.data());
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
