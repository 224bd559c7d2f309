// An immutable text shared by every holder: a clip, the lists that show it, the history writer and the
// translation keep one string between them instead of a copy each (a copied text can run to hundreds of
// megabytes). Reads like a const std::string; copies only bump a count.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

class SharedText {
  public:
    SharedText() : buffer_(emptyBuffer()) {}
    // Implicit, so a fresh string (moved in) or a literal can be handed wherever a shared text is kept.
    SharedText(std::string text) : buffer_(std::make_shared<const std::string>(std::move(text))) {}
    SharedText(const char* text) : SharedText(std::string(text)) {}
    SharedText(std::string_view text) : SharedText(std::string(text)) {}
    explicit SharedText(std::shared_ptr<const std::string> buffer)
        : buffer_(buffer ? std::move(buffer) : emptyBuffer()) {}

    const std::string& str() const { return *buffer_; }
    operator const std::string&() const { return *buffer_; }
    operator std::string_view() const { return *buffer_; }
    const std::string& operator*() const { return *buffer_; }
    const std::string* operator->() const { return buffer_.get(); }

    std::size_t size() const { return buffer_->size(); }
    std::size_t length() const { return buffer_->size(); }
    bool empty() const { return buffer_->empty(); }
    const char* data() const { return buffer_->data(); }
    const char* c_str() const { return buffer_->c_str(); }
    std::string::const_iterator begin() const { return buffer_->begin(); }
    std::string::const_iterator end() const { return buffer_->end(); }
    char operator[](std::size_t at) const { return (*buffer_)[at]; }
    std::size_t find(std::string_view needle, std::size_t from = 0) const {
        return buffer_->find(needle, from);
    }
    std::size_t find(char c, std::size_t from = 0) const { return buffer_->find(c, from); }
    std::string substr(std::size_t from, std::size_t count = std::string::npos) const {
        return buffer_->substr(from, count);
    }
    bool starts_with(std::string_view prefix) const { return buffer_->starts_with(prefix); }
    bool ends_with(std::string_view suffix) const { return buffer_->ends_with(suffix); }

    // Whether both name the very same string (no character comparison).
    bool sharesBufferWith(const SharedText& other) const { return buffer_ == other.buffer_; }
    const std::shared_ptr<const std::string>& buffer() const { return buffer_; }

    bool operator==(const SharedText& other) const {
        return buffer_ == other.buffer_ || *buffer_ == *other.buffer_;
    }
    bool operator==(std::string_view other) const { return *buffer_ == other; }
    bool operator==(const std::string& other) const { return *buffer_ == other; }
    bool operator==(const char* other) const { return *buffer_ == other; }

  private:
    static const std::shared_ptr<const std::string>& emptyBuffer() {
        static const auto empty = std::make_shared<const std::string>();
        return empty;
    }
    std::shared_ptr<const std::string> buffer_;
};

inline std::string operator+(const SharedText& a, std::string_view b) {
    return std::string(a.str()).append(b);
}
inline std::string operator+(std::string_view a, const SharedText& b) {
    return std::string(a).append(b.str());
}
inline std::ostream& operator<<(std::ostream& out, const SharedText& text) {
    return out << text.str();
}

}  // namespace corvane
