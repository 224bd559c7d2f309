// The snippet archive dialogs as real QFileDialogs under X: the save dialog proposes its name and adds
// ".json" to a bare one, the open dialog answers the typed file, and Escape cancels. Driven by keys.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "platform/desktop/qt_file_dialogs.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::waitUntil;

struct Folder {
    fs::path path = fs::temp_directory_path() / ("corvane-dialogs-" + std::to_string(::getpid()));
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

// Once the dialog shows, records what its name field holds and types `keys` into it.
void answerDialog(const QStringList& keys, QString* proposed) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, keys, proposed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow()) return;
        poll->stop();
        poll->deleteLater();
        if (proposed) {
            const QStringList selected = dialog->selectedFiles();
            *proposed = selected.isEmpty() ? QString() : QFileInfo(selected.front()).fileName();
        }
        for (const QString& key : keys) {
            if (key.startsWith(QLatin1Char('@')))
                testing::typeKey(key.mid(1));
            else
                testing::xdotool(
                    {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), key});
        }
    });
    poll->start();
}

TEST(QtFileDialogs, SaveProposesTheNameAndAddsJsonToABareName) {
    testing::ensureQApplication();
    Folder folder;
    QString proposed;
    answerDialog({QStringLiteral("@ctrl+a"), QString::fromStdString((folder.path / "library").string()),
                  QStringLiteral("@Return")},
                 &proposed);
    QtFileDialogs dialogs;
    const auto answer = dialogs.chooseJsonFileToSave("Work-Notes- 2024 \u2014 Corvane Group.json");
    EXPECT_EQ(proposed.toStdString(), "Work-Notes- 2024 \u2014 Corvane Group.json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, folder.path / "library.json");
}

TEST(QtFileDialogs, OpenAnswersTheTypedFileAndEscapeCancels) {
    testing::ensureQApplication();
    Folder folder;
    const fs::path file = folder.path / "archive.json";
    std::ofstream(file) << "{}";
    QtFileDialogs dialogs;
    answerDialog({QString::fromStdString(file.string()), QStringLiteral("@Return")}, nullptr);
    EXPECT_EQ(dialogs.chooseJsonFileToOpen(), std::optional<fs::path>(file));
    answerDialog({QStringLiteral("@Escape")}, nullptr);
    EXPECT_EQ(dialogs.chooseJsonFileToOpen(), std::nullopt);
}

TEST(QtFileDialogs, AMissingFileKeepsTheOpenDialogWithoutABoxOverIt) {
    testing::ensureQApplication();
    Folder folder;
    QtFileDialogs dialogs;
    // No box of its own comes up (two stacked modal windows can wedge a minimal window manager): the
    // dialog stays the one modal window, so the Escape after the refused Return cancels it.
    bool onlyTheDialog = false;
    answerDialog({QString::fromStdString((folder.path / "missing.json").string()), QStringLiteral("@Return")},
                 nullptr);
    auto* check = new QTimer;
    check->setInterval(20);
    QObject::connect(check, &QTimer::timeout, [check, &onlyTheDialog] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        // Once the name is typed and Return is refused, the dialog is still the active modal window.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name || !name->text().endsWith(QStringLiteral("missing.json")) || !name->hasSelectedText())
            return;
        check->stop();
        check->deleteLater();
        onlyTheDialog = QApplication::activeModalWidget() == dialog;
        testing::typeKey(QStringLiteral("Escape"));
    });
    check->start();
    EXPECT_EQ(dialogs.chooseJsonFileToOpen(), std::nullopt);
    EXPECT_TRUE(onlyTheDialog);
}

}  // namespace
}  // namespace corvane
