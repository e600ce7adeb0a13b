#include "tessaly/document/package_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <iconv.h>
#include <locale.h>

#include <algorithm>
#include <cerrno>

#include "tessaly/document/paths.h"
#include "tessaly/limits.h"

namespace tessaly::document {
namespace {

// The C.UTF-8 locale, made once: making it costs milliseconds, more than
// opening a small package. It is never changed or freed.
locale_t c_utf8_locale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

// libarchive converts entry names through the thread's locale; without a
// UTF-8 locale it hands back no name at all for non-ASCII ones.
class Utf8Locale {
 public:
  Utf8Locale() : locale_(c_utf8_locale()) {
    if (locale_ != static_cast<locale_t>(0)) previous_ = uselocale(locale_);
  }
  ~Utf8Locale() {
    if (locale_ != static_cast<locale_t>(0)) uselocale(previous_);
  }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;

 private:
  locale_t locale_;
  locale_t previous_ = static_cast<locale_t>(0);
};

struct ArchiveReadDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveReader = std::unique_ptr<archive, ArchiveReadDeleter>;

OfdError zip_error(archive* a, std::string_view fallback) {
  const char* message = a ? archive_error_string(a) : nullptr;
  return OfdError::zip(message ? std::string(message) : std::string(fallback));
}

// Names stored without the UTF-8 flag come from Chinese systems: GB18030.
// Empty when `raw` is no GB18030 either: such a name is no UTF-8 key, and
// a save would write it back as another name.
std::string from_gb18030(std::string_view raw) {
  iconv_t cd = iconv_open("UTF-8", "GB18030");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(raw.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(raw.data());
  std::size_t in_left = raw.size();
  char* dst = out.data();
  std::size_t out_left = out.size();
  const std::size_t done = iconv(cd, &in, &in_left, &dst, &out_left);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return {};
  out.resize(out.size() - out_left);
  return out;
}

std::string entry_name(archive_entry* entry) {
  if (const char* utf8 = archive_entry_pathname_utf8(entry); utf8 && utf8_error(utf8).empty()) {
    return utf8;
  }
  const char* raw = archive_entry_pathname(entry);
  if (!raw) return {};
  if (utf8_error(raw).empty()) return raw;
  return from_gb18030(raw);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

std::string utf8_error(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t len = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
      ++i;
      continue;
    } else if ((b0 & 0xE0) == 0xC0) {
      len = 2;
      min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3;
      min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4;
      min = 0x10000;
    }
    bool ok = len != 0 && i + len <= text.size();
    char32_t cp = len ? (b0 & (0x7F >> len)) : 0;
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      ok = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3F);
    }
    ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!ok) return "invalid utf-8 sequence from index " + std::to_string(i);
    i += len;
  }
  return {};
}

Result<PackageArchive> PackageArchive::open(std::span<const std::uint8_t> bytes) {
  Utf8Locale utf8_locale;
  ArchiveReader reader(archive_read_new());
  if (!reader) return std::unexpected(OfdError::zip("cannot create a ZIP reader"));
  // Only the seekable reader: it reads the central directory, so a cut-off
  // file fails instead of yielding part of its entries.
  archive_read_support_format_zip_seekable(reader.get());
  if (bytes.empty()) return std::unexpected(OfdError::zip("the file is empty"));
  if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return std::unexpected(zip_error(reader.get(), "not a ZIP archive"));
  }

  struct RawEntry {
    std::string name;
    SharedBytes bytes;
  };
  std::vector<RawEntry> raw_entries;
  std::uint64_t total = 0;
  std::vector<std::uint8_t> buffer;
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      return std::unexpected(zip_error(reader.get(), "unreadable entry header"));
    }
    if (raw_entries.size() >= limits::kMaxZipEntries) {
      return std::unexpected(OfdError::zip("more than " + std::to_string(limits::kMaxZipEntries) +
                                           " entries"));
    }
    std::string name = entry_name(entry);
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    if (archive_entry_size_is_set(entry) &&
        static_cast<std::uint64_t>(archive_entry_size(entry)) > limits::kMaxEntryBytes) {
      return std::unexpected(OfdError::zip("entry '" + name + "' is larger than the limit of " +
                                           std::to_string(limits::kMaxEntryBytes) + " bytes"));
    }
    buffer.clear();
    if (archive_entry_size_is_set(entry)) {
      buffer.reserve(static_cast<std::size_t>(archive_entry_size(entry)));
    }
    std::uint8_t chunk[64 * 1024];
    for (;;) {
      const la_ssize_t n = archive_read_data(reader.get(), chunk, sizeof chunk);
      if (n == 0) break;
      if (n < 0) {
        const char* message = archive_error_string(reader.get());
        return std::unexpected(OfdError::zip(message ? message : "cannot decompress an entry"));
      }
      total += static_cast<std::uint64_t>(n);
      if (buffer.size() + static_cast<std::size_t>(n) > limits::kMaxEntryBytes) {
        return std::unexpected(OfdError::zip("entry '" + name + "' is larger than the limit of " +
                                             std::to_string(limits::kMaxEntryBytes) + " bytes"));
      }
      if (total > limits::kMaxTotalBytes) {
        return std::unexpected(OfdError::zip("the package unpacks to more than " +
                                             std::to_string(limits::kMaxTotalBytes) + " bytes"));
      }
      buffer.insert(buffer.end(), chunk, chunk + n);
    }
    raw_entries.push_back({std::move(name), std::make_shared<const std::vector<std::uint8_t>>(buffer)});
  }

  PackageArchive result;
  const auto ofd = std::find_if(raw_entries.begin(), raw_entries.end(), [](const RawEntry& e) {
    return std::string_view(e.name).ends_with("OFD.xml");
  });
  if (ofd == raw_entries.end()) {
    return std::unexpected(OfdError::invalid_structure("OFD.xml not found in archive"));
  }
  const auto sep = ofd->name.find_last_of("/\\");
  result.root_dir_ = sep == std::string::npos ? std::string() : normalize_path(ofd->name.substr(0, sep));

  const std::string prefix = result.root_dir_.empty() ? std::string() : result.root_dir_ + "/";
  for (auto& e : raw_entries) {
    std::string key = normalize_path(e.name);
    if (!prefix.empty() && key.starts_with(prefix)) key.erase(0, prefix.size());
    // A name that does not decode, or that names nothing ("a/.."), is no
    // path any part can refer to, and no name a save could write back.
    if (key.empty()) continue;
    result.entries_[key] = std::move(e.bytes);
  }
  for (const auto& [key, value] : result.entries_) {
    result.folded_[ascii_lower(key)].push_back(key);
  }
  return result;
}

std::string PackageArchive::find(std::string_view path) const {
  std::string key = normalize_path(path);
  if (entries_.contains(key)) return key;
  const auto folded = folded_.find(ascii_lower(key));
  if (folded != folded_.end() && folded->second.size() == 1) return folded->second.front();
  return {};
}

Result<SharedBytes> PackageArchive::get_bytes(std::string_view path) const {
  const std::string key = find(path);
  if (key.empty()) return std::unexpected(OfdError::resource_not_found(std::string(path)));
  return entries_.at(key);
}

Result<std::string> PackageArchive::read_text(std::string_view path) const {
  auto bytes = get_bytes(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  std::string text((*bytes)->begin(), (*bytes)->end());
  if (std::string error = utf8_error(text); !error.empty()) {
    return std::unexpected(OfdError::conversion("UTF-8 decoding error: " + error));
  }
  return text;
}

}  // namespace tessaly::document
