// Base64, the image cache, picture kinds and TIFF re-encoding, font
// families, MIME types and character maps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tessaly/render/internal/base64.h"
#include "tessaly/render/font_face.h"
#include "tessaly/render/internal/image_codec.h"
#include "tessaly/render/lru_cache.h"
#include "tessaly/render/testdata/tiny_font.h"

using tessaly::render::internal::base64;
using tessaly::render::internal::classify_image;

namespace tessaly::render {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Base64, EncodesTheRfcVectors) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) EXPECT_EQ(base64(bytes_of(plain)), encoded) << plain;
  const std::vector<std::uint8_t> high = {0xFB, 0xFF};
  EXPECT_EQ(base64(high), "+/8=");
}

TEST(LruCache, DropsTheLeastRecentlyUsedEntry) {
  LruCache<std::string, int> cache(2);
  cache.insert("a", 1);
  cache.insert("b", 2);
  ASSERT_NE(cache.find("a"), nullptr);  // a is now the most recent
  cache.insert("c", 3);
  EXPECT_EQ(cache.find("b"), nullptr);
  EXPECT_EQ(*cache.find("a"), 1);
  EXPECT_EQ(*cache.find("c"), 3);
  EXPECT_EQ(cache.size(), 2u);
  cache.insert("c", 4);  // replacing keeps the size
  EXPECT_EQ(*cache.find("c"), 4);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ((LruCache<int, int>(0).capacity()), 1u);
}

TEST(CssString, NothingInANameCanEndTheStringTheSectionOrTheStyle) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"宋体", "\"宋体\""},
      {"a\"b", "\"a\\22 b\""},
      {"a\\b", "\"a\\5c b\""},
      {"x]]>y", "\"x\\5d \\5d \\3e y\""},
      {"</style>", "\"\\3c /style\\3e \""},
      {"a\nb", "\"a\\a b\""},
      {"a&b", "\"a\\26 b\""},
  };
  for (const auto& [name, css] : cases) EXPECT_EQ(css_string(name), css) << name;
}

TEST(FontFace, EachResourceHasItsOwnFamily) {
  EXPECT_NE(embedded_family("3"), embedded_family("4"));
  EXPECT_EQ(embedded_family("3"), embedded_family("3"));
}

TEST(FontFace, MimeTypeFromSignatureThenExtension) {
  const std::vector<std::uint8_t> none;
  EXPECT_EQ(font_mime_type(bytes_of(std::string("\0\1\0\0", 4)), "a.otf"), "font/ttf");
  EXPECT_EQ(font_mime_type(bytes_of("OTTO...."), std::nullopt), "font/otf");
  EXPECT_EQ(font_mime_type(bytes_of("wOF2...."), std::nullopt), "font/woff2");
  EXPECT_EQ(font_mime_type(none, "F.WOFF"), "font/woff");
  EXPECT_EQ(font_mime_type(none, "dir.x/font"), "font/ttf");
  EXPECT_EQ(font_mime_type(none, "font.cff"), "application/octet-stream");
  EXPECT_EQ(font_mime_type(none, std::nullopt), "font/ttf");
  EXPECT_FALSE(is_web_font(bytes_of("\x01\x00\x04\x02")));  // a bare CFF program
}

TEST(CharMap, ReadsTheUnicodeMapAndKnowsWhatItLacks) {
  const std::vector<std::uint8_t> font = testing::tiny_font(3, 1);
  CharMap map(font);
  EXPECT_TRUE(map.usable());
  EXPECT_TRUE(map.maps(U'A'));
  EXPECT_TRUE(map.maps(U'B'));
  EXPECT_FALSE(map.maps(U'C'));
  EXPECT_FALSE(map.maps(U'中'));

  const std::vector<std::uint8_t> mac = testing::tiny_font(1, 0);  // no Unicode map at all
  EXPECT_FALSE(CharMap(mac).usable());
  EXPECT_FALSE(CharMap(bytes_of("not a font")).usable());
  std::vector<std::uint8_t> cut = font;
  cut.resize(40);  // the map's offsets point past the end: nothing read out of bounds
  EXPECT_FALSE(CharMap(cut).maps(U'A'));
}

