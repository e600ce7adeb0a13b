// Where a picture's data goes: once per page (or once per document with
// shared resources), at the largest size the pages drawn with it need, and
// drawn by <use> wherever a page draws it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tessaly/render/document_renderer.h"
#include "tessaly/render/internal/image_codec.h"
#include "tessaly/render/internal/png_writer.h"
#include "tessaly/render/render_page.h"
#include "tessaly/render/testdata/fixture.h"
#include "tessaly/render/testdata/raster_fixture.h"

namespace tessaly::render {
namespace {

std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A 600 × 400 TIFF, the data URI it is embedded as at no more than `bound`.
const std::vector<std::uint8_t>& picture() {
  static const auto tif = testing::make_tiff({.width = 600, .height = 400},
                                             [](std::uint32_t y, std::vector<std::uint8_t>& row) {
                                               for (std::size_t x = 0; x < row.size(); ++x) row[x] = (x + y) % 251;
                                             });
  return tif;
}

std::string uri_at(PixelSize bound) {
  std::ostringstream quiet;
  return *svg::internal::image_to_data_uri(picture(), RasterFormat::Tiff, DiagnosticSink(quiet, quiet), bound);
}

// An image object drawing the picture in a `width` × `height` mm box.
std::string drawn(int id, int width, int height) {
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  return "<ofd:ImageObject ID=\"" + std::to_string(id) + "\" Boundary=\"10 10 " + w + " " + h + "\" CTM=\"" + w +
         " 0 0 " + h + " 0 0\" ResourceID=\"7\"/>";
}

testing::Fixture pages_drawing(const std::vector<std::string>& layers) {
  testing::Fixture f;
  f.pages.clear();
  for (const std::string& layer : layers) f.pages.push_back("<ofd:Layer ID=\"2\">" + layer + "</ofd:Layer>");
  f.document_res =
      "<ofd:MultiMedias><ofd:MultiMedia ID=\"7\" Type=\"Image\" Format=\"TIFF\"><ofd:MediaFile>p.tif"
      "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>";
  f.files = {{"p.tif", std::string(picture().begin(), picture().end())}};
  return f;
}

// 10 mm at 96 DPI and 400 % are 151.18… pixels: 152.
TEST(PictureDefinitions, APageDefinesEachPictureOnceAtTheLargestSizeItDrawsIt) {
  auto doc = testing::load(pages_drawing({drawn(3, 10, 10) + drawn(4, 20, 10) + drawn(5, 10, 10)}));
  ASSERT_TRUE(doc);
  ::testing::internal::CaptureStdout();
  auto page = render_page_svg(*doc, 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(page) << page.error().display();
  const std::string& svg = page->svg;
  EXPECT_EQ(count(svg, "<use "), 3u);
  EXPECT_EQ(count(svg, "xlink:href=\"#p100-pic3\""), 3u);
  EXPECT_EQ(count(svg, "<image "), 1u);
  EXPECT_EQ(count(svg, "xlink:href=\"" + uri_at({303, 152}) + "\""), 1u);
  // Its lines come once, where it is first drawn.
  EXPECT_EQ(count(out, "tiff转换格式为PNG"), 1u);

  // A box larger than the picture needs it whole: the same data as a
  // picture embedded without any bound.
  const auto r = testing::render(pages_drawing({drawn(3, 10, 10) + drawn(4, 100, 100)}));
  ASSERT_TRUE(r.page);
  EXPECT_EQ(count(r.svg(), "xlink:href=\"" + uri_at({}) + "\""), 1u);
}

// Shared definitions are handed out in batches: within one, a picture is
// defined once at the largest size its pages need; a later page that needs
// more gets a larger definition of its own, one that needs less the one
// handed out.
TEST(PictureDefinitions, SharedDefinitionsGrowOnlyWhenAPageNeedsMore) {
  const testing::Fixture f =
      pages_drawing({drawn(3, 10, 10), drawn(3, 20, 10), drawn(3, 15, 10), drawn(3, 30, 10)});
  auto doc = testing::load(f);
  ASSERT_TRUE(doc);
  ::testing::internal::CaptureStdout();
  DocumentRenderer renderer(*doc, Resources::Shared);
  std::vector<std::string> pages;
  for (std::size_t i = 0; i < 2; ++i) pages.push_back(renderer.render_page(i)->svg);
  const std::string first = renderer.take_new_resources();
  pages.push_back(renderer.render_page(2)->svg);
  const std::string second = renderer.take_new_resources();
  pages.push_back(renderer.render_page(3)->svg);
  const std::string third = renderer.take_new_resources();
  ::testing::internal::GetCapturedStdout();

  EXPECT_EQ(count(first, "<image "), 1u);
  EXPECT_EQ(count(first, "id=\"d-img1\""), 1u);
  EXPECT_EQ(count(first, uri_at({303, 152})), 1u);
  EXPECT_EQ(second, "");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(count(pages[i], "xlink:href=\"#d-img1\""), 1u) << i;
  // 30 mm need 454 pixels: half again as many as 303, so 454.
  EXPECT_EQ(count(third, "id=\"d-img2\""), 1u);
  EXPECT_EQ(count(third, uri_at({454, 152})), 1u);
  EXPECT_EQ(count(pages[3], "xlink:href=\"#d-img2\""), 1u);
  // A host that builds its view again gets both.
  EXPECT_EQ(count(renderer.resources(), "<image "), 2u);
}

// MultiMedia that name one file are one picture: decoded and encoded once,
// defined once in a page of its own and once in the document's shared
// resources, whichever of them a page draws.
TEST(PictureDefinitions, MultiMediaThatNameOneFileAreOnePicture) {
  testing::Fixture f = pages_drawing({});
  std::string media;
  std::string layer;
  for (int i = 0; i < 30; ++i) {
    const std::string id = std::to_string(100 + i);
    media += "<ofd:MultiMedia ID=\"" + id + "\" Type=\"Image\" Format=\"TIFF\"><ofd:MediaFile>p.tif"
             "</ofd:MediaFile></ofd:MultiMedia>";
    layer += "<ofd:ImageObject ID=\"" + std::to_string(200 + i) + "\" Boundary=\"" + std::to_string(5 + 6 * (i % 10)) +
             " " + std::to_string(5 + 12 * (i / 10)) + " 10 10\" CTM=\"10 0 0 10 0 0\" ResourceID=\"" + id + "\"/>";
  }
  f.pages = {"<ofd:Layer ID=\"2\">" + layer + "</ofd:Layer>"};
  f.document_res = "<ofd:MultiMedias>" + media + "</ofd:MultiMedias>";
  auto doc = testing::load(f);
  ASSERT_TRUE(doc);

  ::testing::internal::CaptureStdout();
  auto page = render_page_svg(*doc, 0);
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(page) << page.error().display();
  EXPECT_EQ(count(page->svg, "<use "), 30u);
  EXPECT_EQ(count(page->svg, "<image "), 1u);
  EXPECT_EQ(count(page->svg, uri_at({152, 152})), 1u);
  EXPECT_EQ(count(out, "tiff转换格式为PNG"), 1u);

  ::testing::internal::CaptureStdout();
  DocumentRenderer renderer(*doc, Resources::Shared);
  ASSERT_TRUE(renderer.render_page(0));
  const std::string resources = renderer.take_new_resources();
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(resources, "<image "), 1u);
}

// A 4 × 4 RGBA PNG whose pixels have alpha `first` and `rest` in turn.
std::string small_png(std::uint8_t first, std::uint8_t rest) {
  auto png = internal::PngWriter::start(4, 4, internal::PngWriter::Rgba8);
  std::vector<std::uint8_t> row(png->row_bytes(), 90);
  for (std::size_t x = 3; x < row.size(); x += 4) row[x] = x % 8 == 3 ? first : rest;
  for (int y = 0; y < 4; ++y) EXPECT_TRUE(png->write_row(row));
  const auto bytes = *png->finish();
  return {bytes.begin(), bytes.end()};
}

// A solid picture (every pixel fully opaque or fully transparent) drawn
// opaquely exactly over the element just written, the same picture, hides
// it: it takes its place. So does one drawn in the same clips over the
// same picture in them, the clips going with it. Anything else between
// them, a move, other clips, or partial transparency keeps both.
TEST(PictureDefinitions, AnOpaquePictureRepeatedOnItselfIsOneElement) {
  const std::string at = "Boundary=\"10 10 20 10\" CTM=\"20 0 0 10 0 0\"";
  const auto draw = [&](int id, const char* picture, const std::string& more = "", const std::string& clips = "") {
    return "<ofd:ImageObject ID=\"" + std::to_string(id) + "\" " + at + " ResourceID=\"" + picture + "\"" + more +
           (clips.empty() ? "/>" : "><ofd:Clips>" + clips + "</ofd:Clips></ofd:ImageObject>");
  };
  const auto clip = [](const char* width) {
    return std::string("<ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 20 10\"><ofd:AbbreviatedData>M 0 0 L ") + width +
           " 0 L " + width + " 10 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip>";
  };
  const std::string clipped = clip("15");
  const std::string twice = clip("15") + clip("12");
  const std::string path =
      "<ofd:PathObject ID=\"9\" Boundary=\"0 0 5 5\"><ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData>"
      "</ofd:PathObject>";
  const std::string next_layer = "</ofd:Layer><ofd:Layer ID=\"8\">";
  struct Row {
    const char* name;
    std::string layer;
    std::size_t uses;
    std::size_t clips = 0;
  };
  const Row rows[] = {
      {"repeated", draw(3, "7") + draw(4, "7") + draw(5, "7"), 1},
      {"in layers of their own", draw(3, "7") + next_layer + draw(4, "7"), 1},
      {"translucent last", draw(3, "7") + draw(4, "7") + draw(5, "7", " Alpha=\"128\""), 2},
      {"translucent picture", draw(3, "6") + draw(4, "6") + draw(5, "6"), 3},
      {"solid picture with holes", draw(3, "5") + draw(4, "5") + draw(5, "5"), 1},
      {"something between", draw(3, "7") + path + draw(4, "7"), 2},
      {"moved", draw(3, "7") + "<ofd:ImageObject ID=\"4\" Boundary=\"11 10 20 10\" CTM=\"20 0 0 10 0 0\" ResourceID=\"7\"/>", 2},
      {"clipped, repeated", draw(3, "7", "", clipped) + draw(4, "7", "", clipped) + draw(5, "7", "", clipped), 1, 1},
      {"clipped twice, in layers of their own", draw(3, "7", "", twice) + next_layer + draw(4, "7", "", twice), 1, 2},
      {"clipped otherwise", draw(3, "7", "", clipped) + draw(4, "7", "", clip("12")), 2, 2},
      {"clipped once of two", draw(3, "7") + draw(4, "7", "", clipped), 2, 1},
      {"clipped, translucent picture", draw(3, "6", "", clipped) + draw(4, "6", "", clipped), 2, 2},
      {"clipped, translucent last", draw(3, "7", "", clipped) + draw(4, "7", " Alpha=\"128\"", clipped), 2, 2},
      {"clipped, something between", draw(3, "7", "", clipped) + path + draw(4, "7", "", clipped), 2, 2},
  };
  for (const Row& row : rows) {
    testing::Fixture f;
    f.pages = {"<ofd:Layer ID=\"2\">" + row.layer + "</ofd:Layer>"};
    f.document_res =
        "<ofd:MultiMedias><ofd:MultiMedia ID=\"7\" Type=\"Image\"><ofd:MediaFile>o.png</ofd:MediaFile>"
        "</ofd:MultiMedia><ofd:MultiMedia ID=\"6\" Type=\"Image\"><ofd:MediaFile>t.png</ofd:MediaFile>"
        "</ofd:MultiMedia><ofd:MultiMedia ID=\"5\" Type=\"Image\"><ofd:MediaFile>h.png</ofd:MediaFile>"
        "</ofd:MultiMedia></ofd:MultiMedias>";
    f.files = {{"o.png", small_png(255, 255)}, {"t.png", small_png(255, 128)}, {"h.png", small_png(255, 0)}};
    const auto r = testing::render(f);
    ASSERT_TRUE(r.page) << row.name;
    EXPECT_EQ(count(r.svg(), "<use "), row.uses) << row.name;
    EXPECT_EQ(count(r.svg(), "<clipPath "), row.clips) << row.name;
    EXPECT_EQ(count(r.svg(), "<g "), count(r.svg(), "</g>")) << row.name;
  }
}

}  // namespace
}  // namespace tessaly::render
