#include "tessaly/document/internal/zip_reader.h"

#include <bzlib.h>
#include <iconv.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_set>

#include "tessaly/document/package_archive.h"
#include "tessaly/limits.h"

namespace tessaly::document::internal {
namespace {

constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kCentralHeader = 0x02014b50;
constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64EndOfDirectory = 0x06064b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kCentralHeaderSize = 46;
constexpr std::size_t kEndOfDirectorySize = 22;
constexpr std::size_t kZip64EndOfDirectorySize = 56;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::uint16_t kZip64Extra = 0x0001;
constexpr std::uint16_t kUnicodePathExtra = 0x7075;
constexpr std::uint16_t kEncrypted = 0x0001;
constexpr std::uint16_t kUtf8Name = 0x0800;
constexpr std::uint16_t kDataFlags = 0x0006;

// Little-endian fields of a byte range; every read is checked against the
// range, so a cut-off header is an error, never a read past the end.
class Fields {
 public:
  explicit Fields(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool has(std::uint64_t at, std::uint64_t length) const {
    return at <= bytes_.size() && length <= bytes_.size() - at;
  }
  std::uint16_t u16(std::uint64_t at) const {
    return static_cast<std::uint16_t>(bytes_[at] | (bytes_[at + 1] << 8));
  }
  std::uint32_t u32(std::uint64_t at) const {
    return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
  }
  std::uint64_t u64(std::uint64_t at) const {
    return static_cast<std::uint64_t>(u32(at)) | (static_cast<std::uint64_t>(u32(at + 4)) << 32);
  }
  std::span<const std::uint8_t> range(std::uint64_t at, std::uint64_t length) const {
    return bytes_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
  }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
};

std::unexpected<OfdError> zip_error(std::string message) {
  return std::unexpected(OfdError::zip(std::move(message)));
}

std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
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

// The extra fields of a header, by id; a field cut off ends the walk.
std::optional<std::span<const std::uint8_t>> extra_field(std::span<const std::uint8_t> extra,
                                                         std::uint16_t id) {
  const Fields fields(extra);
  for (std::uint64_t at = 0; fields.has(at, 4);) {
    const std::uint16_t field_id = fields.u16(at);
    const std::uint16_t length = fields.u16(at + 2);
    if (!fields.has(at + 4, length)) break;
    if (field_id == id) return fields.range(at + 4, length);
    at += 4 + length;
  }
  return std::nullopt;
}

std::string decode_name(std::span<const std::uint8_t> raw, std::uint16_t flags,
                        std::span<const std::uint8_t> extra) {
  const std::string_view text = as_text(raw);
  // The Info-ZIP Unicode path: version 1, the CRC of the stored name, the
  // name in UTF-8. Used only while it still belongs to the stored name.
  if (const auto unicode = extra_field(extra, kUnicodePathExtra); unicode && unicode->size() > 5) {
    const Fields fields(*unicode);
    const auto name_crc = static_cast<std::uint32_t>(
        crc32(0, raw.data(), static_cast<uInt>(raw.size())));
    const std::string_view utf8 = as_text(unicode->subspan(5));
    if ((*unicode)[0] == 1 && fields.u32(1) == name_crc && utf8_error(utf8).empty()) {
      return std::string(utf8);
    }
  }
  if (utf8_error(text).empty()) return std::string(text);
  if (flags & kUtf8Name) return {};
  return from_gb18030(text);
}

// Whether an entry holds a file: not a folder (a name ending in a
// separator, or a folder's attributes), a link or a device.
bool is_regular(std::string_view raw_name, std::uint16_t made_by, std::uint32_t external) {
  if (raw_name.ends_with('/') || raw_name.ends_with('\\')) return false;
  const int system = made_by >> 8;
  if (system == 3) {  // Unix: the mode's file type
    const std::uint32_t type = (external >> 16) & 0170000;
    return type == 0 || type == 0100000;
  }
  return (external & 0x10) == 0;  // MS-DOS folder attribute
}

struct Directory {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
  std::uint64_t end = 0;  // where the records after the directory begin
};

// The end of central directory record (and its ZIP64 form), searched from
// the end of the file over the longest comment it may have.
Result<Directory> find_directory(const Fields& file) {
  if (file.size() < kEndOfDirectorySize) return zip_error("not a ZIP archive");
  const std::uint64_t last = file.size() - kEndOfDirectorySize;
  const std::uint64_t first = last > 0xFFFF ? last - 0xFFFF : 0;
  for (std::uint64_t at = last + 1; at-- > first;) {
    if (file.u32(at) != kEndOfDirectory) continue;
    if (at + kEndOfDirectorySize + file.u16(at + 20) > file.size()) continue;
    if (file.u16(at + 4) != 0 || file.u16(at + 6) != 0) {
      return zip_error("archives split over several files are not supported");
    }
    Directory directory{file.u16(at + 10), file.u32(at + 12), file.u32(at + 16), at};
    const bool zip64 = directory.entries == 0xFFFF || directory.size == 0xFFFFFFFF ||
                       directory.offset == 0xFFFFFFFF;
    if (zip64 && at >= kZip64LocatorSize && file.u32(at - kZip64LocatorSize) == kZip64Locator) {
      const std::uint64_t record = file.u64(at - kZip64LocatorSize + 8);
      if (!file.has(record, kZip64EndOfDirectorySize) || file.u32(record) != kZip64EndOfDirectory) {
        return zip_error("malformed ZIP64 end of central directory");
      }
      directory = {file.u64(record + 32), file.u64(record + 40), file.u64(record + 48), record};
    }
    return directory;
  }
  return zip_error("not a ZIP archive");
}

// Values a ZIP64 extra field holds for the fields the header marks full.
struct Zip64Values {
  std::uint64_t size;
  std::uint64_t compressed;
  std::uint64_t offset;
};

std::optional<Zip64Values> apply_zip64(std::span<const std::uint8_t> extra, Zip64Values values) {
  const bool wants = values.size == 0xFFFFFFFF || values.compressed == 0xFFFFFFFF ||
                     values.offset == 0xFFFFFFFF;
  if (!wants) return values;
  const auto field = extra_field(extra, kZip64Extra);
  if (!field) return std::nullopt;
  const Fields fields(*field);
  std::uint64_t at = 0;
  for (std::uint64_t* value : {&values.size, &values.compressed, &values.offset}) {
    if (*value != 0xFFFFFFFF) continue;
    if (!fields.has(at, 8)) return std::nullopt;
    *value = fields.u64(at);
    at += 8;
  }
  return values;
}

// Inflating, method by method, into at most `size` bytes. The buffer
// grows as the data inflates, so a declared size the data does not reach
// costs no memory. Handed a `PieceSink`, it keeps nothing: each piece goes
// to the sink as it inflates, into one buffer of a piece's size.
class Inflater {
 public:
  // Inflates the whole entry of declared size `size`, or, with a `head`,
  // no more than its first `head` bytes.
  Inflater(std::string_view name, std::uint64_t size, std::optional<std::size_t> head = std::nullopt)
      : name_(name), size_(static_cast<std::size_t>(size)), head_(head) {
    if (head_) size_ = std::min(size_, *head_);
    out_.reserve(size_);
  }
  Inflater(std::string_view name, std::uint64_t size, const PieceSink& sink)
      : name_(name), size_(static_cast<std::size_t>(size)), sink_(&sink) {
    out_.resize(std::min(size_, kPiece));
  }

