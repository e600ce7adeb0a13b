// File: package_archive.h
//
// An OFD package held in memory: every regular entry of the ZIP archive
// decompressed once at open, keyed by its path relative to the folder of the
// package's OFD.xml, and looked up by normalised path.
//
//   auto archive = tessaly::document::PackageArchive::open(bytes);
//   auto text = archive->read_text("Doc_0/Document.xml");
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tessaly/error.h"

namespace tessaly::document {

// The bytes of one entry, shared by everything that holds them (fonts and
// images keep the archive's bytes instead of copies).
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

class PackageArchive {
 public:
  // PackageArchive::open()
  //
  // Reads a whole ZIP archive from memory. Fails with "ZIP archive error: "
  // for anything that is not a complete, readable ZIP archive (an empty or
  // truncated file included) or that goes over the limits of
  // `tessaly/limits.h`; with "Invalid OFD structure: OFD.xml not found in
  // archive" when no entry name ends with "OFD.xml".
  static Result<PackageArchive> open(std::span<const std::uint8_t> bytes);

  // The folder of OFD.xml inside the archive, without a trailing "/".
  const std::string& root_dir() const { return root_dir_; }

  // PackageArchive::find()
  //
  // The key of the entry a package path names: the normalised path, or,
  // when no entry has exactly that key, the one entry whose key matches it
  // ignoring ASCII letter case. Empty when none (or several) match.
  std::string find(std::string_view path) const;

  // PackageArchive::get_bytes()
  //
  // The entry a path names; "Resource not found: " and the path as given
  // when there is none.
  Result<SharedBytes> get_bytes(std::string_view path) const;

  // PackageArchive::read_text()
  //
  // The entry as UTF-8 text (a byte-order mark is kept); "Conversion:UTF-8
  // decoding error: …" when it is not valid UTF-8.
  Result<std::string> read_text(std::string_view path) const;

  // Every entry, keyed by normalised path. An entry whose name does not
  // decode, or normalises to nothing ("a/.."), is left out.
  const std::unordered_map<std::string, SharedBytes>& entries() const { return entries_; }

 private:
  std::string root_dir_;
  std::unordered_map<std::string, SharedBytes> entries_;
  // Lower-cased key -> keys, for producers that wrote a path in another case.
  std::unordered_map<std::string, std::vector<std::string>> folded_;
};

// utf8_error()
//
// Empty when `text` is valid UTF-8, else a message naming the first bad byte.
std::string utf8_error(std::string_view text);

}  // namespace tessaly::document
