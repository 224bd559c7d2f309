// The append confirmation's rules on the virtual clock: its height bounds, its place on the pointer's
// screen and its fade sequence, restarted by a second append.
#include "paste/append_copy_confirmation.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "menu/panel_placement.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_screens.h"

namespace corvane {
namespace {

// A panel that keeps what it was told; its content needs `fittingHeight`.
class RecordingHud : public AppendCopyHud {
  public:
    struct Fade {
        double at;
        double alpha;
        double duration;
        bool easeOut;
        bool operator==(const Fade&) const = default;
    };
    explicit RecordingHud(SimMainLoop& loop) : loop_(loop) {}
    double setText(const std::string& shown) override {
        text = shown;
        return fittingHeight;
    }
    void setFrame(const PanelFrame& f) override { frame = f; }
    void setAlpha(double a) override { alpha = a; }
    void animateAlpha(double a, double duration, bool easeOut) override {
        fades.push_back({loop_.uptime(), a, duration, easeOut});
    }
    void orderFront() override { visible = true; }
    void orderOut() override {
        visible = false;
        hiddenAt.push_back(loop_.uptime());
    }

    double fittingHeight = 88;
    std::string text;
    PanelFrame frame;
    double alpha = 1;
    std::vector<Fade> fades;
    bool visible = false;
    std::vector<double> hiddenAt;

  private:
    SimMainLoop& loop_;
};

class AppendCopyConfirmationTest : public ::testing::Test {
  protected:
    SimMainLoop loop;
    // The main screen, and a second one to its right with a panel along its top.
    SimScreens screens{
        {{{0, 0, 1920, 1080}, {0, 40, 1920, 1040}}, {{1920, 0, 1280, 1024}, {1920, 0, 1280, 1000}}}};
    ScreenPoint pointer{100, 100};
    RecordingHud* hud = nullptr;
    int made = 0;
    AppendCopyConfirmation confirmation{
        AppendCopyConfirmation::Ports{.loop = loop,
                                      .pointerScreen = [this]() -> std::optional<Screen> {
                                          if (auto screen = screenContaining(screens, pointer)) return screen;
                                          return screens.screens().front();
                                      },
                                      .makeHud =
                                          [this] {
                                              ++made;
                                              auto panel = std::make_unique<RecordingHud>(loop);
                                              hud = panel.get();
                                              return panel;
                                          }}};
};

TEST_F(AppendCopyConfirmationTest, TheHeightFollowsTheContentWithinItsBounds) {
    const std::pair<double, double> cases[] = {{40, 72}, {72, 72}, {88, 88}, {104, 104}, {160, 104}};
    for (const auto& [fitting, height] : cases) {
        SCOPED_TRACE(fitting);
        confirmation.showAppendCopyHUD("text");
        hud->fittingHeight = fitting;
        confirmation.showAppendCopyHUD("text");
        EXPECT_EQ(hud->frame.size, (PanelSize{410, height}));
    }
    EXPECT_EQ(made, 1);
}

// The lines shown are whole lines: as many as the largest height holds under the title, three at most,
// and the height is the text's, rounded up, within the bounds.
TEST(AppendCopyConfirmationSize, TheTextShowsTheWholeLinesThatFitAndTheHeightFollowsThem) {
    using Metrics = AppendCopyConfirmation::ContentMetrics;
    // Insets 13, the title, spacing 4, the text's line spacing, the check mark 21.
    const Metrics designFonts{13, 16, 4, 15, 21};
    const Metrics largerFonts{13, 21, 4, 19.4, 21};  // the same points drawn at 96 dpi
    const Metrics hugeFonts{13, 40, 4, 46, 21};
    struct Case {
        const char* name;
        Metrics metrics;
        int textLines;  // of the text as wrapped, before any cut
        int shownLines;
        double height;
    };
    const Case cases[] = {
        {"one line at the design's sizes is as high as the least height", designFonts, 1, 1, 72},
        {"three lines at the design's sizes fit", designFonts, 5, 3, 26 + 16 + 4 + 45},
        {"three lines of larger fonts would pass 104: two whole lines", largerFonts, 3, 2, 90},
        {"two lines of larger fonts", largerFonts, 2, 2, 90},
        {"one line of larger fonts", largerFonts, 1, 1, 72},
        {"a font too large for one line under the title is not cut", hugeFonts, 2, 1, 26 + 40 + 4 + 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int shown = std::min(c.textLines, AppendCopyConfirmation::textLinesThatFit(c.metrics, 3));
        EXPECT_EQ(shown, c.shownLines);
        const double height =
            AppendCopyConfirmation::fittingHeight(c.metrics, shown * c.metrics.textLineSpacing);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(AppendCopyConfirmationTest, ThePanelIsCentredInTheVisibleFrameOfThePointersScreen) {
    struct Case {
        const char* name;
        ScreenPoint pointer;
        ScreenPoint origin;
    };
    const Case cases[] = {
        {"the second screen", {2500, 300}, {1920 + 640 - 205, 500 - 44}},
        {"the main screen", {100, 100}, {960 - 205, 40 + 520 - 44}},
        {"on no screen: the main screen", {-500, -500}, {960 - 205, 40 + 520 - 44}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pointer = c.pointer;
        confirmation.showAppendCopyHUD("a b");
        EXPECT_EQ(hud->frame.origin, c.origin);
        EXPECT_EQ(hud->text, "a b");
    }
}

TEST_F(AppendCopyConfirmationTest, ASecondAppendRestartsTheFadeAndMovesThePanelToThePointersScreen) {
    using Fade = RecordingHud::Fade;
    const double start = loop.uptime();
    confirmation.showAppendCopyHUD("first");
    EXPECT_TRUE(hud->visible);
    EXPECT_EQ(hud->alpha, 0);
    loop.advance(0.5);
    pointer = {2500, 300};
    confirmation.showAppendCopyHUD("first second");
    EXPECT_EQ(hud->frame.origin.x, 1920 + 640 - 205);
    loop.advance(1.0);  // 1.5 s: the first showing's fade-out (due at 1.15 s) was cancelled
    EXPECT_EQ(hud->fades, (std::vector<Fade>{{start, 0.94, 0.14, true}, {start + 0.5, 0.94, 0.14, true}}));
    EXPECT_TRUE(hud->visible);
    loop.advance(1.0);
    ASSERT_EQ(hud->fades.size(), 3u);
    EXPECT_NEAR(hud->fades[2].at - start, 1.65, 1e-9);
    EXPECT_EQ(hud->fades[2].alpha, 0);
    EXPECT_EQ(hud->fades[2].duration, 0.28);
    EXPECT_FALSE(hud->fades[2].easeOut);
    ASSERT_EQ(hud->hiddenAt.size(), 1u);
    EXPECT_NEAR(hud->hiddenAt[0] - start, 1.93, 1e-9);
}

TEST_F(AppendCopyConfirmationTest, AnAppendDuringTheFadeOutStaysShown) {
    confirmation.showAppendCopyHUD("first");
    loop.advance(1.2);  // fading out
    confirmation.showAppendCopyHUD("first second");
    loop.advance(0.5);
    EXPECT_TRUE(hud->visible);
    EXPECT_TRUE(hud->hiddenAt.empty());
    loop.advance(1.5);
    EXPECT_FALSE(hud->visible);
}

}  // namespace
}  // namespace corvane
