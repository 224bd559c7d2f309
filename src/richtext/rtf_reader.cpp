/*
 * Parses RTF in one pass with a stack of group states: each '{' pushes a copy of the current state
 * and each '}' pops it. Control words, looked up in a table, change the group's destination,
 * character format, code page or colour-table entry. Plain bytes and \'hh escapes collect in
 * pendingBytes_ and are decoded through the code page when flushed, which happens before every
 * brace and control word. Decoded text goes to the builder with attributes taken from the group,
 * or into the current field's instruction, which \fldrslt turns into a link. Any error throws
 * Failure, and read() then returns the error instead of partial text.
 */
#include "richtext/rtf_reader.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/text.h"
#include "richtext/code_page_decoder.h"
#include "richtext/field_instruction.h"

namespace corvane {

namespace {

// Where the text of a group goes.
enum class Destination { text, skip, fieldInstruction, colorTable };

// Part of each group's state, so formatting set inside {...} ends at its closing brace.
struct CharacterState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;  // \fs counts half points; 12 points by default
    int foreground = 0;   // colour-table indexes, 0 is the automatic colour
    int highlight = 0;
    int shading = 0;
};

// One per open brace. A new group starts as a copy of its parent, except for starred.
struct GroupState {
    Destination destination = Destination::text;
    CharacterState character;
    bool paragraphInList = false;
    int unicodeSkip = 1;   // \uc: fallback characters after each \u
    int field = -1;        // the field this group belongs to
    int link = -1;         // index of the link its text carries
    bool starred = false;  // "\*" was read: an unknown destination word skips the group
};

// What a control word does; several RTF names map to the same Word.
enum class Word {
    skipDestination,
    colorTable,
    field,
    fieldInstruction,
    fieldResult,
    listText,
    ansi,
    mac,
    pc,
    pca,
    ansiCodePage,
    plain,
    pard,
    bold,
    italic,
    underline,
    underlineNone,
    fontSize,
    foreground,
    highlight,
    shading,
    listOverride,
    red,
    green,
    blue,
    unicode,
    unicodeSkip,
    binary,
    paragraph,
    lineBreak,
    tab,
    character,  // a word that stands for one character
};

// character is only read for Word::character.
struct WordInfo {
    Word word;
    char16_t character = 0;
};

// Built once, on the first call, as a function-local static. Keys are views of string literals, so
// they stay valid. Lookup is exact, so names are case-sensitive.
const std::unordered_map<std::string_view, WordInfo>& words() {
    static const std::unordered_map<std::string_view, WordInfo> table = [] {
        std::unordered_map<std::string_view, WordInfo> t;
        for (std::string_view name : {"fonttbl",
                                      "stylesheet",
                                      "info",
                                      "pict",
                                      "object",
                                      "header",
                                      "headerl",
                                      "headerr",
                                      "headerf",
                                      "footer",
                                      "footerl",
                                      "footerr",
                                      "footerf",
                                      "listtable",
                                      "listoverridetable",
                                      "filetbl",
                                      "revtbl",
                                      "rsidtbl",
                                      "generator",
                                      "xmlnstbl",
                                      "themedata",
                                      "colorschememapping",
                                      "datastore",
                                      "latentstyles",
                                      "pgdsctbl",
                                      "pn",
                                      "pntxta",
                                      "pntxtb",
                                      "shp",
                                      "shpinst",
                                      "nonshppict",
                                      "footnote",
                                      "annotation",
                                      "atnid",
                                      "atnauthor",
                                      "xe",
                                      "tc",
                                      "txe",
                                      "private",
                                      "docvar",
                                      "userprops",
                                      "fchars",
                                      "lchars",
                                      "template",
                                      "bkmkstart",
                                      "bkmkend",
                                      "ftnsep",
                                      "ftnsepc",
                                      "ftncn",
                                      "aftnsep",
                                      "aftnsepc",
                                      "aftncn",
                                      "author",
                                      "operator",
                                      "title",
                                      "subject",
                                      "keywords",
                                      "comment",
                                      "doccomm",
                                      "company",
                                      "creatim",
                                      "revtim",
                                      "printim",
                                      "buptim"}) {
            // In these groups all text and control words are ignored until the group closes.
            t[name] = {Word::skipDestination};
        }
        t["colortbl"] = {Word::colorTable};
        t["field"] = {Word::field};
        t["fldinst"] = {Word::fieldInstruction};
        t["fldrslt"] = {Word::fieldResult};
        t["listtext"] = {Word::listText};
        // The old \pntext list number is treated like \listtext.
        t["pntext"] = {Word::listText};
        t["ansi"] = {Word::ansi};
        t["mac"] = {Word::mac};
        t["pc"] = {Word::pc};
        t["pca"] = {Word::pca};
        t["ansicpg"] = {Word::ansiCodePage};
        t["plain"] = {Word::plain};
        t["pard"] = {Word::pard};
        t["b"] = {Word::bold};
        t["i"] = {Word::italic};
        // Every underline style becomes a plain underline.
        for (std::string_view name : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulth",
                                      "ulthd", "ulthdash", "ulw", "ulwave"}) {
            t[name] = {Word::underline};
        }
        t["ulnone"] = {Word::underlineNone};
        t["fs"] = {Word::fontSize};
        t["cf"] = {Word::foreground};
        t["highlight"] = {Word::highlight};
        t["cb"] = {Word::shading};
        t["chcbpat"] = {Word::shading};
        t["ls"] = {Word::listOverride};
        t["red"] = {Word::red};
        t["green"] = {Word::green};
        t["blue"] = {Word::blue};
        t["u"] = {Word::unicode};
        t["uc"] = {Word::unicodeSkip};
        t["bin"] = {Word::binary};
        // Section, page and table-row ends all read as paragraph breaks.
        for (std::string_view name : {"par", "sect", "page", "row"}) t[name] = {Word::paragraph};
        t["line"] = {Word::lineBreak};
        t["tab"] = {Word::tab};
        // Table cells are separated by tabs.
        t["cell"] = {Word::tab};
        t["nestcell"] = {Word::tab};
        t["emdash"] = {Word::character, u'\u2014'};
        t["endash"] = {Word::character, u'\u2013'};
        t["bullet"] = {Word::character, u'\u2022'};
        t["lquote"] = {Word::character, u'\u2018'};
        t["rquote"] = {Word::character, u'\u2019'};
        t["ldblquote"] = {Word::character, u'\u201C'};
        t["rdblquote"] = {Word::character, u'\u201D'};
        t["emspace"] = {Word::character, u'\u2003'};
        t["enspace"] = {Word::character, u'\u2002'};
        t["qmspace"] = {Word::character, u'\u2005'};
        t["ltrmark"] = {Word::character, u'\u200E'};
        t["rtlmark"] = {Word::character, u'\u200F'};
        t["zwj"] = {Word::character, u'\u200D'};
        t["zwnj"] = {Word::character, u'\u200C'};
        return t;
    }();
    return table;
}

bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Thrown to unwind the parse from any depth; only read() catches it.
struct Failure {
    RtfReadError error;
};

class RtfParser {
  public:
    // p_ and end_ point into data, so data must outlive the parser; readRtf keeps both within one
    // call.
    explicit RtfParser(std::string_view data)
        : p_(reinterpret_cast<const unsigned char*>(data.data())), end_(p_ + data.size()) {
        // The text is shorter than its markup.
        builder_.reserve(data.size() / 2);
    }

    std::variant<RichText, RtfReadError> read() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n')) ++p_;
        // Leading whitespace is skipped first. The check needs only the exact, case-sensitive
        // prefix "{\rtf", not a version number.
        static constexpr std::string_view header = "{\\rtf";
        if (static_cast<std::size_t>(end_ - p_) < header.size() ||
            std::string_view(reinterpret_cast<const char*>(p_), header.size()) != header) {
            return RtfReadError::missingHeader;
        }
        try {
            parse();
        } catch (const Failure& failure) {
            return failure.error;
        }
        // The last paragraph may have no \par, so its list flag comes from what parse saw at the
        // outermost brace.
        RichText text = builder_.finish(lastParagraphInList_);
        replaceUnpairedSurrogates(text.text);
        return text;
    }

  private:
    GroupState& state() { return stack_.back(); }

    // Returns only at the outermost closing brace. The header check guarantees the first byte is
    // '{', so the stack is not empty when a '}' is read.
    void parse() {
        while (p_ < end_) {
            unsigned char c = *p_;
            if (c == '{') {
                // Flushing before the push means pending bytes get the enclosing group's
                // destination and attributes.
                flushText();
                fallbackToSkip_ = 0;
                if (stack_.size() >= kMaxRtfNesting) throw Failure{RtfReadError::nestingTooDeep};
                // The stack is empty only at the document's first brace.
                GroupState next = stack_.empty() ? GroupState{} : state();
                // A \* only applies to the group it opens, so children do not inherit it.
                next.starred = false;
                stack_.push_back(next);
                ++p_;
            } else if (c == '}') {
                flushText();
                fallbackToSkip_ = 0;
                ++p_;
                if (stack_.size() == 1) {
                    // Text after the document's closing brace (often padding) is not part of it.
                    lastParagraphInList_ = state().paragraphInList || paragraphHadListText_;
                    stack_.pop_back();
                    return;
                }
                stack_.pop_back();
            } else if (c == '\\') {
                controlSequence();
            } else if (c == '\r' || c == '\n') {
                // Raw line ends are markup only; paragraphs break at \par or at a backslash before
                // a line end.
                ++p_;
            } else {
                ++p_;
                if (fallbackToSkip_ > 0) {
                    --fallbackToSkip_;
                } else {
                    addByte(c);
                }
            }
        }
        // The data ended before the outermost group closed.
        throw Failure{RtfReadError::unbalancedBraces};
    }

    void controlSequence() {
        // A backslash as the last byte cannot start any sequence.
        if (end_ - p_ < 2) throw Failure{RtfReadError::truncated};
        unsigned char next = p_[1];
        if (isLetter(next)) {
            controlWord();
            return;
        }
        if (next == '\'') {
            if (end_ - p_ < 4) throw Failure{RtfReadError::truncated};
            int high = hexValue(p_[2]);
            int low = hexValue(p_[3]);
            if (high < 0 || low < 0) {
                p_ += 2;  // not an escape after all: the two characters read as text
                return;
            }
            p_ += 4;
            if (fallbackToSkip_ > 0) {
                --fallbackToSkip_;
            } else {
                // \'e9 gives 14 * 16 + 9 = 233, a byte that the code page decodes later.
                addByte(static_cast<unsigned char>(high * 16 + low));
            }
            return;
        }
        p_ += 2;
        flushText();
        // A control symbol counts as one fallback character.
        if (fallbackToSkip_ > 0) {
            --fallbackToSkip_;
            return;
        }
        switch (next) {
            case '\\':
            case '{':
            case '}':
                // An escaped brace or backslash is an ASCII byte, so it goes through the normal
                // byte path.
                addByte(next);
                break;
            case '~':
                appendUnits(u"\u00A0");
                break;
            case '-':
                appendUnits(u"\u00AD");
                break;
            case '_':
                appendUnits(u"\u2011");
                break;
            case '*':
                // Only affects the next control word; see word().
                state().starred = true;
                break;
            case '\r':
            case '\n':
                paragraphBreak();
                break;
            case '\t':
                appendUnits(u"\t");
                break;
            default:
                break;  // \: (index entries), \| (formulas) and the like show nothing
        }
    }

    // Reads letters as the name, then an optional sign (only when a digit follows) and digits as
    // the parameter, and eats one space after it. For "\fs24 Hi" the name is fs, the parameter is
    // 24, and p_ ends on 'H'.
    void controlWord() {
        const unsigned char* start = p_ + 1;
        const unsigned char* q = start;
        while (q < end_ && isLetter(*q)) ++q;
        std::string_view name(reinterpret_cast<const char*>(start), q - start);
        bool hasParameter = false;
        std::int64_t parameter = 0;
        bool negative = false;
        if (q < end_ && *q == '-' && q + 1 < end_ && isDigit(q[1])) {
            negative = true;
            ++q;
        }
        if (q < end_ && isDigit(*q)) {
            hasParameter = true;
            int digits = 0;
            while (q < end_ && isDigit(*q)) {
                // Ten digits at most keeps the value within int64 before the int32 range check.
                if (++digits > 10) throw Failure{RtfReadError::parameterOutOfRange};
                parameter = parameter * 10 + (*q - '0');
                ++q;
            }
            if (negative) parameter = -parameter;
            if (parameter > INT32_MAX || parameter < INT32_MIN)
                throw Failure{RtfReadError::parameterOutOfRange};
        }
        if (q < end_ && *q == ' ') ++q;
        p_ = q;
        // Pending text is flushed under the attributes in force before this word changes them.
        flushText();
        word(name, hasParameter, static_cast<std::int32_t>(parameter));
    }

    void word(std::string_view name, bool hasParameter, std::int32_t parameter) {
        const auto& table = words();
        auto found = table.find(name);
        std::optional<WordInfo> info;
        if (found != table.end()) info = found->second;

        // \bin's data is never text, and it is skipped wherever it stands.
        if (info && info->word == Word::binary) {
            if (!hasParameter || parameter < 0) throw Failure{RtfReadError::parameterOutOfRange};
            // \bin skips exactly the given count of bytes, which may contain braces or
            // backslashes.
            if (end_ - p_ < parameter) throw Failure{RtfReadError::truncated};
            p_ += parameter;
            // The binary data counts as one fallback character.
            if (fallbackToSkip_ > 0) --fallbackToSkip_;
            return;
        }
        // Range checks hold everywhere, so that a document is refused whatever group hides the fault.
        if (info && info->word == Word::unicode && hasParameter &&
            (parameter < -32768 || parameter > 65535)) {
            throw Failure{RtfReadError::parameterOutOfRange};
        }
        if (info && info->word == Word::unicodeSkip && hasParameter && parameter < 0) {
            throw Failure{RtfReadError::parameterOutOfRange};
        }

        GroupState& group = state();
        // Inside a skipped group no word has an effect, only the range checks above.
        if (group.destination == Destination::skip) return;
        // After \*, only the destinations this reader handles are used; any other word, known or
        // not, skips the whole group.
        if (group.starred) {
            group.starred = false;
            bool known = info && (info->word == Word::fieldInstruction || info->word == Word::fieldResult ||
                                  info->word == Word::listText || info->word == Word::colorTable);
            if (!known) {
                group.destination = Destination::skip;
                return;
            }
        }
        if (fallbackToSkip_ > 0) {
            --fallbackToSkip_;
            return;
        }
        // Unknown words are ignored unless \* came before them.
        if (!info) return;

        // A bare word or a non-zero parameter turns a toggle on; \b0 turns it off.
        auto on = [&] { return !hasParameter || parameter != 0; };
        CharacterState& character = group.character;
        switch (info->word) {
            case Word::skipDestination:
                group.destination = Destination::skip;
                break;
            case Word::colorTable:
                group.destination = Destination::colorTable;
                // A new table replaces any earlier one.
                colors_.clear();
                resetColorComponents();
                break;
            case Word::field:
                // Each \field adds an empty instruction slot. Its child groups inherit the index,
                // so their \fldinst and \fldrslt find it.
                group.field = static_cast<int>(fieldInstructions_.size());
                fieldInstructions_.emplace_back();
                break;
            case Word::fieldInstruction:
                // An instruction outside a field has nowhere to go.
                group.destination = group.field >= 0 ? Destination::fieldInstruction : Destination::skip;
                break;
            case Word::fieldResult:
                group.destination = Destination::text;
                if (group.field >= 0) {
                    // Reads the instruction collected so far, so it works when \fldinst comes
                    // before \fldrslt. The link index is given to this group and to its children.
                    if (auto target = hyperlinkTarget(fieldInstructions_[group.field])) {
                        group.link = static_cast<int>(links_.size());
                        links_.push_back(*target);
                    }
                }
                break;
            case Word::listText:
                group.destination = Destination::text;
                // Marks the current paragraph as a list paragraph even without \ls.
                paragraphHadListText_ = true;
                break;
            case Word::ansi:
                setCodePage(1252);
                break;
            case Word::mac:
                setCodePage(10000);
                break;
            case Word::pc:
                setCodePage(437);
                break;
            case Word::pca:
                setCodePage(850);
                break;
            case Word::ansiCodePage:
                // A zero, negative or missing code page keeps the current decoder.
                if (hasParameter && parameter > 0) setCodePage(parameter);
                break;
            case Word::plain:
                // Resets only character formatting; destination, field, link and list state stay.
                character = CharacterState{};
                break;
            case Word::pard:
                group.paragraphInList = false;
                break;
            case Word::bold:
                character.bold = on();
                break;
            case Word::italic:
                character.italic = on();
                break;
            case Word::underline:
                character.underline = on();
                break;
            case Word::underlineNone:
                character.underline = false;
                break;
            case Word::fontSize:
                // A zero or negative size is ignored.
                if (hasParameter && parameter > 0) character.halfPoints = parameter;
                break;
            case Word::foreground:
                // A bare \cf means index 0, the automatic colour.
                character.foreground = hasParameter ? parameter : 0;
                break;
            case Word::highlight:
                character.highlight = hasParameter ? parameter : 0;
                break;
            case Word::shading:
                character.shading = hasParameter ? parameter : 0;
                break;
            case Word::listOverride:
                // \ls0 means the paragraph is not in a list.
                group.paragraphInList = !hasParameter || parameter > 0;
                break;
            case Word::red:
                colorComponent(red_, hasParameter, parameter);
                break;
            case Word::green:
                colorComponent(green_, hasParameter, parameter);
                break;
            case Word::blue:
                colorComponent(blue_, hasParameter, parameter);
                break;
            case Word::unicode:
                if (hasParameter) {
                    char16_t unit = static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter);
                    appendUnits(std::u16string_view(&unit, 1));
                    // Set after appending, so the unit is kept and the next unicodeSkip characters
                    // are dropped.
                    fallbackToSkip_ = group.unicodeSkip;
                }
                break;
            case Word::unicodeSkip:
                group.unicodeSkip = hasParameter ? parameter : 1;
                break;
            case Word::paragraph:
                paragraphBreak();
                break;
            case Word::lineBreak:
                appendUnits(u"\u2028");
                break;
            case Word::tab:
                appendUnits(u"\t");
                break;
            case Word::character:
                appendUnits(std::u16string_view(&info->character, 1));
                break;
            // Already handled before the destination checks.
            case Word::binary:
                break;
        }
    }

    // Ignored outside the colour table. Values are clamped, so \red300 stores 255 and \red-5
    // stores 0.
    void colorComponent(int& component, bool hasParameter, std::int32_t parameter) {
        if (state().destination != Destination::colorTable) return;
        component = hasParameter ? std::clamp<std::int32_t>(parameter, 0, 255) : 0;
        componentSeen_ = true;
    }

    void resetColorComponents() {
        red_ = green_ = blue_ = 0;
        componentSeen_ = false;
    }

    // A decoder is only replaced when the code page changes, and the new one affects only text
    // flushed after this.
    void setCodePage(int codePage) {
        if (!decoder_ || decoder_->codePage() != codePage) {
            decoder_ = std::make_unique<CodePageDecoder>(codePage);
        }
    }

    void addByte(unsigned char byte) {
        switch (state().destination) {
            case Destination::skip:
                return;
            case Destination::colorTable:
                if (byte == ';') {
                    // ';' ends an entry. An entry with no component is the automatic colour, so
                    // {\colortbl;\red255\green0\blue0;} gives [none, red], and \cf1 is red.
                    colors_.push_back(componentSeen_ ? std::optional(RichTextColor::rgb(red_, green_, blue_))
                                                     : std::nullopt);
                    resetColorComponents();
                }
                return;
            case Destination::text:
            case Destination::fieldInstruction:
                // Control characters other than the tab have no place in the text.
                if (byte < 0x20 && byte != '\t') return;
                pendingBytes_.push_back(static_cast<char>(byte));
                return;
        }
    }

    // Decodes the bytes gathered so far as one piece, so that the two bytes of a double-byte code
    // page's character meet.
    void flushText() {
        if (pendingBytes_.empty()) return;
        decoded_.clear();
        // Pure ASCII is copied unit by unit, without a decoder.
        bool ascii = std::all_of(pendingBytes_.begin(), pendingBytes_.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            decoded_.assign(pendingBytes_.begin(), pendingBytes_.end());
        } else {
            // With no code page declared, bytes decode as Windows-1252.
            if (!decoder_) decoder_ = std::make_unique<CodePageDecoder>(1252);
            decoder_->decode(pendingBytes_, decoded_);
        }
        pendingBytes_.clear();
        deliver(decoded_);
    }

    void appendUnits(std::u16string_view units) {
        flushText();
        deliver(units);
    }

    // Text goes to the builder with the current attributes, instruction text is added as UTF-8,
    // and the colour table and skipped groups drop it.
    void deliver(std::u16string_view units) {
        GroupState& group = state();
        if (group.destination == Destination::text) {
            builder_.append(units, attributes());
        } else if (group.destination == Destination::fieldInstruction) {
            fieldInstructions_[group.field] += fromUtf16(units);
        }
    }

    void paragraphBreak() {
        // Breaks in instructions, colour tables or skipped groups are ignored.
        if (state().destination != Destination::text) return;
        appendUnits(u"\n");
        // A paragraph is in a list if \ls set the flag or a \listtext came before; the latter is
        // cleared for the next paragraph.
        builder_.closeParagraph(state().paragraphInList || paragraphHadListText_);
        paragraphHadListText_ = false;
    }

    std::optional<RichTextColor> color(int index) const {
        // Index 0 and indexes past the table give no colour.
        if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size()) return std::nullopt;
        return colors_[index];
    }

    // Rebuilt on each call and kept in attributes_, so the returned reference stays valid until
    // the next call.
    const RichTextAttributes& attributes() {
        const GroupState& group = state();
        const CharacterState& c = group.character;
        RichTextAttributes a;
        // Half points become points: the default 24 gives 12.0.
        a.font = RichTextFont{c.halfPoints / 2.0, c.bold, c.italic, false};
        a.underline = c.underline;
        if (group.link >= 0) a.link = links_[group.link];
        a.foreground = color(c.foreground);
        // A non-zero \highlight wins over \cb and \chcbpat shading.
        a.background = c.highlight > 0 ? color(c.highlight) : color(c.shading);
        attributes_ = std::move(a);
        return attributes_;
    }

    static void replaceUnpairedSurrogates(std::u16string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            char16_t unit = text[i];
            // A high unit followed by a low one is a valid pair and both are kept. For D83D DE00
            // the pair stays, while a lone DE00 becomes U+FFFD.
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF) {
                ++i;
            } else if (unit >= 0xD800 && unit <= 0xDFFF) {
                text[i] = u'\uFFFD';
            }
        }
    }

    const unsigned char* p_;
    const unsigned char* end_;
    std::vector<GroupState> stack_;
    RichTextBuilder builder_;
    std::unique_ptr<CodePageDecoder> decoder_;
    // Bytes not yet decoded, which share one destination and one set of attributes.
    std::string pendingBytes_;
    // Reused between flushes so the buffer does not have to be allocated again.
    std::u16string decoded_;
    RichTextAttributes attributes_;
    int fallbackToSkip_ = 0;
    // Set by \listtext and cleared at each paragraph break.
    bool paragraphHadListText_ = false;
    bool lastParagraphInList_ = false;
    // Entry 0 stands for the automatic colour; color() never returns it.
    std::vector<std::optional<RichTextColor>> colors_;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    bool componentSeen_ = false;
    // Indexed by GroupState::field.
    std::vector<std::string> fieldInstructions_;
    // Indexed by GroupState::link.
    std::vector<std::string> links_;
};

}  // namespace

// A new parser for each call, so no state carries over from one document to the next.
std::variant<RichText, RtfReadError> readRtf(std::string_view data) {
    return RtfParser(data).read();
}

}  // namespace corvane
