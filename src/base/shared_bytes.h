// Immutable bytes shared by every holder: a clip, the lists that show it and the history writer keep
// one buffer between them instead of a copy each (image data runs to megabytes). The plain-text form of
// a text clip is the clip's own text: shared bytes can hold a shared text's characters, so a copied
// text is kept once however many holders see it as bytes and as text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "base/bytes.h"
#include "base/shared_text.h"

namespace corvane {

class SharedBytes {
  public:
    SharedBytes() : bytes_(emptyBuffer()) {}
    // Implicit, so a fresh Bytes value can be handed wherever shared bytes are kept.
    SharedBytes(Bytes bytes) : bytes_(std::make_shared<const Bytes>(std::move(bytes))) {}
    explicit SharedBytes(std::shared_ptr<const Bytes> buffer)
        : bytes_(buffer ? std::move(buffer) : emptyBuffer()) {}
    // The characters of `text`, in the text's own buffer.
    explicit SharedBytes(const SharedText& text) : text_(text.buffer()) {}

    // The bytes in place, wherever they are kept.
    ByteView bytes() const { return {data(), size()}; }
    std::size_t size() const { return bytes_ ? bytes_->size() : text_->size(); }
    bool empty() const { return size() == 0; }
    const std::uint8_t* data() const {
        return bytes_ ? bytes_->data() : reinterpret_cast<const std::uint8_t*>(text_->data());
    }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size(); }

    // The bytes as a text: the very text these bytes were made from, else a copy of them.
    SharedText text() const {
        return text_ ? SharedText(text_) : SharedText(std::string(stringViewOfBytes(bytes())));
    }
    // Whether the bytes are the characters of `text` in its own buffer.
    bool isTextOf(const SharedText& text) const { return text_ && text_ == text.buffer(); }

    // Whether both name the very same buffer (no byte comparison).
    bool sharesBufferWith(const SharedBytes& other) const {
        return bytes_ ? bytes_ == other.bytes_ : text_ == other.text_;
    }

    bool operator==(const SharedBytes& other) const {
        return sharesBufferWith(other) || std::ranges::equal(bytes(), other.bytes());
    }
    bool operator==(const Bytes& other) const { return std::ranges::equal(bytes(), other); }

  private:
    static const std::shared_ptr<const Bytes>& emptyBuffer() {
        static const auto empty = std::make_shared<const Bytes>();
        return empty;
    }
    // Exactly one is set.
    std::shared_ptr<const Bytes> bytes_;
    std::shared_ptr<const std::string> text_;
};

}  // namespace corvane
