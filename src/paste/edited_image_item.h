// The pasteboard item of an edited image: its PNG data, then a TIFF form of the same image when the
// PNG decodes and a TIFF can be made, made only when a reader asks for it. Nothing else (no text) is on
// it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "platform/pasteboard.h"

namespace corvane {

// The TIFF form of PNG data; nothing when the data does not decode or no TIFF can be written.
std::optional<Bytes> tiffFormOfPNG(ByteView pngData);

PasteboardItem editedImageItem(Bytes pngData);

// The types an edited image's item offers, as the clipboard lists them before its data is made.
std::vector<std::string> editedImageTypes();

}  // namespace corvane
