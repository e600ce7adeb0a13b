// Test support: the smallest TrueType file a character map can be read from.
#pragma once

#include <cstdint>
#include <vector>

namespace tessaly::render::testing {

// A TrueType file holding only a format 4 character map of 'A' and 'B'.
inline std::vector<std::uint8_t> tiny_font(std::uint16_t platform, std::uint16_t encoding) {
  std::vector<std::uint8_t> f;
  auto u16 = [&](unsigned v) {
    f.push_back(static_cast<std::uint8_t>(v >> 8));
    f.push_back(static_cast<std::uint8_t>(v));
  };
  auto u32 = [&](unsigned v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  };
  u32(0x00010000);
  u16(1);
  u16(0);
  u16(0);
  u16(0);
  f.insert(f.end(), {'c', 'm', 'a', 'p'});
  u32(0);
  u32(28);   // table offset
  u32(100);  // table length (longer than needed)
  // cmap header and one record
  u16(0);
  u16(1);
  u16(platform);
  u16(encoding);
  u32(12);
  // format 4, two segments: 0x41..0x42 -> glyphs 1..2, and the final 0xFFFF
  u16(4);
  u16(32);
  u16(0);
  u16(4);  // segCountX2
  u16(0);
  u16(0);
  u16(0);
  u16(0x42);
  u16(0xFFFF);  // end codes
  u16(0);       // pad
  u16(0x41);
  u16(0xFFFF);  // start codes
  u16(static_cast<std::uint16_t>(1 - 0x41));
  u16(1);  // deltas
  u16(0);
  u16(0);  // range offsets
  return f;
}

}  // namespace tessaly::render::testing
