// TIFF pictures re-encoded as PNG, a band of rows at a time: memory stays
// that of one band (a strip or a row of tiles, at most kBandBytes of
// pixels) and of the PNG written so far, whatever the picture's size.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <memory>
#include <optional>

#include <tiffio.h>

#include "tessaly/limits.h"
#include "tessaly/render/internal/image_codec.h"
#include "tessaly/render/internal/scaled_png_writer.h"

namespace tessaly::render::internal {
namespace {

// Pixels of one band decoded at once into 32-bit RGBA.
constexpr std::uint64_t kBandBytes = 64ull << 20;

// TIFF read from memory: the client procedures of the decoder.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  std::uint64_t position = 0;
  std::string error;
};

tmsize_t memory_read(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size < 0 || file->position >= file->bytes.size()) return 0;
  const std::uint64_t left = file->bytes.size() - file->position;
  const std::uint64_t count = std::min<std::uint64_t>(left, static_cast<std::uint64_t>(size));
  std::memcpy(buffer, file->bytes.data() + file->position, count);
  file->position += count;
  return static_cast<tmsize_t>(count);
}

tmsize_t memory_write(thandle_t, void*, tmsize_t) { return 0; }

toff_t memory_seek(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = file->bytes.size();
  file->position = base + offset;
  return file->position;
}

int memory_close(thandle_t) { return 0; }
toff_t memory_size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
int memory_map(thandle_t, void**, toff_t*) { return 0; }
void memory_unmap(thandle_t, void*, toff_t) {}

// Keeps the first error message of one decode; warnings are dropped.
int keep_error(TIFF*, void* user_data, const char* module, const char* format, va_list args) {
  auto* file = static_cast<MemoryFile*>(user_data);
  if (file->error.empty()) {
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    file->error = module ? std::string(module) + ": " + buffer : std::string(buffer);
  }
  return 1;
}

int drop_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// "解码失败: " and the decoder's first message (else `fallback`).
std::unexpected<std::string> decode_failure(const MemoryFile& file, std::string_view fallback) {
  return std::unexpected("解码失败: " + (file.error.empty() ? std::string(fallback) : file.error));
}

// "编码失败: " and the encoder's message.
std::unexpected<std::string> encode_failure(const std::string& message) {
  return std::unexpected("编码失败: " + message);
}

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// What the picture's tags say about its samples.
struct Layout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
  std::uint16_t samples = 1;
  std::uint16_t bits = 1;
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  std::uint16_t extra_samples = 0;
  bool tiled = false;
  std::uint32_t band = 1;  // rows decoded at once: a strip, or a row of tiles

  bool gray() const {
    return samples == 1 &&
           (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK);
  }
  PngWriter::Pixels output() const {
    if (gray()) return bits == 1 ? PngWriter::Gray1 : PngWriter::Gray8;
    return extra_samples > 0 ? PngWriter::Rgba8 : PngWriter::Rgb8;
  }
};

Layout layout_of(TIFF* tif) {
  Layout l;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PHOTOMETRIC, &l.photometric);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &l.orientation);
  std::uint16_t* kinds = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &l.extra_samples, &kinds);
  l.tiled = TIFFIsTiled(tif) != 0;
  std::uint32_t band = 0;
  if (l.tiled) {
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &band);
  } else {
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &band);
  }
  l.band = std::clamp<std::uint32_t>(band, 1, std::max<std::uint32_t>(l.height, 1));
  return l;
}

// One row of 32-bit RGBA (TIFFGetR order) in the output's layout.
void pack_rgba(const std::uint32_t* rgba, std::uint32_t width, PngWriter::Pixels pixels,
               std::vector<std::uint8_t>& row) {
  std::fill(row.begin(), row.end(), 0);
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint32_t p = rgba[x];
    switch (pixels) {
      case PngWriter::Gray1:
        if (TIFFGetR(p) >= 128) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        break;
      case PngWriter::Gray8: row[x] = static_cast<std::uint8_t>(TIFFGetR(p)); break;
      case PngWriter::Rgb8:
        row[x * 3] = static_cast<std::uint8_t>(TIFFGetR(p));
        row[x * 3 + 1] = static_cast<std::uint8_t>(TIFFGetG(p));
        row[x * 3 + 2] = static_cast<std::uint8_t>(TIFFGetB(p));
        break;
      case PngWriter::Rgba8:
        row[x * 4] = static_cast<std::uint8_t>(TIFFGetR(p));
        row[x * 4 + 1] = static_cast<std::uint8_t>(TIFFGetG(p));
        row[x * 4 + 2] = static_cast<std::uint8_t>(TIFFGetB(p));
        row[x * 4 + 3] = static_cast<std::uint8_t>(TIFFGetA(p));
        break;
    }
  }
}

struct RgbaImageEnd {
  void operator()(TIFFRGBAImage* image) const { TIFFRGBAImageEnd(image); }
};

// Bands of rows through libtiff's RGBA conversion, which knows every
// photometric interpretation; each strip or row of tiles is decoded once.
std::expected<void, std::string> convert_in_bands(TIFF* tif, const Layout& l, ScaledPngWriter& png,
                                                  MemoryFile& file) {
  char message[1024] = {};
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&image, tif, 1, message)) {
    return decode_failure(file, message);
  }
  std::unique_ptr<TIFFRGBAImage, RgbaImageEnd> end(&image);
  image.req_orientation = ORIENTATION_TOPLEFT;
  std::vector<std::uint32_t> band(std::size_t{l.width} * l.band);
  std::vector<std::uint8_t> row(png.row_bytes());
  for (std::uint32_t y = 0; y < l.height; y += l.band) {
    const std::uint32_t rows = std::min(l.band, l.height - y);
    image.row_offset = static_cast<int>(y);
    image.col_offset = 0;
    if (!TIFFRGBAImageGet(&image, band.data(), l.width, rows)) {
      return decode_failure(file, "cannot read the picture");
    }
    for (std::uint32_t r = 0; r < rows; ++r) {
      pack_rgba(band.data() + std::size_t{r} * l.width, l.width, l.output(), row);
      if (auto written = png.write_row(row); !written) return encode_failure(written.error());
    }
  }
  return {};
}

