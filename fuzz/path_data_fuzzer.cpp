// Fuzz target: any text as the path data of a path object, drawn through
// the renderer into the SVG backend. The first byte picks the object's
// transform, its paints, its fill rule and whether the same data also
// clips it; the rest is the path data. The page document must be
// well-formed and free of NaN and infinity.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "fuzz/fuzz_check.h"
#include "tessaly/content/path.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"
#include "tessaly/render/render_page.h"
#include "tessaly/types/matrix.h"

namespace {

constexpr std::string_view kNs = R"( xmlns:ofd="http://www.ofdspec.org/2016")";

// A one-page document whose page holds one path object, ID 3.
tessaly::document::LoadedDocument make_document() {
  const std::string head = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  const auto package = tessaly::document::testing::make_zip({
      {"OFD.xml", head + "<ofd:OFD" + std::string(kNs) +
                      R"( Version="1.0"><ofd:DocBody><ofd:DocInfo><ofd:DocID>f</ofd:DocID>)"
                      "</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody>"
                      "</ofd:OFD>"},
      {"Doc_0/Document.xml",
       head + "<ofd:Document" + std::string(kNs) +
           "><ofd:CommonData><ofd:MaxUnitID>3</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>"
           "0 0 210 297</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData><ofd:Pages>"
           R"(<ofd:Page ID="1" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages></ofd:Document>)"},
      {"Doc_0/Pages/Page_0/Content.xml",
       head + "<ofd:Page" + std::string(kNs) +
           R"(><ofd:Content><ofd:Layer ID="2"><ofd:PathObject ID="3" Boundary="10 10 100 100">)"
           "<ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer>"
           "</ofd:Content></ofd:Page>"},
  });
  auto doc = tessaly::document::LoadedDocument::load(package);
  if (!doc) std::abort();
  return std::move(*doc);
}

// Transforms that keep circles circles and ones that do not, a singular
// one and one that overflows.
const std::array<std::optional<tessaly::Matrix>, 8> kTransforms = {
    std::nullopt,
    tessaly::Matrix::make(2, 0, 0, 2, 5, 5),
    tessaly::Matrix::make(1, 0, 0, 3, 0, 0),
    tessaly::Matrix::make(0.866, 0.5, -0.5, 0.866, 0, 0),
    tessaly::Matrix::make(1, 0, 0.7, 1, 0, 0),
    tessaly::Matrix::make(-1, 0, 0, 1, 100, 0),
    tessaly::Matrix::make(0, 0, 0, 0, 0, 0),
    tessaly::Matrix::make(1e300, 0, 0, 1e300, 0, 0),
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tessaly::document::LoadedDocument doc = make_document();
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string path_data(reinterpret_cast<const char*>(data) + 1, size - 1);

  auto* object = doc.page_at(0)->find_object("3");
  auto& path = std::get<tessaly::PathObject>(object->value);
  path.abbreviated_data = path_data;
  path.ctm = kTransforms[choice & 7];
  path.fill = (choice & 8) != 0;
  path.stroke = (choice & 16) == 0;
  path.fill_rule = (choice & 32) ? tessaly::FillRule::EvenOdd : tessaly::FillRule::NonZero;
  path.clips.reset();
  if (choice & 64) {
    tessaly::ClipArea area;
    area.path.emplace();
    area.path->boundary = "0 0 50 50";
    area.path->abbreviated_data = path_data;
    area.ctm = kTransforms[(choice >> 1) & 7];
    tessaly::Clip clip;
    clip.areas.push_back(std::move(area));
    path.clips.emplace().clips.push_back(std::move(clip));
  }

  auto page = tessaly::render::render_page_svg(doc, 0);
  tessaly::fuzz::fuzz_check(page.has_value(), "a page with one bad object still renders",
                            page ? std::string() : page.error().display());
  const std::string problem = tessaly::fuzz::svg_problem(page->svg);
  tessaly::fuzz::fuzz_check(problem.empty(), "a page document is sound", problem + "\n" + page->svg);
  return 0;
}
