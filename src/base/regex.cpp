/*
 * Wraps ICU regular expressions behind Regex: UTF-8 text goes in, and matches come back as UTF-16
 * ranges per group. A pattern compiles into an immutable Compiled held by shared_ptr.
 * Regex::compile goes through a process-wide least-recently-used cache keyed by pattern and
 * options, which stores failures as null, while compileUncached bypasses it. Each search converts
 * its text to UTF-16, makes a fresh RegexMatcher in forEachMatch and turns every hit into a
 * RegexMatch. replacingAll expands a template with appendTemplate, and the free functions compile
 * through the cache and delegate.
 */
#include "base/regex.h"

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/uregex.h>

#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "base/text.h"

namespace corvane {

// A compiled pattern: immutable once built, shared by every copy of a Regex and by the cache.
// icu::RegexPattern is safe to share between threads as long as each search uses its own
// icu::RegexMatcher, which every call below creates.
struct Regex::Compiled {
    // Kept so pattern() can answer without asking ICU.
    std::string source;
    RegexOption options = RegexOption::None;
    std::unique_ptr<icu::RegexPattern> pattern;
    // Counted once at compile time and used to size every RegexMatch.
    int32_t groupCount = 0;
};

namespace {

icu::StringPiece toStringPiece(std::string_view s) {
    return icu::StringPiece(s.data(), static_cast<int32_t>(s.size()));
}

icu::UnicodeString toIcu(std::string_view s) {
    return icu::UnicodeString::fromUTF8(toStringPiece(s));
}

// A text to search: its UTF-16 form, and a read-only ICU string aliasing it (no second copy).
class SearchText {
  public:
    // utf16_ is declared before icu_, so it is built first and icu_ can alias its buffer; copying
    // is deleted because a copy's alias would point into the other object's buffer.
    explicit SearchText(std::string_view text)
        : utf16_(toUtf16(text)), icu_(false, utf16_.data(), static_cast<int32_t>(utf16_.size())) {}
    SearchText(const SearchText&) = delete;
    SearchText& operator=(const SearchText&) = delete;
    const icu::UnicodeString& icu() const { return icu_; }

  private:
    std::u16string utf16_;
    icu::UnicodeString icu_;
};

std::string toUtf8(const icu::UnicodeString& u) {
    std::string out;
    u.toUTF8String(out);
    return out;
}

uint32_t icuFlags(RegexOption o) {
    uint32_t flags = 0;
    if (hasOption(o, RegexOption::CaseInsensitive)) flags |= UREGEX_CASE_INSENSITIVE;
    if (hasOption(o, RegexOption::AnchorsMatchLines)) flags |= UREGEX_MULTILINE;
    if (hasOption(o, RegexOption::DotMatchesLineSeparators)) flags |= UREGEX_DOTALL;
    if (hasOption(o, RegexOption::AllowCommentsAndWhitespace)) flags |= UREGEX_COMMENTS;
    if (hasOption(o, RegexOption::IgnoreMetacharacters)) flags |= UREGEX_LITERAL;
    if (hasOption(o, RegexOption::UseUnixLineSeparators)) flags |= UREGEX_UNIX_LINES;
    if (hasOption(o, RegexOption::UseUnicodeWordBoundaries)) flags |= UREGEX_UWORD;
    return flags;
}

// Returns null when ICU rejects the pattern or cannot make a matcher; the parse error details are
// not kept.
std::shared_ptr<const Regex::Compiled> compilePattern(std::string_view pattern, RegexOption options) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(toIcu(pattern), icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !compiled) return nullptr;
    auto result = std::make_shared<Regex::Compiled>();
    result->source = std::string(pattern);
    result->options = options;
    // A throwaway matcher reads the group count once, so later calls never need one for it.
    std::unique_ptr<icu::RegexMatcher> probe(compiled->matcher(status));
    if (U_FAILURE(status) || !probe) return nullptr;
    result->groupCount = probe->groupCount();
    result->pattern = std::move(compiled);
    return result;
}

// ---- Compiled-pattern cache (least recently used dropped first) ----------------------------------

struct CacheKeyView {
    // Lets a lookup use the caller's string_view without building a std::string.
    std::string_view pattern;
    unsigned options;
};

struct CacheKey {
    std::string pattern;
    unsigned options;
    operator CacheKeyView() const { return {pattern, options}; }
};

struct CacheKeyHash {
    using is_transparent = void;
    std::size_t operator()(const CacheKeyView& k) const {
        // The options are multiplied before the xor so that one pattern under different options
        // spreads to different hashes.
        return std::hash<std::string_view>()(k.pattern) ^ (std::size_t(k.options) * 0x9E3779B97F4A7C15ULL);
    }
    std::size_t operator()(const CacheKey& k) const { return (*this)(CacheKeyView(k)); }
};

struct CacheKeyEqual {
    using is_transparent = void;
    // Both key forms reduce to a view, so one template compares any mix of stored and looked-up
    // keys.
    static CacheKeyView view(const CacheKeyView& k) { return k; }
    static CacheKeyView view(const CacheKey& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        CacheKeyView x = view(a), y = view(b);
        return x.options == y.options && x.pattern == y.pattern;
    }
};

class PatternCache {
  public:
    // The compiled pattern, or null when the pattern does not compile (also remembered).
    std::shared_ptr<const Regex::Compiled> get(std::string_view pattern, RegexOption options) {
        // The view points into the caller's pattern and is used only within this call; the stored
        // key copies it.
        CacheKeyView key{pattern, static_cast<unsigned>(options)};
        {
            std::lock_guard lock(mutex_);
            auto it = index_.find(key);
            if (it != index_.end()) {
                // splice moves the hit to the front as most recently used; list iterators stay
                // valid, so the index still points at it.
                entries_.splice(entries_.begin(), entries_, it->second);
                return it->second->second;
            }
        }
        // Compile outside the lock; two threads may compile the same pattern, the first one stored wins.
        std::shared_ptr<const Regex::Compiled> compiled = compilePattern(pattern, options);
        std::lock_guard lock(mutex_);
        // Looked up again because another thread may have stored this key while the lock was
        // released; its entry is returned and this compilation dropped.
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_.splice(entries_.begin(), entries_, it->second);
            return it->second->second;
        }
        entries_.emplace_front(CacheKey{std::string(pattern), key.options}, compiled);
        index_.emplace(entries_.front().first, entries_.begin());
        while (entries_.size() > kRegexCacheCapacity) {
            // The index entry is erased first, looked up by the key still held in the list entry
            // that pop_back then destroys.
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        return compiled;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        index_.clear();
        entries_.clear();
    }

