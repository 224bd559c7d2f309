/*
 * Maps selections to page kinds, assembles the context each new page is built from, and keeps the
 * registry that hands out one page builder per kind.
 */
#include "settings/views/settings_page.h"

namespace corvane {

SettingsPageKind settingsPageKind(const SettingsSelection& selection) {
    // Every group's selection yields the root kind, so moving between groups never changes the
    // page kind.
    return selection.page == SettingsPageKind::group ? SettingsPageKind::root : selection.page;
}

SettingsPageContext settingsPageContext(std::shared_ptr<SettingsViewModel> viewModel,
                                        std::shared_ptr<const SettingsRootContent> root,
                                        const AssetCatalog* assets) {
    SettingsPageContext context;
    context.viewModel = viewModel;
    context.root = std::move(root);
    if (viewModel) {
        context.theme = viewModel->supportState.get().selectedTheme;
        context.heroIconSet = viewModel->supportState.get().selectedHeroIconSet;
        // Only a weak pointer goes into the follower, so a page holding the context does not keep
        // the view model alive.
        std::weak_ptr<SettingsViewModel> weak = viewModel;
        context.followHeroIconSet =
            [weak](std::function<void(HeroIconSetOption)> changed) -> SettingsUnfollow {
            auto model = weak.lock();
            // If the view model is already gone, the call registers nothing and returns no
            // unfollow function.
            if (!model) return nullptr;
            const std::uint64_t observer =
                model->supportState.observe([changed = std::move(changed)](const SupportState& state) {
                    changed(state.selectedHeroIconSet);
                });
            return [weak, observer] {
                if (auto alive = weak.lock()) alive->supportState.removeObserver(observer);
            };
        };
    }
    context.assets = assets;
    return context;
}

void SettingsPageRegistry::add(SettingsPageKind kind, SettingsPageBuilder builder) {
    // A second builder for the same kind replaces the first.
    builders_[kind] = std::move(builder);
}

const SettingsPageBuilder* SettingsPageRegistry::builder(SettingsPageKind kind) const {
    auto found = builders_.find(kind);
    return found == builders_.end() ? nullptr : &found->second;
}

}  // namespace corvane
