/*
 * Saves every combination of theme, hero icon set, menu bar icon set and menu bar icon through one
 * SupportPreferences, then checks that a second SupportPreferences over the same defaults loads an
 * equal state.
 */
#include <gtest/gtest.h>

#include "platform/sim/sim_user_defaults.h"
#include "settings/support_preferences.h"

namespace corvane {
namespace {

TEST(SupportPreferencesRoundTrip, EveryStateSavedLoadsBackEqual) {
    for (auto theme : kAllAppThemePresets)
        for (auto hero : kAllHeroIconSetOptions)
            for (auto iconSet : kAllMenuBarIconSetOptions)
                for (auto icon : kAllMenuBarIconOptions) {
                    // A fresh defaults store for each combination, so no earlier save can leak
                    // into this one.
                    SimUserDefaults defaults;
                    SupportPreferences preferences(defaults);
                    const SupportState state{theme, hero, iconSet, icon};
                    preferences.save(state);
                    EXPECT_EQ(SupportPreferences(defaults).load(), state);
                }
}

}  // namespace
}  // namespace corvane