  Result<std::vector<std::uint8_t>> run(std::uint16_t method, std::span<const std::uint8_t> data) {
    Result<void> inflated;
    switch (method) {
      case 0:
        if (head_) data = data.first(std::min(data.size(), size_));
        if (data.size() > size_) return past();
        if (sink_) {
          while (done_ < data.size() && !stopped_) {
            const std::size_t piece = std::min(kPiece, data.size() - done_);
            stopped_ = !(*sink_)(data.subspan(done_, piece));
            done_ += piece;
          }
          break;
        }
        out_.assign(data.begin(), data.end());
        done_ = data.size();
        break;
      case 8:
        inflated = deflate(data);
        break;
      case 12:
        inflated = bzip2(data);
        break;
      case 93:
        inflated = zstd(data);
        break;
      default:
        return zip_error("entry '" + std::string(name_) + "' uses compression method " +
                         std::to_string(method) + ", which is not supported");
    }
    if (!inflated) return std::unexpected(std::move(inflated.error()));
    if (done_ != size_ && !head_ && !stopped_) {
      return zip_error("entry '" + std::string(name_) + "' is shorter than its declared size");
    }
    if (sink_) return std::vector<std::uint8_t>();
    out_.resize(done_);
    return std::move(out_);
  }

  // Whether the sink asked for no more.
  bool stopped() const { return stopped_; }

