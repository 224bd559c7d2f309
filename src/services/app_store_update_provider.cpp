#include "services/app_store_update_provider.h"

namespace corvane {

void AppStoreUpdateProvider::checkForUpdatesNow() {
    if (appStoreProductURL_) workspace_.openUrl(appStoreProductURL_->absoluteString());
}

}  // namespace corvane
