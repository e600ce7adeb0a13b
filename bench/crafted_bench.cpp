// Small hostile inputs that used to cost without bound, each timed with the
// peak memory of the process (run one per invocation to read it for that
// case alone): every one must open, render or fail in under 20 s and
// 600 MB.
//
//   ./build/bench/crafted_bench --benchmark_filter=TiffOneStrip
//   ./build/bench/crafted_bench --benchmark_filter=CompositeFanOut
//
// The pictures are 10,000 by 10,000 pixels (the largest the renderer
// decodes): bilevel fax and RGB deflate TIFFs in one strip (converted row
// by row), an RGB TIFF in strips of 8 rows (converted a band at a time),
// and a JBIG2 page. The composite package has unit k drawing unit k + 1
// ten times, ten levels deep (about 10^10 objects through the units).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <iostream>
#include <string>
#include <vector>

#include "bench/silence.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"
#include "tessaly/render/internal/image_codec.h"
#include "tessaly/render/render_page.h"
#include "tessaly/render/testdata/raster_fixture.h"

namespace {

namespace testing = tessaly::render::testing;

constexpr std::uint32_t kSide = 10'000;

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}


void convert(benchmark::State& state, const std::vector<std::uint8_t>& picture, bool tiff) {
  bench::Silence silence;
  std::size_t png_bytes = 0;
  for (auto _ : state) {
    auto png = tiff ? tessaly::render::internal::tiff_to_png(picture) : tessaly::render::internal::jbig2_to_png(picture);
    if (!png) {
      state.SkipWithError(png.error().c_str());
      return;
    }
    png_bytes = png->size();
    benchmark::DoNotOptimize(png->data());
  }
  state.counters["input_kb"] = static_cast<double>(picture.size()) / 1024.0;
  state.counters["png_kb"] = static_cast<double>(png_bytes) / 1024.0;
  state.counters["peak_rss_mb"] = peak_rss_mb();
}

void TiffOneStripFax(benchmark::State& state) {
  static const auto tif = testing::make_tiff(
      {.width = kSide, .height = kSide, .samples = 1, .bits = 1,
       .photometric = PHOTOMETRIC_MINISWHITE, .compression = COMPRESSION_CCITTFAX4},
      [](std::uint32_t y, std::vector<std::uint8_t>& row) { row[y / 8 % row.size()] = 0xF0; });
  convert(state, tif, true);
}
BENCHMARK(TiffOneStripFax)->Unit(benchmark::kMillisecond)->Iterations(1);

void TiffOneStripRgb(benchmark::State& state) {
  static const auto tif = testing::make_tiff({.width = kSide, .height = kSide},
                                             [](std::uint32_t, std::vector<std::uint8_t>&) {});
  convert(state, tif, true);
}
BENCHMARK(TiffOneStripRgb)->Unit(benchmark::kMillisecond)->Iterations(1);

void TiffStripsRgb(benchmark::State& state) {
  static const auto tif = testing::make_tiff({.width = kSide, .height = kSide, .rows_per_strip = 8},
                                             [](std::uint32_t, std::vector<std::uint8_t>&) {});
  convert(state, tif, true);
}
BENCHMARK(TiffStripsRgb)->Unit(benchmark::kMillisecond)->Iterations(1);

void Jbig2Page(benchmark::State& state) {
  static const auto jb2 = [] {
    const std::size_t stride = (kSide + 7) / 8;
    std::vector<std::uint8_t> rows(stride * kSide, 0);
    for (std::uint32_t y = 0; y < kSide; y += 97) rows[y * stride + y / 8] = 0xFF;
    return testing::make_jbig2(rows, kSide, kSide, true);
  }();
  convert(state, jb2, false);
}
BENCHMARK(Jbig2Page)->Unit(benchmark::kMillisecond)->Iterations(1);

// Open the package and render its one page.
void CompositeFanOut(benchmark::State& state) {
  static const std::vector<std::uint8_t> package = [] {
    const std::string ns = " xmlns:ofd=\"http://www.ofdspec.org/2016\"";
    std::string units;
    for (int k = 1; k <= 10; ++k) {
      units += "<ofd:CompositeGraphicUnit ID=\"u" + std::to_string(k) +
               "\" Width=\"10\" Height=\"10\"><ofd:Content>";
      for (int i = 0; i < 10; ++i) {
        units += "<ofd:CompositeObject ID=\"" + std::to_string(100 * k + i) +
                 "\" Boundary=\"0 0 10 10\" ResourceID=\"u" + std::to_string(k + 1) + "\"/>";
      }
      units += "</ofd:Content></ofd:CompositeGraphicUnit>";
    }
    units += "<ofd:CompositeGraphicUnit ID=\"u11\" Width=\"10\" Height=\"10\"><ofd:Content>"
             "<ofd:PathObject ID=\"9\" Boundary=\"0 0 1 1\"><ofd:AbbreviatedData>M 0 0 L 1 1"
             "</ofd:AbbreviatedData></ofd:PathObject></ofd:Content></ofd:CompositeGraphicUnit>";
    return tessaly::document::testing::make_zip({
        {"OFD.xml", "<ofd:OFD" + ns + " Version=\"1.0\"><ofd:DocBody><ofd:DocInfo><ofd:DocID>x"
                    "</ofd:DocID></ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"
                    "</ofd:DocBody></ofd:OFD>"},
        {"Doc_0/Document.xml",
         "<ofd:Document" + ns + "><ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 210 297"
         "</ofd:PhysicalBox></ofd:PageArea><ofd:DocumentRes>Res.xml</ofd:DocumentRes>"
         "</ofd:CommonData><ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"P.xml\"/></ofd:Pages>"
         "</ofd:Document>"},
        {"Doc_0/Res.xml", "<ofd:Res" + ns + "><ofd:CompositeGraphicUnits>" + units +
                              "</ofd:CompositeGraphicUnits></ofd:Res>"},
        {"Doc_0/P.xml", "<ofd:Page" + ns + "><ofd:Content><ofd:Layer ID=\"2\"><ofd:CompositeObject "
                        "ID=\"3\" Boundary=\"0 0 200 200\" ResourceID=\"u1\"/></ofd:Layer>"
                        "</ofd:Content></ofd:Page>"},
    });
  }();
  bench::Silence silence;
  std::size_t svg_bytes = 0;
  for (auto _ : state) {
    auto doc = tessaly::document::LoadedDocument::load(package);
    if (!doc) {
      state.SkipWithError(doc.error().display().c_str());
      return;
    }
    auto page = tessaly::render::render_page_svg(*doc, 0);
    if (!page) {
      state.SkipWithError(page.error().display().c_str());
      return;
    }
    svg_bytes = page->svg.size();
  }
  state.counters["package_kb"] = static_cast<double>(package.size()) / 1024.0;
  state.counters["svg_kb"] = static_cast<double>(svg_bytes) / 1024.0;
  state.counters["peak_rss_mb"] = peak_rss_mb();
}
BENCHMARK(CompositeFanOut)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
