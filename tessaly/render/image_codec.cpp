#include "tessaly/render/image_codec.h"

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include <png.h>
#include <tiffio.h>

#include "tessaly/limits.h"
#include "tessaly/render/base64.h"

namespace tessaly::render {

namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view signature,
                 std::size_t at = 0) {
  if (bytes.size() < at + signature.size()) return false;
  return std::memcmp(bytes.data() + at, signature.data(), signature.size()) == 0;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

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

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

struct DecodedImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t> rgba;  // TIFFGetR/G/B/A order, top row first
};

std::expected<DecodedImage, std::string> decode_tiff(std::span<const std::uint8_t> bytes) {
  MemoryFile file;
  file.bytes = bytes;
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return std::unexpected(std::string("out of memory"));
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keep_error, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), drop_warning, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), 256 << 20);
  std::unique_ptr<TIFF, TiffCloser> tif(
      TIFFClientOpenExt("picture", "rm", &file, memory_read, memory_write, memory_seek,
                        memory_close, memory_size, memory_map, memory_unmap, options.get()));
  auto failure = [&](std::string_view fallback) {
    return std::unexpected(file.error.empty() ? std::string(fallback) : file.error);
  };
  if (!tif) return failure("not a TIFF picture");
  DecodedImage image;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &image.width) ||
      !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &image.height)) {
    return failure("picture without a size");
  }
  const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
  if (pixels == 0) return failure("empty picture");
  if (pixels > limits::kMaxImagePixels) return std::unexpected(std::string("picture too large"));
  image.rgba.resize(pixels);
  if (!TIFFReadRGBAImageOriented(tif.get(), image.width, image.height, image.rgba.data(),
                                 ORIENTATION_TOPLEFT, 1)) {
    return failure("cannot read the picture");
  }
  return image;
}

// PNG written into memory.
struct PngSink {
  std::vector<std::uint8_t> bytes;
  std::string error;
  std::jmp_buf jump;
};

void png_write(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->bytes.insert(sink->bytes.end(), data, data + size);
}
void png_flush(png_structp) {}
[[noreturn]] void png_fail(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  sink->error = message ? message : "PNG error";
  std::longjmp(sink->jump, 1);
}
void png_warn(png_structp, png_const_charp) {}

// Encodes one decoded picture; the rows are built before libpng is entered,
// so the long jump of an error crosses no object with a destructor.
std::expected<std::vector<std::uint8_t>, std::string> encode_png(const DecodedImage& image) {
  std::vector<std::uint8_t> pixels(std::size_t{image.width} * image.height * 4);
  for (std::size_t i = 0; i < image.rgba.size(); ++i) {
    const std::uint32_t p = image.rgba[i];
    pixels[i * 4 + 0] = static_cast<std::uint8_t>(TIFFGetR(p));
    pixels[i * 4 + 1] = static_cast<std::uint8_t>(TIFFGetG(p));
    pixels[i * 4 + 2] = static_cast<std::uint8_t>(TIFFGetB(p));
    pixels[i * 4 + 3] = static_cast<std::uint8_t>(TIFFGetA(p));
  }
  std::vector<png_bytep> rows(image.height);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    rows[y] = pixels.data() + std::size_t{y} * image.width * 4;
  }
  PngSink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, png_fail, png_warn);
  if (!png) return std::unexpected(std::string("cannot start the PNG encoder"));
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(sink.jump)) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return std::unexpected(sink.error.empty() ? std::string("PNG error") : sink.error);
  }
  png_set_write_fn(png, &sink, png_write, png_flush);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::move(sink.bytes);
}

}  // namespace

