/*
 * Converts between int lists and their text form: Split cuts the text, ParseEntry reads one part,
 * Join writes a list.
 */
#include "progress/StoredList.h"

#include <charconv>

namespace tiltmaze::stored_list {

std::optional<int> ParseEntry(std::string_view part) {
    int value = 0;
    const char* end = part.data() + part.size();
    auto [stop, ec] = std::from_chars(part.data(), end, value);
    // Without the end check "12a" would pass as 12, since from_chars stops quietly at the "a".
    if (ec != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// The parts point into the caller's characters, which must outlive them; "3xx5" gives "3", "" and
// "5".
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    for (;;) {
        std::size_t x = text.find('x', begin);
        parts.push_back(text.substr(begin, x == std::string_view::npos ? std::string_view::npos : x - begin));
        if (x == std::string_view::npos) return parts;
        begin = x + 1;
    }
}

// An empty list gives "", which Split reads back as one part.
std::string Join(const std::vector<int>& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) text += 'x';
        text += std::to_string(list[i]);
    }
    return text;
}

}  // namespace tiltmaze::stored_list
