#include "settings/views/settings_page.h"

namespace corvane {

SettingsPageKind settingsPageKind(const SettingsSelection& selection) {
    return selection.page == SettingsSelection::Page::group ? SettingsSelection::Page::root : selection.page;
}

void SettingsPageRegistry::add(SettingsPageKind kind, SettingsPageBuilder builder) {
    builders_[kind] = std::move(builder);
}

const SettingsPageBuilder* SettingsPageRegistry::builder(SettingsPageKind kind) const {
    auto found = builders_.find(kind);
    return found == builders_.end() ? nullptr : &found->second;
}

}  // namespace corvane