SniffedImage sniff_image(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n"sv)) return SniffedImage::Png;
  if (starts_with(bytes, "\xFF\xD8\xFF"sv)) return SniffedImage::Jpeg;
  if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv)) return SniffedImage::Gif;
  if (starts_with(bytes, "II*\0"sv) || starts_with(bytes, "MM\0*"sv)) return SniffedImage::Tiff;
  if (starts_with(bytes, "RIFF"sv) && starts_with(bytes, "WEBP"sv, 8)) return SniffedImage::WebP;
  if (starts_with(bytes, "\x97JB2\r\n\x1a\n"sv)) return SniffedImage::Jbig2;
  if (starts_with(bytes, "\0\0\0\x0cjP  \r\n\x87\n"sv) || starts_with(bytes, "\xFF\x4F\xFF\x51"sv)) {
    return SniffedImage::Jpeg2000;
  }
  // "BM" alone is too weak a signature: also ask for a whole file header.
  if (starts_with(bytes, "BM"sv) && bytes.size() >= 26) return SniffedImage::Bmp;
  return SniffedImage::Unknown;
}

RasterFormat format_from_text(std::optional<std::string_view> format) {
  if (!format) return RasterFormat::Png;
  const std::string text = lower(*format);
  if (text == "jpg" || text == "jpeg") return RasterFormat::Jpeg;
  if (text == "bmp") return RasterFormat::Bmp;
  if (text == "tif" || text == "tiff") return RasterFormat::Tiff;
  if (text == "gif") return RasterFormat::Gif;
  if (text == "webp") return RasterFormat::WebP;
  return RasterFormat::Png;
}

std::optional<RasterFormat> classify_image(std::span<const std::uint8_t> bytes,
                                           std::optional<std::string_view> format) {
  switch (sniff_image(bytes)) {
    case SniffedImage::Png: return RasterFormat::Png;
    case SniffedImage::Jpeg: return RasterFormat::Jpeg;
    case SniffedImage::Bmp: return RasterFormat::Bmp;
    case SniffedImage::Tiff: return RasterFormat::Tiff;
    case SniffedImage::Gif: return RasterFormat::Gif;
    case SniffedImage::WebP: return RasterFormat::WebP;
    case SniffedImage::Jbig2:
    case SniffedImage::Jpeg2000: return std::nullopt;
    case SniffedImage::Unknown: break;
  }
  if (format) {
    const std::string text = lower(*format);
    if (text == "jb2" || text == "jbig2" || text == "jp2" || text == "j2k") return std::nullopt;
  }
  return format_from_text(format);
}

std::expected<std::vector<std::uint8_t>, std::string> tiff_to_png(
    std::span<const std::uint8_t> bytes) {
  auto image = decode_tiff(bytes);
  if (!image) return std::unexpected("解码失败: " + image.error());
  std::cout << "原始图像格式: png\n";
  auto png = encode_png(*image);
  if (!png) return std::unexpected("编码失败: " + png.error());
  return png;
}

std::string_view mime_type(RasterFormat format) {
  return format == RasterFormat::Tiff ? "image/png" : fallback_mime_type(format);
}

std::string_view fallback_mime_type(RasterFormat format) {
  switch (format) {
    case RasterFormat::Png: return "image/png";
    case RasterFormat::Jpeg: return "image/jpeg";
    case RasterFormat::Bmp: return "image/bmp";
    case RasterFormat::Tiff: return "image/tiff";
    case RasterFormat::Gif: return "image/gif";
    case RasterFormat::WebP: return "image/webp";
  }
  return "image/png";
}

}  // namespace tessaly::render

namespace tessaly::svg {

std::expected<std::string, std::string> image_to_data_uri(std::span<const std::uint8_t> bytes,
                                                          render::RasterFormat format) {
  std::string uri = "data:";
  if (format == render::RasterFormat::Tiff) {
    std::cout << "tiff转换格式为PNG\n";
    auto png = render::tiff_to_png(bytes);
    if (!png) return std::unexpected(std::move(png.error()));
    uri += render::mime_type(format);
    uri += ";base64,";
    render::append_base64(uri, *png);
    return uri;
  }
  uri.reserve(uri.size() + 24 + (bytes.size() + 2) / 3 * 4);
  uri += render::mime_type(format);
  uri += ";base64,";
  render::append_base64(uri, bytes);
  return uri;
}

}  // namespace tessaly::svg
