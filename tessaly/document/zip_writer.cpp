#include "tessaly/document/zip_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <ctime>
#include <memory>

namespace tessaly::document {
namespace {

struct ArchiveWriteDeleter {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryDeleter {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

struct Sink {
  std::ostream* out;
  bool failed = false;
};

la_ssize_t write_callback(archive* a, void* client, const void* buffer, std::size_t length) {
  auto* sink = static_cast<Sink*>(client);
  sink->out->write(static_cast<const char*>(buffer), static_cast<std::streamsize>(length));
  if (!*sink->out) {
    sink->failed = true;
    archive_set_error(a, EIO, "cannot write to the output stream");
    return -1;
  }
  return static_cast<la_ssize_t>(length);
}

OfdError zip_error(archive* a) {
  const char* message = archive_error_string(a);
  return OfdError::zip(message ? message : "cannot write the archive");
}

}  // namespace

Result<void> write_zip(const std::vector<ZipEntry>& entries, std::ostream& out) {
  std::unique_ptr<archive, ArchiveWriteDeleter> writer(archive_write_new());
  if (!writer) return std::unexpected(OfdError::zip("cannot create a ZIP writer"));
  archive* a = writer.get();
  Sink sink{&out};
  if (archive_write_set_format_zip(a) != ARCHIVE_OK ||
      archive_write_zip_set_compression_deflate(a) != ARCHIVE_OK ||
      archive_write_set_options(a, "zip:hdrcharset=UTF-8") < ARCHIVE_WARN ||
      archive_write_set_bytes_in_last_block(a, 1) != ARCHIVE_OK ||
      archive_write_open2(a, &sink, nullptr, write_callback, nullptr, nullptr) != ARCHIVE_OK) {
    return std::unexpected(zip_error(a));
  }
  const std::time_t now = std::time(nullptr);
  for (const ZipEntry& item : entries) {
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), item.name.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.bytes.size()));
    archive_entry_set_mtime(entry.get(), now, 0);
    if (archive_write_header(a, entry.get()) != ARCHIVE_OK) {
      if (sink.failed) return std::unexpected(OfdError::io("cannot write to the output stream"));
      return std::unexpected(zip_error(a));
    }
    if (!item.bytes.empty() &&
        archive_write_data(a, item.bytes.data(), item.bytes.size()) !=
            static_cast<la_ssize_t>(item.bytes.size())) {
      if (sink.failed) return std::unexpected(OfdError::io("cannot write to the output stream"));
      return std::unexpected(zip_error(a));
    }
  }
  if (archive_write_close(a) != ARCHIVE_OK) {
    if (sink.failed) return std::unexpected(OfdError::io("cannot write to the output stream"));
    return std::unexpected(zip_error(a));
  }
  return {};
}

}  // namespace tessaly::document
