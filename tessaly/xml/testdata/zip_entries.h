// File: zip_entries.h
//
// A test helper: the regular-file entries of a ZIP package held in memory,
// for tests that read the parts of real packages.
//
//   auto entries = tessaly::xml::testing::zip_entries(bytes);
//   for (const auto& entry : *entries) use(entry.name, entry.data);
#pragma once

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::xml::testing {

struct ZipEntry {
  std::string name;
  std::string data;
};

// Refuses entries larger than this, whatever their header says.
inline constexpr std::size_t kMaxTestEntryBytes = 64u << 20;

// zip_entries()
//
// Every regular file of the package, in archive order. Names come back as
// UTF-8. Fails with libarchive's message.
inline std::expected<std::vector<ZipEntry>, std::string> zip_entries(std::string_view bytes) {
  // Entry names are converted through the locale; the C locale gives none
  // for non-ASCII names.
  struct LocaleScope {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    locale_t previous = utf8 ? uselocale(utf8) : static_cast<locale_t>(nullptr);
    ~LocaleScope() {
      if (utf8) {
        uselocale(previous);
        freelocale(utf8);
      }
    }
  } locale_scope;
  struct Free {
    void operator()(archive* a) const { archive_read_free(a); }
  };
  std::unique_ptr<archive, Free> reader(archive_read_new());
  if (!reader) return std::unexpected(std::string("cannot allocate a ZIP reader"));
  archive_read_support_format_zip_seekable(reader.get());
  if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
    return std::unexpected(std::string(archive_error_string(reader.get())));
  }
  std::vector<ZipEntry> entries;
  archive_entry* entry = nullptr;
  for (;;) {
    const int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      return std::unexpected(std::string(archive_error_string(reader.get())));
    }
    if (archive_entry_filetype(entry) != AE_IFREG) continue;
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name) name = archive_entry_pathname(entry);
    ZipEntry out{name ? name : "", {}};
    char buffer[1 << 16];
    for (;;) {
      const la_ssize_t read = archive_read_data(reader.get(), buffer, sizeof buffer);
      if (read < 0) return std::unexpected(std::string(archive_error_string(reader.get())));
      if (read == 0) break;
      if (out.data.size() + static_cast<std::size_t>(read) > kMaxTestEntryBytes) {
        return std::unexpected("entry too large: " + out.name);
      }
      out.data.append(buffer, static_cast<std::size_t>(read));
    }
    entries.push_back(std::move(out));
  }
  return entries;
}

}  // namespace tessaly::xml::testing
