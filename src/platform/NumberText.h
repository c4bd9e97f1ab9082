// Floating-point numbers read from and written as text exactly as the C++17 <charconv>
// functions do, for the standard libraries that have no floating from_chars or to_chars:
// the same strings accepted and refused, the same text written, in every C locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The whole of `text` as from_chars reads it in the general format ("-1.5", ".5", "2e-3",
// "inf", "nan(x)"; no "+", no spaces, no hexadecimal). Nothing for any other text, nor for a
// number that overflows or rounds to zero from a nonzero value.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// The shortest text that reads back as `value`, in the fixed or scientific form that is
// shorter (fixed on a tie), as std::to_chars(value) writes it.
std::string FormatFloat(float value);

}  // namespace engine
