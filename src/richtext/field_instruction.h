// The target of a word-processor field instruction such as HYPERLINK "https://example.com" or
// HYPERLINK \l "bookmark": the link that the field's shown text carries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// The URL of a HYPERLINK instruction (a bookmark given with \l becomes its "#" fragment); none for
// any other instruction or a HYPERLINK without a target.
std::optional<std::string> hyperlinkTarget(std::string_view instruction);

}  // namespace corvane
