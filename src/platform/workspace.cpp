/*
 * Keeps every running application whose bundle identifier equals `id` exactly; applications
 * without an identifier never match.
 */
#include "platform/workspace.h"

namespace corvane {

std::vector<RunningApplication> Workspace::runningApplicationsWithBundleIdentifier(const std::string& id) {
    std::vector<RunningApplication> out;
    for (auto& app : runningApplications())
        if (app.bundleIdentifier && *app.bundleIdentifier == id) out.push_back(app);
    return out;
}

}  // namespace corvane
