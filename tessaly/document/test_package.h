// File: test_package.h
//
// Test support: builds a ZIP package in memory from named entries, so tests
// make the small packages they need instead of keeping binary fixtures.
//
//   auto bytes = tessaly::document::testing::make_zip({{"OFD.xml", ofd_text}});
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessaly::document::testing {

// The entries, in order, deflated into one ZIP archive.
std::vector<std::uint8_t> make_zip(const std::vector<std::pair<std::string, std::string>>& entries);

// The bytes of a file of the repository (tests run from its root).
std::vector<std::uint8_t> read_file(const std::string& path);

}  // namespace tessaly::document::testing
