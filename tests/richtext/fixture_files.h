// Reading the hand-written documents in tests/richtext/fixtures.
#pragma once

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

namespace corvane::testing {

// Opens the file in binary mode so bytes and line endings come back unchanged. The folder comes
// from the CORVANE_RICHTEXT_FIXTURES macro. A file that cannot be opened throws, rather than
// yielding an empty document.
inline std::string richTextFixture(const std::string& name) {
    std::ifstream in(std::string(CORVANE_RICHTEXT_FIXTURES) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace corvane::testing