 private:
  static constexpr std::size_t kStep = 4u << 20;
  static constexpr std::size_t kPiece = 256u << 10;

  std::unexpected<OfdError> past() const {
    return zip_error("entry '" + std::string(name_) + "' inflates past its declared size");
  }
  std::unexpected<OfdError> damaged(std::string_view why) const {
    return zip_error("entry '" + std::string(name_) + "' is damaged: " + std::string(why));
  }

  // Where the next inflated bytes go: the rest of the declared size, a
  // step at a time; once that is full, one byte of scratch space, so that
  // a stream that goes on is told from one that ends there.
  std::span<std::uint8_t> room() {
    if (sink_) {
      if (done_ < size_) return {out_.data(), std::min(out_.size(), size_ - done_)};
      return {&scratch_, 1};
    }
    if (done_ == out_.size() && out_.size() < size_) {
      out_.resize(std::min(size_, out_.size() + kStep));
    }
    if (done_ < out_.size()) return {out_.data() + done_, out_.size() - done_};
    return {&scratch_, 1};
  }
  bool in_scratch(std::span<std::uint8_t> where) const { return where.data() == &scratch_; }
  // Counts the `produced` bytes inflated into `where` (room's), handing
  // them to the sink when there is one.
  void took(std::span<std::uint8_t> where, std::size_t produced) {
    done_ += produced;
    if (sink_ && produced > 0) stopped_ = !(*sink_)(where.first(produced));
  }
  // The head asked for is inflated (the rest is never looked at), or the
  // sink wants no more.
  bool head_done() const { return (head_ && done_ == size_) || stopped_; }

  Result<void> deflate(std::span<const std::uint8_t> data) {
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return damaged("cannot start inflating");
    std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
    stream.next_in = const_cast<Bytef*>(data.data());
    std::size_t in_left = data.size();
    for (;;) {
      const auto in_chunk = static_cast<uInt>(std::min<std::size_t>(in_left, 1u << 30));
      const std::span<std::uint8_t> where = room();
      const auto out_chunk = static_cast<uInt>(std::min<std::size_t>(where.size(), 1u << 30));
      stream.avail_in = in_chunk;
      stream.next_out = where.data();
      stream.avail_out = out_chunk;
      const int status = inflate(&stream, Z_NO_FLUSH);
      const std::size_t produced = out_chunk - stream.avail_out;
      in_left -= in_chunk - stream.avail_in;
      if (in_scratch(where) && produced > 0) return past();
      if (!in_scratch(where)) took(where, produced);
      if (status == Z_STREAM_END || head_done()) return {};
      if (status == Z_BUF_ERROR) return damaged("the data ends before its stream does");
      if (status != Z_OK) return damaged(stream.msg ? stream.msg : "malformed deflate data");
    }
  }

  Result<void> bzip2(std::span<const std::uint8_t> data) {
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return damaged("cannot start inflating");
    std::unique_ptr<bz_stream, int (*)(bz_stream*)> end(&stream, BZ2_bzDecompressEnd);
    stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(data.data()));
    std::size_t in_left = data.size();
    for (;;) {
      const auto in_chunk = static_cast<unsigned>(std::min<std::size_t>(in_left, 1u << 30));
      const std::span<std::uint8_t> where = room();
      const auto out_chunk = static_cast<unsigned>(std::min<std::size_t>(where.size(), 1u << 30));
      stream.avail_in = in_chunk;
      stream.next_out = reinterpret_cast<char*>(where.data());
      stream.avail_out = out_chunk;
      const int status = BZ2_bzDecompress(&stream);
      const std::size_t produced = out_chunk - stream.avail_out;
      const std::size_t consumed = in_chunk - stream.avail_in;
      in_left -= consumed;
      if (in_scratch(where) && produced > 0) return past();
      if (!in_scratch(where)) took(where, produced);
      if (status == BZ_STREAM_END || head_done()) return {};
      if (status != BZ_OK) return damaged("malformed bzip2 data");
      if (produced == 0 && consumed == 0) return damaged("the data ends before its stream does");
    }
  }

