// File: package_archive.h
//
// An OFD package held in memory: every regular entry of the ZIP archive,
// keyed by its path relative to the folder of the package's OFD.xml, and
// looked up by normalised path. Entries stay compressed until the document
// reads them. The bytes it keeps (fonts, pictures) are inflated once and
// kept; a part whose text it reads is inflated for the reading and let go,
// for the document holds what the part says. A save writes back the
// entries the document never read as they came.
//
//   auto archive = tessaly::document::PackageArchive::open(bytes);
//   auto text = archive->read_text("Doc_0/Document.xml");
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tessaly/document/internal/zip_reader.h"
#include "tessaly/document/utf8.h"
#include "tessaly/error.h"

namespace tessaly::document {

// The bytes of one entry, shared by everything that holds them (fonts and
// images keep the archive's bytes instead of copies).
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// PackageEntry
//
// One entry of a package: inflated, or still as the archive stores it.
struct PackageEntry {
  SharedBytes bytes;                                  // null while compressed
  std::shared_ptr<const internal::CompressedData> compressed;   // null once inflated
  // Its text was read (`read_part`) and let go: it stays compressed, but is
  // the document's own, which a save writes deflated anew.
  bool read = false;
};

// PartText
//
// A part's text, checked to be UTF-8 and read in place in the bytes
// inflated for it (no copy is made).
//
//   auto text = archive.read_part("Doc_0/Document.xml");
//   if (text) parse(*text);  // a std::string_view
class PartText {
 public:
  explicit PartText(SharedBytes bytes) : bytes_(std::move(bytes)) {}
  std::string_view view() const {
    return {reinterpret_cast<const char*>(bytes_->data()), bytes_->size()};
  }
  operator std::string_view() const { return view(); }  // NOLINT: reads as its text

 private:
  SharedBytes bytes_;
};

class LoadedDocument;

class PackageArchive {
 public:
  // PackageArchive::open()
  //
  // Reads the directory of a ZIP archive held in memory and keeps each
  // entry's compressed data (nothing is inflated yet). Fails with "ZIP
  // archive error: " for anything that is not a complete, readable ZIP
  // archive (an empty or truncated file included), whose local headers
  // name entries otherwise than its directory, that holds a name twice or
  // that goes over the limits of `tessaly/limits.h`; with "Invalid OFD
  // structure: OFD.xml not found in archive" when no entry name ends with
  // "OFD.xml".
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
  // The entry a path names, inflated; "Resource not found: " and the path
  // as given when there is none, "ZIP archive error: " when its data does
  // not inflate. Through a non-const archive the entry stays inflated (the
  // document reads what its parts name this way), counted against
  // `limits::kMaxTotalBytes`: going past it fails too. Through a const one
  // a compressed entry is inflated for the caller alone.
  Result<SharedBytes> get_bytes(std::string_view path);
  Result<SharedBytes> get_bytes(std::string_view path) const;

  // PackageArchive::get_head()
  //
  // The first `count` bytes of the entry a path names (all of it when it is
  // shorter), inflating no more of a compressed entry than those take, and
  // keeping nothing; fails as the const `get_bytes` does (damage after the
  // head goes unseen).
  Result<std::vector<std::uint8_t>> get_head(std::string_view path, std::size_t count) const;

  // PackageArchive::read_head()
  //
  // `get_head`, counted against `limits::kMaxTotalBytes` like the non-const
  // `get_bytes` (nothing is counted for an entry held inflated): a check
  // that reads the start of the entries a document names spends what it
  // inflates, and fails past the total in the same words.
  Result<std::vector<std::uint8_t>> read_head(std::string_view path, std::size_t count);

  // PackageArchive::read_pieces()
  //
  // The bytes of the entry a path names handed to `take` a piece at a time
  // (one piece when it is held inflated), until `take` returns false or the
  // entry ends; a compressed entry is inflated piece by piece and nothing
  // of it kept (`internal::inflate_pieces`). Fails as the const `get_bytes`
  // does, for damage only as far as it was inflated.
  Result<void> read_pieces(std::string_view path, const internal::PieceSink& take) const;

  // PackageArchive::read_text()
  //
  // The entry as UTF-8 text (a byte-order mark is kept), as `get_bytes`
  // gets it; "Conversion:UTF-8 decoding error: …" when it is not valid
  // UTF-8.
  Result<std::string> read_text(std::string_view path);
  Result<std::string> read_text(std::string_view path) const;
  // The same text, viewed in the entry's bytes rather than copied. A
  // compressed entry is inflated for the caller alone (the archive keeps
  // it compressed and marks it `read`), counted against
  // `limits::kMaxTotalBytes` like the non-const `get_bytes`.
  Result<PartText> read_part(std::string_view path);

  // Every entry, keyed by normalised path. An entry whose name does not
  // decode, or normalises to nothing ("a/.."), is left out.
  const std::unordered_map<std::string, PackageEntry>& entries() const { return entries_; }

  // The bytes inflated through the non-const `get_bytes`, `read_head` and
  // `read_part`.
  std::uint64_t inflated_bytes() const { return inflated_bytes_; }

  // The first failure of the non-const `get_bytes` to inflate an entry: a
  // part that names a damaged entry fails the document's load with it,
  // whatever the part's reader makes of the entry's absence.
  const std::optional<OfdError>& inflate_failure() const { return inflate_failure_; }

 private:
  friend class LoadedDocument;

  // PackageArchive::open_borrowing()
  //
  // `open`, but the compressed data of each entry stays in `bytes`, which
  // must outlive the archive until `keep_compressed` has run: loading a
  // document copies out only what it has not inflated by then.
  static Result<PackageArchive> open_borrowing(std::span<const std::uint8_t> bytes);
  // Copies the compressed data of every entry still compressed out of the
  // borrowed bytes.
  void keep_compressed();
  // The compressed bytes of the entry under `key`.
  std::span<const std::uint8_t> compressed_bytes(const std::string& key,
                                                 const internal::CompressedData& data) const;
  // The compressed entry under `key` inflated, counted against the total;
  // the first failure is kept in `inflate_failure_`.
  Result<SharedBytes> inflate_counted(const std::string& key, const PackageEntry& entry);

  std::string root_dir_;
  std::unordered_map<std::string, PackageEntry> entries_;
  // While borrowing: each compressed entry's data inside the package bytes.
  std::unordered_map<std::string, std::span<const std::uint8_t>> borrowed_;
  // Lower-cased key -> keys, for producers that wrote a path in another case.
  std::unordered_map<std::string, std::vector<std::string>> folded_;
  std::uint64_t inflated_bytes_ = 0;
  std::optional<OfdError> inflate_failure_;
};

}  // namespace tessaly::document
