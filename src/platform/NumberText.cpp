/*
 * Reads and writes floating-point text with the locale kept out of the result. Parsing checks the
 * grammar by hand and reduces the number to bare digits and a power of ten, which strtof or strtod
 * then rounds. Printing takes fmt's shortest digits apart in the same way, builds a fixed and a
 * scientific form from them and returns the shorter.
 */
#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

namespace engine {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
    // Only a is lowered, so b must be passed in lower case.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == y; });
}

// What may follow "nan": nothing, or letters, digits and "_" in parentheses.
bool NanTail(std::string_view tail) {
    if (tail.empty()) return true;
    if (tail.size() < 2 || tail.front() != '(' || tail.back() != ')') return false;
    // Empty parentheses pass, since all_of is true for an empty range.
    return std::all_of(tail.begin() + 1, tail.end() - 1,
                       [](char c) { return IsDigit(c) || (Lower(c) >= 'a' && Lower(c) <= 'z') || c == '_'; });
}

// The unused second argument picks the overload; a float goes through strtof so that it is rounded
// once, not first to double.
float FromText(const char* text, float) { return std::strtof(text, nullptr); }
double FromText(const char* text, double) { return std::strtod(text, nullptr); }

template <class T>
std::optional<T> Parse(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const T sign = negative ? T(-1) : T(1);
    if (SameLetters(text, "inf") || SameLetters(text, "infinity")) return sign * std::numeric_limits<T>::infinity();
    if (text.size() >= 3 && SameLetters(text.substr(0, 3), "nan")) {
        if (!NanTail(text.substr(3))) return std::nullopt;
        return std::copysign(std::numeric_limits<T>::quiet_NaN(), sign);
    }

    // The significant digits and the power of ten of the last one.
    std::string digits;
    // For "0.050e3" the digits become "50" and the exponent -3 + 3 = 0, so the C library is given
    // "50e0".
    std::int64_t exponent = 0;
    std::size_t i = 0, mantissaDigits = 0;
    auto take = [&](char c) {
        // Leading zeros are dropped but still counted, which tells "0" apart from text without a
        // leading number, such as "." or "+1".
        if (!digits.empty() || c != '0') digits += c;
        ++mantissaDigits;
    };
    for (; i < text.size() && IsDigit(text[i]); ++i) take(text[i]);
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i, --exponent) take(text[i]);
    if (mantissaDigits == 0) return std::nullopt;
    if (i < text.size()) {
        if (Lower(text[i]) != 'e') return std::nullopt;
        const bool down = ++i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        // A bare "1e" or "1e-" is refused whole.
        if (i == text.size()) return std::nullopt;
        // Far past any float's range already, and far from overflowing.
        constexpr std::int64_t kCap = 1'000'000'000;
        std::int64_t written = 0;
        for (; i < text.size(); ++i) {
            if (!IsDigit(text[i])) return std::nullopt;
            // Capping after each digit keeps an exponent of any length within 64 bits.
            written = std::min(written * 10 + (text[i] - '0'), kCap);
        }
        exponent += down ? -written : written;
    }
    // Zero leaves here with its sign, whatever its exponent; further down it would be refused as
    // an underflow.
    if (digits.empty()) return sign * T(0);
    // Without a decimal point the C library reads it the same in every locale, correctly rounded.
    const T value = FromText(fmt::format("{}e{}", digits, exponent).c_str(), T());
    // The digits are nonzero here, so a zero result can only mean underflow, and infinity
    // overflow.
    if (std::isinf(value) || value == 0) return std::nullopt;
    return sign * value;
}

}  // namespace

std::optional<float> ParseFloat(std::string_view text) { return Parse<float>(text); }
std::optional<double> ParseDouble(std::string_view text) { return Parse<double>(text); }

std::string FormatFloat(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";

    // fmt finds the same shortest digits; only its choice between the two forms differs.
    const std::string shortest = fmt::format("{}", std::fabs(value));
    const std::size_t e = shortest.find('e');
    // The loop below makes the value equal digits times ten to the exponent: "1.5e-07" ends as
    // "15" and -8.
    int exponent = e == std::string::npos ? 0 : std::atoi(shortest.c_str() + e + 1);
    std::string digits;
    bool afterPoint = false;
    for (char c : std::string_view(shortest).substr(0, e)) {
        if (c == '.') afterPoint = true;
        else {
            digits += c;
            if (afterPoint) --exponent;
        }
    }
    // If all digits are zeros, npos is cut to the size and the string ends up empty.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    if (digits.empty()) return sign + "0";

    const int count = static_cast<int>(digits.size());
    // The power of ten of the first digit: 1500 has digits "15", exponent 2 and power 3, and
    // "1500" beats "1.5e+03".
    const int power = exponent + count - 1;
    std::string scientific = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") +
                             fmt::format("e{}{:02}", power < 0 ? '-' : '+', std::abs(power));
    std::string fixed;
    if (exponent >= 0)
        fixed = fmt::format("{:.0f}", std::fabs(value));  // a whole number prints all its digits, like printf
    else if (power >= 0)
        fixed = digits.substr(0, static_cast<std::size_t>(power + 1)) + "." + digits.substr(static_cast<std::size_t>(power + 1));
    else
        fixed = "0." + std::string(static_cast<std::size_t>(-power - 1), '0') + digits;
    // "0.00015" and "1.5e-04" both take seven characters, so the fixed form wins.
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace engine
