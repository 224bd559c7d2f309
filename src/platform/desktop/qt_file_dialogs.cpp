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

// One run of a save dialog, closed and gone when this returns.
std::optional<fs::path> runSaveDialog(QWidget* parent, const QString& nameFilter, const QString& extension,
                                      const QString& folder, const QString& name, bool selectName) {
    QFileDialog dialog(parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own confirmation is a message box over the dialog: two stacked modal windows, which a minimal
    // window manager can pass the focus between for ever, hanging the application. The question is asked
    // once the dialog is gone.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(nameFilter);
    // Shows the extension in a proposed bare name; a typed name gets it through withFileExtension, since
    // Qt leaves any name with a dot as it is.
    dialog.setDefaultSuffix(extension);
    dialog.setDirectory(folder);
    dialog.selectFile(name);
    if (selectName) {
        // Back after "do not replace": the name is selected, ready to be typed over.
        QMetaObject::invokeMethod(
            &dialog,
            [&dialog] {
                if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    edit->selectAll();
            },
            Qt::QueuedConnection);
    }
    return chosenPath(dialog);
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

QtFileDialogs::QtFileDialogs(ReplaceQuestion askToReplace, QWidget* parent, XdgPaths::Environment environment)
    : askToReplace_(std::move(askToReplace)),
      parent_(parent),
      environment_(environment ? std::move(environment) : processVariable) {}

std::optional<fs::path> QtFileDialogs::chooseJsonFileToOpen() {
    OpenFileDialog dialog(parent_.data());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(kJsonFilter);
    return chosenPath(dialog);
}

std::optional<fs::path> QtFileDialogs::chooseJsonFileToSave(const std::string& proposedName) {
    return chooseFileToSave(kJsonFilter, QStringLiteral("json"), QDir::homePath(), proposedName);
}

std::optional<fs::path> QtFileDialogs::choosePngFileToSave(const std::string& proposedName) {
    return chooseFileToSave(kPngFilter, QStringLiteral("png"),
                            QString::fromStdString(picturesFolderToSaveIn(environment_).string()),
                            proposedName);
}

std::optional<fs::path> QtFileDialogs::chooseFileToSave(const QString& nameFilter, const QString& extension,
                                                        const QString& folder,
                                                        const std::string& proposedName) {
    QString startFolder = folder;
    QString startName = QString::fromStdString(proposedName);
    bool selectName = false;
    for (;;) {
        const auto chosen =
            runSaveDialog(parent_.data(), nameFilter, extension, startFolder, startName, selectName);
        if (!chosen) return std::nullopt;
        const fs::path path = withFileExtension(*chosen, extension.toStdString());
        std::error_code error;
        if (!fs::exists(fs::symlink_status(path, error))) return path;
        // The dialog is gone by now: the question is the only modal window.
        switch (askToReplace_ ? askToReplace_(path) : ReplaceAnswer::cancel) {
            case ReplaceAnswer::replace:
                return path;
            case ReplaceAnswer::cancel:
                return std::nullopt;
            case ReplaceAnswer::chooseAnother:
                break;
        }
        startFolder = QString::fromStdString(path.parent_path().string());
        startName = QString::fromStdString(path.filename().string());
        selectName = true;
    }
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
