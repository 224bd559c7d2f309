#include "platform/desktop/qt_file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <cstdlib>

#include "base/files.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

const QString kJsonFilter = QStringLiteral("JSON (*.json *.JSON)");
const QString kPngFilter = QStringLiteral("PNG (*.png *.PNG)");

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

std::optional<fs::path> chosenPath(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty()) return std::nullopt;
    return fs::path(files.front().toStdString());
}

std::optional<std::string> processVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

QtFileDialogs::QtFileDialogs(QWidget* parent, XdgPaths::Environment environment)
    : parent_(parent), environment_(environment ? std::move(environment) : processVariable) {}

std::optional<fs::path> QtFileDialogs::chooseJsonFileToOpen() {
    OpenFileDialog dialog(parent_.data());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kJsonFilter);
    return chosenPath(dialog);
}

std::optional<fs::path> QtFileDialogs::chooseJsonFileToSave(const std::string& proposedName) {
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

std::optional<fs::path> QtFileDialogs::choosePngFileToSave(const std::string& proposedName) {
    QFileDialog dialog(parent_.data());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kPngFilter);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setDirectory(QString::fromStdString(picturesFolderToSaveIn(environment_).string()));
    dialog.selectFile(QString::fromStdString(proposedName));
    return chosenPath(dialog);
}

fs::path picturesFolderToSaveIn(const XdgPaths::Environment& environment) {
    const XdgPaths paths(environment);
    const fs::path home = paths.homeFolder();
    if (auto value = environment("XDG_PICTURES_DIR"); value && !value->empty() && value->front() == '/') {
        if (isFolder(*value)) return fs::path(*value);
    }
    fs::path configHome = home / ".config";
    if (auto value = environment("XDG_CONFIG_HOME"); value && !value->empty() && value->front() == '/')
        configHome = *value;
    if (auto text = readWholeFile(configHome / "user-dirs.dirs")) {
        if (auto folder = userDirFromText(*text, "XDG_PICTURES_DIR", home); folder && isFolder(*folder))
            return *folder;
    }
    return home;
}

}  // namespace corvane
