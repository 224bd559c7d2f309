// Application icons on the Linux desktop: a window's own icon (_NET_WM_ICON) and the icon named by an
// installed application's desktop entry.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"

class QImage;

namespace corvane {

// Icons are read at 36 pixels: an 18-point row image drawn at twice its size.
inline constexpr int kAppIconPixels = 36;

// The icon of a _NET_WM_ICON value (width, height, then width × height ARGB pixels, repeated) whose
// size is nearest `preferredSize`; none when the value is empty or any entry claims more pixels than
// are left.
std::shared_ptr<const QImage> pickNetWmIcon(const std::vector<unsigned long>& values, int preferredSize);

// The folders holding desktop entries: $XDG_DATA_HOME (or ~/.local/share) and $XDG_DATA_DIRS (or
// /usr/local/share:/usr/share), each with "applications" appended.
std::vector<std::filesystem::path> desktopEntryFolders();

// The Icon= value of the first desktop entry whose StartupWMClass or file name (without ".desktop")
// equals `identifier` ignoring case; none when there is no such entry or it names no icon.
std::optional<std::string> desktopEntryIconName(const std::string& identifier,
                                                const std::vector<std::filesystem::path>& folders);

// An icon name from a desktop entry drawn at `pixels`: an absolute path is read as a file, any other
// name is looked up in the icon theme. None when nothing can be read.
std::shared_ptr<const QImage> loadIconNamed(const std::string& name, int pixels);

// An 18 × 18 point row image of an icon.
std::optional<ImageRef> imageRefOfIcon(std::shared_ptr<const QImage> icon);

}  // namespace corvane
