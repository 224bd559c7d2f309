// The file dialogs as real QFileDialogs under X: the save dialogs propose their name and add ".json" or
// ".png" to a bare one, ask about an existing file only once they have closed, the picture dialog starts
// in the pictures folder, the open dialog answers the typed file, and Escape cancels. Driven by keys.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/file_replace_question.h"
#include "base/files.h"
#include "platform/desktop/qt_alerts.h"
#include "platform/desktop/qt_file_dialogs.h"
#include "qt_app_fixture.h"
#include "qt_ui_test_support.h"
#include "texts/catalogue.h"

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

// Once the dialog shows, records what its name field holds (and the folder it shows) and types `keys`
// into it.
void answerDialog(const QStringList& keys, QString* proposed, QString* folder = nullptr) {
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, keys, proposed, folder] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow()) return;
        poll->stop();
        poll->deleteLater();
        if (proposed) {
            const QStringList selected = dialog->selectedFiles();
            *proposed = selected.isEmpty() ? QString() : QFileInfo(selected.front()).fileName();
        }
        if (folder) *folder = dialog->directory().absolutePath();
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

// A replace question that must not be asked: the test fails if it is.
ReplaceAnswer replaceUnasked(const fs::path& file) {
    ADD_FAILURE() << "asked to replace " << file;
    return ReplaceAnswer::cancel;
}

TEST(QtFileDialogs, SaveProposesTheNameAndAddsJsonToABareName) {
    testing::ensureQApplication();
    Folder folder;
    QString proposed;
    answerDialog({QStringLiteral("@ctrl+a"), QString::fromStdString((folder.path / "library").string()),
                  QStringLiteral("@Return")},
                 &proposed);
    QtFileDialogs dialogs(replaceUnasked);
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
    QtFileDialogs dialogs(replaceUnasked);
    answerDialog({QString::fromStdString(file.string()), QStringLiteral("@Return")}, nullptr);
    EXPECT_EQ(dialogs.chooseJsonFileToOpen(), std::optional<fs::path>(file));
    answerDialog({QStringLiteral("@Escape")}, nullptr);
    EXPECT_EQ(dialogs.chooseJsonFileToOpen(), std::nullopt);
}

// Whether a file dialog of ours is on screen.
bool aFileDialogIsShown() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QFileDialog*>(widget) && widget->isVisible()) return true;
    return false;
}

TEST(QtFileDialogs, AnExistingFileIsAskedAboutOnceTheDialogIsGone) {
    testing::ensureQApplication();
    struct Case {
        const char* name;
        ReplaceAnswer answer;
        bool answered;  // the dialogs answer the file (else nothing)
        bool reopened;  // the save dialog shows again, with the name selected
    };
    const Case cases[] = {
        {"replace", ReplaceAnswer::replace, true, false},
        {"cancel", ReplaceAnswer::cancel, false, false},
        {"choose another", ReplaceAnswer::chooseAnother, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        // A name with a dot of its own: the extension is added, and the file with it is the one asked about.
        const fs::path existing = folder.path / "notes.v2.json";
        std::ofstream(existing) << "{}";
        std::vector<fs::path> asked;
        bool dialogShownWhenAsked = false;
        bool otherModalWhenAsked = false;
        QString reopenedName;
        QString reopenedSelection;
        QtFileDialogs dialogs([&](const fs::path& file) {
            asked.push_back(file);
            dialogShownWhenAsked = aFileDialogIsShown();
            otherModalWhenAsked = QApplication::activeModalWidget() != nullptr;
            if (c.answer == ReplaceAnswer::chooseAnother) {
                // The dialog that comes back: what its name field holds and selects, then Escape.
                auto* poll = new QTimer;
                poll->setInterval(20);
                QObject::connect(poll, &QTimer::timeout, [poll, &reopenedName, &reopenedSelection] {
                    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                    if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow()) return;
                    poll->stop();
                    poll->deleteLater();
                    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                        reopenedName = name->text();
                        reopenedSelection = name->selectedText();
                    }
                    testing::typeKey(QStringLiteral("Escape"));
                });
                poll->start();
            }
            return c.answer;
        });
        answerDialog({QStringLiteral("@ctrl+a"), QString::fromStdString((folder.path / "notes.v2").string()),
                      QStringLiteral("@Return")},
                     nullptr);
        const auto answer = dialogs.chooseJsonFileToSave("Library.json");
        EXPECT_EQ(asked, std::vector<fs::path>{existing});
        EXPECT_FALSE(dialogShownWhenAsked) << "the save dialog is closed before the question";
        EXPECT_FALSE(otherModalWhenAsked);
        EXPECT_EQ(answer, c.answered ? std::optional<fs::path>(existing) : std::nullopt);
        if (c.reopened) {
            EXPECT_EQ(reopenedName.toStdString(), "notes.v2.json");
            EXPECT_EQ(reopenedSelection.toStdString(), "notes.v2.json");
        } else {
            EXPECT_TRUE(reopenedName.isEmpty());
        }
        EXPECT_EQ(readWholeFile(existing), std::optional<std::string>("{}")) << "the dialogs write nothing";
    }
}

