#include "smartfolders/phone_scanner.h"

#include <phonenumbers/phonenumbermatch.h>
#include <phonenumbers/phonenumbermatcher.h>
#include <phonenumbers/phonenumberutil.h>

#include "smartfolders/scan_text.h"

namespace corvane::scan {
namespace {

// The matcher costs tens of microseconds for each stretch of digits it looks at, so it only sees
// the stretches that can hold a phone number: runs of digits and phone punctuation with at least
// this many digits.
constexpr int kMinimumDigits = 6;
// A longer run (a table of numbers joined by blanks) is handed over in pieces of about this size.
constexpr std::size_t kMaximumWindow = 64;
// Characters of context on each side, so that the matcher can see what a number is glued to.
constexpr int kContextCodePoints = 3;

bool isRunChar(char c) {
    switch (c) {
        case ' ':
        case '-':
        case '.':
        case '(':
        case ')':
        case '/':
        case '+':
            return true;
        default:
            return isAsciiDigit(c);
    }
}

// Moves `pos` back or forward by up to `count` code points.
std::size_t stepBack(std::string_view text, std::size_t pos, int count) {
    while (count-- > 0 && pos > 0) decodeBefore(text, pos);
    return pos;
}
std::size_t stepForward(std::string_view text, std::size_t pos, int count) {
    while (count-- > 0 && pos < text.size()) decodeAt(text, pos);
    return pos;
}

void matchWindow(std::string_view text, std::size_t begin, std::size_t end, const std::string& region,
                 std::vector<ScanMatch>& out) {
    using i18n::phonenumbers::PhoneNumberMatch;
    using i18n::phonenumbers::PhoneNumberMatcher;
    using i18n::phonenumbers::PhoneNumberUtil;
    const std::size_t windowBegin = stepBack(text, begin, kContextCodePoints);
    const std::size_t windowEnd = stepForward(text, end, kContextCodePoints);
    const std::string window(text.substr(windowBegin, windowEnd - windowBegin));
    PhoneNumberMatcher matcher(*PhoneNumberUtil::GetInstance(), window, region, PhoneNumberMatcher::VALID,
                               65535);
    PhoneNumberMatch match;
    while (matcher.HasNext() && matcher.Next(&match)) {
        const std::size_t matchBegin = windowBegin + static_cast<std::size_t>(match.start());
        const std::size_t matchEnd = matchBegin + static_cast<std::size_t>(match.length());
        // Context belongs to the neighbouring windows; a match that starts there is theirs.
        if (matchBegin < begin || matchBegin >= end) continue;
        if (!out.empty() && out.back().type == DataDetectorType::phoneNumber && out.back().end > matchBegin)
            continue;
        out.push_back({DataDetectorType::phoneNumber, matchBegin, matchEnd, {}});
    }
}

// "2026-03-14", "14/03/2026", "14.03.26": the matcher never takes these for phone numbers.
bool isDateShaped(std::string_view run) {
    std::size_t groups[3] = {0, 0, 0};
    std::size_t group = 0;
    char separator = 0;
    for (char c : run) {
        if (isAsciiDigit(c)) {
            ++groups[group];
            continue;
        }
        if (c != '-' && c != '/' && c != '.') return false;
        if (separator != 0 && c != separator) return false;
        separator = c;
        if (++group > 2) return false;
    }
    if (group != 2 || groups[0] == 0 || groups[1] == 0 || groups[2] == 0) return false;
    const bool yearFirst = groups[0] == 4 && groups[1] <= 2 && groups[2] <= 2;
    const bool yearLast = groups[0] <= 2 && groups[1] <= 2 && (groups[2] == 2 || groups[2] == 4);
    return yearFirst || yearLast;
}

void scanRun(std::string_view text, std::size_t begin, std::size_t end, const std::string& region,
             std::vector<ScanMatch>& out) {
    if (isDateShaped(text.substr(begin, end - begin))) return;
    while (begin < end) {
        std::size_t pieceEnd = end;
        if (end - begin > kMaximumWindow) {
            pieceEnd = begin + kMaximumWindow;
            while (pieceEnd > begin && text[pieceEnd] != ' ') --pieceEnd;
            if (pieceEnd == begin) pieceEnd = begin + kMaximumWindow;
        }
        int digits = 0;
        for (std::size_t i = begin; i < pieceEnd; ++i) digits += isAsciiDigit(text[i]) ? 1 : 0;
        if (digits >= kMinimumDigits) matchWindow(text, begin, pieceEnd, region, out);
        begin = pieceEnd;
        while (begin < end && text[begin] == ' ') ++begin;
    }
}

}  // namespace

void scanPhoneNumbers(std::string_view text, const std::string& region, std::vector<ScanMatch>& out) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!isAsciiDigit(text[pos]) && text[pos] != '+' && text[pos] != '(') {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        int digits = 0;
        while (end < text.size() && isRunChar(text[end])) {
            // Two blanks in a row end a run: columns of numbers are not one phone number.
            if (text[end] == ' ' && end + 1 < text.size() && text[end + 1] == ' ') break;
            digits += isAsciiDigit(text[end]) ? 1 : 0;
            ++end;
        }
        while (end > pos && text[end - 1] == ' ') --end;
        // Digits glued to a letter ("ef0123456789", "build88231") are never the start of a phone
        // number: the matcher refuses them, so their first group is left out here.
        std::size_t start = pos;
        if (isAsciiDigit(text[start]) && start > 0 && isAsciiLetter(text[start - 1])) {
            while (start < end && isAsciiDigit(text[start])) ++start;
            while (start < end && !isAsciiDigit(text[start]) && text[start] != '+' && text[start] != '(')
                ++start;
            digits = 0;
            for (std::size_t i = start; i < end; ++i) digits += isAsciiDigit(text[i]) ? 1 : 0;
        }
        if (digits >= kMinimumDigits) scanRun(text, start, end, region, out);
        pos = std::max(end, pos + 1);
    }
}

}  // namespace corvane::scan
