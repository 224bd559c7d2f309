#include "viewkit/segmented_keys.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <vector>

#include "views_test_support.h"

namespace corvane {
namespace {

using testing::app;
using testing::pressKey;

// A window with a field before a segmented control of four segments ("A" to "D"), as the pages build
// them: checkable push buttons in an exclusive group. A click counts as the control's choice.
struct SegmentedWindow {
    QApplication& application = app();
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    QButtonGroup* group = new QButtonGroup(&window);
    std::vector<QPushButton*> segments;
    std::vector<int> clicked;

    explicit SegmentedWindow(Qt::LayoutDirection direction = Qt::LeftToRight) {
        window.setLayoutDirection(direction);
        auto* row = new QHBoxLayout(&window);
        row->addWidget(before);
        group->setExclusive(true);
        for (const char* title : {"A", "B", "C", "D"}) {
            auto* segment = new QPushButton(QString::fromLatin1(title), &window);
            segment->setCheckable(true);
            group->addButton(segment, int(segments.size()));
            row->addWidget(segment);
            segments.push_back(segment);
        }
        QObject::connect(group, &QButtonGroup::idClicked, &window, [this](int id) { clicked.push_back(id); });
        enableSegmentedKeys(group);
        segments[0]->setChecked(true);
        window.show();
        window.activateWindow();
        testing::processUntil([this] { return QApplication::activeWindow() == &window; });
    }
    int focusedSegment() const {
        for (std::size_t i = 0; i < segments.size(); ++i)
            if (segments[i]->hasFocus()) return int(i);
        return -1;
    }
};

TEST(SegmentedKeys, TheArrowsChooseTheNeighbouringSegmentAndNeverLeaveTheControl) {
    SegmentedWindow w;
    w.segments[2]->setEnabled(false);  // a segment that cannot be chosen is passed over
    w.segments[0]->setFocus(Qt::TabFocusReason);
    struct Step {
        const char* name;
        int key;
        int chosen;  // the checked and focused segment after the key
    };
    const Step steps[] = {
        {"Left at the start stays", Qt::Key_Left, 0},
        {"Up at the start stays", Qt::Key_Up, 0},
        {"Right: the next", Qt::Key_Right, 1},
        {"Right passes over the disabled one", Qt::Key_Right, 3},
        {"Right at the end stays", Qt::Key_Right, 3},
        {"Down at the end stays", Qt::Key_Down, 3},
        {"Left passes over the disabled one back", Qt::Key_Left, 1},
        {"Up: the one before", Qt::Key_Up, 0},
        {"Down: the next", Qt::Key_Down, 1},
    };
    std::vector<int> clicks;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = w.focusedSegment();
        pressKey(QApplication::focusWidget(), step.key);
        EXPECT_EQ(w.focusedSegment(), step.chosen);
        EXPECT_TRUE(w.segments[std::size_t(step.chosen)]->isChecked());
        if (step.chosen != before) clicks.push_back(step.chosen);
    }
    // Every move is a click: the control's choice hears of each, and of nothing else.
    EXPECT_EQ(w.clicked, clicks);
}

TEST(SegmentedKeys, TabReachesTheChosenSegmentOnlyAndTheArrowsFollowTheLayoutDirection) {
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        SegmentedWindow w(direction);
        w.segments[1]->click();
        w.before->setFocus(Qt::TabFocusReason);
        pressKey(w.before, Qt::Key_Tab);
        EXPECT_EQ(w.focusedSegment(), 1);
        // Shift+Tab goes back out of the control, not to the segment before.
        pressKey(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), w.before);
        pressKey(w.before, Qt::Key_Tab);
        // Right goes towards the end of the row: the next segment, or the one before when the row runs
        // from the right.
        pressKey(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_EQ(w.focusedSegment(), direction == Qt::LeftToRight ? 2 : 0);
    }
}

}  // namespace
}  // namespace corvane
