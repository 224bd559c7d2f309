// Keeps a text's own line breaks while it is edited in a text area that knows only blocks. The text
// area splits text into blocks at "\r\n", "\n", "\r", U+2029 and the frame marks U+FDD0 and U+FDD1,
// and reads every block break back as one kind, so an unedited text would not come back byte for
// byte. The keeper remembers each break as the text had it, follows the user's edits, and gives the
// text back with the breaks it had (a break the user types or pastes is "\n").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class LineBreakKeeper {
  public:
    // The block separator of the text area's raw text.
    static constexpr char16_t kBlockSeparator = u'\u2029';

    // Remembers the breaks of `text`; returns the text to show, with each break as "\n" (which the
    // text area reads as exactly one block break).
    std::u16string load(std::u16string_view text);
    // The area's raw text (blocks joined by kBlockSeparator) changed from `before` to `after`: the
    // breaks in the changed span are dropped and those now in it are new "\n" breaks.
    void update(std::u16string_view before, std::u16string_view after);
    // The text for the area's raw text, with every break as remembered.
    std::u16string restore(std::u16string_view raw) const;

    std::size_t breakCount() const { return breaks_.size(); }

  private:
    std::vector<std::u16string> breaks_;
};

}  // namespace corvane
