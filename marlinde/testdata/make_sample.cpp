// Makes the sample package marlinde/testdata/sample.ofd: two pages with text
// in an embedded font, paths, an image and one annotation, so that a fresh
// clone has a document to open. Run by marlinde/testdata/make-sample.sh,
// which cuts the font; see there.
//
//   make_sample --text                       the characters the pages use
//   make_sample FONT.ttf OUT.ofd             writes the package
//
// Every part is read into its record and written back by the library, the
// package is opened and both pages rendered as a check, and the library's
// save writes the file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <png.h>

#include "tessaly/content/annotation.h"
#include "tessaly/content/document_root.h"
#include "tessaly/content/ofd_document.h"
#include "tessaly/content/page.h"
#include "tessaly/content/resources.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/internal/zip_writer.h"
#include "tessaly/render/render_page.h"
#include "tessaly/xml/annotation_binding.h"
#include "tessaly/xml/document.h"
#include "tessaly/xml/document_binding.h"
#include "tessaly/xml/ofd_binding.h"
#include "tessaly/xml/page_binding.h"
#include "tessaly/xml/res_binding.h"

namespace {

constexpr const char* kNs = R"( xmlns:ofd="http://www.ofdspec.org/2016")";

// The words of the pages, in the order they are drawn.
struct Line {
  double x;         // mm, left
  double baseline;  // mm
  double size;      // mm
  const char* text;
  const char* colour;  // "r g b"
};

const std::vector<Line> kPageOneText = {
    {14, 26, 9, "Marlinde sample", "31 58 110"},
    {14, 44, 4.2, "An OFD package made by the project,", "40 40 40"},
    {14, 51, 4.2, "with text in an embedded font (DejaVu Sans),", "40 40 40"},
    {14, 58, 4.2, "vector paths, an image and one annotation.", "40 40 40"},
    {14, 150, 3.5, "The picture above is a PNG image resource.", "90 90 90"},
    {14, 196, 3, "Marlinde sample \xE2\x80\x94 page 1 of 2", "120 120 120"},
};

const std::vector<Line> kPageTwoText = {
    {14, 26, 7, "Paths", "31 58 110"},
    {14, 40, 4.2, "Bars, a line and a curve, drawn from path data.", "40 40 40"},
    {14, 196, 3, "Marlinde sample \xE2\x80\x94 page 2 of 2", "120 120 120"},
};

std::string num(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

int next_id = 100;

std::string text_object(const Line& line) {
  const double height = line.size * 1.4;
  const double top = line.baseline - line.size * 1.05;
  return "<ofd:TextObject ID=\"" + std::to_string(next_id++) + "\" Boundary=\"" + num(line.x) + " " + num(top) +
         " 134 " + num(height) + "\" Font=\"2\" Size=\"" + num(line.size) + "\"><ofd:FillColor Value=\"" +
         line.colour + "\"/><ofd:TextCode X=\"0\" Y=\"" + num(line.baseline - top) + "\">" + line.text +
         "</ofd:TextCode></ofd:TextObject>";
}

// A path with its box; `data` is relative to the box.
std::string path_object(const std::string& box, const std::string& data, const char* fill, const char* stroke,
                        double line_width) {
  std::string xml = "<ofd:PathObject ID=\"" + std::to_string(next_id++) + "\" Boundary=\"" + box + "\"";
  xml += std::string(" Fill=\"") + (fill ? "true" : "false") + "\" Stroke=\"" + (stroke ? "true" : "false") + "\"";
  if (stroke) xml += " LineWidth=\"" + num(line_width) + "\"";
  xml += ">";
  if (fill) xml += std::string("<ofd:FillColor Value=\"") + fill + "\"/>";
  if (stroke) xml += std::string("<ofd:StrokeColor Value=\"") + stroke + "\"/>";
  return xml + "<ofd:AbbreviatedData>" + data + "</ofd:AbbreviatedData></ofd:PathObject>";
}

std::string page_xml(const std::string& objects) {
  return std::string(R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Page)") + kNs +
         R"(><ofd:Content><ofd:Layer ID=")" + std::to_string(next_id++) + R"(">)" + objects +
         "</ofd:Layer></ofd:Content></ofd:Page>";
}

std::string page_one() {
  std::string objects;
  for (const Line& line : kPageOneText) objects += text_object(line);
  // A rule under the title, a frame around the picture, the picture.
  objects += path_object("14 31 120 1.2", "M 0 0 L 120 0 L 120 1.2 L 0 1.2 C", "31 58 110", nullptr, 0);
  objects += path_object("12 70 124 70", "M 3 0 L 121 0 Q 124 0 124 3 L 124 67 Q 124 70 121 70 L 3 70 "
                         "Q 0 70 0 67 L 0 3 Q 0 0 3 0 C", nullptr, "31 58 110", 0.6);
  objects += "<ofd:ImageObject ID=\"" + std::to_string(next_id++) +
             "\" Boundary=\"16 74 116 62\" CTM=\"116 0 0 62 0 0\" ResourceID=\"3\"/>";
  return page_xml(objects);
}

std::string page_two() {
  std::string objects;
  for (const Line& line : kPageTwoText) objects += text_object(line);
  objects += path_object("14 31 120 1.2", "M 0 0 L 120 0 L 120 1.2 L 0 1.2 C", "31 58 110", nullptr, 0);
  // Axes, four bars, a broken line and a curve over them.
  objects += path_object("20 60 110 90", "M 0 0 L 0 90 L 110 90", nullptr, "60 60 60", 0.5);
  const char* colours[] = {"66 133 244", "52 168 83", "251 188 5", "234 67 53"};
  const double heights[] = {40, 62, 28, 75};
  for (int i = 0; i < 4; ++i) {
    const double x = 30 + i * 24;
    const double h = heights[i];
    objects += path_object(num(x) + " " + num(150 - h) + " 14 " + num(h),
                           "M 0 0 L 14 0 L 14 " + num(h) + " L 0 " + num(h) + " C", colours[i], nullptr, 0);
  }
  objects += path_object("37 70 72 55", "M 0 35 L 24 13 L 48 47 L 72 0", nullptr, "31 58 110", 0.8);
  objects += path_object("22 95 106 50", "M 0 50 B 30 -20 70 80 106 0", nullptr, "200 30 120", 0.8);
  return page_xml(objects);
}

// The picture: a sky gradient over hills with a sun, as RGB pixels.
std::vector<std::uint8_t> picture_png() {
  constexpr int kWidth = 232;
  constexpr int kHeight = 124;
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double t = double(y) / kHeight;
      double r = 70 + 150 * t;
      double g = 130 + 90 * t;
      double b = 220 - 40 * t;
      const double sun = std::hypot(x - 170.0, y - 40.0);
      if (sun < 18) {
        r = 255, g = 210, b = 80;
      } else if (sun < 24) {
        const double k = (sun - 18) / 6;
        r = r * k + 255 * (1 - k), g = g * k + 225 * (1 - k), b = b * k + 140 * (1 - k);
      }
      const double hill = 88 + 14 * std::sin(x / 25.0) + 6 * std::sin(x / 9.0);
      if (y > hill) r = 60, g = 140 - (y - hill) * 0.6, b = 70;
      const std::size_t at = (std::size_t(y) * kWidth + x) * 3;
      pixels[at] = static_cast<std::uint8_t>(r);
      pixels[at + 1] = static_cast<std::uint8_t>(g);
      pixels[at + 2] = static_cast<std::uint8_t>(b);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
  std::vector<std::uint8_t> png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
  png.resize(size);
  return png;
}

// The part `text` read into its record and written back by the library.
template <class T>
std::string through_library(const std::string& text, const char* name) {
  auto record = tessaly::xml::from_xml<T>(text);
  if (!record) {
    std::cerr << name << ": " << record.error().display() << '\n';
    std::exit(1);
  }
  auto xml = tessaly::xml::to_xml(*record);
  if (!xml) {
    std::cerr << name << ": " << xml.error().display() << '\n';
    std::exit(1);
  }
  return *xml;
}

std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void print_characters() {
  std::string all;
  for (const auto* lines : {&kPageOneText, &kPageTwoText}) {
    for (const Line& line : *lines) all += line.text;
  }
  std::cout << all << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--text") {
    print_characters();
    return 0;
  }
  if (argc != 3) {
    std::cerr << "usage: make_sample --text | make_sample FONT.ttf OUT.ofd\n";
    return 2;
  }
  std::ifstream font_file(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> font{std::istreambuf_iterator<char>(font_file), {}};
  if (font.empty()) {
    std::cerr << "cannot read the font " << argv[1] << '\n';
    return 1;
  }
  const std::vector<std::uint8_t> picture = picture_png();
  if (picture.empty()) {
    std::cerr << "cannot encode the picture\n";
    return 1;
  }

  const std::string decl = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  const std::string ofd = through_library<tessaly::OFDDocument>(
      decl + "<ofd:OFD" + kNs +
          R"( Version="1.0" DocType="OFD"><ofd:DocBody><ofd:DocInfo><ofd:DocID>6d61726c696e64652073616d706c6531</ofd:DocID>)"
          "<ofd:Title>Marlinde sample</ofd:Title><ofd:Author>Marlinde</ofd:Author>"
          "<ofd:CreationDate>2026-01-01</ofd:CreationDate><ofd:Creator>make_sample</ofd:Creator></ofd:DocInfo>"
          "<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>",
      "OFD.xml");
  const std::string page1 = through_library<tessaly::Page>(page_one(), "page 1");
  const std::string page2 = through_library<tessaly::Page>(page_two(), "page 2");
  const std::string document = through_library<tessaly::DocumentRoot>(
      decl + "<ofd:Document" + kNs + "><ofd:CommonData><ofd:MaxUnitID>" + std::to_string(next_id) +
          "</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 148 210</ofd:PhysicalBox></ofd:PageArea>"
          "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes></ofd:CommonData><ofd:Pages>"
          R"(<ofd:Page ID="10" BaseLoc="Pages/Page_0/Content.xml"/><ofd:Page ID="11" BaseLoc="Pages/Page_1/Content.xml"/>)"
          "</ofd:Pages><ofd:Annotations>Annots/Annotations.xml</ofd:Annotations></ofd:Document>",
      "Document.xml");
  const std::string res = through_library<tessaly::Res>(
      decl + "<ofd:Res" + kNs +
          R"( BaseLoc="Res"><ofd:Fonts><ofd:Font ID="2" FontName="DejaVu Sans" FamilyName="DejaVu Sans">)"
          "<ofd:FontFile>DejaVuSans-subset.ttf</ofd:FontFile></ofd:Font></ofd:Fonts><ofd:MultiMedias>"
          R"(<ofd:MultiMedia ID="3" Type="Image" Format="PNG"><ofd:MediaFile>picture.png</ofd:MediaFile>)"
          "</ofd:MultiMedia></ofd:MultiMedias></ofd:Res>",
      "DocumentRes.xml");
  const std::string index = through_library<tessaly::PageAnnotRefs>(
      decl + "<ofd:Annotations" + kNs +
          R"(><ofd:Page PageID="10"><ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc></ofd:Page></ofd:Annotations>)",
      "Annotations.xml");
  // One highlight over the third line of page 1.
  const std::string annotation = through_library<tessaly::PageAnnotation>(
      decl + "<ofd:PageAnnot" + kNs +
          R"(><ofd:Annot ID="90" Type="Highlight" Creator="Marlinde" LastModDate="2026-01-01">)"
          "<ofd:Remark>The one annotation of the sample</ofd:Remark>"
          R"(<ofd:Appearance Boundary="13 53.2 101 6.4"><ofd:PathObject ID="91" Boundary="0 0 101 6.4" Fill="true" Stroke="false">)"
          R"(<ofd:FillColor Value="255 214 0" Alpha="110"/><ofd:AbbreviatedData>M 0 0 L 101 0 L 101 6.4 L 0 6.4 C)"
          "</ofd:AbbreviatedData></ofd:PathObject></ofd:Appearance></ofd:Annot></ofd:PageAnnot>",
      "Annotation.xml");

  std::ostringstream zipped;
  const std::vector<tessaly::document::internal::ZipEntry> entries = {
      {"OFD.xml", bytes_of(ofd)},
      {"Doc_0/Document.xml", bytes_of(document)},
      {"Doc_0/DocumentRes.xml", bytes_of(res)},
      {"Doc_0/Pages/Page_0/Content.xml", bytes_of(page1)},
      {"Doc_0/Pages/Page_1/Content.xml", bytes_of(page2)},
      {"Doc_0/Annots/Annotations.xml", bytes_of(index)},
      {"Doc_0/Annots/Page_0/Annotation.xml", bytes_of(annotation)},
      {"Doc_0/Res/DejaVuSans-subset.ttf", font},
      {"Doc_0/Res/picture.png", picture},
  };
  if (auto written = tessaly::document::internal::write_zip(entries, zipped); !written) {
    std::cerr << written.error().display() << '\n';
    return 1;
  }
  const std::string package = zipped.str();
  auto loaded = tessaly::document::LoadedDocument::load(bytes_of(package));
  if (!loaded) {
    std::cerr << loaded.error().display() << '\n';
    return 1;
  }
  for (std::size_t i = 0; i < loaded->page_count(); ++i) {
    auto page = tessaly::render::render_page_svg(*loaded, i);
    if (!page) {
      std::cerr << "page " << i << ": " << page.error().display() << '\n';
      return 1;
    }
    if (page->skipped_objects != 0) {
      std::cerr << "page " << i << " left objects out\n";
      return 1;
    }
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  if (auto saved = loaded->save(out); !saved || !out.flush()) {
    std::cerr << "cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
