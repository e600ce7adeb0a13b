/*
 * Reads a ZIP package into entries keyed by normalized path relative to the folder holding
 * OFD.xml, each holding either inflated bytes or compressed data. open_borrowing leaves the
 * compressed bytes in the caller's buffer through borrowed_, while open copies them so the archive
 * owns them. Every lookup goes through find, which falls back to a case-insensitive match when it
 * is unique. Const readers inflate on each call and count nothing; the non-const get_bytes,
 * read_part and read_head charge inflated sizes against limits::kMaxTotalBytes, and get_bytes also
 * caches what it inflates.
 */
#include "tessaly/document/package_archive.h"

#include <algorithm>

#include "tessaly/document/paths.h"
#include "tessaly/limits.h"

namespace tessaly::document {

using internal::CompressedData;
using internal::inflate_entry;
using internal::inflate_head;
using internal::inflate_pieces;
using internal::read_zip_directory;
using internal::ZipDirectoryEntry;

namespace {

// Only A to Z change, so bytes of non-ASCII UTF-8 names pass through unaltered.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

// Replaces the borrowed spans with owned copies, so the result does not depend on bytes.
Result<PackageArchive> PackageArchive::open(std::span<const std::uint8_t> bytes) {
  auto archive = open_borrowing(bytes);
  if (archive) archive->keep_compressed();
  return archive;
}

void PackageArchive::keep_compressed() {
  // Each borrowed span becomes a new CompressedData copying the metadata and bytes; emptying
  // borrowed_ then makes compressed_bytes read the copies.
  for (const auto& [key, data] : borrowed_) {
    PackageEntry& entry = entries_.at(key);
    if (!entry.compressed) continue;
    auto kept = std::make_shared<CompressedData>(*entry.compressed);
    kept->bytes.assign(data.begin(), data.end());
    entry.compressed = std::move(kept);
  }
  borrowed_.clear();
}

std::span<const std::uint8_t> PackageArchive::compressed_bytes(const std::string& key,
                                                               const CompressedData& data) const {
  const auto borrowed = borrowed_.find(key);
  // A borrowed span wins over data.bytes.
  return borrowed != borrowed_.end() ? borrowed->second : std::span<const std::uint8_t>(data.bytes);
}

// The returned archive reads compressed bytes straight from bytes, which must outlive it or until
// keep_compressed runs.
Result<PackageArchive> PackageArchive::open_borrowing(std::span<const std::uint8_t> bytes) {
  auto directory = read_zip_directory(bytes);
  if (!directory) return std::unexpected(std::move(directory.error()));

  PackageArchive result;
  // The first entry ending in OFD.xml sets the root: "pkg/OFD.xml" gives root_dir_ "pkg", a bare
  // "OFD.xml" an empty one.
  const auto ofd = std::find_if(directory->begin(), directory->end(), [](const ZipDirectoryEntry& e) {
    return std::string_view(e.name).ends_with("OFD.xml");
  });
  if (ofd == directory->end()) {
    return std::unexpected(OfdError::invalid_structure("OFD.xml not found in archive"));
  }
  const auto sep = ofd->name.find_last_of("/\\");
  // Both separators count; a name with neither leaves the root empty.
  result.root_dir_ = sep == std::string::npos ? std::string() : normalize_path(ofd->name.substr(0, sep));

  const std::string prefix = result.root_dir_.empty() ? std::string() : result.root_dir_ + "/";
  for (ZipDirectoryEntry& e : *directory) {
    if (!e.regular) continue;
    std::string key = normalize_path(e.name);
    // Keys under the root lose its prefix, so "pkg/Doc_0/Document.xml" becomes
    // "Doc_0/Document.xml"; others keep their full normalized name.
    if (!prefix.empty() && key.starts_with(prefix)) key.erase(0, prefix.size());
    // A name that does not decode, or that names nothing ("a/.."), is no
    // path any part can refer to, and no name a save could write back.
    if (key.empty()) continue;
    auto compressed = std::make_shared<CompressedData>();
    compressed->method = e.method;
    compressed->flags = e.flags;
    compressed->crc32 = e.crc32;
    compressed->size = e.size;
    result.borrowed_.emplace(key, e.data);
    // Two names that come to one key ("a\\b" and "a/b") are one name here.
    if (!result.entries_.emplace(key, PackageEntry{nullptr, std::move(compressed), false}).second) {
      return std::unexpected(OfdError::zip("two entries are named '" + key + "'"));
    }
  }
  for (const auto& [key, value] : result.entries_) {
    result.folded_[ascii_lower(key)].push_back(key);
  }
  return result;
}

// Exact key first, then a case-insensitive match only if it is unique; an empty result means not
// found. "doc_0/document.xml" finds "Doc_0/Document.xml" unless another key also folds to it.
std::string PackageArchive::find(std::string_view path) const {
  std::string key = normalize_path(path);
  if (entries_.contains(key)) return key;
  const auto folded = folded_.find(ascii_lower(key));
  if (folded != folded_.end() && folded->second.size() == 1) return folded->second.front();
  return {};
}

namespace {

Result<SharedBytes> inflate(const std::string& key, const CompressedData& data,
                            std::span<const std::uint8_t> bytes_in) {
  auto bytes = inflate_entry(key, data.method, data.crc32, data.size, bytes_in);
  // Errors are tagged with the part's key.
  if (!bytes) return std::unexpected(std::move(bytes.error()).in_part(key));
  return std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
}

// What inflating `key` past `limits::kMaxTotalBytes` fails with.
OfdError over_total(const std::string& key) {
  return OfdError::zip("the package unpacks to more than " + std::to_string(limits::kMaxTotalBytes) + " bytes")
      .in_part(key);
}

Result<PartText> as_part(Result<SharedBytes> bytes) {
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  PartText text(std::move(*bytes));
  // Part text must be valid UTF-8, or the read fails with a conversion error.
  if (std::string error = utf8_error(text.view()); !error.empty()) {
    return std::unexpected(OfdError::conversion("UTF-8 decoding error: " + error));
  }
  return text;
}

Result<std::string> as_text(Result<SharedBytes> bytes) {
  auto text = as_part(std::move(bytes));
  if (!text) return std::unexpected(std::move(text.error()));
  return std::string(text->view());
}

}  // namespace

// Inflates anew on every call without caching or counting; an entry already held inflated is
// shared.
Result<SharedBytes> PackageArchive::get_bytes(std::string_view path) const {
  const std::string key = find(path);
  if (key.empty()) {
    return std::unexpected(OfdError::resource_not_found(std::string(path)).in_part(path));
  }
  const PackageEntry& entry = entries_.at(key);
  if (entry.bytes) return entry.bytes;
  return inflate(key, *entry.compressed, compressed_bytes(key, *entry.compressed));
}

// Returns at most count leading bytes: copied from held bytes, or inflated only as far as needed.
Result<std::vector<std::uint8_t>> PackageArchive::get_head(std::string_view path, std::size_t count) const {
  const std::string key = find(path);
  if (key.empty()) {
    return std::unexpected(OfdError::resource_not_found(std::string(path)).in_part(path));
  }
  const PackageEntry& entry = entries_.at(key);
  if (entry.bytes) {
    return std::vector<std::uint8_t>(entry.bytes->begin(),
                                     entry.bytes->begin() + static_cast<std::ptrdiff_t>(std::min(count, entry.bytes->size())));
  }
  const CompressedData& data = *entry.compressed;
  auto head = inflate_head(key, data.method, data.size, compressed_bytes(key, data), count);
  if (!head) return std::unexpected(std::move(head.error()).in_part(key));
  return head;
}

Result<std::vector<std::uint8_t>> PackageArchive::read_head(std::string_view path, std::size_t count) {
  const std::string key = find(path);
  // Only what is inflated counts: an entry held inflated is only copied.
  const bool inflates = !key.empty() && entries_.at(key).compressed;
  // The check uses the smaller of count and the entry's declared size, then the counter grows by
  // what was really read; a count of 512 on a 100-byte entry charges at most 100.
  if (inflates && inflated_bytes_ + std::min<std::uint64_t>(count, entries_.at(key).compressed->size) >
                      limits::kMaxTotalBytes) {
    return std::unexpected(over_total(key));
  }
  auto head = std::as_const(*this).get_head(path, count);
  if (head && inflates) inflated_bytes_ += head->size();
  return head;
}

// Streams the entry to take: held bytes arrive in a single call, compressed bytes piece by piece
// through inflate_pieces.
Result<void> PackageArchive::read_pieces(std::string_view path, const internal::PieceSink& take) const {
  const std::string key = find(path);
  if (key.empty()) {
    return std::unexpected(OfdError::resource_not_found(std::string(path)).in_part(path));
  }
  const PackageEntry& entry = entries_.at(key);
  if (entry.bytes) {
    (void)take(*entry.bytes);
    return {};
  }
  const CompressedData& data = *entry.compressed;
  auto read = inflate_pieces(key, data.method, data.crc32, data.size, compressed_bytes(key, data), take);
  if (!read) return std::unexpected(std::move(read.error()).in_part(key));
  return {};
}

Result<SharedBytes> PackageArchive::inflate_counted(const std::string& key,
                                                    const PackageEntry& entry) {
  // The declared size is checked before inflating, and the counter then grows by the actual size.
  Result<SharedBytes> bytes = inflated_bytes_ + entry.compressed->size > limits::kMaxTotalBytes
                                  ? std::unexpected(over_total(key))
                                  : inflate(key, *entry.compressed, compressed_bytes(key, *entry.compressed));
  if (!bytes) {
    // Only the first failure is kept.
    if (!inflate_failure_) inflate_failure_ = bytes.error();
    return bytes;
  }
  inflated_bytes_ += (*bytes)->size();
  return bytes;
}

// Caches the inflated bytes: later calls share the same buffer without counting again, and the
// compressed data and borrowed span are dropped, with read cleared.
Result<SharedBytes> PackageArchive::get_bytes(std::string_view path) {
  const std::string key = find(path);
  if (key.empty()) {
    return std::unexpected(OfdError::resource_not_found(std::string(path)).in_part(path));
  }
  PackageEntry& entry = entries_.at(key);
  if (entry.bytes) return entry.bytes;
  auto bytes = inflate_counted(key, entry);
  if (!bytes) return bytes;
  entry.bytes = *bytes;
  entry.compressed.reset();
  entry.read = false;
  borrowed_.erase(key);
  return bytes;
}

Result<std::string> PackageArchive::read_text(std::string_view path) const {
  auto text = as_text(get_bytes(path));
  if (!text) return std::unexpected(std::move(text.error()).in_part(find(path)));
  return text;
}

Result<std::string> PackageArchive::read_text(std::string_view path) {
  auto text = as_text(get_bytes(path));
  if (!text) return std::unexpected(std::move(text.error()).in_part(find(path)));
  return text;
}

// Counts what it inflates but keeps nothing, so each read of a compressed entry inflates and
// counts again; read marks that a successful read happened.
Result<PartText> PackageArchive::read_part(std::string_view path) {
  const std::string key = find(path);
  if (key.empty()) {
    return std::unexpected(OfdError::resource_not_found(std::string(path)).in_part(path));
  }
  PackageEntry& entry = entries_.at(key);
  if (entry.bytes) return as_part(entry.bytes);
  auto bytes = inflate_counted(key, entry);
  if (bytes) entry.read = true;
  return as_part(std::move(bytes));
}

}  // namespace tessaly::document
