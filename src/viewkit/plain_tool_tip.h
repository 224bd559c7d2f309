// A tool tip that shows a text as written: Qt reads a tool tip that starts like markup ("<b>…", a copied
// web page) as rich text, which would hide its tags and join its lines.
#pragma once

#include <QString>
#include <string_view>

namespace corvane {

// `text` as the tool tip to set: itself, or, when Qt would take it for markup, the same text escaped with
// its blanks and line breaks kept.
QString plainToolTip(std::string_view text);

}  // namespace corvane
