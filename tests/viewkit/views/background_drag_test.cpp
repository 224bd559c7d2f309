// A frameless window moved by a drag on its background: a press on a part that is no control drags the
// window (here, with no window manager to ask, the window follows the pointer itself), and a press on a
// control stays that control's. The view that takes the window's keys is background all the same.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "viewkit/background_drag.h"
#include "views_test_support.h"

namespace corvane {
namespace {

using testing::app;

// A window as the celebration's: one view filling it that takes the focus (for its Escape and Return),
// plain parts, a label, and controls.
struct DraggedWindow {
    DraggedWindow() {
        window.setFixedSize(300, 200);
        auto* fill = new QVBoxLayout(&window);
        fill->setContentsMargins(0, 0, 0, 0);
        view = new QWidget(&window);
        view->setFocusPolicy(Qt::StrongFocus);
        fill->addWidget(view);
        auto* column = new QVBoxLayout(view);
        label = new QLabel(QStringLiteral("Little stack"), view);
        column->addWidget(label);
        auto* row = new QHBoxLayout;
        button = new QPushButton(QStringLiteral("Done"), view);
        row->addWidget(button);
        // A button that takes no focus, as a close button.
        close = new QToolButton(view);
        close->setFocusPolicy(Qt::NoFocus);
        close->setText(QStringLiteral("x"));
        row->addWidget(close);
        field = new QLineEdit(view);
        row->addWidget(field);
        column->addLayout(row);
        column->addStretch(1);
        window.move(200, 150);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        new BackgroundDrag(&window, view);
    }

    // Presses the left button at `at` (in the window), moves the pointer by `by` in three steps, and
    // releases it.
    void drag(QPoint at, QPoint by) {
        QWindow* handle = window.windowHandle();
        const QPoint start = handle->mapToGlobal(at);
        QTest::mousePress(handle, Qt::LeftButton, {}, at);
        for (int step = 1; step <= 3; ++step)
            QTest::mouseMove(handle, handle->mapFromGlobal(start + by * step / 3));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(start + by));
    }

    QWidget window{nullptr, Qt::Tool | Qt::FramelessWindowHint};
    QWidget* view = nullptr;
    QLabel* label = nullptr;
    QPushButton* button = nullptr;
    QToolButton* close = nullptr;
    QLineEdit* field = nullptr;
};

QPoint centreOf(DraggedWindow& w, QWidget* part) {
    return part->mapTo(&w.window, part->rect().center());
}

TEST(BackgroundDrag, APressOnTheBackgroundMovesTheWindowAndOneOnAControlStaysTheControls) {
    app();
    struct Case {
        const char* name;
        std::function<QPoint(DraggedWindow&)> place;  // where the press goes, in the window
        bool moves;
        int clicks;
    };
    const Case cases[] = {
        {"the view that takes the keys, where it shows nothing",
         [](DraggedWindow& w) { return QPoint(w.window.width() / 2, w.window.height() - 10); }, true, 0},
        {"a label on the view", [](DraggedWindow& w) { return centreOf(w, w.label); }, true, 0},
        // The drag is short: released over the button, the press is a click.
        {"a button", [](DraggedWindow& w) { return centreOf(w, w.button); }, false, 1},
        {"a button that takes no focus", [](DraggedWindow& w) { return centreOf(w, w.close); }, false, 1},
        {"a text field", [](DraggedWindow& w) { return centreOf(w, w.field); }, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DraggedWindow w;
        int clicks = 0;
        QObject::connect(w.button, &QPushButton::clicked, [&] { ++clicks; });
        QObject::connect(w.close, &QToolButton::clicked, [&] { ++clicks; });
        const QPoint before = w.window.pos();
        w.drag(c.place(w), QPoint(4, 3));
        EXPECT_EQ(w.window.pos(), c.moves ? before + QPoint(4, 3) : before)
            << "from " << before.x() << "," << before.y() << " to " << w.window.x() << "," << w.window.y();
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST(BackgroundDrag, TheWindowFollowsThePointerUntilTheRelease) {
    app();
    DraggedWindow w;
    const QPoint before = w.window.pos();
    w.drag(QPoint(w.window.width() / 2, w.window.height() - 10), QPoint(-120, 90));
    EXPECT_EQ(w.window.pos(), before + QPoint(-120, 90));
    QTest::mouseMove(w.window.windowHandle(), QPoint(20, 20));
    EXPECT_EQ(w.window.pos(), before + QPoint(-120, 90)) << "moved after the release";
}

TEST(BackgroundDrag, ThePressRuleNamesControlsAndWhatLiesInThem) {
    app();
    DraggedWindow w;
    auto* inButton = new QLabel(QStringLiteral("icon"), w.button);
    struct Case {
        const char* name;
        const QWidget* hit;
        const QWidget* background;
        bool control;
    };
    const Case cases[] = {
        {"nothing", nullptr, w.view, false},
        {"the window itself", &w.window, w.view, false},
        {"the view that takes the keys", w.view, w.view, false},
        {"a label on it", w.label, w.view, false},
        {"a button", w.button, w.view, true},
        {"a label inside a button", inButton, w.view, true},
        {"a button that takes no focus", w.close, w.view, true},
        {"a text field", w.field, w.view, true},
        {"the view, when no view is named as background", w.view, nullptr, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackgroundDrag::pressBelongsToControl(c.hit, &w.window, c.background), c.control) << c.name;
}

}  // namespace
}  // namespace corvane