    std::size_t size() {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

  private:
    using Entry = std::pair<CacheKey, std::shared_ptr<const Regex::Compiled>>;
    std::mutex mutex_;
    std::list<Entry> entries_;
    std::unordered_map<CacheKey, std::list<Entry>::iterator, CacheKeyHash, CacheKeyEqual> index_;
};

PatternCache& patternCache() {
    static PatternCache* cache = new PatternCache();  // never destroyed: usable during exit
    return *cache;
}

// ---- Matching -------------------------------------------------------------------------------------

RegexMatch matchFromMatcher(const icu::RegexMatcher& m, int32_t groupCount) {
    RegexMatch match;
    // Slot 0 is the whole match, followed by one slot per capture group.
    match.groups.reserve(static_cast<std::size_t>(groupCount) + 1);
    for (int32_t g = 0; g <= groupCount; ++g) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t start = m.start(g, status);
        int32_t end = m.end(g, status);
        // A group that took no part reports -1, and any failure of either call leaves its slot
        // empty.
        if (U_FAILURE(status) || start < 0 || end < start) {
            match.groups.emplace_back(std::nullopt);
        } else {
            match.groups.emplace_back(
                TextRange{static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
        }
    }
    // range stays at its default when group 0 has no range.
    if (match.groups[0]) match.range = *match.groups[0];
    return match;
}

// Calls `onMatch(matcher)` for each match, left to right, while it returns true. `input` must
// outlive the call (the matcher refers to it).
template <class F>
void forEachMatch(const Regex::Compiled& c, const icu::UnicodeString& input, F onMatch) {
    UErrorCode status = U_ZERO_ERROR;
    // A new matcher on each call, since only the compiled pattern is shared between threads.
    std::unique_ptr<icu::RegexMatcher> matcher(c.pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return;
    while (true) {
        status = U_ZERO_ERROR;
        // Each find continues after the previous match; a false from onMatch stops the search
        // early.
        if (!matcher->find(status) || U_FAILURE(status)) return;
        if (!onMatch(*matcher)) return;
    }
}

// NSRegularExpression's template expansion for one match, appended to `out`.
void appendTemplate(icu::UnicodeString& out, const icu::UnicodeString& templ, const icu::RegexMatcher& m,
                    const icu::UnicodeString& input, int32_t groupCount) {
    const int32_t numberOfRanges = groupCount + 1;
    int32_t numberOfDigits = 1;
    long long orderOfMagnitude = 10;
    // After "$" at most as many digits are read as groupCount + 1 has; with 13 ranges two digits
    // are taken, so "$123" means group 12 followed by "3", while with 4 ranges "$12" means group 1
    // followed by "2".
    while (orderOfMagnitude < numberOfRanges && numberOfDigits < 20) {
        ++numberOfDigits;
        orderOfMagnitude *= 10;
    }
    const int32_t n = templ.length();
    for (int32_t i = 0; i < n;) {
        char16_t c = templ.charAt(i);
        if (c == u'\\') {
            // The character after a backslash is copied literally; a backslash at the very end is
            // dropped.
            if (i + 1 < n) out.append(templ.charAt(i + 1));
            i += 2;
            continue;
        }
        if (c == u'$') {
            long long group = -1;
            int32_t j = i + 1;
            while (j < n && j < i + 1 + numberOfDigits) {
                char16_t d = templ.charAt(j);
                if (d < u'0' || d > u'9') break;
                group = (group < 0 ? 0 : group * 10) + (d - u'0');
                ++j;
            }
            // A "$" with no digit after it is copied as it is.
            if (group < 0) {
                out.append(c);
                ++i;
                continue;
            }
            // A number past the last group, an empty group or one that did not take part expands
            // to nothing, yet its digits are still consumed.
            if (group < numberOfRanges) {
                UErrorCode status = U_ZERO_ERROR;
                int32_t start = m.start(static_cast<int32_t>(group), status);
                int32_t end = m.end(static_cast<int32_t>(group), status);
                if (U_SUCCESS(status) && start >= 0 && end > start) out.append(input, start, end - start);
            }
            i = j;
            continue;
        }
        out.append(c);
        ++i;
    }
}

}  // namespace

// ---- RegexMatch -----------------------------------------------------------------------------------

std::string RegexMatch::capture(std::string_view text, std::size_t group) const {
    std::optional<TextRange> r = groupRange(group);
    // A group outside the match or one that did not take part gives an empty string.
    if (!r) return std::string();
    return substringUtf16(text, *r);
}

// ---- Regex ----------------------------------------------------------------------------------------

std::optional<Regex> Regex::compile(std::string_view pattern, RegexOption options) {
    std::shared_ptr<const Compiled> compiled = patternCache().get(pattern, options);
    // A null from the cache means the pattern failed to compile, now or earlier.
    if (!compiled) return std::nullopt;
    return Regex(std::move(compiled));
}

std::optional<Regex> Regex::compileUncached(std::string_view pattern, RegexOption options) {
    std::shared_ptr<const Compiled> compiled = compilePattern(pattern, options);
    if (!compiled) return std::nullopt;
    return Regex(std::move(compiled));
}

const std::string& Regex::pattern() const {
    return compiled_->source;
}

RegexOption Regex::options() const {
    return compiled_->options;
}

std::size_t Regex::numberOfCaptureGroups() const {
    return static_cast<std::size_t>(compiled_->groupCount);
}

std::optional<std::size_t> Regex::groupNumber(std::string_view name) const {
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = compiled_->pattern->groupNumberFromName(toIcu(name), status);
    // An unknown name sets a failure status, and 0 would be the whole match, so both give nullopt.
    if (U_FAILURE(status) || n <= 0) return std::nullopt;
    return static_cast<std::size_t>(n);
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
    SearchText search(text);
    const icu::UnicodeString& input = search.icu();
    std::optional<RegexMatch> result;
    forEachMatch(*compiled_, input, [&](const icu::RegexMatcher& m) {
        result = matchFromMatcher(m, compiled_->groupCount);
        // Returning false stops after the first match.
        return false;
    });
    return result;
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
    SearchText search(text);
    const icu::UnicodeString& input = search.icu();
    std::vector<RegexMatch> result;
    forEachMatch(*compiled_, input, [&](const icu::RegexMatcher& m) {
        result.push_back(matchFromMatcher(m, compiled_->groupCount));
        return true;
    });
    return result;
}

void Regex::enumerateMatches(std::u16string_view text,
                             const std::function<bool(const RegexMatch&)>& visit) const {
    // An empty view may carry a null pointer, so the alias is given a valid empty buffer instead.
    static constexpr char16_t kEmpty[] = u"";
    // A read-only alias: the text is searched where it lies.
    const icu::UnicodeString input(false, text.empty() ? kEmpty : text.data(),
                                   static_cast<int32_t>(text.size()));
    forEachMatch(*compiled_, input, [&](const icu::RegexMatcher& m) {
        return visit(matchFromMatcher(m, compiled_->groupCount));
    });
}

bool Regex::matches(std::string_view text) const {
    SearchText search(text);
    const icu::UnicodeString& input = search.icu();
    bool found = false;
    forEachMatch(*compiled_, input, [&](const icu::RegexMatcher&) {
        found = true;
        return false;
    });
    return found;
}

bool Regex::matchesEntirely(std::string_view text) const {
    SearchText search(text);
    const icu::UnicodeString& input = search.icu();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return false;
    // matches() requires the whole input to match, unlike the find loop the other searches use.
    bool result = matcher->matches(status);
    return U_SUCCESS(status) && result;
}

std::size_t Regex::numberOfMatches(std::string_view text) const {
    SearchText search(text);
    const icu::UnicodeString& input = search.icu();
    std::size_t count = 0;
    forEachMatch(*compiled_, input, [&](const icu::RegexMatcher&) {
        ++count;
        return true;
    });
    return count;
}

std::string Regex::replacingAll(std::string_view text, std::string_view templ) const {
    SearchText search(text);
    const icu::UnicodeString& input = search.icu();
    icu::UnicodeString templ16 = toIcu(templ);
    icu::UnicodeString out;
    // The UTF-16 index in input up to which text has been copied into out; for "a1b2" with pattern
    // "\d" and template "<$0>" the result is "a<1>b<2>".
    int32_t copied = 0;
    bool any = false;
    forEachMatch(*compiled_, input, [&](const icu::RegexMatcher& m) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t start = m.start(status);
        int32_t end = m.end(status);
        if (U_FAILURE(status)) return false;
        any = true;
        out.append(input, copied, start - copied);
        appendTemplate(out, templ16, m, input, compiled_->groupCount);
        copied = end;
        return true;
    });
    // With no match the original bytes are returned without going through UTF-16 and back.
    if (!any) return std::string(text);
    // Copies whatever follows the last match.
    out.append(input, copied, input.length() - copied);
    return toUtf8(out);
}

std::string Regex::escapedPattern(std::string_view text) {
    static constexpr std::string_view kSpecial = "*?+[(){}^$|\\./";
    std::string out;
    out.reserve(text.size());
    // Bytes of multi-byte UTF-8 sequences are never in the ASCII set, so they pass without an
    // escape.
    for (char c : validUtf8(text)) {
        if (kSpecial.find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string Regex::escapedTemplate(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : validUtf8(text)) {
        // Only "\" and "$" are escaped, the two characters appendTemplate treats specially.
        if (c == '\\' || c == '$') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

// ---- Free functions -------------------------------------------------------------------------------

std::optional<RegexMatch> regexFirstMatch(std::string_view pattern, std::string_view text,
                                          RegexOption options) {
    // Each free function treats a pattern that does not compile as no match: nullopt, an empty
    // list, false, zero or the text unchanged.
    std::optional<Regex> re = Regex::compile(pattern, options);
    if (!re) return std::nullopt;
    return re->firstMatch(text);
}

std::vector<RegexMatch> regexAllMatches(std::string_view pattern, std::string_view text,
                                        RegexOption options) {
    std::optional<Regex> re = Regex::compile(pattern, options);
    if (!re) return {};
    return re->allMatches(text);
}

bool regexMatches(std::string_view pattern, std::string_view text, RegexOption options) {
    std::optional<Regex> re = Regex::compile(pattern, options);
    return re && re->matches(text);
}

std::size_t regexNumberOfMatches(std::string_view pattern, std::string_view text, RegexOption options) {
    std::optional<Regex> re = Regex::compile(pattern, options);
    return re ? re->numberOfMatches(text) : 0;
}

std::string regexReplacingAll(std::string_view pattern, std::string_view text, std::string_view templ,
                              RegexOption options) {
    std::optional<Regex> re = Regex::compile(pattern, options);
    if (!re) return std::string(text);
    return re->replacingAll(text, templ);
}

void clearRegexCache() {
    // Regex objects already made keep their compiled pattern alive through their own shared_ptr.
    patternCache().clear();
}

std::size_t regexCacheSize() {
    return patternCache().size();
}

}  // namespace corvane
