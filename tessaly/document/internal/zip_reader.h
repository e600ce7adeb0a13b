// File: zip_reader.h
//
// Reading a ZIP archive held in memory: its central directory, each entry
// checked against its local header, and the inflating of one entry's data.
// Nothing is inflated until asked, so an entry no one reads costs only its
// compressed bytes, and those can be written back as they are.
//
//   auto directory = tessaly::document::read_zip_directory(bytes);
//   for (const ZipDirectoryEntry& entry : *directory) {
//     auto data = inflate_entry(entry.name, entry.data);
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/error.h"

namespace tessaly::document::internal {

// CompressedData
//
// One entry's data as the archive stores it.
struct CompressedData {
  std::uint16_t method = 0;  // 0 stored, 8 deflate, 12 bzip2, 93 Zstandard; others kept as they are
  std::uint16_t flags = 0;   // the general-purpose bits that describe the data (bits 1 and 2)
  std::uint32_t crc32 = 0;   // of the inflated bytes
  std::uint64_t size = 0;    // inflated, as the central directory declares it
  std::vector<std::uint8_t> bytes;  // compressed
  friend bool operator==(const CompressedData&, const CompressedData&) = default;
};

// ZipDirectoryEntry
//
// One entry of the central directory.
struct ZipDirectoryEntry {
  // The name decoded to UTF-8: the Info-ZIP Unicode path when it matches
  // the stored name, else the stored name as UTF-8 when flagged so or valid
  // so, else as GB18030 (Chinese producers). Empty when it decodes to
  // nothing.
  std::string name;
  bool regular = true;  // false for folders, links and devices
  std::uint16_t method = 0;
  std::uint16_t flags = 0;  // as `CompressedData::flags`
  std::uint32_t crc32 = 0;
  std::uint64_t size = 0;
  std::span<const std::uint8_t> data;  // compressed, inside the archive
};

// read_zip_directory()
//
// The entries of the archive in `bytes`, in central directory order. Each
// entry's local header must name it as the central directory does (a
// reader that trusts either would otherwise see another file than one that
// trusts the other), and no two entries may share a name. Fails with "ZIP
// archive error: " and the reason for: an empty file, no end of central
// directory record, a directory or local header that is cut off or
// malformed, data outside the file, a local header that names its entry
// otherwise, a name held twice, an encrypted entry, more than
// `limits::kMaxZipEntries` entries, or an entry declared larger than
// `limits::kMaxEntryBytes`. Reads nothing but the directory and the local
// headers.
Result<std::vector<ZipDirectoryEntry>> read_zip_directory(std::span<const std::uint8_t> bytes);

// inflate_entry()
//
// The inflated bytes of an entry named `name` (for messages): stored,
// deflate, bzip2 or Zstandard data. Fails with "ZIP archive error: " when
// the method is another, the data is damaged or fails its CRC, or it
// inflates to more or fewer bytes than declared (never more than that is
// allocated).
Result<std::vector<std::uint8_t>> inflate_entry(std::string_view name, std::uint16_t method,
                                                std::uint32_t crc32, std::uint64_t size,
                                                std::span<const std::uint8_t> data);

// PieceSink
//
// Takes the next piece of an entry's inflated bytes, valid for the call
// only; false when it wants no more.
using PieceSink = std::function<bool(std::span<const std::uint8_t>)>;

// inflate_pieces()
//
// The inflated bytes of the same entry handed to `take` a piece (at most
// 256 KiB) at a time as they inflate, none of them kept, until `take`
// returns false, when the rest is not inflated, or the data ends. Fails
// like `inflate_entry`, the CRC checked only when the data was inflated to
// its end; the pieces handed before a failure stay handed.
Result<void> inflate_pieces(std::string_view name, std::uint16_t method, std::uint32_t crc32,
                            std::uint64_t size, std::span<const std::uint8_t> data, const PieceSink& take);

// inflate_head()
//
// The first `count` inflated bytes of the same entry (all of them when it
// is shorter), inflating no more of it than those take; what follows is
// not read, so neither its damage nor the CRC is seen. Fails like
// `inflate_entry` for an unknown method and for damage within the head.
Result<std::vector<std::uint8_t>> inflate_head(std::string_view name, std::uint16_t method, std::uint64_t size,
                                               std::span<const std::uint8_t> data, std::size_t count);

}  // namespace tessaly::document::internal
