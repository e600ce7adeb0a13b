// Test support: TIFF, JBIG2 and JPEG pictures made here with libtiff and
// libjpeg, so that no binary fixture is kept. A JBIG2 picture is one page
// holding one generic region coded with MMR (the CCITT Group 4 code, which
// libtiff's fax encoder writes), in a JBIG2 file (sequential organization)
// or as a bare segment stream.
//
//   std::vector<std::uint8_t> tif = testing::make_tiff({.width = 300, .height = 200}, fill);
//   std::vector<std::uint8_t> jb2 = testing::make_jbig2(bits, 16, 8, true);
//   std::vector<std::uint8_t> jpg = testing::make_jpeg({.width = 64, .height = 48}, fill);
#pragma once

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tessaly::render::testing {

// A TIFF file in memory, for libtiff's client procedures.
struct TiffBytes {
  std::vector<std::uint8_t> bytes;
  std::uint64_t position = 0;

  static tmsize_t read(thandle_t h, void* buffer, tmsize_t size) {
    auto* t = static_cast<TiffBytes*>(h);
    const std::uint64_t left = t->position < t->bytes.size() ? t->bytes.size() - t->position : 0;
    const std::uint64_t n = std::min<std::uint64_t>(left, static_cast<std::uint64_t>(size));
    std::memcpy(buffer, t->bytes.data() + t->position, n);
    t->position += n;
    return static_cast<tmsize_t>(n);
  }
  static tmsize_t write(thandle_t h, void* buffer, tmsize_t size) {
    auto* t = static_cast<TiffBytes*>(h);
    const auto* data = static_cast<const std::uint8_t*>(buffer);
    if (t->bytes.size() < t->position + size) t->bytes.resize(t->position + size);
    std::memcpy(t->bytes.data() + t->position, data, static_cast<std::size_t>(size));
    t->position += size;
    return size;
  }
  static toff_t seek(thandle_t h, toff_t offset, int whence) {
    auto* t = static_cast<TiffBytes*>(h);
    const std::uint64_t base = whence == SEEK_CUR ? t->position
                               : whence == SEEK_END ? t->bytes.size()
                                                    : 0;
    t->position = base + offset;
    return t->position;
  }
  static int close(thandle_t) { return 0; }
  static toff_t size(thandle_t h) { return static_cast<TiffBytes*>(h)->bytes.size(); }
  static int map(thandle_t, void**, toff_t*) { return 0; }
  static void unmap(thandle_t, void*, toff_t) {}

  TIFF* open(const char* mode) {
    position = 0;
    return TIFFClientOpen("fixture", mode, this, read, write, seek, close, size, map, unmap);
  }
};

// The layout of a TIFF to make.
struct TiffSpec {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  std::uint16_t samples = 3;  // per pixel
  std::uint16_t bits = 8;     // per sample
  std::uint16_t photometric = PHOTOMETRIC_RGB;
  std::uint16_t compression = COMPRESSION_ADOBE_DEFLATE;
  std::uint32_t rows_per_strip = 0;  // 0: the whole picture in one strip
};

// make_tiff()
//
// A TIFF of `spec` whose row y is what `fill(y, row)` writes into a
// zeroed scanline.
template <class Fill>
std::vector<std::uint8_t> make_tiff(const TiffSpec& spec, Fill fill) {
  TiffBytes file;
  TIFF* out = file.open("w");
  TIFFSetField(out, TIFFTAG_IMAGEWIDTH, spec.width);
  TIFFSetField(out, TIFFTAG_IMAGELENGTH, spec.height);
  TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, spec.bits);
  TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
  TIFFSetField(out, TIFFTAG_PHOTOMETRIC, spec.photometric);
  TIFFSetField(out, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(out, TIFFTAG_COMPRESSION, spec.compression);
  TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, spec.rows_per_strip ? spec.rows_per_strip : spec.height);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(out)));
  for (std::uint32_t y = 0; y < spec.height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    fill(y, row);
    TIFFWriteScanline(out, row.data(), y, 0);
  }
  TIFFClose(out);
  return std::move(file.bytes);
}

