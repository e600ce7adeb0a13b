#include "tessaly/types/number.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace tessaly::text {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != b[i]) return false;
  }
  return true;
}

// Checks the decimal grammar; from_chars alone would also take "nan(…)" and
// hexadecimal-looking forms we must refuse.
bool is_decimal_literal(std::string_view s) {
  std::size_t i = 0;
  std::size_t int_digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++int_digits;
  std::size_t frac_digits = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++frac_digits;
  }
  if (int_digits + frac_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  return i == s.size();
}

// Decodes one UTF-8 code point at `i`, advancing it; malformed bytes decode
// as themselves (never white space).
char32_t decode_utf8(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = (b0 >= 0xF0) ? 4 : (b0 >= 0xE0) ? 3 : (b0 >= 0xC0) ? 2 : 1;
  if (len == 1 || i + static_cast<std::size_t>(len) > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(len);
  return cp;
}

}  // namespace

std::expected<double, std::string> parse_number(std::string_view text) {
  if (text.empty()) return std::unexpected(std::string(kEmptyFloat));
  std::string_view body = text;
  bool negative = false;
  if (body.front() == '+' || body.front() == '-') {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  if (equals_ignoring_case(body, "nan")) return std::nan("");
  if (!is_decimal_literal(body)) return std::unexpected(std::string(kInvalidFloat));
  double value = 0;
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // from_chars refuses over- and underflow; the grammar rounds them to
    // infinity and zero like any IEEE parser.
    value = std::strtod(std::string(body).c_str(), nullptr);
  } else if (ec != std::errc() || end != body.data() + body.size()) {
    return std::unexpected(std::string(kInvalidFloat));
  }
  return negative ? -value : value;
}

namespace {

// The shortest text of a value of few decimals, which nearly every number
// of a document is, without the general conversion; null when the value
// needs more than nine decimals or is 2^20 or more. Below 2^20 one unit in
// the last place is under 1e-9, so at most one decimal of up to nine
// places reads back as the value: the first count of places that gives
// one gives the text `std::to_chars` does.
char* write_few_decimals(char* out, double value) {
  constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  constexpr std::uint64_t kUnits[] = {1,      10,      100,      1000,      10000,
                                      100000, 1000000, 10000000, 100000000, 1000000000};
  const double magnitude = std::fabs(value);
  if (!(magnitude < 1048576.0)) return nullptr;
  for (std::size_t places = 0; places < std::size(kScales); ++places) {
    // Scaled, the value is within a quarter of the decimal that reads back
    // as it, so rounding finds that decimal when there is one.
    const auto digits = static_cast<std::uint64_t>(magnitude * kScales[places] + 0.5);
    if (static_cast<double>(digits) / kScales[places] != magnitude) continue;
    if (std::signbit(value)) *out++ = '-';
    out = std::to_chars(out, out + 8, digits / kUnits[places]).ptr;
    if (places > 0) {
      *out++ = '.';
      std::uint64_t fraction = digits % kUnits[places];
      for (std::size_t k = places; k > 0; --k) {
        out[k - 1] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
      }
      out += places;
    }
    return out;
  }
  return nullptr;
}

}  // namespace

char* write_number(char* out, double value) {
  const auto put = [&](std::string_view text) { return std::copy(text.begin(), text.end(), out); };
  if (std::isnan(value)) return put("NaN");
  if (std::isinf(value)) return put(value < 0 ? "-inf" : "inf");
  if (char* end = write_few_decimals(out, value)) return end;
  auto [end, ec] = std::to_chars(out, out + kMaxNumberLength, value, std::chars_format::fixed);
  if (ec != std::errc()) return put("0");
  return end;
}

void append_number(std::string& out, double value) {
  std::array<char, kMaxNumberLength> buffer;
  out.append(buffer.data(), write_number(buffer.data(), value));
}

std::string format_number(double value) {
  std::string out;
  append_number(out, value);
  return out;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::optional<std::string_view> next_white_space_token(std::string_view text, std::size_t& pos) {
  std::size_t start = std::string_view::npos;
  while (pos < text.size()) {
    const std::size_t at = pos;
    if (is_white_space(decode_utf8(text, pos))) {
      if (start != std::string_view::npos) return text.substr(start, at - start);
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) return text.substr(start);
  return std::nullopt;
}

std::vector<std::string_view> split_white_space(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t pos = 0;
  while (auto token = next_white_space_token(text, pos)) tokens.push_back(*token);
  return tokens;
}

std::size_t count_white_space_tokens(std::string_view text) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (next_white_space_token(text, pos)) ++count;
  return count;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t i = 0;
  std::size_t first = text.size();
  std::size_t last = 0;
  while (i < text.size()) {
    const std::size_t at = i;
    if (!is_white_space(decode_utf8(text, i))) {
      if (first == text.size()) first = at;
      last = i;
    }
  }
  if (first == text.size()) return text.substr(0, 0);
  return text.substr(first, last - first);
}

}  // namespace tessaly::text
