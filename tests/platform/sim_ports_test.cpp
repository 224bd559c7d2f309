/*
 * Tests the simulated platform ports: menu presenter, status item, event monitors, application,
 * alerts, workspace and paths. The sims let a test play the user or system, through
 * simulateHighlight, simulateSelect, simulateDismiss, simulateClick and deliverLocal or
 * deliverGlobal. They also record what the code asked of them, such as pop-ups, activations, alert
 * requests and opened URLs. The menu tests share a fixture whose delegate logs every callback and
 * action into one vector, so their order can be checked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_menu_presenter.h"
#include "platform/sim/sim_paths.h"
#include "platform/sim/sim_status_item.h"
#include "platform/sim/sim_workspace.h"

namespace corvane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes each delegate callback and action into one shared log, so their order shows.
class LoggingDelegate : public MenuDelegate, public MenuActionTarget {
  public:
    // Keeps a reference to the log, so the vector must outlive the delegate; in the fixture, log
    // is declared before delegate and is destroyed after it.
    explicit LoggingDelegate(std::vector<std::string>& log) : log_(log) {}
    void menuWillOpen(Menu& m) override { log_.push_back("open " + m.title()); }
    void menuDidClose(Menu& m) override { log_.push_back("close " + m.title()); }
    void menuWillHighlight(Menu& m, MenuItem* item) override {
        // A null item is logged as "(none)"; that is how a cleared highlight arrives.
        log_.push_back("highlight " + m.title() + " " + (item ? item->title() : "(none)"));
    }
    void performMenuAction(MenuAction action, const MenuItem& sender) override {
        log_.push_back(std::string("action ") + std::string(menuActionName(action)) + " " + sender.title());
    }

  private:
    std::vector<std::string>& log_;
};

class SimMenuPresenterTest : public ::testing::Test {
  protected:
    // Builds "main" with "clip" directly in it and a "More" item that opens "sub", which holds
    // "nested". Both menus and both action items share one delegate, so every event lands in the
    // same log. The members are initialised before this body runs.
    SimMenuPresenterTest() {
        delegate = std::make_shared<LoggingDelegate>(log);
        menu->setDelegate(delegate);
        submenu->setDelegate(delegate);
        clip->setTarget(delegate);
        nested->setTarget(delegate);
        menu->addItem(clip);
        // The parent has no action or target; it only carries the submenu.
        auto parent = MenuItem::make("More");
        parent->setSubmenu(submenu);
        menu->addItem(parent);
        submenu->addItem(nested);
    }

    std::vector<std::string> log;
    std::shared_ptr<LoggingDelegate> delegate;
    MenuPtr menu = Menu::make("main");
    MenuPtr submenu = Menu::make("sub");
    MenuItemPtr clip = MenuItem::make("clip", MenuAction::pasteRecentSnippet);
    MenuItemPtr nested = MenuItem::make("nested", MenuAction::openSettings);
    SimMenuPresenter presenter;
};

TEST_F(SimMenuPresenterTest, PopUpRecordsMenuAndPointAndOpens) {
    presenter.popUp(menu, {640, 400});
    EXPECT_TRUE(presenter.isOpen());
    EXPECT_EQ(presenter.openMenu(), menu);
    ASSERT_EQ(presenter.popUps().size(), 1u);
    EXPECT_EQ(presenter.popUps()[0].menu, menu);
    EXPECT_EQ(presenter.popUps()[0].at, (ScreenPoint{640, 400}));
    // Opening logs only menuWillOpen; no item is highlighted by a pop-up.
    EXPECT_THAT(log, ElementsAre("open main"));
}

TEST_F(SimMenuPresenterTest, SelectSendsTheActionThenCloses) {
    presenter.popUp(menu, {});
    presenter.simulateHighlight(clip);
    // A highlight in the submenu is reported by the submenu's delegate as "sub", and clearing with
    // nullptr is reported by the open main menu.
    presenter.simulateHighlight(nested);
    presenter.simulateHighlight(nullptr);
    // The action goes to the item's target before the menu closes, so "action" comes before "close
    // main" in the log.
    EXPECT_TRUE(presenter.simulateSelect(nested));
    EXPECT_FALSE(presenter.isOpen());
    EXPECT_THAT(log, ElementsAre("open main", "highlight main clip", "highlight sub nested",
                                 "highlight main (none)", "action openSettings nested", "close main"));
}

TEST_F(SimMenuPresenterTest, TheHighlightedItemIsInTheModelWhenTheDelegateHearsOfIt) {
    // Records whether the menu's highlighted item is already set when the delegate is told, which
    // shows the order the presenter keeps.
    struct SeeingDelegate : MenuDelegate {
        void menuWillHighlight(Menu& m, MenuItem* item) override {
            seen.push_back(m.highlightedItem().get() == item);
        }
        std::vector<bool> seen;
    };
    auto seeing = std::make_shared<SeeingDelegate>();
    // Only main gets the new delegate, so seen gets three entries: clip, nullptr and clip again.
    // The nested highlight goes to the submenu's logging delegate.
    menu->setDelegate(seeing);
    presenter.popUp(menu, {});
    EXPECT_EQ(menu->highlightedItem(), nullptr);
    presenter.simulateHighlight(clip);
    EXPECT_EQ(menu->highlightedItem(), clip);
    presenter.simulateHighlight(nested);
    EXPECT_EQ(submenu->highlightedItem(), nested);
    presenter.simulateHighlight(nullptr);
    EXPECT_EQ(menu->highlightedItem(), nullptr);
    presenter.simulateHighlight(clip);
    // Dismissing clears the highlight in both menus.
    presenter.simulateDismiss();
    EXPECT_EQ(menu->highlightedItem(), nullptr);
    EXPECT_EQ(submenu->highlightedItem(), nullptr);
    EXPECT_THAT(seeing->seen, ElementsAre(true, true, true));
}

TEST_F(SimMenuPresenterTest, ItemsThatCannotBePickedLeaveTheMenuOpen) {
    struct Case {
        const char* label;
        std::function<void(MenuItem&)> prepare;
    };
    const std::vector<Case> cases = {
        {"disabled", [](MenuItem& i) { i.setEnabled(false); }},
        {"hidden", [](MenuItem& i) { i.setHidden(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case adds its own item to main; the earlier case's item stays in the menu but is
        // not used again.
        auto item = MenuItem::make("x", MenuAction::terminate);
        item->setTarget(delegate);
        menu->addItem(item);
        c.prepare(*item);
        presenter.popUp(menu, {});
        // The log is cleared after opening, so only what selection does is checked.
        log.clear();
        EXPECT_FALSE(presenter.simulateSelect(item));
        EXPECT_TRUE(presenter.isOpen());
        EXPECT_THAT(log, IsEmpty());
        presenter.simulateDismiss();
    }
    // With no menu open, selecting returns false and does nothing.
    EXPECT_FALSE(presenter.simulateSelect(clip));  // nothing open
}

TEST_F(SimMenuPresenterTest, DismissCancelAndReopeningCloseOnce) {
    presenter.popUp(menu, {});
    // Popping up while a menu is open closes that one first, which is why "close main" comes
    // before "open sub".
    presenter.popUp(submenu, {});  // replaces the open menu
    presenter.simulateDismiss();
    // The second dismiss has nothing to close, so no second close is logged.
    presenter.simulateDismiss();  // nothing open any more
    presenter.popUp(menu, {});
    presenter.cancelTracking();
    // Both calls are counted, but only the first closes a menu.
    presenter.cancelTracking();
    EXPECT_THAT(log,
                ElementsAre("open main", "close main", "open sub", "close sub", "open main", "close main"));
    EXPECT_EQ(presenter.cancelTrackingCount(), 2);
    EXPECT_EQ(presenter.openMenu(), nullptr);
}

TEST(SimStatusItemTest, ClickOpensTheMenuOrElseRunsTheAction) {
    SimMenuPresenter presenter;
    // The status item pops its menu up through this presenter, which must outlive it.
    SimStatusItem statusItem(&presenter);
    statusItem.setButtonScreenFrame(ScreenRect{1000, 0, 24, 22});
    int clicks = 0;
    statusItem.setLeftMouseUpAction([&] { ++clicks; });

    // With no menu set, a click runs the left mouse-up action and opens nothing.
    EXPECT_TRUE(statusItem.simulateClick());
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(presenter.isOpen());

    auto menu = Menu::make();
    statusItem.setMenu(menu);
    // Once a menu is set, a click opens it instead, and the action is not run.
    EXPECT_TRUE(statusItem.simulateClick());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presenter.openMenu(), menu);
    // The menu opens at the button frame's bottom-left corner: x 1000, y 0 + 22 = 22.
    EXPECT_EQ(presenter.popUps().back().at, (ScreenPoint{1000, 22}));
}

// Sets characters and charactersIgnoringModifiers to the same string; the key code is
// KeyCode::Other.
KeyEvent keyDown(std::string characters, std::uint64_t flags = 0) {
    KeyEvent e;
    e.keyCode = KeyCode::Other;
    e.characters = characters;
    e.charactersIgnoringModifiers = characters;
    e.modifierFlags = flags;
    return e;
}

TEST(SimEventMonitorsTest, LocalMonitorsRunInOrderAndASwallowedEventStops) {
    SimEventMonitors monitors;
    std::vector<std::string> log;
    // Returns a changed copy, so later keyDown monitors see "a!".
    monitors.addLocalMonitor(EventType::keyDown, [&](const KeyEvent& e) -> std::optional<KeyEvent> {
        log.push_back("first " + e.characters);
        KeyEvent changed = e;
        changed.characters += "!";
        return changed;
    });
    // A keyUp monitor is never called for these keyDown events.
    monitors.addLocalMonitor(EventType::keyUp, [&](const KeyEvent& e) -> std::optional<KeyEvent> {
        log.push_back("key up " + e.characters);
        return e;
    });
    monitors.addLocalMonitor(EventType::keyDown, [&](const KeyEvent& e) -> std::optional<KeyEvent> {
        log.push_back("second " + e.characters);
        // Returning nullopt swallows the event: later monitors are skipped and deliverLocal
        // returns nullopt.
        if (e.modifierFlags & ModifierFlag::Command) return std::nullopt;
        return e;
    });
    monitors.addLocalMonitor(EventType::keyDown, [&](const KeyEvent& e) -> std::optional<KeyEvent> {
        log.push_back("third " + e.characters);
        return e;
    });

    auto through = monitors.deliverLocal(keyDown("a"));
    ASSERT_TRUE(through.has_value());
    EXPECT_EQ(through->characters, "a!");
    EXPECT_THAT(log, ElementsAre("first a", "second a!", "third a!"));

    log.clear();
    EXPECT_EQ(monitors.deliverLocal(keyDown("v", ModifierFlag::Command)), std::nullopt);
    // The third monitor was skipped because the second swallowed the Command key event.
    EXPECT_THAT(log, ElementsAre("first v", "second v!"));
}

TEST(SimEventMonitorsTest, GlobalMonitorsSeeEventsOfTheirTypeUntilRemoved) {
    SimEventMonitors monitors;
    std::vector<std::string> log;
    // Adding a monitor returns a token, and removeMonitor takes that token for either kind.
    auto flags =
        monitors.addGlobalMonitor(EventType::flagsChanged, [&](const KeyEvent&) { log.push_back("flags"); });
    auto local =
        monitors.addLocalMonitor(EventType::keyDown, [](const KeyEvent& e) { return std::optional(e); });
    monitors.addGlobalMonitor(EventType::leftMouseDown, [&](const KeyEvent& e) {
        log.push_back("click " + std::to_string(static_cast<int>(e.location.x)));
    });
    // Global and local monitors are counted separately.
    EXPECT_EQ(monitors.globalMonitorCount(), 2u);
    EXPECT_EQ(monitors.localMonitorCount(), 1u);

    KeyEvent click;
    click.type = EventType::leftMouseDown;
    click.location = {300, 20};
    monitors.deliverGlobal(click);
    KeyEvent flagsEvent;
    flagsEvent.type = EventType::flagsChanged;
    monitors.deliverGlobal(flagsEvent);
    // Each event reaches only the monitor of its type, so the log follows delivery order, not
    // registration order.
    EXPECT_THAT(log, ElementsAre("click 300", "flags"));

    monitors.removeMonitor(flags);
    monitors.removeMonitor(local);
    monitors.deliverGlobal(flagsEvent);
    // The removed flags monitor no longer sees the event.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(monitors.globalMonitorCount(), 1u);
    EXPECT_EQ(monitors.localMonitorCount(), 0u);
}

TEST(SimEventMonitorsTest, MonitorRemovedByAnEarlierOneIsSkipped) {
    SimEventMonitors monitors;
    int laterCalls = 0;
    // Captured by reference, so the first monitor removes the real token that is assigned below
    // before any delivery.
    MonitorToken later = 0;
    monitors.addLocalMonitor(EventType::keyDown, [&](const KeyEvent& e) {
        monitors.removeMonitor(later);
        return std::optional(e);
    });
    later = monitors.addLocalMonitor(EventType::keyDown, [&](const KeyEvent& e) {
        ++laterCalls;
        return std::optional(e);
    });
    // A removal during delivery takes effect at once: the later monitor never runs.
    EXPECT_TRUE(monitors.deliverLocal(keyDown("x")).has_value());
    EXPECT_EQ(laterCalls, 0);
}

TEST(SimEventMonitorsTest, ModifierFlagsAndPointerAreWhatTheTestSet) {
    SimEventMonitors monitors;
    // No modifiers are set until the test sets them.
    EXPECT_EQ(monitors.currentModifierFlags(), 0u);
    monitors.setModifierFlags(ModifierFlag::Control | ModifierFlag::Shift);
    monitors.setPointerLocation({12, 34});
    EXPECT_EQ(monitors.currentModifierFlags(), ModifierFlag::Control | ModifierFlag::Shift);
    EXPECT_EQ(monitors.pointerLocation(), (ScreenPoint{12, 34}));
}

TEST(SimApplicationTest, TerminateRunsTheHandlerOnce) {
    SimApplication app;
    int handled = 0;
    app.setWillTerminateHandler([&] { ++handled; });
    EXPECT_FALSE(app.isTerminated());
    app.terminate();
    // The second terminate is counted, but the handler runs only once.
    app.terminate();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(app.terminateCount(), 2);
    EXPECT_TRUE(app.isTerminated());
}

TEST(SimApplicationTest, RecordsPolicyActivationAndServesCommandLine) {
    SimApplication app;
    app.setActivationPolicy(ActivationPolicy::accessory);
    app.activateIgnoringOtherApps();
    EXPECT_EQ(app.activationPolicy(), ActivationPolicy::accessory);
    // Each policy set is appended to the history.
    EXPECT_THAT(app.policyHistory(), ElementsAre(ActivationPolicy::accessory));
    EXPECT_EQ(app.activateCount(), 1);

    app.setArguments({"corvane", "--show-feedback"});
    EXPECT_THAT(app.arguments(), ElementsAre("corvane", "--show-feedback"));
    EXPECT_EQ(app.environment("CORVANE_MENU_TIMINGS"), std::nullopt);
    app.setEnvironment("CORVANE_MENU_TIMINGS", "1");
    EXPECT_EQ(app.environment("CORVANE_MENU_TIMINGS"), "1");
    // Setting nullopt removes the variable, so it reads as unset again.
    app.setEnvironment("CORVANE_MENU_TIMINGS", std::nullopt);
    EXPECT_EQ(app.environment("CORVANE_MENU_TIMINGS"), std::nullopt);
}

TEST(SimAlertsTest, ScriptedAnswersInOrderThenTheDefaultButton) {
    SimAlerts alerts;
    alerts.enqueueAnswer(kAlertFirstButtonReturn + 1);
    alerts.enqueueAnswer(kAlertDismissed);
    AlertRequest request{AlertStyle::warning, "Title", "Why", {"OK", "Cancel"}};

    // The scripted kAlertFirstButtonReturn + 1 comes back as 1001, so the first button's return is
    // 1000.
    EXPECT_EQ(alerts.runModal(request), 1001);
    EXPECT_EQ(alerts.runModal(request), kAlertDismissed);
    // With the queue empty, the answer is the first button.
    EXPECT_EQ(alerts.runModal(request), kAlertFirstButtonReturn);
    // Every request is recorded, including the one answered by default.
    ASSERT_EQ(alerts.requests().size(), 3u);
    EXPECT_EQ(alerts.requests()[0].messageText, "Title");
    EXPECT_THAT(alerts.requests()[0].buttons, ElementsAre("OK", "Cancel"));
}

TEST(SimWorkspaceTest, ActivateSucceedsForRunningApplicationsAndBringsThemToFront) {
    SimWorkspace workspace;
    const RunningApplication editor{101, "Editor", "org.example.Editor", 0x400001};
    const RunningApplication terminal{202, "Terminal", "org.example.Terminal", 0x600001};
    // Not among the running applications and has no bundle identifier.
    const RunningApplication gone{303, "Gone", std::nullopt, 0};
    workspace.setRunningApplications({editor, terminal});
    workspace.setFrontmostApplication(editor);

    EXPECT_TRUE(workspace.activate(terminal));
    EXPECT_EQ(workspace.frontmostApplication(), terminal);
    // Activating an application that is not running fails and leaves the frontmost one as it was,
    // but the attempt is still recorded.
    EXPECT_FALSE(workspace.activate(gone));
    EXPECT_EQ(workspace.frontmostApplication(), terminal);
    EXPECT_THAT(workspace.activations(), ElementsAre(terminal, gone));
    EXPECT_THAT(workspace.runningApplicationsWithBundleIdentifier("org.example.Editor"), ElementsAre(editor));
}

TEST(SimWorkspaceTest, OpenUrlIsRecordedWithTheChosenResult) {
    SimWorkspace workspace;
    // Succeeds by default, and the URL is recorded exactly as given, space included.
    EXPECT_TRUE(workspace.openUrl("https://example.com/a b"));
    workspace.setOpenUrlResult(false);
    // setOpenUrlResult decides the result of later calls.
    EXPECT_FALSE(workspace.openUrl("tel:+4930123"));
    EXPECT_THAT(workspace.openedUrls(), ElementsAre("https://example.com/a b", "tel:+4930123"));
    workspace.setCurrentProcessIdentifier(77);
    EXPECT_EQ(workspace.currentProcessIdentifier(), 77);
}

TEST(SimPathsTest, FoldersLieUnderTheRoot) {
    SimPaths paths("/tmp/home");
    EXPECT_EQ(paths.homeFolder(), "/tmp/home");
    // The application support folder is home/.local/share, and the data folder name is joined
    // beneath it.
    EXPECT_EQ(paths.applicationSupportFolder() / kDataFolderName, "/tmp/home/.local/share/CorvaneMenuBar");
    EXPECT_EQ(paths.configFolder(), "/tmp/home/.config");
    EXPECT_EQ(paths.desktopFolder(), "/tmp/home/Desktop");
    EXPECT_EQ(paths.picturesFolder(), "/tmp/home/Pictures");
}

}  // namespace
}  // namespace corvane