// The layout of a JPEG to make.
struct JpegSpec {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int components = 3;  // 1: grey; 3: RGB
  // APP1 segments written before the frame, each of at most 65,533 bytes.
  std::vector<std::vector<std::uint8_t>> app1{};
};

// make_jpeg()
//
// A JPEG of `spec`, at libjpeg's default quality, whose row y is what
// `fill(y, row)` writes into a zeroed scanline.
template <class Fill>
std::vector<std::uint8_t> make_jpeg(const JpegSpec& spec, Fill fill) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = spec.width;
  info.image_height = spec.height;
  info.input_components = spec.components;
  info.in_color_space = spec.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  for (const std::vector<std::uint8_t>& segment : spec.app1) {
    jpeg_write_marker(&info, JPEG_APP0 + 1, segment.data(), static_cast<unsigned>(segment.size()));
  }
  std::vector<std::uint8_t> row(std::size_t{spec.width} * static_cast<std::size_t>(spec.components));
  while (info.next_scanline < spec.height) {
    std::fill(row.begin(), row.end(), 0);
    fill(info.next_scanline, row);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// The Group 4 code of a 1-bit picture (rows of (width + 7) / 8 bytes,
// most significant bit first, 1 = black).
inline std::vector<std::uint8_t> group4(const std::vector<std::uint8_t>& rows,
                                        std::uint32_t width, std::uint32_t height) {
  const std::size_t stride = (width + 7) / 8;
  TiffBytes file;
  file.bytes = make_tiff({.width = width,
                          .height = height,
                          .samples = 1,
                          .bits = 1,
                          .photometric = PHOTOMETRIC_MINISWHITE,
                          .compression = COMPRESSION_CCITTFAX4},
                         [&](std::uint32_t y, std::vector<std::uint8_t>& row) {
                           std::copy_n(rows.begin() + y * stride, stride, row.begin());
                         });
  TIFF* in = file.open("r");
  std::vector<std::uint8_t> code(static_cast<std::size_t>(TIFFRawStripSize(in, 0)));
  TIFFReadRawStrip(in, 0, code.data(), static_cast<tmsize_t>(code.size()));
  TIFFClose(in);
  return code;
}

inline void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// One segment: its header (number, type, no referred segments, page 1 or
// 0 for none) and its data.
inline void segment(std::vector<std::uint8_t>& out, std::uint32_t number, std::uint8_t type,
                    std::uint8_t page, const std::vector<std::uint8_t>& data) {
  put32(out, number);
  out.push_back(type);
  out.push_back(0);
  out.push_back(page);
  put32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

// make_jbig2()
//
// A JBIG2 picture of `rows` (1-bit, 1 = black); a file with its header
// when `file`, else the bare segment stream.
inline std::vector<std::uint8_t> make_jbig2(const std::vector<std::uint8_t>& rows,
                                            std::uint32_t width, std::uint32_t height,
                                            bool file) {
  std::vector<std::uint8_t> out;
  if (file) {
    const std::uint8_t header[] = {0x97, 'J', 'B', '2', '\r', '\n', 0x1A, '\n', 0x01};
    out.assign(std::begin(header), std::end(header));
    put32(out, 1);  // pages
  }
  std::vector<std::uint8_t> page_info;
  put32(page_info, width);
  put32(page_info, height);
  put32(page_info, 0);  // resolutions unknown
  put32(page_info, 0);
  page_info.push_back(0);  // white page, OR
  page_info.push_back(0);  // no striping
  page_info.push_back(0);
  segment(out, 0, 48, 1, page_info);
  std::vector<std::uint8_t> region;
  put32(region, width);
  put32(region, height);
  put32(region, 0);
  put32(region, 0);
  region.push_back(0);     // OR
  region.push_back(0x01);  // MMR
  const std::vector<std::uint8_t> code = group4(rows, width, height);
  region.insert(region.end(), code.begin(), code.end());
  segment(out, 1, 39, 1, region);  // immediate lossless generic region
  segment(out, 2, 49, 1, {});      // end of page
  if (file) segment(out, 3, 51, 0, {});  // end of file
  return out;
}

}  // namespace tessaly::render::testing
