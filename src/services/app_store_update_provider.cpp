/*
 * Checking for updates only hands the configured product page, if there is one, to the opener.
 */
#include "services/app_store_update_provider.h"

namespace corvane {

void AppStoreUpdateProvider::checkForUpdatesNow() {
    if (appStoreProductURL_) opener_.open(appStoreProductURL_->absoluteString());
}

}  // namespace corvane
