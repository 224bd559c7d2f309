// The picture encodings this build of Qt can decode, as MIME types: what a picture offered on the
// clipboard may be read as when it can later be turned into PNG.
#pragma once

#include <string>
#include <vector>

namespace corvane {

// QImageReader's MIME types, asked once per process; safe from any thread.
const std::vector<std::string>& decodableImageMimeTypes();

}  // namespace corvane
