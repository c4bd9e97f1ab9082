/*
 * Checks the number parsing and formatting helpers against fixed tables and, where the standard
 * library offers floating-point from_chars and to_chars, against the library's own results. Values
 * are compared bit by bit through SameFloat, so rounding and the sign of zero count. A sweep over
 * the float range then formats and parses each finite sample, and a last test repeats a few
 * conversions under a locale that writes a decimal comma.
 */
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <version>

#include "platform/NumberText.h"

using namespace engine;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Where the standard library has the floating functions, the helpers must agree with them.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
constexpr bool kLibraryHasFloats = true;
// from_chars stops at the first character it cannot use and still reports success, so the end
// position is checked too: "1 " stops after one character of two and counts as refused.
std::optional<float> LibraryParse(std::string_view text) {
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
std::string LibraryFormat(float value) {
    char buffer[64];
    // Without a format or precision, to_chars writes the shortest text that reads back to the same
    // float. It adds no terminating zero, so the string is built from the range.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}
#else
constexpr bool kLibraryHasFloats = false;
std::optional<float> LibraryParse(std::string_view) { return std::nullopt; }
std::string LibraryFormat(float) { return {}; }
#endif

// Comparing bits tells -0 from 0, which == would not. NaN never equals itself, so two NaNs match
// when their signs agree, whatever their payload. Two empty results also match.
bool SameFloat(std::optional<float> a, std::optional<float> b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (std::isnan(*a) || std::isnan(*b)) return std::isnan(*a) && std::isnan(*b) && std::signbit(*a) == std::signbit(*b);
    return std::bit_cast<std::uint32_t>(*a) == std::bit_cast<std::uint32_t>(*b);
}

}  // namespace

TEST(NumberText, ParseFloatAcceptsAndRefusesWhatFromCharsDoes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* text;
        std::optional<float> expected;
    };
    // At the lower edge, half the smallest denormal is about 7.006e-46: 7.1e-46 lies above it and
    // rounds up to 1.4e-45, while 7e-46 rounds to zero and is refused. A zero written as such,
    // like "0e999999", is accepted whatever its exponent.
    const Case cases[] = {
        {"1", 1.0f}, {"-1", -1.0f}, {"12.5", 12.5f}, {".5", 0.5f}, {"5.", 5.0f}, {"-.5", -0.5f},
        {"00001", 1.0f}, {"1e5", 1e5f}, {"1E5", 1e5f}, {"1e+5", 1e5f}, {"2.5e-3", 2.5e-3f},
        {"0.1", 0.1f}, {"-0", -0.0f}, {"0.", 0.0f}, {"00.00e00", 0.0f}, {"0e999999", 0.0f},
        {"123456789012345678901234567890", 1.23456789e29f},
        {"0.000000000000000000000000000000000000000000000000001e60", 1e9f},
        // Rounding: the halfway point between 1 and the next float goes to the even one.
        {"1.000000059604644775390625", 1.0f}, {"1.00000005960464477539062501", 1.00000012f},
        // The edges of the range: denormals read, what rounds to zero or infinity does not.
        {"3.4028235677973366e38", 3.40282347e38f}, {"3.4028235677973367e38", std::nullopt},
        {"1e39", std::nullopt}, {"-1e39", std::nullopt}, {"1e99999999999999999999", std::nullopt},
        {"1e-39", 1.00000022e-39f}, {"1.4e-45", 1.4e-45f}, {"7.1e-46", 1.4e-45f},
        {"7e-46", std::nullopt}, {"1e-50", std::nullopt}, {"1e-45000", std::nullopt},
        {"inf", kInf}, {"INF", kInf}, {"infinity", kInf}, {"Infinity", kInf}, {"-inf", -kInf},
        {"nan", nan}, {"NaN", nan}, {"-nan", -nan}, {"nan()", nan}, {"nan(abc_1)", nan},
        // Refused: a sign other than one "-", spaces, hexadecimal, partial numbers, other text.
        {"", std::nullopt}, {"+1", std::nullopt}, {"--1", std::nullopt}, {"-", std::nullopt},
        {" 1", std::nullopt}, {"1 ", std::nullopt}, {".", std::nullopt}, {"e5", std::nullopt},
        {"1e", std::nullopt}, {"1e+", std::nullopt}, {"1e-", std::nullopt}, {"1ex", std::nullopt},
        {"0x10", std::nullopt}, {"0x1p3", std::nullopt}, {"1..2", std::nullopt}, {"1.2.3", std::nullopt},
        {"1,5", std::nullopt}, {"12.5 degrees", std::nullopt}, {"infin", std::nullopt},
        {"nan(", std::nullopt}, {"nan(-)", std::nullopt}, {"nanx", std::nullopt}, {"-+1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<float> parsed = ParseFloat(c.text);
        EXPECT_TRUE(SameFloat(parsed, c.expected)) << (parsed ? std::to_string(*parsed) : "nothing");
        if (kLibraryHasFloats) {
            EXPECT_TRUE(SameFloat(parsed, LibraryParse(c.text)));
        }
    }
}

TEST(NumberText, ParseDoubleHasTheRangeOfADouble) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // 1e39 overflows a float but fits here, and 1e-320 is a denormal double. 1e309 is past the
    // largest double, near 1.8e308, and 1e-330 rounds to zero, so both are refused.
    const Case cases[] = {
        {"1e39", 1e39}, {"0.1", 0.1}, {"-2.5e-3", -2.5e-3}, {"1e-320", 1e-320},
        {"1e309", std::nullopt}, {"1e-330", std::nullopt}, {"+1", std::nullopt}, {"1 ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDouble(c.text), c.expected);
    }
}

TEST(NumberText, FormatFloatWritesTheShorterFormThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // The shorter of fixed and scientific notation wins: 0.001 takes five characters either way
    // and stays fixed, whereas 0.0001 takes six against five for "1e-04". Likewise "100000" loses
    // to "1e+05".
    const Case cases[] = {
        {37.5f, "37.5"}, {100.0f, "100"}, {0.1f, "0.1"}, {0.3f, "0.3"}, {-12.25f, "-12.25"},
        {0.001f, "0.001"},  // a tie goes to the fixed form
        {0.0001f, "1e-04"}, {1e5f, "1e+05"}, {1e-5f, "1e-05"}, {2e-7f, "2e-07"}, {1.5e10f, "1.5e+10"},
        {1234567.0f, "1234567"}, {16777216.0f, "16777216"},
        {123456789.0f, "123456792"},  // a whole number in fixed form prints every digit it has
        {1e16f, "1e+16"}, {3.40282347e38f, "3.4028235e+38"}, {1.4e-45f, "1e-45"},
        {0.0f, "0"}, {-0.0f, "-0"}, {kInf, "inf"}, {-kInf, "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatFloat(c.value), c.text);
        if (kLibraryHasFloats) {
            EXPECT_EQ(FormatFloat(c.value), LibraryFormat(c.value));
        }
    }
}

TEST(NumberText, EveryFloatOfASpreadRoundTripsAsTheLibraryWritesIt) {
    // A prime stride touches every exponent and both signs, normal and denormal.
    for (std::uint64_t bits = 1; bits < (std::uint64_t{1} << 32); bits += 65521) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(value)) continue;
        const std::string text = FormatFloat(value);
        // ASSERT ends the test at the first mismatch instead of reporting thousands of them.
        ASSERT_TRUE(SameFloat(ParseFloat(text), value)) << text;
        if (kLibraryHasFloats) {
            ASSERT_EQ(text, LibraryFormat(value));
        }
    }
}

TEST(NumberText, TheDecimalPointIsAPointInEveryLocale) {
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            comma = name;
            break;
        }
    // A failed setlocale call leaves the locale as it was, so there is nothing to restore before
    // skipping.
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const auto point = ParseFloat("37.5"), withComma = ParseFloat("37,5");
    const auto small = ParseDouble("-0.25");
    const std::string written = FormatFloat(37.5f);
    // The conversions are done by now; restoring the locale before the checks keeps the comma out
    // of everything that runs later.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(point, 37.5f);
    EXPECT_EQ(withComma, std::nullopt);
    EXPECT_EQ(small, -0.25);
    EXPECT_EQ(written, "37.5");
}
