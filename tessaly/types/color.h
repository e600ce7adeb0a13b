// File: color.h
//
// Colours: `Color`, a colour as numbers, and `ColorValue`, the value text of
// an OFD colour element kept as read and turned into a `Color` when used.
//
//   tessaly::ColorValue{"255 0 0"}.to_color().to_css();           // "#FF0000"
//   tessaly::Color::from_str("RGBA(255, 128, 0, 0.25)")->to_css();  // "rgba(255, 128, 0, 0.25)"
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "tessaly/xml/extras.h"

namespace tessaly {

// ColorSpaceKind
//
// How the four components of a `Color` are read.
enum class ColorSpaceKind : std::uint8_t {
  RGB,    // red, green, blue
  CMYK,   // cyan, magenta, yellow, black
  Gray,   // grey level in component 0
  HSL,    // hue, saturation, lightness
  HSV,    // hue, saturation, value
  Lab,    // not interpreted: converts to white
  Named,  // as RGB
};

struct Color {
  ColorSpaceKind space = ColorSpaceKind::RGB;
  std::array<double, 4> components{};  // fractions, nominally 0 to 1
  double alpha = 1;                    // opacity, 1 = opaque

  static Color rgb(double red, double green, double blue, double alpha = 1) {
    return {ColorSpaceKind::RGB, {red, green, blue, 0}, alpha};
  }
  static Color black() { return rgb(0, 0, 0); }
  static Color white() { return rgb(1, 1, 1); }

  // Color::from_str()
  //
  // The colour text grammar: "#" hex, "RGB(r, g, b)", "RGBA(r, g, b, a)",
  // "CMYK(c, m, y, k)" and the sixteen colour names; fails with a message.
  static std::expected<Color, std::string> from_str(std::string_view text);
  // Color::from_hex()
  //
  // 3, 6 or 8 hexadecimal digits (RGB, RRGGBB, RRGGBBAA) after any number of
  // leading "#" characters. Another length fails with
  // "十六进制颜色长度必须为3、6或8个字符"; a bad digit with "解析红色分量失败: "
  // (or 绿色, 蓝色, Alpha) and "invalid digit found in string".
  static std::expected<Color, std::string> from_hex(std::string_view text);
  // One of the sixteen colour names, in any letter case.
  static std::optional<Color> from_name(std::string_view text);

  // The colour in the RGB space.
  Color to_rgb() const;
  // "RGB(r, g, b)", "RGBA(r, g, b, a)", "CMYK(c, m, y, k)" or "G(v)".
  std::string to_text() const;
  // "#RRGGBB", or "#RRGGBBAA" when not opaque.
  std::string to_hex() const;
  // `to_hex` when opaque, else "rgba(r, g, b, a)".
  std::string to_css() const;

  friend bool operator==(const Color&, const Color&) = default;
};

// ColorValue
//
// The Value text of an OFD colour element, kept exactly as read, with the
// element's opacity and whatever else it carries (a colour-space reference,
// a shading) kept for writing back.
struct ColorValue {
  // Absent in a colour that paints with what it holds (a shading, a
  // pattern) instead.
  std::optional<std::string> value;
  std::optional<double> alpha{};  // 0 (transparent) to 255 (opaque)
  xml::Extras extras{};

  // ColorValue::from_color()
  //
  // The colour element of `color` as the standard writes one: its RGB bytes
  // as three numbers 0–255 ("0 0 255"), and the alpha, when not opaque, as
  // the element's opacity 0–255.
  static ColorValue from_color(const Color& color);

  // ColorValue::to_color()
  //
  // The value's white-space separated channels, each an integer 0–255:
  // three give `RGB`, one gives `Gray` and four give `CMYK`, each component
  // the channel / 255; three channels may also be written in hexadecimal,
  // "#ee #20 #25", as real producers do. Any other text is read with the
  // colour text grammar, and a text it refuses gives opaque black. Never
  // fails. An absent value gives opaque black.
  Color to_color() const;

  friend bool operator==(const ColorValue&, const ColorValue&) = default;
};

}  // namespace tessaly
