// An HTML converter for tests: it keeps the documents it is given and answers with their markup as
// plain text, or with none when the test says the document cannot be read.
#pragma once

#include <string>
#include <vector>

#include "base/text.h"
#include "platform/html_converter.h"

namespace corvane {

class SimHtmlConverter : public HtmlConverter {
  public:
    std::optional<RichText> convertHtml(std::string_view html) override {
        documents_.emplace_back(html);
        if (!readable_) return std::nullopt;
        RichTextBuilder builder;
        builder.append(toUtf16(html), RichTextAttributes{});
        return builder.finish();
    }

    void setReadable(bool readable) { readable_ = readable; }
    const std::vector<std::string>& documents() const { return documents_; }

  private:
    std::vector<std::string> documents_;
    bool readable_ = true;
};

}  // namespace corvane
