// libFuzzer target for the saved lists' format: any stored text splits into as many parts as
// it has separators plus one, each part reads as a number or as damaged, and what the game
// would write back from the numbers reads back as the same numbers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "progress/StoredList.h"

namespace {

void Require(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace S = tiltmaze::stored_list;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> parts = S::Split(text);
    std::size_t separators = 0;
    for (char c : text) separators += c == 'x';
    Require(parts.size() == separators + 1);
    std::vector<int> values;
    for (std::string_view part : parts) values.push_back(S::ParseEntry(part).value_or(0));
    const std::string written = S::Join(values);
    const std::vector<std::string_view> again = S::Split(written);
    Require(again.size() == values.size());
    for (std::size_t i = 0; i < again.size(); ++i) Require(S::ParseEntry(again[i]) == values[i]);
    return 0;
}
