// The SVG backend: page header and units, element lines and identifiers,
// paints, text and image elements, clip and opacity groups, output forms,
// and the backend factory.
#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "tessaly/render/backend_factory.h"
#include "tessaly/render/picture.h"
#include "tessaly/render/svg_backend.h"

using tessaly::render::svg::internal::ElementWriter;

namespace tessaly::render::svg {
namespace {

using render::RenderOptions;

RenderOptions no_background() {
  RenderOptions options;
  options.draw_background = false;
  return options;
}

// A backend with one begun A4 page (index 3).
struct PageFixture {
  SvgBackend backend{RenderOptions{}};
  explicit PageFixture(RenderOptions options = no_background()) {
    EXPECT_TRUE(backend.begin_document(options));
    EXPECT_TRUE(backend.begin_page("p3", Boundary{0, 0, 210, 297}, options));
  }
  // The page text after its header lines.
  std::string body() {
    const std::string& content = backend.pages().back().content;
    const std::size_t at = content.find("id=\"p3-page1\">\n");
    return content.substr(at + 15);
  }
};

TEST(SvgBackend, PageHeaderIsSizedInPixelsWithAMillimetreViewBox) {
  PageFixture page(RenderOptions{});
  ASSERT_TRUE(page.backend.end_page());
  ASSERT_TRUE(page.backend.end_document());
  EXPECT_EQ(*page.backend.output(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
            "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "version=\"1.1\" width=\"793.7007874015749\" height=\"1122.5196850393702\" "
            "viewBox=\"0 0 210 297\" id=\"p3-page1\">\n"
            "<rect x=\"0\" y=\"0\" width=\"210\" height=\"297\" fill=\"#FFFFFF\"/>\n"
            "</svg>\n");
}

TEST(SvgBackend, PathLineCarriesStyleAndPageScopedId) {
  PageFixture page;
  auto& b = page.backend;
  ASSERT_TRUE(b.set_state(render::GraphicsState::make_default()));
  ASSERT_TRUE(b.begin_path());
  ASSERT_TRUE(b.move_to(10, 20));
  ASSERT_TRUE(b.line_to(30, 40));
  ASSERT_TRUE(b.close_path());
  ASSERT_TRUE(b.fill_path(false));
  EXPECT_EQ(page.body(),
            "<path id=\"p3-path2\" d=\"M 10 20 L 30 40 Z\" fill-rule=\"nonzero\" fill=\"#000000\" "
            "stroke=\"none\" stroke-width=\"1\" stroke-linecap=\"butt\" "
            "stroke-linejoin=\"miter\"/>\n");
}

TEST(SvgBackend, PaintOperationsChooseFillAndStroke) {
  PageFixture page;
  auto& b = page.backend;
  render::GraphicsState style;
  style.fill_color = Color::rgb(1, 0, 0, 0.2);
  style.stroke_color = Color::rgb(0, 0, 1);
  style.dash_pattern = {1, 0.5};
  style.dash_offset = 0.25;
  style.miter_limit = 0.5;  // below 1 is no limit SVG accepts
  ASSERT_TRUE(b.set_state(style));
  ASSERT_TRUE(b.begin_path());
  ASSERT_TRUE(b.move_to(0, 0));
  ASSERT_TRUE(b.stroke_path());
  ASSERT_TRUE(b.begin_path());
  ASSERT_TRUE(b.move_to(1, 1));
  ASSERT_TRUE(b.fill_stroke_path(false));
  const std::string body = page.body();
  EXPECT_NE(body.find("d=\"M 0 0\" fill-rule=\"nonzero\" fill=\"none\" stroke=\"#0000FF\" "
                      "stroke-width=\"1\" stroke-linecap=\"butt\" stroke-linejoin=\"miter\" "
                      "stroke-miterlimit=\"1\" stroke-dasharray=\"1 0.5\" "
                      "stroke-dashoffset=\"0.25\"/>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("fill=\"#FF0000\" fill-opacity=\"0.2\" stroke=\"#0000FF\""),
            std::string::npos)
      << body;
}

TEST(SvgBackend, PathBegunAndNeverPaintedIsWrittenByTheNextFlush) {
  PageFixture page;
  auto& b = page.backend;
  ASSERT_TRUE(b.begin_path());
  ASSERT_TRUE(b.move_to(1, 2));
  ASSERT_TRUE(b.end_page());
  EXPECT_TRUE(page.body().starts_with("<path id=\"p3-path2\" d=\"M 1 2\" fill-rule=\"nonzero\" "
                                      "fill=\"none\" stroke=\"none\""));
}

TEST(SvgBackend, SegmentsFollowTheirSeparators) {
  PageFixture page;
  auto& b = page.backend;
  ASSERT_TRUE(b.begin_path());
  ASSERT_TRUE(b.move_to(0, 0));
  ASSERT_TRUE(b.quad_to(1, 2, 3, 4));
  ASSERT_TRUE(b.arc_to(5, 6, 7, 1, 0, 8, 9));
  ASSERT_TRUE(b.curve_to(1, 2, 3, 4, 5, 6));
  ASSERT_TRUE(b.fill_path(false));
  EXPECT_NE(page.body().find("d=\"M 0 0  Q 1,2 3,4 A 5,6 7,1,0,8,9C 1 2 3 4 5 6\""),
            std::string::npos)
      << page.body();
}

TEST(SvgBackend, TextEmbedsEachFamilyOncePerPage) {
  PageFixture page;
  auto& b = page.backend;
  render::GraphicsState style;
  style.font_data = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
  style.font_mime_type = "font/ttf";
  style.font_fallback = "Song\"</style>";
  ASSERT_TRUE(b.set_state(style));
  Font font = Font::make_default();
  font.style->font_name = "OFD font 7";
  font.style->weight = 700;
  ASSERT_TRUE(b.draw_text(1, 2, "<", font, Matrix{}));
  ASSERT_TRUE(b.draw_text(3, 4, "&", font, Matrix::make(2, 0, 0, 2, 0, 0)));
  const std::string body = page.body();
  EXPECT_EQ(body,
            "<defs><style type=\"text/css\"><![CDATA[\n@font-face {\nfont-family: \"OFD font 7\";\n"
            "src: url(\"data:font/ttf;base64,AQID\");\n}\n]]></style></defs>\n"
            "<text id=\"p3-text2\" x=\"1\" y=\"2\" font-family=\"&quot;OFD font 7&quot;, "
            "&quot;Song\\22 \\3c /style\\3e &quot;\" font-size=\"3.0\" font-weight=\"700\" "
            "fill=\"#000000\">&lt;</text>\n"
            "<text id=\"p3-text3\" x=\"3\" y=\"4\" font-family=\"&quot;OFD font 7&quot;, "
            "&quot;Song\\22 \\3c /style\\3e &quot;\" font-size=\"3.0\" font-weight=\"700\" "
            "transform=\"matrix(2 0 0 2 0 0)\" fill=\"#000000\">&amp;</text>\n");
  // The next page embeds it again.
  ASSERT_TRUE(b.end_page());
  ASSERT_TRUE(b.begin_page("p4", Boundary{0, 0, 10, 10}, no_background()));
  ASSERT_TRUE(b.draw_text(1, 2, "x", font, Matrix{}));
  EXPECT_NE(b.pages().back().content.find("@font-face"), std::string::npos);
}

TEST(SvgBackend, APictureIsDefinedOncePerPageAndPlacedByUse) {
  PageFixture page;
  auto& b = page.backend;
  render::CachedImage image;
  const std::string_view signature = "\x89PNG\r\n\x1a\n";
  image.picture = render::Picture::make(std::make_shared<const std::vector<std::uint8_t>>(signature.begin(), signature.end()),
                                        render::RasterFormat::Png);
  ASSERT_TRUE(b.draw_image(0, 0, 1, 1, image, Matrix::make(50, 0, 0, 40, 10, 20), 1));
  ASSERT_TRUE(b.draw_image(0, 0, 1, 1, image, Matrix::make(0, 1, -1, 0, 5, 5), 0.5));
  ASSERT_TRUE(b.draw_image(2, 3, 4, 5, image, std::nullopt, 1));
  ASSERT_TRUE(b.end_page());
  EXPECT_EQ(page.body(),
            "<use id=\"p3-img2\" xlink:href=\"#p3-pic2\" transform=\"matrix(50 0 0 40 10 20)\"/>\n"
            "<use id=\"p3-img3\" xlink:href=\"#p3-pic2\" transform=\"matrix(0 1 -1 0 5 5)\" "
            "opacity=\"0.5\"/>\n"
            "<use id=\"p3-img4\" xlink:href=\"#p3-pic2\" transform=\"matrix(4 0 0 5 2 3)\"/>\n"
            "<defs>\n"
            "<image id=\"p3-pic2\" width=\"1\" height=\"1\" preserveAspectRatio=\"none\" "
            "xlink:href=\"data:image/png;base64,iVBORw0KGgo=\"/>\n"
            "</defs>\n"
            "</svg>\n");
  // The next page defines it again.
  ASSERT_TRUE(b.begin_page("p4", Boundary{0, 0, 10, 10}, no_background()));
  ASSERT_TRUE(b.draw_image(0, 0, 1, 1, image, Matrix::make(1, 0, 0, 1, 0, 0), 1));
  ASSERT_TRUE(b.end_page());
  EXPECT_NE(b.pages().back().content.find("<image id=\"p4-pic"), std::string::npos);
}

TEST(SvgBackend, ClipGroupsAreInPageSpace) {
  PageFixture page;
  auto& b = page.backend;
  ASSERT_TRUE(b.begin_clip_group(Boundary{1, 2, 3, 4}));
  ASSERT_TRUE(b.end_group());
  render::ClipShape shape;
  shape.geometry.segments = {{render::SegmentKind::Move, {0, 0}},
                             {render::SegmentKind::Line, {5, 0}},
                             {render::SegmentKind::Close, {}}};
  shape.rule = FillRule::EvenOdd;
  ASSERT_TRUE(b.begin_clip_shapes(std::span(&shape, 1)));
  ASSERT_TRUE(b.begin_opacity_group(0.25));
  ASSERT_TRUE(b.end_group());
  ASSERT_TRUE(b.end_group());
  EXPECT_EQ(page.body(),
            "<defs>\n                <clipPath id=\"p3-clip2\">\n"
            "                    <rect x=\"1\" y=\"2\" width=\"3\" height=\"4\"/>\n"
            "                </clipPath>\n            </defs>\n"
            "            <g clip-path=\"url(#p3-clip2)\"></g>\n"
            "<defs>\n                <clipPath id=\"p3-clip3\">\n"
            "                    <path d=\"M 0 0 L 5 0 Z\" clip-rule=\"evenodd\"/>\n"
            "                </clipPath>\n            </defs>\n"
            "            <g clip-path=\"url(#p3-clip3)\"><g opacity=\"0.25\">\n</g>\n</g>\n");
}

TEST(SvgBackend, NonFiniteNumbersNeverReachTheText) {
  PageFixture page;
  ASSERT_TRUE(page.backend.fill_rect(std::nan(""), INFINITY, 1, 1, Color::black(), std::nullopt));
  EXPECT_EQ(page.body(), "<rect id=\"p3-rect2\" x=\"0\" y=\"0\" width=\"1\" height=\"1\" fill=\"#000000\"/>\n");
}

TEST(SvgBackend, OutputForms) {
  SvgBackend empty(RenderOptions{});
  EXPECT_EQ(empty.output().error().display(), "RenderError:没有渲染内容");

  SvgBackend two(RenderOptions{});
  ASSERT_TRUE(two.begin_document(no_background()));
  ASSERT_TRUE(two.begin_page("p0", Boundary{0, 0, 10, 30}, no_background()));
  ASSERT_TRUE(two.end_page());
  ASSERT_TRUE(two.begin_page("p1", Boundary{0, 0, 10, 50}, no_background()));
  ASSERT_TRUE(two.end_page());
  ASSERT_TRUE(two.end_document());
  const std::string text = *two.output();
  EXPECT_NE(text.find("<!-- Page 1 -->\n<g id=\"p0-page1\" transform=\"translate(0, 0)\">"),
            std::string::npos);
  EXPECT_NE(text.find("<!-- Page 2 -->\n<g id=\"p1-page2\" transform=\"translate(0, 70)\">"),
            std::string::npos);
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(text.c_str())) << text;  // one well-formed document
}

TEST(SvgBackend, AttributeValuesCannotBeEnded) {
  std::string out;
  ElementWriter(out, "a").attribute("t", "x\"<y").attribute("empty", "").close();
  EXPECT_EQ(out, "<a t=\"x&quot;&lt;y\"/>\n");
}

TEST(BackendFactory, AnswersTheErrorOfEachKind) {
  const std::pair<render::BackendType, std::string_view> cases[] = {
      {render::BackendType::Skia, "FeatureNotEnabled backend: render-skia - 请启用render-skia特性以使用Skia后端"},
      {render::BackendType::Cairo, "Unsupported backend: Cairo - Cairo后端尚未实现"},
      {render::BackendType::Bitmap, "Unsupported backend: Bitmap - 位图渲染需要Skia后端，请启用render-skia特性"},
      {render::BackendType::Pdf, "Unsupported backend: PDF - PDF后端尚未实现"},
      {render::BackendType::WebGpu, "Unsupported backend: WebGPU - WebGPU后端尚未实现"},
      {render::BackendType::Custom, "Unsupported backend: Custom - 自定义后端需要手动实现"},
  };
  for (const auto& [kind, display] : cases) {
    auto backend = render::create_backend(kind, RenderOptions{});
    ASSERT_FALSE(backend);
    EXPECT_EQ(backend.error().display(), display);
  }
  EXPECT_TRUE(render::create_backend(render::BackendType::Svg, RenderOptions{}));
}

}  // namespace
}  // namespace tessaly::render::svg
