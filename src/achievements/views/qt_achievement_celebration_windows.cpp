/*
 * Builds the desktop celebration panels: each QtCelebrationPanel owns a CelebrationWindow holding
 * an AchievementDetailView. The maker keeps the share actions and desktop hints and passes them
 * into every panel it makes. An accepted close of the window runs willClose once, which forwards
 * to the windowWillClose handler; the view's dismiss goes to onDismiss. Keeping the window on
 * every workspace is requested right after present shows it, and again after the first paint
 * following each show, because mapping the window can reset it.
 */
#include "achievements/views/qt_achievement_celebration_windows.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "achievements/achievement_detail_model.h"
#include "achievements/views/achievement_detail_view.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

class CelebrationWindow : public QWidget {
  public:
    // The stay-on-top flag is what the share picker's save checks before hiding this window while
    // its dialog is open.
    CelebrationWindow(std::function<void()> willClose, std::function<void(QWidget*)> keepOnEveryWorkspace)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          willClose_(std::move(willClose)),
          keepOnEveryWorkspace_(std::move(keepOnEveryWorkspace)) {}

    void keepOnEveryWorkspace() {
        if (keepOnEveryWorkspace_) keepOnEveryWorkspace_(this);
    }

  protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        // Shown again after stepping aside: the window manager forgets the workspaces on unmapping.
        madeSticky_ = false;
    }

    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        // Once mapped and managed: the window manager and the toolkit set the window's desktop while
        // mapping it, which would undo an earlier request.
        if (!madeSticky_) {
            // Set before queuing, so the many paints of one showing queue a single request.
            madeSticky_ = true;
            // Runs on a later turn, after the paint in progress; tied to this window, so it is
            // dropped if the window is destroyed first.
            QTimer::singleShot(0, this, [this] { keepOnEveryWorkspace(); });
        }
    }

    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (event->isAccepted() && willClose_) {
            // Moved out and cleared before the call, so a second accepted close, or a close from
            // inside the handler, does not run it again.
            auto handler = std::move(willClose_);
            willClose_ = nullptr;
            handler();
        }
    }

  private:
    std::function<void()> willClose_;
    std::function<void(QWidget*)> keepOnEveryWorkspace_;
    bool madeSticky_ = false;
};

class QtCelebrationPanel : public AchievementCelebrationPanel {
  public:
    QtCelebrationPanel(const AchievementCelebration& celebration,
                       AchievementCelebrationWindows::Handlers handlers,
                       const AchievementShareActions& shareActions, const CelebrationWindowHints& hints)
        : handlers_(std::move(handlers)) {
        // The callback captures this panel. The destructor empties handlers_ before window_ is
        // destroyed (members are destroyed after the destructor body), so the callback then finds
        // no handler.
        window_ = std::make_unique<CelebrationWindow>(
            [this] {
                if (handlers_.windowWillClose) handlers_.windowWillClose(this);
            },
            hints.keepOnEveryWorkspace);
        window_->setWindowTitle(QString::fromStdString(texts::achievementUnlockedTitle()));
        window_->setObjectName(QStringLiteral("achievementCelebrationWindow"));
        if (hints.translucent) window_->setAttribute(Qt::WA_TranslucentBackground);
        // The view paints every pixel of the window: a background of the window's own under it would be
        // one more layer to fill at every confetti frame.
        window_->setAttribute(Qt::WA_NoSystemBackground);
        // A fixed size from the view's constants; with zero layout margins the view fills the
        // window exactly.
        window_->setFixedSize(AchievementDetailView::kWidth, AchievementDetailView::kHeight);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // A copy of the handler, so the dismiss lambda does not reach back into the panel.
        auto onDismiss = handlers_.onDismiss;
        view_ = new AchievementDetailView(
            AchievementDetailModel(celebration.definition, celebration.currentValue, celebration.unlockedAt,
                                   true),
            [onDismiss] {
                if (onDismiss) onDismiss();
            },
            shareActions, window_.get());
        layout->addWidget(view_);
    }

    ~QtCelebrationPanel() override {
        // Dropping the panel is not a close by the user: the handlers stay quiet.
        handlers_ = {};
    }

    void present() override {
        // The screen under the pointer, otherwise the primary screen. With neither, the window
        // keeps its current position.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (screen == nullptr) screen = QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect area = screen->availableGeometry();
            // Centred in the usable area. For a 1920×1040 area at the origin, the centre (959,519)
            // minus half of 520×570, (260,285), puts the top-left at (699,234).
            window_->move(area.center() - QPoint(window_->width() / 2, window_->height() / 2));
        }
        window_->show();
        window_->keepOnEveryWorkspace();
        window_->raise();
        window_->activateWindow();
    }

    // Closing through the window means an accepted close reports windowWillClose just as a close
    // by the user does.
    void close() override { window_->close(); }

    QWidget* window() const { return window_.get(); }

  private:
    AchievementCelebrationWindows::Handlers handlers_;
    std::unique_ptr<CelebrationWindow> window_;
    AchievementDetailView* view_ = nullptr;
};

}  // namespace

QtAchievementCelebrationWindows::QtAchievementCelebrationWindows(AchievementShareActions shareActions,
                                                                 CelebrationWindowHints hints)
    : shareActions_(std::move(shareActions)), hints_(std::move(hints)) {}

std::unique_ptr<AchievementCelebrationPanel> QtAchievementCelebrationWindows::makePanel(
    const AchievementCelebration& celebration, Handlers handlers) {
    return std::make_unique<QtCelebrationPanel>(celebration, std::move(handlers), shareActions_, hints_);
}

QWidget* QtAchievementCelebrationWindows::windowOf(const AchievementCelebrationPanel& panel) {
    // For a panel made by any other maker the cast gives null, and so does this function.
    const auto* qtPanel = dynamic_cast<const QtCelebrationPanel*>(&panel);
    return qtPanel ? qtPanel->window() : nullptr;
}

}  // namespace corvane
