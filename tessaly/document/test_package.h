// File: test_package.h
//
// Test support: builds a ZIP package in memory from named entries, so tests
// make the small packages they need instead of keeping binary fixtures.
//
//   auto bytes = tessaly::document::testing::make_zip({{"OFD.xml", ofd_text}});
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaly::document::testing {

// The entries, in order, deflated into one ZIP archive.
std::vector<std::uint8_t> make_zip(const std::vector<std::pair<std::string, std::string>>& entries);

// Which headers of an entry `rename_entry` changes.
enum class Headers : std::uint8_t { Both, LocalOnly };

// Gives entry `name` of a package `make_zip` made the name `replacement`
// (of the same length, any bytes), flagged as UTF-8 when `utf8` is true, in
// its local header and (unless `headers` says otherwise) in the central
// directory.
void rename_entry(std::vector<std::uint8_t>& bytes, std::string_view name,
                  std::string_view replacement, bool utf8 = true,
                  Headers headers = Headers::Both);

// Sets the uncompressed size (`size`) or the CRC (`crc`) that both headers
// of entry `name` of a package `make_zip` made declare.
void patch_entry(std::vector<std::uint8_t>& bytes, std::string_view name,
                 std::optional<std::uint32_t> size, std::optional<std::uint32_t> crc);

// The bytes of a file of the repository (tests run from its root).
std::vector<std::uint8_t> read_file(const std::string& path);

}  // namespace tessaly::document::testing
