#include "tessaly/document/test_package.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>

#include "tessaly/document/internal/zip_writer.h"

using tessaly::document::internal::ZipEntry;
using tessaly::document::internal::write_zip;

namespace tessaly::document::testing {

std::vector<std::uint8_t> make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<ZipEntry> zip_entries;
  for (const auto& [name, text] : entries) {
    zip_entries.push_back(
        {name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())});
  }
  std::ostringstream out;
  if (!write_zip(zip_entries, out)) return {};
  const std::string bytes = out.str();
  return {bytes.begin(), bytes.end()};
}

void rename_entry(std::vector<std::uint8_t>& bytes, std::string_view name,
                  std::string_view replacement, bool utf8, Headers headers) {
  // Signature kind, where the flags are and where the name starts: local
  // header, central directory.
  struct Header {
    std::uint8_t kind;
    std::size_t flags_at, name_at;
  };
  for (const Header header : {Header{3, 6, 30}, Header{1, 8, 46}}) {
    if (header.kind == 1 && headers == Headers::LocalOnly) continue;
    for (std::size_t i = 0; i + header.name_at + name.size() <= bytes.size(); ++i) {
      const auto at = bytes.begin() + static_cast<long>(i + header.name_at);
      if (bytes[i] == 'P' && bytes[i + 1] == 'K' && bytes[i + 2] == header.kind &&
          bytes[i + 3] == header.kind + 1 &&
          std::string(at, at + static_cast<long>(name.size())) == name) {
        std::copy(replacement.begin(), replacement.end(), at);
        // Bit 11 of the flags: the name is UTF-8.
        if (utf8) {
          bytes[i + header.flags_at + 1] |= 0x08;
        } else {
          bytes[i + header.flags_at + 1] &= static_cast<std::uint8_t>(~0x08);
        }
      }
    }
  }
}

void patch_entry(std::vector<std::uint8_t>& bytes, std::string_view name,
                 std::optional<std::uint32_t> size, std::optional<std::uint32_t> crc) {
  // Signature kind, where the CRC, the uncompressed size, the name length
  // and the name are: local header, central directory.
  struct Header {
    std::uint8_t kind;
    std::size_t crc_at, size_at, name_length_at, name_at;
  };
  const auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
  };
  for (const Header header : {Header{3, 14, 22, 26, 30}, Header{1, 16, 24, 28, 46}}) {
    for (std::size_t i = 0; i + header.name_at < bytes.size(); ++i) {
      if (bytes[i] != 'P' || bytes[i + 1] != 'K' || bytes[i + 2] != header.kind ||
          bytes[i + 3] != header.kind + 1) {
        continue;
      }
      const std::size_t length =
          bytes[i + header.name_length_at] | (bytes[i + header.name_length_at + 1] << 8);
      const auto at = bytes.begin() + static_cast<long>(i + header.name_at);
      if (i + header.name_at + length > bytes.size() ||
          std::string(at, at + static_cast<long>(length)) != name) {
        continue;
      }
      if (size) put32(i + header.size_at, *size);
      if (crc) put32(i + header.crc_at, *crc);
    }
  }
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tessaly::document::testing
