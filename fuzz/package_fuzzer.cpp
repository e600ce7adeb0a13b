// Fuzz target: any bytes opened as a package. Every page of a package that
// opens is rendered (up to a bound that keeps one input quick) to a sound
// page document, the document is saved, and the saved package must open
// again as the same document. ZIP checksums stop most mutations of the
// packed parts, so this target mostly reaches the ZIP layer and the
// structure between the parts; the XML targets reach the parts' grammar.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>

#include "fuzz/fuzz_check.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/round_trip.h"
#include "tessaly/render/render_page.h"

namespace {

constexpr std::size_t kMaxPagesRendered = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tessaly::fuzz::fuzz_check;
  auto doc = tessaly::document::LoadedDocument::load(std::span(data, size));
  if (!doc) return 0;

  for (std::size_t i = 0; i < std::min(doc->page_count(), kMaxPagesRendered); ++i) {
    auto page = tessaly::render::render_page_svg(*doc, i);
    if (!page) continue;  // a page without a usable box
    const std::string problem = tessaly::fuzz::svg_problem(page->svg);
    fuzz_check(problem.empty(), "a page document is sound", problem);
  }

  std::ostringstream out;
  auto saved = doc->save(out);
  fuzz_check(saved.has_value(), "a document that opens saves",
             saved ? std::string() : saved.error().display());
  const std::string bytes = out.str();
  auto reopened = tessaly::document::LoadedDocument::load(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  fuzz_check(reopened.has_value(), "a saved package opens again",
             reopened ? std::string() : reopened.error().display());
  const std::string difference = tessaly::document::round_trip_difference(*doc, *reopened);
  fuzz_check(difference.empty(), "a saved package opens as the document saved", difference);
  return 0;
}