// An environment of a few variables, as XdgPaths reads it.
XdgPaths::Environment environmentOf(std::map<std::string, std::string> variables) {
    return [variables](const std::string& name) -> std::optional<std::string> {
        auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

TEST(QtFileDialogs, ThePictureSaveStartsInThePicturesFolderAndAddsPngToABareName) {
    testing::ensureQApplication();
    Folder folder;
    fs::create_directories(folder.path / "home" / "Bilder");
    fs::create_directories(folder.path / "config");
    std::ofstream(folder.path / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    QtFileDialogs dialogs(replaceUnasked, nullptr,
                          environmentOf({{"HOME", (folder.path / "home").string()},
                                         {"XDG_CONFIG_HOME", (folder.path / "config").string()}}));
    QString proposed;
    QString shown;
    answerDialog({QStringLiteral("@ctrl+a"), QStringLiteral("badge"), QStringLiteral("@Return")}, &proposed,
                 &shown);
    const auto answer = dialogs.choosePngFileToSave("Little stack");
    EXPECT_EQ(proposed.toStdString(), "Little stack.png") << "the proposed name, with the extension it gets";
    EXPECT_EQ(fs::path(shown.toStdString()), folder.path / "home" / "Bilder");
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, folder.path / "home" / "Bilder" / "badge.png");
}

TEST(PicturesFolderToSaveIn, TheEnvironmentThenTheUserDirsFileThenHomeAndOnlyFoldersThatExist) {
    Folder folder;
    const fs::path home = folder.path / "home";
    for (const char* made : {"home/Bilder", "home/Fotos", "config"})
        fs::create_directories(folder.path / made);
    struct Case {
        const char* name;
        std::optional<std::string> variable;  // XDG_PICTURES_DIR in the environment
        std::optional<std::string> userDirs;  // the line of user-dirs.dirs
        fs::path expected;
    };
    const Case cases[] = {
        {"the environment first", (home / "Fotos").string(), "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
         home / "Fotos"},
        {"the user-dirs file", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", home / "Bilder"},
        {"a missing folder in the environment", (home / "Gone").string(), "XDG_PICTURES_DIR=\"$HOME/Bilder\"",
         home / "Bilder"},
        {"a missing folder in the file", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Gone\"", home},
        {"a relative variable", std::string("Fotos"), std::nullopt, home},
        {"nothing at all", std::nullopt, std::nullopt, home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder.path / "config" / "user-dirs.dirs");
        if (c.userDirs) std::ofstream(folder.path / "config" / "user-dirs.dirs") << *c.userDirs << "\n";
        std::map<std::string, std::string> variables{{"HOME", home.string()},
                                                     {"XDG_CONFIG_HOME", (folder.path / "config").string()}};
        if (c.variable) variables["XDG_PICTURES_DIR"] = *c.variable;
        EXPECT_EQ(picturesFolderToSaveIn(environmentOf(variables)), c.expected);
    }
}

TEST(QtFileDialogs, AMissingFileKeepsTheOpenDialogWithoutABoxOverIt) {
    testing::ensureQApplication();
    Folder folder;
    QtFileDialogs dialogs(replaceUnasked);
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

// Every accessible name under `object`, depth first.
void collectAccessibleNames(QAccessibleInterface* object, QStringList& names, int depth = 0) {
    if (!object || depth > 12) return;
    names << object->text(QAccessible::Name);
    for (int i = 0; i < object->childCount(); ++i) collectAccessibleNames(object->child(i), names, depth + 1);
}

// Whether the label shows its whole text: as high as its wrapped lines need, inside the box.
bool showsWholeText(QMessageBox* box, const char* name) {
    auto* label = box->findChild<QLabel*>(QLatin1String(name));
    if (!label || !label->isVisible()) return false;
    const QRect inBox(label->mapTo(box, QPoint()), label->size());
    if (!box->rect().contains(inBox)) return false;
    // A label that does not wrap needs its whole line; one that wraps, the height of its lines.
    if (!label->wordWrap()) return label->sizeHint().width() <= label->width();
    return label->heightForWidth(label->width()) <= label->height();
}

TEST(QtFileDialogs, TheReplaceQuestionShowsItsWholeTextAndOnlyReplaceWritesOver) {
    testing::ensureQApplication();
    // The name a group export proposes, long enough that a box of the message box's own size cuts it.
    const std::string name = "Work-Notes- 2024 — Corvane Group.json";
    struct Case {
        const char* what;
        QString answer;  // "@key" typed, else the button clicked
        bool replaced;   // else the save dialog comes back, then Escape leaves it
    };
    const Case cases[] = {
        {"Return", QStringLiteral("@Return"), false},
        {"Escape", QStringLiteral("@Escape"), false},
        {"Cancel", QStringLiteral("Cancel"), false},
        {"Replace", QStringLiteral("Replace"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const fs::path existing = folder.path / name;
        std::ofstream(existing) << "{}";
        QtAlerts alerts;
        QtFileDialogs dialogs(replaceQuestionThrough(alerts));
        int dialogsShown = 0;
        int questionsShown = 0;
        bool wholeTitle = false;
        bool wholeExplanation = false;
        QStringList names;
        QString title;
        QTimer poll;
        poll.setInterval(20);
        QWidget* handled = nullptr;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == handled || !modal->isVisible() || !modal->isActiveWindow()) return;
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                handled = modal;
                // The first time into the folder of the existing file with the proposed name; the second
                // time (back from the question) away.
                if (++dialogsShown == 1) {
                    dialog->setDirectory(QString::fromStdString(folder.path.string()));
                    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                        field->setText(QString::fromStdString(existing.string()));
                    testing::typeKey(QStringLiteral("Return"));
                } else {
                    testing::typeKey(QStringLiteral("Escape"));
                }
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                handled = modal;
                ++questionsShown;
                title = box->text();
                wholeTitle = showsWholeText(box, "qt_msgbox_label");
                wholeExplanation = showsWholeText(box, "qt_msgbox_informativelabel");
                collectAccessibleNames(QAccessible::queryAccessibleInterface(box), names);
                if (c.answer.startsWith(QLatin1Char('@'))) {
                    testing::typeKey(c.answer.mid(1));
                    return;
                }
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == c.answer)
                        testing::clickAt(button->mapToGlobal(button->rect().center()));
            }
        });
        poll.start();
        const auto answer = dialogs.chooseJsonFileToSave(name);
        poll.stop();
        EXPECT_EQ(questionsShown, 1);
        EXPECT_TRUE(title.contains(QString::fromStdString(name).left(10))) << title.toStdString();
        EXPECT_TRUE(wholeTitle) << "the title is cut";
        EXPECT_TRUE(wholeExplanation) << "the explanation is cut";
        const QString shownTitle = QString::fromStdString(texts::fileReplaceTitle(name));
        const QString explanation = QString::fromStdString(texts::fileReplaceMessage(folder.path.string()));
        for (const QString& expected :
             {shownTitle, explanation, QStringLiteral("Replace"), QStringLiteral("Cancel")})
            EXPECT_TRUE(names.contains(expected)) << "not read out: " << expected.toStdString() << " among "
                                                  << names.join(QStringLiteral(" | ")).toStdString();
        if (c.replaced) {
            EXPECT_EQ(answer, std::optional<fs::path>(existing));
            EXPECT_EQ(dialogsShown, 1);
        } else {
            EXPECT_EQ(answer, std::nullopt);
            EXPECT_EQ(dialogsShown, 2) << "back to the save dialog";
        }
        EXPECT_EQ(readWholeFile(existing), std::optional<std::string>("{}"));
    }
}

}  // namespace
}  // namespace corvane
