#include "tessaly/types/color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "tessaly/types/number.h"

namespace tessaly {
namespace {

// Messages of the colour text grammar.
constexpr std::string_view kEmpty = "颜色字符串为空";
constexpr std::string_view kRgbCount = "RGB颜色需要3个分量";
constexpr std::string_view kRgbaCount = "RGBA颜色需要4个分量";
constexpr std::string_view kCmykCount = "CMYK颜色需要4个分量";
constexpr std::string_view kUnknownFormat = "无法解析的颜色格式: ";
constexpr std::string_view kHexLength = "十六进制颜色长度必须为3、6或8个字符";
constexpr std::array<std::string_view, 4> kRgbaPart = {
    "解析R分量失败: ", "解析G分量失败: ", "解析B分量失败: ", "解析A分量失败: "};
constexpr std::array<std::string_view, 4> kCmykPart = {
    "解析C分量失败: ", "解析M分量失败: ", "解析Y分量失败: ", "解析K分量失败: "};
constexpr std::array<std::string_view, 4> kHexPart = {
    "解析红色分量失败: ", "解析绿色分量失败: ", "解析蓝色分量失败: ", "解析Alpha分量失败: "};

// An alpha this close to 1 is written as opaque.
constexpr double kOpaqueTolerance = 1e-6;

struct NamedColor {
  std::string_view name;
  std::uint8_t red, green, blue;
};

// Full-intensity green, unlike CSS's half-intensity one.
constexpr std::array<NamedColor, 16> kNames = {{
    {"red", 255, 0, 0},       {"green", 0, 255, 0},       {"blue", 0, 0, 255},
    {"black", 0, 0, 0},       {"white", 255, 255, 255},   {"yellow", 255, 255, 0},
    {"cyan", 0, 255, 255},    {"magenta", 255, 0, 255},   {"gray", 128, 128, 128},
    {"grey", 128, 128, 128},  {"silver", 192, 192, 192},  {"maroon", 128, 0, 0},
    {"olive", 128, 128, 0},   {"navy", 0, 0, 128},        {"teal", 0, 128, 128},
    {"purple", 128, 0, 128},
}};

double clamp_unit(double value) { return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0); }

bool is_opaque(double alpha) { return std::abs(alpha - 1) < kOpaqueTolerance; }

// A fraction as a byte: rounded half away from zero, limited to 0 … 255.
unsigned to_byte(double component) {
  if (std::isnan(component)) return 0;
  return static_cast<unsigned>(std::clamp(std::round(component * 255), 0.0, 255.0));
}

Color from_bytes(unsigned red, unsigned green, unsigned blue) {
  return Color::rgb(red / 255.0, green / 255.0, blue / 255.0);
}

// The text between "PREFIX(" and ")" split at every comma, or nothing when
// the text does not have that form.
std::optional<std::vector<std::string_view>> call_parts(std::string_view text,
                                                        std::string_view prefix) {
  if (!text.starts_with(prefix) || !text.ends_with(')')) {
    return std::nullopt;
  }
  std::string_view inner = text.substr(prefix.size(), text.size() - prefix.size() - 1);
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t comma = inner.find(',');
    parts.push_back(text::trim_white_space(inner.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    inner.remove_prefix(comma + 1);
  }
  return parts;
}

std::expected<Color, std::string> rgb_call(const std::vector<std::string_view>& parts,
                                           bool with_alpha) {
  if (parts.size() != (with_alpha ? 4u : 3u)) {
    return std::unexpected(std::string(with_alpha ? kRgbaCount : kRgbCount));
  }
  std::array<unsigned, 3> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = text::parse_unsigned<std::uint8_t>(parts[i]);
    if (!byte) return std::unexpected(std::string(kRgbaPart[i]) + byte.error());
    bytes[i] = *byte;
  }
  Color color = from_bytes(bytes[0], bytes[1], bytes[2]);
  if (with_alpha) {
    auto alpha = text::parse_number(parts[3]);
    if (!alpha) return std::unexpected(std::string(kRgbaPart[3]) + alpha.error());
    color.alpha = clamp_unit(*alpha);
  }
  return color;
}

std::expected<Color, std::string> cmyk_call(const std::vector<std::string_view>& parts) {
  if (parts.size() != 4) return std::unexpected(std::string(kCmykCount));
  Color color{ColorSpaceKind::CMYK, {}, 1};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto value = text::parse_number(parts[i]);
    if (!value) return std::unexpected(std::string(kCmykPart[i]) + value.error());
    color.components[i] = clamp_unit(*value);
  }
  return color;
}

