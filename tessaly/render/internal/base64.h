// File: base64.h
//
// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks), for the
// data URIs that embed fonts and pictures in a page document.
//
//   std::string out = "data:image/png;base64,";
//   tessaly::render::internal::append_base64(out, bytes);
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tessaly::render::internal {

// append_base64()
//
// Appends the base64 text of `bytes` to `out`, reserving the room first.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

// The base64 text of `bytes`.
std::string base64(std::span<const std::uint8_t> bytes);

}  // namespace tessaly::render::internal
