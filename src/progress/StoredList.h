// The saved per-level lists ("Scores", "Stars", "AllPlayedLevel"): decimal entries joined by a
// single "x". Read leniently, so one damaged entry never costs the player the other levels.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tiltmaze::stored_list {

// An entry is exactly what Join writes: an optional "-" and decimal digits, fitting an int.
std::optional<int> ParseEntry(std::string_view part);
// One part more than there are separators, so "" is one (damaged) part, as the stored lists
// have always been counted.
std::vector<std::string_view> Split(std::string_view text);
std::string Join(const std::vector<int>& list);

}  // namespace tiltmaze::stored_list
