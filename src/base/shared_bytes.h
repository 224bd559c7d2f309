// Immutable bytes shared by every holder: a clip, the lists that show it and the history writer keep
// one buffer between them instead of a copy each (image data runs to megabytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "base/bytes.h"

namespace corvane {

class SharedBytes {
  public:
    SharedBytes() : buffer_(emptyBuffer()) {}
    // Implicit, so a fresh Bytes value can be handed wherever shared bytes are kept.
    SharedBytes(Bytes bytes) : buffer_(std::make_shared<const Bytes>(std::move(bytes))) {}
    explicit SharedBytes(std::shared_ptr<const Bytes> buffer)
        : buffer_(buffer ? std::move(buffer) : emptyBuffer()) {}

    const Bytes& bytes() const { return *buffer_; }
    operator const Bytes&() const { return *buffer_; }
    const Bytes& operator*() const { return *buffer_; }
    const Bytes* operator->() const { return buffer_.get(); }

    std::size_t size() const { return buffer_->size(); }
    bool empty() const { return buffer_->empty(); }
    const std::uint8_t* data() const { return buffer_->data(); }
    Bytes::const_iterator begin() const { return buffer_->begin(); }
    Bytes::const_iterator end() const { return buffer_->end(); }

    // Whether both name the very same buffer (no byte comparison).
    bool sharesBufferWith(const SharedBytes& other) const { return buffer_ == other.buffer_; }
    const std::shared_ptr<const Bytes>& buffer() const { return buffer_; }

    bool operator==(const SharedBytes& other) const {
        return buffer_ == other.buffer_ || *buffer_ == *other.buffer_;
    }
    bool operator==(const Bytes& other) const { return *buffer_ == other; }

  private:
    static const std::shared_ptr<const Bytes>& emptyBuffer() {
        static const auto empty = std::make_shared<const Bytes>();
        return empty;
    }
    std::shared_ptr<const Bytes> buffer_;
};

}  // namespace corvane
