#include "tessaly/types/number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tessaly::text {
namespace {

TEST(ParseNumberTest, AcceptsTheDecimalGrammar) {
  struct Case {
    std::string_view text;
    double value;
  };
  const Case cases[] = {{"1", 1},       {"-2.5", -2.5},  {".5", 0.5},      {"3.", 3},
                        {"1e3", 1000},  {"2.5E-2", 0.025}, {"+4", 4},      {"1e400", HUGE_VAL},
                        {"-0", -0.0},   {"INF", HUGE_VAL}, {"-Infinity", -HUGE_VAL}};
  for (const auto& c : cases) {
    auto value = parse_number(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
  EXPECT_TRUE(std::isnan(*parse_number("nAn")));
}

TEST(ParseNumberTest, RefusesEverythingElse) {
  for (std::string_view text : {"1,5", " 1", "1 ", "0x10", "e5", ".", "1e", "nan(1)", "--1", "1.2.3",
                                "١"}) {
    auto value = parse_number(text);
    ASSERT_FALSE(value.has_value()) << text;
    EXPECT_EQ(value.error(), kInvalidFloat) << text;
  }
  EXPECT_EQ(parse_number("").error(), kEmptyFloat);
}

TEST(ParseUnsignedTest, GivesTheIntegerParsersMessages) {
  EXPECT_EQ(*parse_unsigned<std::uint32_t>("+3"), 3u);
  EXPECT_EQ(*parse_unsigned<std::uint32_t>("4294967295"), 4294967295u);
  EXPECT_EQ(parse_unsigned<std::uint32_t>("4294967296").error(), kIntegerTooLarge);
  EXPECT_EQ(parse_unsigned<std::uint32_t>("-1").error(), kInvalidDigit);
  EXPECT_EQ(parse_unsigned<std::uint32_t>("+").error(), kInvalidDigit);
  EXPECT_EQ(parse_unsigned<std::uint32_t>("").error(), kEmptyInteger);
  EXPECT_EQ(*parse_unsigned<std::uint8_t>("+F", 16), 15u);
}

TEST(FormatNumberTest, WritesTheShortestPositionalForm) {
  struct Case {
    double value;
    std::string_view text;
  };
  const Case cases[] = {{1.0, "1"},
                        {0.5, "0.5"},
                        {0.1, "0.1"},
                        {0.1 + 0.2, "0.30000000000000004"},
                        {1e21, "1000000000000000000000"},
                        {-0.0, "-0"},
                        {297, "297"},
                        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
                        {HUGE_VAL, "inf"},
                        {-HUGE_VAL, "-inf"},
                        {1e-7, "0.0000001"}};
  for (const auto& c : cases) EXPECT_EQ(format_number(c.value), c.text);
}

// Numbers of few decimals take a shorter way than the general conversion:
// both must give the same text, on both sides of every bound of that way.
TEST(FormatNumberTest, GivesWhatTheGeneralConversionGives) {
  const auto general = [](double value) {
    std::array<char, 800> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed).ptr;
    return std::string(buffer.data(), end);
  };
  std::vector<double> values = {0.0,       -0.0,        1048576.0,  1048575.999999999,
                                 1048575.9999999999, 1048576.0000000001, 0.000000001,
                                 0.0000000001, 0.123456789, 0.1234567891, 999999.999999999,
                                 5e-324,    2.2250738585072014e-308, 0.30000000000000004,
                                 9.999999999999999e-10, 3.175, -17.4625, 5.0875, 210.0};
  std::mt19937_64 random(20240601);
  for (int i = 0; i < 200000; ++i) {
    // A decimal of 0 to 12 places, a value of any bits below 2^21, and any
    // value at all.
    const int places = static_cast<int>(random() % 13);
    const auto digits = static_cast<double>(random() % 100000000000000ull);
    values.push_back((i % 2 ? -1 : 1) * digits / std::pow(10.0, places));
    values.push_back(std::ldexp(static_cast<double>(random() >> 11), -32) * (i % 2 ? -1 : 1));
    const std::uint64_t bits = random();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) values.push_back(any);
  }
  for (double value : values) ASSERT_EQ(format_number(value), general(value)) << value;
}

TEST(SplitWhiteSpaceTest, SplitsAtUnicodeWhiteSpace) {
  const auto tokens = split_white_space("\t10\u00A020\n30\u3000 40  ");
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[0], "10");
  EXPECT_EQ(tokens[3], "40");
  EXPECT_TRUE(split_white_space(" \u2003 ").empty());
  EXPECT_EQ(trim_white_space("\u3000 a b\u0085"), "a b");
}

}  // namespace
}  // namespace tessaly::text
