/*
 * Builds the ports that need more than a default: the autostart entry for the app's name and
 * running executable, the product page, and a factory for serial queues.
 */
#include "app/desktop_core_ports.h"

#include "app/capture_assembly.h"
#include "services/distribution_configuration.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

// Returns nothing when the distribution configuration has no product page URL.
std::optional<std::string> buildsProductPage() {
    const auto& page = DistributionConfiguration::current().appStoreProductURL;
    return page ? std::optional(page->absoluteString()) : std::nullopt;
}

}  // namespace

// loginItem reads paths, which is declared earlier and so is already built.
DesktopCorePorts::DesktopCorePorts(QtApplication& application, QtMainLoop& loop)
    : application(application),
      loop(loop),
      loginItem(XdgAutostartLoginItem::defaultFile(paths), texts::appName(),
                XdgAutostartLoginItem::currentExecutable()),
      productPage(buildsProductPage()),
      makeSerialQueue([](const std::string& label) -> std::unique_ptr<SerialQueue> {
          // Only the image OCR queue gets background priority; every other label gets normal.
          const auto priority = label == CaptureAssembly::kImageOCRQueueLabel
                                    ? ThreadSerialQueue::Priority::background
                                    : ThreadSerialQueue::Priority::normal;
          return std::make_unique<ThreadSerialQueue>(label, priority);
      }) {}

}  // namespace corvane
