#include "tessaly/render/font_face.h"

#include <cstring>

namespace tessaly::render {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_hex_escape(std::string& out, std::uint32_t code) {
  out += '\\';
  char digits[8];
  int n = 0;
  do {
    digits[n++] = kHex[code & 15];
    code >>= 4;
  } while (code != 0);
  while (n > 0) out += digits[--n];
  out += ' ';
}

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view signature) {
  return bytes.size() >= signature.size() &&
         std::memcmp(bytes.data(), signature.data(), signature.size()) == 0;
}

std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  if (at + 2 > b.size()) return 0;
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  if (at + 4 > b.size()) return 0;
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

std::span<const std::uint8_t> slice(std::span<const std::uint8_t> b, std::uint64_t at,
                                    std::uint64_t length) {
  if (at > b.size()) return {};
  return b.subspan(at, std::min<std::uint64_t>(length, b.size() - at));
}

}  // namespace

std::string css_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\' || c == '<' || c == '>' || c == ']' ||
        c == '&') {
      append_hex_escape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  return out;
}

std::string embedded_family(std::string_view font_id) {
  std::string family = "OFD font ";
  family += font_id;
  return family;
}

std::string font_mime_type(std::span<const std::uint8_t> bytes,
                           std::optional<std::string_view> path) {
  using namespace std::string_view_literals;
  if (starts_with(bytes, "wOF2"sv)) return "font/woff2";
  if (starts_with(bytes, "wOFF"sv)) return "font/woff";
  if (starts_with(bytes, "\0\1\0\0"sv) || starts_with(bytes, "true"sv)) return "font/ttf";
  if (starts_with(bytes, "OTTO"sv)) return "font/otf";
  std::string extension = "ttf";
  if (path) {
    const std::size_t slash = path->find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? *path : path->substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot + 1 < name.size()) {
      extension.assign(name.substr(dot + 1));
      for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
    }
  }
  if (extension == "woff2") return "font/woff2";
  if (extension == "woff") return "font/woff";
  if (extension == "ttf") return "font/ttf";
  if (extension == "otf") return "font/otf";
  return "application/octet-stream";
}

bool is_web_font(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  return starts_with(bytes, "wOF2"sv) || starts_with(bytes, "wOFF"sv) ||
         starts_with(bytes, "\0\1\0\0"sv) || starts_with(bytes, "true"sv) ||
         starts_with(bytes, "OTTO"sv);
}

CharMap::CharMap(std::span<const std::uint8_t> font) {
  using namespace std::string_view_literals;
  if (!(starts_with(font, "\0\1\0\0"sv) || starts_with(font, "true"sv) ||
        starts_with(font, "OTTO"sv))) {
    return;
  }
  const std::uint16_t tables = u16(font, 4);
  std::span<const std::uint8_t> cmap;
  for (std::uint32_t i = 0; i < tables; ++i) {
    const std::size_t record = 12 + std::size_t{i} * 16;
    if (record + 16 > font.size()) break;
    if (std::memcmp(font.data() + record, "cmap", 4) == 0) {
      cmap = slice(font, u32(font, record + 8), u32(font, record + 12));
      break;
    }
  }
  if (cmap.size() < 4) return;
  // Prefer the full Unicode maps, then the basic one, then a symbol map.
  int best_rank = 0;
  std::span<const std::uint8_t> best;
  bool best_symbol = false;
  const std::uint16_t count = u16(cmap, 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t record = 4 + std::size_t{i} * 8;
    if (record + 8 > cmap.size()) break;
    const std::uint16_t platform = u16(cmap, record);
    const std::uint16_t encoding = u16(cmap, record + 2);
    const std::span<const std::uint8_t> sub = slice(cmap, u32(cmap, record + 4), cmap.size());
    const std::uint16_t format = u16(sub, 0);
    if (format != 0 && format != 4 && format != 6 && format != 12) continue;
    int rank = 0;
    if ((platform == 3 && encoding == 10) || (platform == 0 && format == 12)) {
      rank = 4;
    } else if ((platform == 3 && encoding == 1) || platform == 0) {
      rank = 3;
    } else if (platform == 3 && encoding == 0) {
      rank = 2;
    }
    if (rank > best_rank) {
      best_rank = rank;
      best = sub;
      best_symbol = rank == 2;
    }
  }
  table_ = best;
  symbol_ = best_symbol;
}

bool CharMap::maps(char32_t c) const {
  if (table_.empty()) return false;
  if (lookup(c) != 0) return true;
  return symbol_ && c < 0x100 && lookup(0xF000 + c) != 0;
}

std::uint32_t CharMap::lookup(std::uint32_t c) const {
  const auto t = table_;
  switch (u16(t, 0)) {
    case 0:
      return c < 256 && 6 + c < t.size() ? t[6 + c] : 0;
    case 6: {
      const std::uint16_t first = u16(t, 6);
      const std::uint16_t entries = u16(t, 8);
      if (c < first || c >= std::uint32_t{first} + entries) return 0;
      return u16(t, 10 + 2 * (c - first));
    }
    case 4: {
      if (c > 0xFFFF) return 0;
      const std::size_t segments = u16(t, 6) / 2;
      const std::size_t ends = 14;
      const std::size_t starts = ends + 2 * segments + 2;
      const std::size_t deltas = starts + 2 * segments;
      const std::size_t offsets = deltas + 2 * segments;
      for (std::size_t s = 0; s < segments; ++s) {
        if (c > u16(t, ends + 2 * s)) continue;
        const std::uint16_t start = u16(t, starts + 2 * s);
        if (c < start) return 0;
        const std::uint16_t delta = u16(t, deltas + 2 * s);
        const std::uint16_t range = u16(t, offsets + 2 * s);
        if (range == 0) return static_cast<std::uint16_t>(c + delta);
        const std::size_t at = offsets + 2 * s + range + 2 * (c - start);
        const std::uint16_t glyph = u16(t, at);
        return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
      }
      return 0;
    }
    case 12: {
      const std::uint32_t groups = u32(t, 12);
      for (std::uint64_t g = 0; g < groups; ++g) {
        const std::uint64_t at = 16 + g * 12;
        if (at + 12 > t.size()) break;
        const std::uint32_t first = u32(t, at);
        const std::uint32_t last = u32(t, at + 4);
        if (c >= first && c <= last) return u32(t, at + 8) + (c - first);
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace tessaly::render
