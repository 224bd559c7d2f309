// The outcome of a changing operation of the snippet store: refused (nothing changed, nothing written),
// or applied, in which case the change stays in memory even when writing "snippets.json" failed.
#pragma once

namespace corvane {

class SnippetChange {
  public:
    static constexpr SnippetChange refused() { return SnippetChange(false, false); }
    // `saveFailed`: the library could not be written after the change (it was logged).
    static constexpr SnippetChange applied(bool saveFailed = false) {
        return SnippetChange(true, saveFailed);
    }

    constexpr bool accepted() const { return accepted_; }
    constexpr bool saveFailed() const { return saveFailed_; }
    // True when the operation was accepted, as the operations' plain true/false result.
    constexpr explicit operator bool() const { return accepted_; }

    constexpr bool operator==(const SnippetChange&) const = default;

  private:
    constexpr SnippetChange(bool accepted, bool saveFailed) : accepted_(accepted), saveFailed_(saveFailed) {}
    bool accepted_;
    bool saveFailed_;
};

}  // namespace corvane