// Lower-cases for the name lookup. The names are ASCII; the only non-ASCII
// character whose lower case is ASCII is the Kelvin sign, which becomes "k".
std::string lower_name(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if (text.substr(i).starts_with("\u212A")) {
      out += 'k';
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// HSL's helper: one channel from the hue offset t.
double hsl_channel(double p, double q, double t) {
  if (t < 0) {
    t += 1;
  } else if (t > 1) {
    t -= 1;
  }
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

// A hue as a fraction of a turn in [0, 1]: negative hues wrap around like
// positive ones instead of falling outside the colour wheel.
double wrap_hue(double hue) { return hue - std::floor(hue); }

Color hsl_to_rgb(const Color& color) {
  const double h = wrap_hue(color.components[0]);
  const double s = clamp_unit(color.components[1]);
  const double l = clamp_unit(color.components[2]);
  if (s == 0) return Color::rgb(l, l, l, color.alpha);
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  return Color::rgb(clamp_unit(hsl_channel(p, q, h + 1.0 / 3)), clamp_unit(hsl_channel(p, q, h)),
                    clamp_unit(hsl_channel(p, q, h - 1.0 / 3)), color.alpha);
}

// floor() as a 32-bit integer, saturating; not-a-number gives 0.
std::int32_t floor_to_int(double value) {
  if (std::isnan(value)) return 0;
  const double floored = std::floor(value);
  if (floored <= std::numeric_limits<std::int32_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (floored >= std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(floored);
}

Color hsv_to_rgb(const Color& color) {
  const double s = clamp_unit(color.components[1]);
  const double v = clamp_unit(color.components[2]);
  if (s == 0) return Color::rgb(v, v, v, color.alpha);
  const double h6 = wrap_hue(color.components[0]) * 6;
  const std::int32_t i = floor_to_int(h6);
  const double f = h6 - i;
  const double p = v * (1 - s);
  const double q = v * (1 - s * f);
  const double t = v * (1 - (1 - f) * s);
  switch (i % 6) {
    case 0: return Color::rgb(v, t, p, color.alpha);
    case 1: return Color::rgb(q, v, p, color.alpha);
    case 2: return Color::rgb(p, v, t, color.alpha);
    case 3: return Color::rgb(p, q, v, color.alpha);
    case 4: return Color::rgb(t, p, v, color.alpha);
    case 5: return Color::rgb(v, p, q, color.alpha);
    default: return Color::rgb(0, 0, 0, color.alpha);  // unreachable: the hue is wrapped
  }
}

void append_byte_hex(std::string& out, unsigned byte) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

void append_bytes(std::string& out, const Color& rgb) {
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) out += ", ";
    out += std::to_string(to_byte(rgb.components[i]));
  }
}

// ColorValue forms beside three decimal bytes that real producers write.

// "#ee": one channel as one or two hexadecimal digits.
std::optional<unsigned> hex_channel(std::string_view token) {
  if (token.size() < 2 || token.size() > 3 || token.front() != '#') return std::nullopt;
  unsigned value = 0;
  for (char c : token.substr(1)) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  return value;
}

std::optional<unsigned> decimal_channel(std::string_view token) {
  auto byte = text::parse_unsigned<std::uint8_t>(token);
  if (!byte) return std::nullopt;
  return *byte;
}

// Every token read by `read`, or nothing when one does not read.
template <class Read>
std::optional<std::vector<unsigned>> channels(const std::vector<std::string_view>& tokens,
                                              Read read) {
  std::vector<unsigned> out;
  for (auto token : tokens) {
    auto value = read(token);
    if (!value) return std::nullopt;
    out.push_back(*value);
  }
  return out;
}

std::optional<Color> channel_color(const std::vector<std::string_view>& tokens) {
  if (tokens.size() == 3) {
    auto bytes = channels(tokens, decimal_channel);
    if (!bytes) bytes = channels(tokens, hex_channel);
    if (bytes) return from_bytes((*bytes)[0], (*bytes)[1], (*bytes)[2]);
    return std::nullopt;
  }
  if (tokens.size() == 1) {
    if (auto bytes = channels(tokens, decimal_channel)) {
      return Color{ColorSpaceKind::Gray, {(*bytes)[0] / 255.0, 0, 0, 0}, 1};
    }
    return std::nullopt;
  }
  if (tokens.size() == 4) {
    if (auto bytes = channels(tokens, decimal_channel)) {
      return Color{ColorSpaceKind::CMYK,
                   {(*bytes)[0] / 255.0, (*bytes)[1] / 255.0, (*bytes)[2] / 255.0,
                    (*bytes)[3] / 255.0},
                   1};
    }
  }
  return std::nullopt;
}

}  // namespace

std::expected<Color, std::string> Color::from_str(std::string_view input) {
  const std::string_view t = text::trim_white_space(input);
  if (t.empty()) return std::unexpected(std::string(kEmpty));
  if (t.starts_with('#')) return from_hex(t);
  // "RGBA(" does not start with "RGB(", so the order of these tries is free.
  if (auto parts = call_parts(t, "RGB(")) return rgb_call(*parts, false);
  if (auto parts = call_parts(t, "RGBA(")) return rgb_call(*parts, true);
  if (auto parts = call_parts(t, "CMYK(")) return cmyk_call(*parts);
  if (auto named = from_name(t)) return *named;
  return std::unexpected(std::string(kUnknownFormat) + std::string(t));
}

std::expected<Color, std::string> Color::from_hex(std::string_view digits) {
  while (digits.starts_with('#')) digits.remove_prefix(1);
  const std::size_t width = digits.size() == 3 ? 1 : 2;
  if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8) {
    return std::unexpected(std::string(kHexLength));
  }
  const std::size_t count = digits.size() / width;
  std::array<double, 4> parts{0, 0, 0, 1};
  for (std::size_t i = 0; i < count; ++i) {
    // Bytes past 0x7F are no digit, so a multi-byte character cut by a pair
    // fails like any other non-digit.
    auto byte = text::parse_unsigned<std::uint8_t>(digits.substr(i * width, width), 16);
    if (!byte) return std::unexpected(std::string(kHexPart[i]) + byte.error());
    parts[i] = width == 1 ? *byte * 17 / 255.0 : *byte / 255.0;
  }
  return Color::rgb(parts[0], parts[1], parts[2], parts[3]);
}

std::optional<Color> Color::from_name(std::string_view text) {
  const std::string lower = lower_name(text);
  for (const auto& named : kNames) {
    if (named.name == lower) return from_bytes(named.red, named.green, named.blue);
  }
  return std::nullopt;
}

Color Color::to_rgb() const {
  const auto& [c0, c1, c2, c3] = components;
  switch (space) {
    case ColorSpaceKind::RGB:
    case ColorSpaceKind::Named:
      return *this;
    case ColorSpaceKind::CMYK:
      return rgb((1 - c0) * (1 - c3), (1 - c1) * (1 - c3), (1 - c2) * (1 - c3), alpha);
    case ColorSpaceKind::Gray:
      return rgb(c0, c0, c0, alpha);
    case ColorSpaceKind::HSL:
      return hsl_to_rgb(*this);
    case ColorSpaceKind::HSV:
      return hsv_to_rgb(*this);
    case ColorSpaceKind::Lab:
      return white();
  }
  return *this;
}

std::string Color::to_text() const {
  std::string out;
  switch (space) {
    case ColorSpaceKind::RGB:
    case ColorSpaceKind::Named:
      if (is_opaque(alpha)) {
        out = "RGB(";
        append_bytes(out, *this);
      } else {
        out = "RGBA(";
        append_bytes(out, *this);
        out += ", ";
        text::append_number(out, alpha);
      }
      out += ')';
      return out;
    case ColorSpaceKind::CMYK:
      out = "CMYK(";
      for (std::size_t i = 0; i < components.size(); ++i) {
        if (i > 0) out += ", ";
        text::append_number(out, components[i]);
      }
      out += ')';
      return out;
    case ColorSpaceKind::Gray:
      out = "G(";
      text::append_number(out, components[0]);
      out += ')';
      return out;
    case ColorSpaceKind::HSL:
    case ColorSpaceKind::HSV:
    case ColorSpaceKind::Lab:
      break;
  }
  return to_rgb().to_text();
}

std::string Color::to_hex() const {
  const Color rgb = to_rgb();
  std::string out = "#";
  for (std::size_t i = 0; i < 3; ++i) append_byte_hex(out, to_byte(rgb.components[i]));
  if (!is_opaque(rgb.alpha)) append_byte_hex(out, to_byte(rgb.alpha));
  return out;
}

std::string Color::to_css() const {
  if (is_opaque(alpha)) return to_hex();
  const Color rgb = to_rgb();
  std::string out = "rgba(";
  append_bytes(out, rgb);
  out += ", ";
  // Limited so that a not-a-number or infinite alpha read from a file never
  // reaches a style sheet.
  text::append_number(out, clamp_unit(alpha));
  out += ')';
  return out;
}

ColorValue ColorValue::from_color(const Color& color) {
  const Color rgb = color.to_rgb();
  std::string value;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) value += ' ';
    value += std::to_string(to_byte(rgb.components[i]));
  }
  std::optional<double> alpha;
  if (!is_opaque(rgb.alpha)) alpha = to_byte(rgb.alpha);
  return ColorValue{.value = std::move(value), .alpha = alpha};
}

Color ColorValue::to_color() const {
  if (!value) return Color::black();
  // Only the short forms are channel lists: a long text is never split.
  if (text::count_white_space_tokens(*value) <= 4) {
    if (auto color = channel_color(text::split_white_space(*value))) return *color;
  }
  if (auto color = Color::from_str(*value)) return *color;
  return Color::black();
}

}  // namespace tessaly
