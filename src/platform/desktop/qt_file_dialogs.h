// The file dialogs as QFileDialog: the desktop's own dialog where the platform theme provides one, Qt's
// otherwise. A save name typed without an extension gets the kind's extension (".json", ".png").
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/desktop/xdg_paths.h"
#include "platform/file_dialogs.h"

namespace corvane {

class QtFileDialogs : public FileDialogs {
  public:
    // `parent` (may be null) is the window the dialogs are modal to; never one that stays on top, whose
    // window manager would then keep taking the focus back from the dialog. `environment` finds the
    // pictures folder (the process environment when empty).
    explicit QtFileDialogs(QWidget* parent = nullptr, XdgPaths::Environment environment = {});
    std::optional<std::filesystem::path> chooseJsonFileToOpen() override;
    std::optional<std::filesystem::path> chooseJsonFileToSave(const std::string& proposedName) override;
    std::optional<std::filesystem::path> choosePngFileToSave(const std::string& proposedName) override;

  private:
    QPointer<QWidget> parent_;
    XdgPaths::Environment environment_;
};

// Where a picture is saved first: XDG_PICTURES_DIR from the environment, else from
// $XDG_CONFIG_HOME/user-dirs.dirs, when that folder exists; else the home folder (never the working
// folder, which for a program started by the session is wherever it happened to start).
std::filesystem::path picturesFolderToSaveIn(const XdgPaths::Environment& environment);

}  // namespace corvane
