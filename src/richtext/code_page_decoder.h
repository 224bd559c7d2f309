// Decodes bytes of a Windows or Mac code page (as RTF documents name them: \ansicpgN, \mac) into
// UTF-16 through ICU's converters. A code page ICU does not know reads as Windows-1252, the RTF default.
#pragma once

#include <string>
#include <string_view>

struct UConverter;

namespace corvane {

class CodePageDecoder {
  public:
    explicit CodePageDecoder(int codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    int codePage() const { return codePage_; }
    // Appends the decoded bytes to `out`; bytes without a mapping become U+FFFD (or the code page's
    // own substitute), never an error.
    void decode(std::string_view bytes, std::u16string& out);

  private:
    int codePage_;
    UConverter* converter_ = nullptr;
};

}  // namespace corvane
