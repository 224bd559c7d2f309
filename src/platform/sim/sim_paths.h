// The application's folders placed under one root folder a test owns (usually a temporary folder).
#pragma once

#include "platform/paths.h"

namespace corvane {

// The root plays the home folder; the others follow the usual Linux layout beneath it
// (".local/share", ".config", "Desktop", "Pictures"). No folder is created.
class SimPaths : public Paths {
  public:
    explicit SimPaths(std::filesystem::path root) : root_(std::move(root)) {}

    std::filesystem::path applicationSupportFolder() const override { return root_ / ".local" / "share"; }
    std::filesystem::path configFolder() const override { return root_ / ".config"; }
    std::filesystem::path homeFolder() const override { return root_; }
    std::filesystem::path desktopFolder() const override { return root_ / "Desktop"; }
    std::filesystem::path picturesFolder() const override { return root_ / "Pictures"; }

  private:
    std::filesystem::path root_;
};

}  // namespace corvane
