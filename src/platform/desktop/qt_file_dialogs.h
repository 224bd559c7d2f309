// The archive dialogs as QFileDialog: the desktop's own dialog where the platform theme provides one,
// Qt's otherwise. A save name typed without an extension gets ".json".
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/file_dialogs.h"

namespace corvane {

class QtFileDialogs : public FileDialogs {
  public:
    // `parent` (may be null) is the window the dialogs are modal to.
    explicit QtFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<std::filesystem::path> chooseJsonFileToOpen() override;
    std::optional<std::filesystem::path> chooseJsonFileToSave(const std::string& proposedName) override;

  private:
    QPointer<QWidget> parent_;
};

}  // namespace corvane
