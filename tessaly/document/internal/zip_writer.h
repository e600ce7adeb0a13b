// File: zip_writer.h
//
// Writing a package: named entries into one ZIP archive on an output
// stream, each deflated, or copied as another archive stored it.
//
//   std::vector<ZipEntry> entries = {{"OFD.xml", bytes}};
//   auto written = tessaly::document::write_zip(entries, out);
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tessaly/document/internal/zip_reader.h"
#include "tessaly/error.h"

namespace tessaly::document::internal {

struct ZipEntry {
  std::string name;                    // UTF-8, "/"-separated
  std::span<const std::uint8_t> bytes;  // must outlive the call; deflated on writing
  // When set, the entry is written as this data says, byte for byte, and
  // `bytes` is not used (must outlive the call).
  const CompressedData* compressed = nullptr;
};

// write_zip()
//
// Writes every entry, in order, stamped with the current time (UTC), then
// the central directory (in ZIP64 form when the archive needs it). An empty
// entry is stored, every other deflated unless it comes compressed. "ZIP
// archive error: " when an entry cannot be deflated, "I/O error: " when the
// stream fails.
Result<void> write_zip(const std::vector<ZipEntry>& entries, std::ostream& out);

}  // namespace tessaly::document::internal
