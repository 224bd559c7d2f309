// The file dialogs as QFileDialog: the desktop's own dialog where the platform theme provides one, Qt's
// otherwise. A save name not ending in the kind's extension gets it (".json", ".png"), and a file that
// exists is confirmed by a question asked after the dialog has closed, never by a box over it.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/desktop/xdg_paths.h"
#include "platform/file_dialogs.h"

namespace corvane {

class QtFileDialogs : public FileDialogs {
  public:
    // `askToReplace` is asked when the chosen file exists, once the save dialog has closed. `parent`
    // (may be null) is the window the dialogs are modal to; never one that stays on top, whose window
    // manager would then keep taking the focus back from the dialog. `environment` finds the pictures
    // folder (the process environment when empty).
    explicit QtFileDialogs(ReplaceQuestion askToReplace, QWidget* parent = nullptr,
                           XdgPaths::Environment environment = {});
    std::optional<std::filesystem::path> chooseJsonFileToOpen() override;
    std::optional<std::filesystem::path> chooseJsonFileToSave(const std::string& proposedName) override;
    std::optional<std::filesystem::path> choosePngFileToSave(const std::string& proposedName) override;

  private:
    std::optional<std::filesystem::path> chooseFileToSave(const QString& nameFilter, const QString& extension,
                                                          const QString& folder,
                                                          const std::string& proposedName);

    ReplaceQuestion askToReplace_;
    QPointer<QWidget> parent_;
    XdgPaths::Environment environment_;
};

// Where a picture is saved first: XDG_PICTURES_DIR from the environment, else from
// $XDG_CONFIG_HOME/user-dirs.dirs, when that folder exists; else the home folder (never the working
// folder, which for a program started by the session is wherever it happened to start).
std::filesystem::path picturesFolderToSaveIn(const XdgPaths::Environment& environment);

}  // namespace corvane
