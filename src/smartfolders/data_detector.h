// Finds dates, postal addresses, links and phone numbers in a text, reporting each match with its
// type and UTF-16 range, and for a link its URL. E-mail addresses are reported as "mailto:" links.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_range.h"
#include "base/url.h"

namespace corvane {

// The checking types of a detector, as bit values.
enum class DataDetectorType : unsigned {
    date = 8,
    address = 16,
    link = 32,
    phoneNumber = 2048,
};

struct DataDetectorMatch {
    DataDetectorType type;
    TextRange range;
    // A link's URL ("www.example.com" reads as "http://www.example.com", "a@b.org" as
    // "mailto:a@b.org"); none for the other types and for a link whose text makes no valid URL.
    std::optional<Url> url;
};

class DataDetector {
  public:
    // `phoneRegion` is the region (ISO 3166 code) whose national phone numbers are recognised
    // besides the international ones written with "+".
    explicit DataDetector(std::initializer_list<DataDetectorType> types,
                          std::string phoneRegion = defaultPhoneRegion());

    // Every match, in text order; matches never overlap. Where two findings would overlap, a link wins
    // over an address, an address over a date and a date over a phone number.
    std::vector<DataDetectorMatch> matches(std::string_view text) const;
    std::optional<DataDetectorMatch> firstMatch(std::string_view text) const;

    // The country of the user's locale; "US" when the locale names none.
    static const std::string& defaultPhoneRegion();

  private:
    bool has(DataDetectorType type) const { return (types_ & static_cast<unsigned>(type)) != 0; }

    unsigned types_ = 0;
    std::string phoneRegion_;
};

}  // namespace corvane
