#include "tessaly/document/internal/zip_writer.h"

#include <zlib.h>

#include <ctime>
#include <memory>

namespace tessaly::document::internal {
namespace {

constexpr std::uint32_t kFull32 = 0xFFFFFFFF;
constexpr std::uint16_t kUtf8Name = 0x0800;
constexpr std::uint16_t kVersion = 20;        // deflate
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint16_t kMadeByUnix = 3 << 8;
constexpr std::uint32_t kRegularFile = 0100644u << 16;

void put16(std::string& out, std::uint64_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void put32(std::string& out, std::uint64_t value) {
  put16(out, value & 0xFFFF);
  put16(out, (value >> 16) & 0xFFFF);
}
void put64(std::string& out, std::uint64_t value) {
  put32(out, value & kFull32);
  put32(out, value >> 32);
}

// The MS-DOS time and date fields of `now` in UTC; 1980-01-01 00:00:00,
// the earliest they hold, when it lies outside their range.
std::pair<std::uint16_t, std::uint16_t> dos_time(std::time_t now) {
  std::tm utc{};
  if (gmtime_r(&now, &utc) == nullptr || utc.tm_year < 80 || utc.tm_year > 207) {
    return {0, (0 << 9) | (1 << 5) | 1};
  }
  const auto time = static_cast<std::uint16_t>((utc.tm_hour << 11) | (utc.tm_min << 5) | (utc.tm_sec / 2));
  const auto date = static_cast<std::uint16_t>(((utc.tm_year - 80) << 9) | ((utc.tm_mon + 1) << 5) | utc.tm_mday);
  return {time, date};
}

// One entry's data as written.
struct Stored {
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t size = 0;
  std::span<const std::uint8_t> bytes;
};

Result<std::vector<std::uint8_t>> deflate_bytes(std::span<const std::uint8_t> bytes,
                                                const std::string& name) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::unexpected(OfdError::zip("cannot deflate '" + name + "'"));
  }
  std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, deflateEnd);
  std::vector<std::uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
    return std::unexpected(OfdError::zip("cannot deflate '" + name + "'"));
  }
  out.resize(stream.total_out);
  return out;
}

std::uint32_t crc_of(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0, nullptr, 0);
  for (std::size_t at = 0; at < bytes.size(); at += 1u << 30) {
    const std::size_t chunk = std::min<std::size_t>(bytes.size() - at, 1u << 30);
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(chunk));
  }
  return static_cast<std::uint32_t>(crc);
}

class Writer {
 public:
  explicit Writer(std::ostream& out) : out_(out) {}

  Result<void> add(const std::string& name, const Stored& stored) {
    if (stored.size >= kFull32 || stored.bytes.size() >= kFull32 || name.size() > 0xFFFF) {
      return std::unexpected(OfdError::zip("entry '" + name + "' is too large to write"));
    }
    const auto [time, date] = dos_time(now_);
    const std::uint64_t offset = written_;
    std::string header;
    put32(header, 0x04034b50);
    put16(header, kVersion);
    put16(header, stored.flags | kUtf8Name);
    put16(header, stored.method);
    put16(header, time);
    put16(header, date);
    put32(header, stored.crc32);
    // Entry sizes stay below 4 GiB: no entry is larger than the limits.
    put32(header, stored.bytes.size());
    put32(header, stored.size);
    put16(header, name.size());
    put16(header, 0);
    header += name;
    if (auto r = emit(header); !r) return r;
    if (auto r = emit(stored.bytes); !r) return r;

    std::string& central = directory_;
    const bool far = offset >= kFull32;
    put32(central, 0x02014b50);
    put16(central, kMadeByUnix | (far ? kVersionZip64 : kVersion));
    put16(central, far ? kVersionZip64 : kVersion);
    put16(central, stored.flags | kUtf8Name);
    put16(central, stored.method);
    put16(central, time);
    put16(central, date);
    put32(central, stored.crc32);
    put32(central, stored.bytes.size());
    put32(central, stored.size);
    put16(central, name.size());
    put16(central, far ? 12 : 0);  // the ZIP64 extra field: the offset
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, kRegularFile);
    put32(central, far ? kFull32 : offset);
    central += name;
    if (far) {
      put16(central, 0x0001);
      put16(central, 8);
      put64(central, offset);
    }
    ++count_;
    return {};
  }

  Result<void> finish() {
    const std::uint64_t offset = written_;
    const std::uint64_t size = directory_.size();
    if (auto r = emit(directory_); !r) return r;
    std::string end;
    const bool zip64 = count_ >= 0xFFFF || offset >= kFull32 || size >= kFull32;
    if (zip64) {
      const std::uint64_t record = written_;
      put32(end, 0x06064b50);
      put64(end, 44);
      put16(end, kMadeByUnix | kVersionZip64);
      put16(end, kVersionZip64);
      put32(end, 0);
      put32(end, 0);
      put64(end, count_);
      put64(end, count_);
      put64(end, size);
      put64(end, offset);
      put32(end, 0x07064b50);
      put32(end, 0);
      put64(end, record);
      put32(end, 1);
    }
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, zip64 ? 0xFFFF : count_);
    put16(end, zip64 ? 0xFFFF : count_);
    put32(end, zip64 ? kFull32 : size);
    put32(end, zip64 ? kFull32 : offset);
    put16(end, 0);
    if (auto r = emit(end); !r) return r;
    out_.flush();
    if (!out_) return std::unexpected(OfdError::io("cannot write to the output stream"));
    return {};
  }

 private:
  Result<void> emit(std::string_view text) {
    return emit(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
  Result<void> emit(std::span<const std::uint8_t> bytes) {
    out_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out_) return std::unexpected(OfdError::io("cannot write to the output stream"));
    written_ += bytes.size();
    return {};
  }

  std::ostream& out_;
  std::time_t now_ = std::time(nullptr);
  std::uint64_t written_ = 0;
  std::uint64_t count_ = 0;
  std::string directory_;
};

}  // namespace

Result<void> write_zip(const std::vector<ZipEntry>& entries, std::ostream& out) {
  Writer writer(out);
  for (const ZipEntry& entry : entries) {
    if (entry.compressed) {
      const CompressedData& data = *entry.compressed;
      if (auto r = writer.add(entry.name, {data.method, data.flags, data.crc32, data.size, data.bytes}); !r) {
        return r;
      }
      continue;
    }
    if (entry.bytes.empty()) {
      if (auto r = writer.add(entry.name, {0, 0, 0, 0, {}}); !r) return r;
      continue;
    }
    auto deflated = deflate_bytes(entry.bytes, entry.name);
    if (!deflated) return std::unexpected(std::move(deflated.error()));
    const Stored stored{8, 0, crc_of(entry.bytes), entry.bytes.size(), *deflated};
    if (auto r = writer.add(entry.name, stored); !r) return r;
  }
  return writer.finish();
}

}  // namespace tessaly::document::internal