  Result<void> zstd(std::span<const std::uint8_t> data) {
    std::unique_ptr<ZSTD_DStream, std::size_t (*)(ZSTD_DStream*)> stream(ZSTD_createDStream(),
                                                                        ZSTD_freeDStream);
    if (!stream) return damaged("cannot start inflating");
    // A frame may ask for any window; real packages need a few megabytes.
    ZSTD_DCtx_setParameter(stream.get(), ZSTD_d_windowLogMax, 27);
    ZSTD_inBuffer in{data.data(), data.size(), 0};
    for (;;) {
      const std::span<std::uint8_t> where = room();
      ZSTD_outBuffer out{where.data(), where.size(), 0};
      const std::size_t in_before = in.pos;
      const std::size_t status = ZSTD_decompressStream(stream.get(), &out, &in);
      if (ZSTD_isError(status)) return damaged(ZSTD_getErrorName(status));
      if (in_scratch(where) && out.pos > 0) return past();
      if (!in_scratch(where)) took(where, out.pos);
      if ((status == 0 && in.pos == in.size) || head_done()) return {};
      if (out.pos == 0 && in.pos == in_before) {
        return damaged("the data ends before its stream does");
      }
    }
  }

  std::string_view name_;
  std::size_t size_;  // of the output: the entry's declared size, or the head's
  std::optional<std::size_t> head_;
  const PieceSink* sink_ = nullptr;
  bool stopped_ = false;
  std::vector<std::uint8_t> out_;  // the bytes inflated; with a sink, the piece inflating
  std::size_t done_ = 0;
  std::uint8_t scratch_ = 0;
};

}  // namespace

Result<std::vector<ZipDirectoryEntry>> read_zip_directory(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return zip_error("the file is empty");
  const Fields file(bytes);
  auto found = find_directory(file);
  if (!found) return std::unexpected(std::move(found.error()));
  Directory directory = *found;
  if (directory.entries > limits::kMaxZipEntries) {
    return zip_error("more than " + std::to_string(limits::kMaxZipEntries) + " entries");
  }
  // Data placed before the archive (a self-extracting stub) moves every
  // offset by its length: the directory then ends right before its end
  // record instead of where it says.
  std::uint64_t shift = 0;
  if (directory.size <= directory.end && (!file.has(directory.offset, 4) ||
                                          file.u32(directory.offset) != kCentralHeader)) {
    const std::uint64_t start = directory.end - directory.size;
    if (start > directory.offset && file.has(start, 4) && file.u32(start) == kCentralHeader) {
      shift = start - directory.offset;
    }
  }
  std::vector<ZipDirectoryEntry> entries;
  entries.reserve(static_cast<std::size_t>(directory.entries));
  std::unordered_set<std::string_view> raw_names;
  std::unordered_set<std::string> names;
  std::uint64_t at = directory.offset + shift;
  for (std::uint64_t i = 0; i < directory.entries; ++i) {
    if (!file.has(at, kCentralHeaderSize) || file.u32(at) != kCentralHeader) {
      return zip_error("malformed central directory");
    }
    const std::uint16_t made_by = file.u16(at + 4);
    const std::uint16_t flags = file.u16(at + 8);
    const std::uint16_t method = file.u16(at + 10);
    const std::uint32_t crc = file.u32(at + 16);
    const std::uint16_t name_length = file.u16(at + 28);
    const std::uint16_t extra_length = file.u16(at + 30);
    const std::uint16_t comment_length = file.u16(at + 32);
    const std::uint32_t external = file.u32(at + 38);
    if (!file.has(at + kCentralHeaderSize, std::uint64_t{name_length} + extra_length + comment_length)) {
      return zip_error("malformed central directory");
    }
    const auto raw_name = file.range(at + kCentralHeaderSize, name_length);
    const auto extra = file.range(at + kCentralHeaderSize + name_length, extra_length);
    const auto values =
        apply_zip64(extra, {file.u32(at + 24), file.u32(at + 20), file.u32(at + 42)});
    if (!values) return zip_error("malformed ZIP64 extra field");
    at += kCentralHeaderSize + name_length + extra_length + comment_length;

    const std::string_view raw = as_text(raw_name);
    std::string name = decode_name(raw_name, flags, extra);
    const std::string shown = name.empty() ? std::string(raw) : name;
    if (!raw_names.insert(raw).second || (!name.empty() && !names.insert(name).second)) {
      return zip_error("two entries are named '" + shown + "'");
    }
    if (flags & kEncrypted) return zip_error("entry '" + shown + "' is encrypted");
    if (values->size > limits::kMaxEntryBytes) {
      return zip_error("entry '" + shown + "' is larger than the limit of " +
                       std::to_string(limits::kMaxEntryBytes) + " bytes");
    }

    // The local header must name the entry as the directory does.
    const std::uint64_t local = values->offset + shift;
    if (!file.has(local, kLocalHeaderSize) || file.u32(local) != kLocalHeader) {
      return zip_error("entry '" + shown + "' has no local header");
    }
    const std::uint16_t local_name_length = file.u16(local + 26);
    const std::uint16_t local_extra_length = file.u16(local + 28);
    if (!file.has(local + kLocalHeaderSize, std::uint64_t{local_name_length} + local_extra_length)) {
      return zip_error("entry '" + shown + "' has a cut-off local header");
    }
    const auto local_name = file.range(local + kLocalHeaderSize, local_name_length);
    const auto local_extra =
        file.range(local + kLocalHeaderSize + local_name_length, local_extra_length);
    // The same bytes, read the same way (producers set the UTF-8 flag in
    // one header only, which matters only when the name reads otherwise).
    if (!std::equal(local_name.begin(), local_name.end(), raw_name.begin(), raw_name.end()) ||
        decode_name(local_name, file.u16(local + 6), local_extra) != name) {
      return zip_error("entry '" + shown + "' is named '" + std::string(as_text(local_name)) +
                       "' in its local header");
    }
    const std::uint64_t data = local + kLocalHeaderSize + local_name_length + local_extra_length;
    if (!file.has(data, values->compressed)) {
      return zip_error("entry '" + shown + "' has data past the end of the file");
    }
    entries.push_back({std::move(name), is_regular(raw, made_by, external), method,
                       static_cast<std::uint16_t>(flags & kDataFlags), crc, values->size,
                       file.range(data, values->compressed)});
  }
  return entries;
}

Result<std::vector<std::uint8_t>> inflate_entry(std::string_view name, std::uint16_t method,
                                                std::uint32_t crc32_value, std::uint64_t size,
                                                std::span<const std::uint8_t> data) {
  if (size > limits::kMaxEntryBytes) {
    return zip_error("entry '" + std::string(name) + "' is larger than the limit of " +
                     std::to_string(limits::kMaxEntryBytes) + " bytes");
  }
  auto bytes = Inflater(name, size).run(method, data);
  if (!bytes) return bytes;
  uLong crc = crc32(0, nullptr, 0);
  for (std::size_t at = 0; at < bytes->size(); at += 1u << 30) {
    const std::size_t chunk = std::min<std::size_t>(bytes->size() - at, 1u << 30);
    crc = crc32(crc, bytes->data() + at, static_cast<uInt>(chunk));
  }
  if (static_cast<std::uint32_t>(crc) != crc32_value) {
    return zip_error("entry '" + std::string(name) + "' fails its CRC check");
  }
  return bytes;
}

Result<void> inflate_pieces(std::string_view name, std::uint16_t method, std::uint32_t crc32_value,
                            std::uint64_t size, std::span<const std::uint8_t> data, const PieceSink& take) {
  if (size > limits::kMaxEntryBytes) {
    return zip_error("entry '" + std::string(name) + "' is larger than the limit of " +
                     std::to_string(limits::kMaxEntryBytes) + " bytes");
  }
  uLong crc = crc32(0, nullptr, 0);
  const PieceSink checked = [&](std::span<const std::uint8_t> piece) {
    crc = crc32(crc, piece.data(), static_cast<uInt>(piece.size()));
    return take(piece);
  };
  Inflater inflater(name, size, checked);
  if (auto done = inflater.run(method, data); !done) return std::unexpected(std::move(done.error()));
  if (!inflater.stopped() && static_cast<std::uint32_t>(crc) != crc32_value) {
    return zip_error("entry '" + std::string(name) + "' fails its CRC check");
  }
  return {};
}

Result<std::vector<std::uint8_t>> inflate_head(std::string_view name, std::uint16_t method, std::uint64_t size,
                                               std::span<const std::uint8_t> data, std::size_t count) {
  return Inflater(name, size, count).run(method, data);
}

}  // namespace tessaly::document::internal
