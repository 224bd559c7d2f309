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
#include "platform/desktop/x11_compositor.h"
#include "texts/catalogue.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace corvane {

namespace {

class CelebrationWindow : public QWidget {
  public:
    CelebrationWindow(std::function<void()> willClose)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
          willClose_(std::move(willClose)) {}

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
            madeSticky_ = true;
            QTimer::singleShot(0, this, [this] { makeWindowSticky(this); });
        }
    }

    void closeEvent(QCloseEvent* event) override {
        QWidget::closeEvent(event);
        if (event->isAccepted() && willClose_) {
            auto handler = std::move(willClose_);
            willClose_ = nullptr;
            handler();
        }
    }

  private:
    std::function<void()> willClose_;
    bool madeSticky_ = false;
};

class QtCelebrationPanel : public AchievementCelebrationPanel {
  public:
    QtCelebrationPanel(const AchievementCelebration& celebration,
                       AchievementCelebrationWindows::Handlers handlers,
                       const AchievementShareActions& shareActions)
        : handlers_(std::move(handlers)) {
        window_ = std::make_unique<CelebrationWindow>([this] {
            if (handlers_.windowWillClose) handlers_.windowWillClose(this);
        });
        window_->setWindowTitle(QString::fromStdString(texts::achievementUnlockedTitle()));
        window_->setObjectName(QStringLiteral("achievementCelebrationWindow"));
        if (isCompositorRunning()) window_->setAttribute(Qt::WA_TranslucentBackground);
        // The view paints every pixel of the window: a background of the window's own under it would be
        // one more layer to fill at every confetti frame.
        window_->setAttribute(Qt::WA_NoSystemBackground);
        window_->setFixedSize(AchievementDetailView::kWidth, AchievementDetailView::kHeight);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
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
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (screen == nullptr) screen = QGuiApplication::primaryScreen();
        if (screen != nullptr) {
            const QRect area = screen->availableGeometry();
            window_->move(area.center() - QPoint(window_->width() / 2, window_->height() / 2));
        }
        window_->show();
        makeWindowSticky(window_.get());
        window_->raise();
        window_->activateWindow();
    }

    void close() override { window_->close(); }

    QWidget* window() const { return window_.get(); }

  private:
    AchievementCelebrationWindows::Handlers handlers_;
    std::unique_ptr<CelebrationWindow> window_;
    AchievementDetailView* view_ = nullptr;
};

}  // namespace

QtAchievementCelebrationWindows::QtAchievementCelebrationWindows(AchievementShareActions shareActions)
    : shareActions_(std::move(shareActions)) {}

std::unique_ptr<AchievementCelebrationPanel> QtAchievementCelebrationWindows::makePanel(
    const AchievementCelebration& celebration, Handlers handlers) {
    return std::make_unique<QtCelebrationPanel>(celebration, std::move(handlers), shareActions_);
}

QWidget* QtAchievementCelebrationWindows::windowOf(const AchievementCelebrationPanel& panel) {
    const auto* qtPanel = dynamic_cast<const QtCelebrationPanel*>(&panel);
    return qtPanel ? qtPanel->window() : nullptr;
}

void makeWindowSticky(QWidget* window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (display == nullptr || window == nullptr) return;
    const auto id = static_cast<Window>(window->winId());
    const Atom wmDesktop = XInternAtom(display, "_NET_WM_DESKTOP", False);
    const Atom wmState = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom sticky = XInternAtom(display, "_NET_WM_STATE_STICKY", False);
    const Atom above = XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
    const Window root = DefaultRootWindow(display);
    // A mapped window asks the window manager by client message; the property covers managers that
    // read it, and a window not yet managed.
    const unsigned long allDesktops = 0xFFFFFFFFul;
    XChangeProperty(display, id, wmDesktop, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&allDesktops), 1);
    auto send = [&](Atom type, long a, long b, long c) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = a;
        event.xclient.data.l[1] = b;
        event.xclient.data.l[2] = c;
        event.xclient.data.l[3] = 1;  // from an application
        XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    };
    send(wmDesktop, static_cast<long>(allDesktops), 1, 0);
    send(wmState, 1 /* add */, static_cast<long>(sticky), static_cast<long>(above));
    XFlush(display);
}

}  // namespace corvane
