#include "richtext/code_page_decoder.h"

#include <unicode/ucnv.h>

namespace corvane {

namespace {

UConverter* openConverter(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
        if (converter) ucnv_close(converter);
        return nullptr;
    }
    return converter;
}

}  // namespace

CodePageDecoder::CodePageDecoder(int codePage) : codePage_(codePage) {
    // ICU knows every Windows code page, and the Mac ones RTF uses (10000 and up), as "windows-N".
    if (codePage > 0) converter_ = openConverter("windows-" + std::to_string(codePage));
    if (!converter_ && codePage > 0) converter_ = openConverter("cp" + std::to_string(codePage));
    if (!converter_) {
        codePage_ = 1252;
        converter_ = openConverter("windows-1252");
    }
}

CodePageDecoder::~CodePageDecoder() {
    if (converter_) ucnv_close(converter_);
}

void CodePageDecoder::decode(std::string_view bytes, std::u16string& out) {
    if (bytes.empty()) return;
    if (!converter_) {
        // Without ICU's tables only ASCII is certain.
        for (unsigned char byte : bytes) out.push_back(byte < 0x80 ? char16_t(byte) : u'\uFFFD');
        return;
    }
    ucnv_reset(converter_);
    std::size_t start = out.size();
    // A byte never becomes more than two UTF-16 code units in these code pages.
    out.resize(start + 2 * bytes.size() + 2);
    UErrorCode status = U_ZERO_ERROR;
    int32_t written = ucnv_toUChars(converter_, out.data() + start, static_cast<int32_t>(out.size() - start),
                                    bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status) || written < 0) written = 0;
    out.resize(start + static_cast<std::size_t>(written));
}

}  // namespace corvane
