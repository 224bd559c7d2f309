// The text encodings other than UTF-8 that clipboard owners offer, decoded to UTF-8 with as much of the
// text as can be read: UTF-16, and compound text (X's ISO 2022 form). A bad sequence costs only itself;
// the text after it is kept, and the answer says that something could not be read, for the log.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct DecodedText {
    std::string text;
    // Some bytes could not be read as text: an unpaired surrogate or an odd last byte of UTF-16; a
    // control byte, a broken escape sequence or a character its character set lacks in compound text.
    bool hadUnreadableBytes = false;
};

// UTF-16 in the byte order its mark gives; without one, in the order its zero bytes tell (text mostly of
// one script has them on one side), little-endian when they tell nothing. An unpaired surrogate reads as
// U+FFFD, as every program shows a character it cannot read; an odd last byte, half a character, is left
// out.
DecodedText utf8FromUtf16(std::string_view bytes);

// Turns a piece of well-formed compound text into UTF-8: the character sets it names in its escape
// sequences, then characters of one of them or of the default sets. None when any character of the piece
// could not be converted (the decoder then tries smaller pieces), or when nothing could be.
using CompoundTextConverter = std::function<std::optional<std::string>(std::string_view piece)>;

// Compound text, each piece of it in the character sets designated before it, converted by `convert`.
// Direction marks are left out (they carry no character); a NUL separates lines; control bytes that
// compound text does not allow and broken escape sequences are left out; a character that `convert`
// cannot read becomes U+FFFD. Only the bad bytes are lost: the text after them is read as before.
DecodedText utf8FromCompoundText(std::string_view bytes, const CompoundTextConverter& convert);

}  // namespace corvane