// An uncompressed 2 × 1 grey TIFF picture.
std::vector<std::uint8_t> tiny_tiff() {
  std::vector<std::uint8_t> t = {'I', 'I', 42, 0, 8, 0, 0, 0};
  auto u16 = [&](unsigned v) {
    t.push_back(static_cast<std::uint8_t>(v));
    t.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto u32 = [&](unsigned v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const unsigned entries = 8;
  const unsigned pixels_at = 8 + 2 + entries * 12 + 4;
  u16(entries);
  auto entry = [&](unsigned tag, unsigned type, unsigned value) {
    u16(tag);
    u16(type);
    u32(1);
    if (type == 3) {
      u16(value);
      u16(0);
    } else {
      u32(value);
    }
  };
  entry(256, 3, 2);          // width
  entry(257, 3, 1);          // height
  entry(258, 3, 8);          // bits per sample
  entry(259, 3, 1);          // no compression
  entry(262, 3, 1);          // black is zero
  entry(273, 4, pixels_at);  // strip offset
  entry(278, 3, 1);          // rows per strip
  entry(279, 4, 2);          // strip bytes
  u32(0);
  t.push_back(0);
  t.push_back(255);
  return t;
}

TEST(ImageKind, SignaturesWinOverTheFormatText) {
  struct Case {
    std::string bytes;
    std::optional<std::string_view> format;
    std::optional<RasterFormat> expected;
  };
  const Case cases[] = {
      {"\x89PNG\r\n\x1a\n....", "jpg", RasterFormat::Png},
      {"\xFF\xD8\xFF\xE0", "png", RasterFormat::Jpeg},
      {"GIF89a..", std::nullopt, RasterFormat::Gif},
      {std::string("II*\0", 4), "png", RasterFormat::Tiff},
      {"RIFF....WEBPVP8 ", std::nullopt, RasterFormat::WebP},
      {"BM" + std::string(30, '\0'), std::nullopt, RasterFormat::Bmp},
      {"\x97JB2\r\n\x1a\n", "png", RasterFormat::Jbig2},
      {std::string("\0\0\0\x0cjP  \r\n\x87\n", 12), std::nullopt, std::nullopt},
      {"unknown bytes", "JPG", RasterFormat::Jpeg},
      {"unknown bytes", "jb2", RasterFormat::Jbig2},
      {"unknown bytes", "JBIG2", RasterFormat::Jbig2},
      {"unknown bytes", "jp2", std::nullopt},
      {"unknown bytes", "tif", RasterFormat::Tiff},
      {"unknown bytes", "xyz", RasterFormat::Png},
      {"unknown bytes", std::nullopt, RasterFormat::Png},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(classify_image(bytes_of(c.bytes), c.format), c.expected)
        << c.bytes << " / " << c.format.value_or("(none)");
  }
}

TEST(ImageDataUri, EmbedsBytesUnderTheirType) {
  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF};
  EXPECT_EQ(*svg::internal::image_to_data_uri(jpeg, RasterFormat::Jpeg), "data:image/jpeg;base64,/9j/");
}

TEST(ImageDataUri, TiffBecomesPng) {
  ::testing::internal::CaptureStdout();
  auto uri = svg::internal::image_to_data_uri(tiny_tiff(), RasterFormat::Tiff);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(uri) << uri.error();
  EXPECT_TRUE(uri->starts_with("data:image/png;base64,iVBORw0KGgo")) << *uri;
  EXPECT_EQ(printed, "tiff转换格式为PNG\n原始图像格式: png\n");
}

TEST(ImageDataUri, CorruptTiffFailsWithTheDecoderMessage) {
  std::vector<std::uint8_t> broken = tiny_tiff();
  broken.resize(12);
  ::testing::internal::CaptureStdout();
  auto uri = svg::internal::image_to_data_uri(broken, RasterFormat::Tiff);
  ::testing::internal::GetCapturedStdout();
  ASSERT_FALSE(uri);
  EXPECT_TRUE(uri.error().starts_with("解码失败: ")) << uri.error();
}

}  // namespace
}  // namespace tessaly::render
