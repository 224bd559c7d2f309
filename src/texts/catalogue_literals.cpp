// Entries whose key is their English text.
#include "texts/catalogue.h"
#include "texts/entry_slot.h"

namespace corvane::texts {

// Rewording an entry here changes the very key handed to slot. The result is a const reference, so
// a caller that needs its own copy of the text must make one.
const std::string& lockAspect() {
    return slot<"Lock aspect">();
}
const std::string& widthPlaceholder() {
    return slot<"W">();
}
const std::string& heightPlaceholder() {
    return slot<"H">();
}
const std::string& sizeSeparator() {
    return slot<"×">();
}
std::string integerFormat(std::int64_t value) {
    return filled<"%lld">(value);
}
std::string unlockedCountFormat(std::int64_t unlocked, std::int64_t total) {
    return filled<"%lld/%lld">(unlocked, total);
}
std::string progressFormat(const std::string& value, const std::string& target) {
    return filled<"%@ / %@">(value, target);
}
// Only the count is a placeholder, because 4,000 is written into the key itself. A count of 120 is
// the sole argument to filled, and changing the limit means changing this key.
std::string feedbackLengthFormat(std::int64_t characterCount) {
    return filled<"%lld / 4,000">(characterCount);
}
std::string recognizedLinePasteFormat(const std::string& line) {
    return filled<"Paste: %@">(line);
}

}  // namespace corvane::texts
