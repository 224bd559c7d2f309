// The review question after a clip picked from the menu, over the simulated ports: it comes once the
// window has taken the paste (fetched it, or at the give-back's deadline when it never says so), a moment
// after that, never before the pasted text has reached the window.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "menu/menu_identifiers.h"
#include "paste/menu_paste_actions.h"
#include "platform/sim/sim_review_requester.h"
#include "preferences/preferences.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using testing::SimApp;

int reviewQuestionsAsked(const SimAlerts& alerts) {
    int asked = 0;
    for (const auto& request : alerts.requests())
        if (request.messageText == texts::reviewPromptTitle()) ++asked;
    return asked;
}

TEST(ReviewAfterPasteTest, TheQuestionComesAMomentAfterTheWindowHasTakenThePaste) {
    struct Case {
        const char* name;
        std::optional<double> fetchAfterChord;  // 0: as the chord goes; none: never
        bool cannotTell;                        // the clipboard counts no fetches
        double takenAfterChord;                 // when the paste has reached its window
    };
    const Case cases[] = {
        {"fetched as the chord goes", 0.0, false, 0.0},
        {"fetched at once after the chord", 0.02, false, 0.02},
        {"fetched a second after the chord", 1.0, false, 1.0},
        {"never fetched", std::nullopt, false, PasteEngine::kRestoreDeadline},
        {"a clipboard that counts no fetches", std::nullopt, true, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimApp sim;
        SimReviewRequester requester;
        // Due at the first use, as at the thousandth.
        prefs::reviewPromptNextUsageThreshold.write(sim.defaults, 1);
        sim.defaults.set("hintsEnabled", false);
        AppPorts ports = sim.portsForTest();
        ports.reviewRequester = &requester;
        auto app = std::make_shared<AppDelegate>(ports);
        app->applicationDidFinishLaunching();
        sim.pasteboard.simulateCopyString("the clip");
        sim.advance(3.0);
        ASSERT_EQ(app->history().recentClipboard().size(), 1u);
        const RunningApplication editor{777, "Text Editor", "org.example.Editor", 31};
        sim.workspace.setFrontmostApplication(editor);
        sim.workspace.setRunningApplications({editor});

        sim.pasteboard.setCannotTellServedRequests(c.cannotTell);
        std::optional<double> chordAt;
        sim.keyEvents.setOnPosted([&](StandardChord) {
            chordAt = sim.loop.uptime();
            if (!c.fetchAfterChord) return;
            if (*c.fetchAfterChord == 0) return sim.pasteboard.simulateDataRequestServed();
            sim.loop.postAfter(*c.fetchAfterChord, [&] { sim.pasteboard.simulateDataRequestServed(); });
        });
        auto row = MenuItem::make("the clip", MenuAction::pasteRecentSnippet);
        row->setRepresentedObject(clipIdentifier(app->history().recentClipboard().front().id));
        app->performMenuAction(MenuAction::pasteRecentSnippet, *row);

        std::optional<double> askedAt;
        for (int step = 0; step < 500 && !askedAt; ++step) {
            sim.advance(0.01);
            if (reviewQuestionsAsked(sim.alerts) > 0) askedAt = sim.loop.uptime();
        }
        ASSERT_TRUE(chordAt);
        ASSERT_TRUE(askedAt);
        const double due = *chordAt + c.takenAfterChord + MenuPasteActions::kReviewPromptDelay;
        EXPECT_GE(*askedAt, due - 1e-9);
        // Found by a look at each poll interval, and seen here at the end of a step of 10 ms.
        EXPECT_LE(*askedAt, due + PasteEngine::kRestorePollInterval + 0.01 + 1e-9);
        sim.advance(3.0);
        EXPECT_EQ(reviewQuestionsAsked(sim.alerts), 1);
        EXPECT_EQ(sim.keyEvents.posted().size(), 1u);
    }
}

}  // namespace
}  // namespace corvane
