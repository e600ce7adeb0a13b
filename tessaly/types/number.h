// File: number.h
//
// The number texts every grammar of the library shares: reading a decimal
// float or an unsigned integer, writing a float in its shortest positional
// form, and splitting a text at runs of Unicode white space.
//
//   auto v = tessaly::text::parse_number("2.5E-2");    // 0.025
//   std::string s = tessaly::text::format_number(1e21);  // "1" and 21 zeros
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tessaly::text {

// The float parser's messages.
inline constexpr std::string_view kInvalidFloat = "invalid float literal";
inline constexpr std::string_view kEmptyFloat = "cannot parse float from empty string";
// The integer parser's messages.
inline constexpr std::string_view kEmptyInteger = "cannot parse integer from empty string";
inline constexpr std::string_view kInvalidDigit = "invalid digit found in string";
inline constexpr std::string_view kIntegerTooLarge = "number too large to fit in target type";

// parse_number()
//
// Reads the whole text as a 64-bit float: an optional sign, then digits with
// an optional fraction and exponent (1, -2.5, .5, 3., 1e3, 2.5E-2), or one of
// inf, infinity and nan in any letter case. Anything else, surrounding white
// space included, fails with `kInvalidFloat` (`kEmptyFloat` for "").
std::expected<double, std::string> parse_number(std::string_view text);

// parse_unsigned<T>()
//
// Reads the whole text as an unsigned decimal integer of type T: an optional
// plus sign, then digits only. Fails with `kEmptyInteger`, `kInvalidDigit` or
// `kIntegerTooLarge`.
template <class T>
  requires std::is_unsigned_v<T>
std::expected<T, std::string> parse_unsigned(std::string_view text, int base = 10) {
  if (text.empty()) return std::unexpected(std::string(kEmptyInteger));
  if (text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty()) return std::unexpected(std::string(kInvalidDigit));
  }
  T value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'z') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'Z') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::unexpected(std::string(kInvalidDigit));
    }
    if (digit >= static_cast<unsigned>(base)) return std::unexpected(std::string(kInvalidDigit));
    if (value > (static_cast<T>(~T{0}) - digit) / static_cast<T>(base)) {
      return std::unexpected(std::string(kIntegerTooLarge));
    }
    value = static_cast<T>(value * static_cast<T>(base) + digit);
  }
  return value;
}

// format_number()
//
// The shortest decimal text that reads back as the same 64-bit value, in
// positional notation: 1.0 -> "1", 0.1 + 0.2 -> "0.30000000000000004",
// 1e21 -> "1" and 21 zeros, -0.0 -> "-0", NaN -> "NaN", infinities -> "inf"
// and "-inf".
std::string format_number(double value);
// Appends what `format_number` gives to `out` without a temporary.
void append_number(std::string& out, double value);
// The longest text `format_number` gives: 309 digits and a sign for the
// largest value, about 770 characters for the shortest form of a subnormal.
inline constexpr std::size_t kMaxNumberLength = 800;
// Writes what `format_number` gives at `out`, which has room for
// `kMaxNumberLength` characters; returns the end of what it wrote.
char* write_number(char* out, double value);

// is_white_space()
//
// True for the code points with the Unicode White_Space property.
bool is_white_space(char32_t code_point);

// split_white_space()
//
// The tokens of `text` between runs of Unicode white space; white space at
// either end yields no token. The views point into `text`.
std::vector<std::string_view> split_white_space(std::string_view text);

// next_white_space_token()
//
// The first token of `text` at or after `pos` (as `split_white_space` cuts
// them), moving `pos` past it; nothing when only white space is left. For
// texts too long to hold every token of at once.
//
//   std::size_t pos = 0;
//   while (auto token = next_white_space_token(text, pos)) use(*token);
std::optional<std::string_view> next_white_space_token(std::string_view text, std::size_t& pos);

// count_white_space_tokens()
//
// The number of tokens `split_white_space` would give, without holding them.
std::size_t count_white_space_tokens(std::string_view text);

// trim_white_space()
//
// `text` without Unicode white space at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace tessaly::text
