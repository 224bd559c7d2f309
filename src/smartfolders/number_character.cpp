/*
 * Tests only the first code point. An ASCII byte counts only if it is '0' to '9'. Anything else is
 * decoded with U8_NEXT, which gives a negative value on ill-formed input, and ICU's numeric type
 * decides.
 */
#include "smartfolders/number_character.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace corvane {

bool isNumberCharacter(std::string_view character) {
    if (character.empty()) return false;
    const auto first = static_cast<unsigned char>(character[0]);
    if (first < 0x80) return first >= '0' && first <= '9';
    int32_t offset = 0;
    UChar32 c = 0;
    U8_NEXT(reinterpret_cast<const uint8_t*>(character.data()), offset,
            static_cast<int32_t>(character.size()), c);
    if (c < 0) return false;
    return u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

}  // namespace corvane
