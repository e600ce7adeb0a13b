#include "tessaly/document/picture_header.h"

#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "tessaly/document/testdata/small_jpeg.h"

namespace tessaly::document {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::small_jpeg;

Bytes bytes(std::string_view text) { return {text.begin(), text.end()}; }

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes small_png() {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 3;
  image.height = 2;
  image.format = PNG_FORMAT_RGB;
  const Bytes pixels(3 * 2 * 3, 200);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// A PNG header of `width` × `height` pixels up to its first IDAT's start.
Bytes png_header(std::uint32_t width, std::uint32_t height) {
  Bytes chunk = bytes("IHDR");
  for (const std::uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  chunk = chunk + Bytes{8, 2, 0, 0, 0};
  const auto crc = static_cast<std::uint32_t>(crc32(0, chunk.data(), static_cast<uInt>(chunk.size())));
  Bytes out = bytes("\x89PNG\r\n\x1a\n") + Bytes{0, 0, 0, 13} + chunk;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(crc >> shift));
  return out + Bytes{0, 0, 0, 0} + bytes("IDAT");
}

// A JPEG header of one grey component, `width` × `height`, up to its scan.
Bytes jpeg_header(std::uint16_t width, std::uint16_t height) {
  return Bytes{0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, static_cast<std::uint8_t>(height >> 8),
               static_cast<std::uint8_t>(height), static_cast<std::uint8_t>(width >> 8),
               static_cast<std::uint8_t>(width), 1, 1, 0x11, 0,
               0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 63, 0};
}

// A little-endian TIFF header whose first directory, at `directory`, gives
// `width` × `height` (a LONG and a SHORT), after `gap` bytes of pixels.
Bytes tiff_header(std::uint32_t width, std::uint16_t height, std::size_t gap = 0) {
  const auto le = [](std::uint64_t v, int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
  };
  return bytes("II*") + Bytes{0} + le(8 + gap, 4) + Bytes(gap, 0) + le(2, 2) + le(256, 2) + le(4, 2) + le(1, 4) +
         le(width, 4) + le(257, 2) + le(3, 2) + le(1, 4) + le(height, 2) + Bytes{0, 0} + le(0, 4);
}

Bytes head(const Bytes& file, std::size_t count) { return {file.begin(), file.begin() + std::min(count, file.size())}; }

// A picture's bytes reach a page only when its header reads: a signature
// alone, followed by anything, does not make a picture. The header is read
// from the first bytes alone; where they end inside it, more are asked for.
TEST(PictureHeaderTest, ReadsWhatADecoderReadsBeforeThePixels) {
  const Bytes zeros(100'000, 0);
  const Bytes png = small_png();
  const std::size_t idat = std::string_view(reinterpret_cast<const char*>(png.data()), png.size()).find("IDAT");
  ASSERT_NE(idat, std::string_view::npos);
  const Bytes jpeg = small_jpeg();
  const Bytes exif_jpeg = small_jpeg(60'000);
  const Bytes gif = bytes("GIF89a") + Bytes{2, 0, 2, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
  Bytes bmp = bytes("BM") + Bytes(12, 0) + Bytes{40, 0, 0, 0, 2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0} +
              Bytes(24 + 16, 0);
  const Bytes webp = bytes("RIFF") + Bytes{26, 0, 0, 0} + bytes("WEBPVP8L") + Bytes{13, 0, 0, 0, 0x2F, 0, 0, 0, 0} +
                     Bytes(8, 0);
  struct Case {
    const char* what;
    Bytes bytes;
    bool whole;
    std::string_view format;
    PictureHeader header;
  };
  const Case cases[] = {
      {"a PNG", png, true, "png", PictureHeader::Reads},
      {"a PNG up to its pixels", head(png, idat + 4), false, "png", PictureHeader::Reads},
      {"the first bytes of a PNG's header", head(png, 20), false, "png", PictureHeader::CutShort},
      {"a PNG cut inside its header", head(png, 20), true, "png", PictureHeader::DoesNotRead},
      {"a PNG's signature and zeros", bytes("\x89PNG\r\n\x1a\n") + zeros, false, "png", PictureHeader::DoesNotRead},
      {"a PNG's signature alone", bytes("\x89PNG\r\n\x1a\n"), true, "png", PictureHeader::DoesNotRead},
      {"a PNG header of 10,000 × 10,000", png_header(10'000, 10'000), false, "png", PictureHeader::Reads},
      {"a PNG header of 10,001 × 10,000", png_header(10'001, 10'000), false, "png", PictureHeader::DoesNotRead},
      {"a JPEG", jpeg, true, "jpg", PictureHeader::Reads},
      {"a JPEG whose Exif ends past the bytes", head(exif_jpeg, 4096), false, "jpg", PictureHeader::CutShort},
      {"a JPEG with Exif", exif_jpeg, true, "jpg", PictureHeader::Reads},
      {"a JPEG's signature and zeros", bytes("\xFF\xD8\xFF") + zeros, true, "jpg", PictureHeader::DoesNotRead},
      {"a JPEG's signature and zeros, more to come", bytes("\xFF\xD8\xFF") + zeros, false, "jpg",
       PictureHeader::CutShort},
      {"a JPEG header of 10,000 × 10,000", jpeg_header(10'000, 10'000), false, "jpg", PictureHeader::Reads},
      {"a JPEG header of 10,001 × 10,000", jpeg_header(10'001, 10'000), false, "jpg", PictureHeader::DoesNotRead},
      {"a GIF", gif, true, "gif", PictureHeader::Reads},
      {"a GIF's signature and zeros", bytes("GIF89a") + zeros, true, "gif", PictureHeader::DoesNotRead},
      {"a BMP, top row first", bmp, true, "bmp", PictureHeader::Reads},
      {"a BMP's signature and zeros", bytes("BM") + zeros, true, "bmp", PictureHeader::DoesNotRead},
      {"a WebP", webp, true, "webp", PictureHeader::Reads},
      {"a WebP's signature and zeros", bytes("RIFF") + Bytes(4, 0) + bytes("WEBP") + zeros, true, "webp",
       PictureHeader::DoesNotRead},
      {"zeros", zeros, true, "png", PictureHeader::DoesNotRead},
      {"the first bytes of an unknown file", head(zeros, 10), false, "png", PictureHeader::CutShort},
      {"a bare JBIG2 segment stream", bytes("jbig2 stream"), true, "JB2", PictureHeader::Reads},
      {"a TIFF directory of 4 × 4", tiff_header(4, 4), true, "tif", PictureHeader::Reads},
      {"a TIFF directory of 10,001 × 10,000", tiff_header(10'001, 10'000), true, "tif", PictureHeader::DoesNotRead},
      // Written after the pixels, its directory is read by the renderer.
      {"a TIFF directory past the bytes at hand", head(tiff_header(4, 4, 100'000), 4096), false, "tif",
       PictureHeader::Reads},
      {"a TIFF's signature and zeros", bytes("II*") + zeros, true, "tif", PictureHeader::DoesNotRead},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_picture_header(c.bytes, c.whole, c.format), c.header) << c.what;
  }
}

}  // namespace
}  // namespace tessaly::document
