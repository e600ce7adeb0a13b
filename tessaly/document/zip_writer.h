// File: zip_writer.h
//
// Writing a package: named entries, each deflated, into one ZIP archive on
// an output stream.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tessaly/error.h"

namespace tessaly::document {

struct ZipEntry {
  std::string name;                    // UTF-8, "/"-separated
  std::span<const std::uint8_t> bytes;  // must outlive the call
};

// write_zip()
//
// Writes every entry, in order, deflated and stamped with the current time,
// then the central directory. "ZIP archive error: " when the writer refuses
// an entry or cannot finish, "I/O error: " when the stream fails.
Result<void> write_zip(const std::vector<ZipEntry>& entries, std::ostream& out);

}  // namespace tessaly::document