// Row by row through the decoder's scanlines, for strips too large to
// decode whole: the plain layouts of scanned and drawn pictures.
bool scanlines_supported(TIFF* tif, const Layout& l) {
  if (l.tiled || l.planar != PLANARCONFIG_CONTIG || l.orientation != ORIENTATION_TOPLEFT) {
    return false;
  }
  std::uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  if (compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG) return false;
  if (l.gray()) return l.bits == 1 || l.bits == 8;
  if (l.photometric == PHOTOMETRIC_RGB) return l.bits == 8 && (l.samples == 3 || l.samples == 4);
  if (l.photometric == PHOTOMETRIC_PALETTE) return l.samples == 1 && l.bits == 8;
  return false;
}

std::expected<void, std::string> convert_by_scanlines(TIFF* tif, const Layout& l, ScaledPngWriter& png,
                                                      MemoryFile& file) {
  const tmsize_t size = TIFFScanlineSize(tif);
  if (size <= 0) return decode_failure(file, "cannot read the picture");
  std::vector<std::uint8_t> line(static_cast<std::size_t>(size));
  std::vector<std::uint8_t> row(png.row_bytes());
  std::uint16_t* red = nullptr;
  std::uint16_t* green = nullptr;
  std::uint16_t* blue = nullptr;
  if (l.photometric == PHOTOMETRIC_PALETTE &&
      !TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) {
    return decode_failure(file, "palette picture without colour map");
  }
  const bool invert = l.photometric == PHOTOMETRIC_MINISWHITE;
  for (std::uint32_t y = 0; y < l.height; ++y) {
    if (TIFFReadScanline(tif, line.data(), y, 0) < 0) {
      return decode_failure(file, "cannot read the picture");
    }
    if (l.gray()) {
      // Gray1 and Gray8 rows are the scanline itself, black-is-zero.
      for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = invert ? static_cast<std::uint8_t>(~line[i]) : line[i];
      }
    } else if (l.photometric == PHOTOMETRIC_RGB) {
      std::copy_n(line.begin(), row.size(), row.begin());
    } else {
      for (std::uint32_t x = 0; x < l.width; ++x) {
        const std::uint8_t index = line[x];
        row[x * 3] = static_cast<std::uint8_t>(red[index] >> 8);
        row[x * 3 + 1] = static_cast<std::uint8_t>(green[index] >> 8);
        row[x * 3 + 2] = static_cast<std::uint8_t>(blue[index] >> 8);
      }
    }
    if (auto written = png.write_row(row); !written) return encode_failure(written.error());
  }
  return {};
}

}  // namespace

namespace {

using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// The decoder over `file`'s bytes, its messages kept in `file`; null when
// the bytes are not a TIFF picture.
TiffHandle open_tiff(MemoryFile& file) {
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keep_error, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), drop_warning, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), 256 << 20);
  return TiffHandle(TIFFClientOpenExt("picture", "rm", &file, memory_read, memory_write, memory_seek,
                                      memory_close, memory_size, memory_map, memory_unmap, options.get()));
}

}  // namespace

PixelSize tiff_size(std::span<const std::uint8_t> bytes) {
  MemoryFile file;
  file.bytes = bytes;
  const TiffHandle tif = open_tiff(file);
  PixelSize size;
  if (!tif || !TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &size.width) ||
      !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &size.height)) {
    return {};
  }
  return size;
}

bool tiff_is_solid(std::span<const std::uint8_t> bytes) {
  MemoryFile file;
  file.bytes = bytes;
  const TiffHandle tif = open_tiff(file);
  return tif && layout_of(tif.get()).extra_samples == 0;
}

std::expected<std::vector<std::uint8_t>, std::string> tiff_to_png(
    std::span<const std::uint8_t> bytes, const DiagnosticSink& sink, PixelSize bound) {
  MemoryFile file;
  file.bytes = bytes;
  const TiffHandle tif = open_tiff(file);
  if (!tif) return decode_failure(file, "not a TIFF picture");
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height)) {
    return decode_failure(file, "picture without a size");
  }
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (pixels == 0) return decode_failure(file, "empty picture");
  if (pixels > limits::kMaxImagePixels) return decode_failure(MemoryFile{}, "picture too large");
  const Layout l = layout_of(tif.get());

  const bool bands_fit = std::uint64_t{l.width} * l.band * 4 <= kBandBytes &&
                         (l.orientation == ORIENTATION_TOPLEFT || l.band == l.height);
  const bool by_scanlines = !bands_fit && scanlines_supported(tif.get(), l);
  if (!bands_fit && !by_scanlines) {
    return decode_failure(MemoryFile{}, "picture too large to convert in parts");
  }

  auto png = ScaledPngWriter::start(l.width, l.height, l.output(), bound);
  if (!png) return encode_failure(png.error());
  sink.out() << "原始图像格式: png\n";
  auto converted = by_scanlines ? convert_by_scanlines(tif.get(), l, *png, file)
                                : convert_in_bands(tif.get(), l, *png, file);
  if (!converted) return std::unexpected(std::move(converted.error()));
  auto out = png->finish();
  if (!out) return encode_failure(out.error());
  return out;
}

}  // namespace tessaly::render::internal
