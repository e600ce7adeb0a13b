// Fuzz target: any bytes opened as a package. Every page of a package that
// opens is rendered (up to a bound that keeps one input quick) to a sound
// page document, the document is saved, and the saved package must open
// again as the same document.
//
// ZIP checksums stop most mutations of the packed parts, so half of the
// mutations are libFuzzer's own on the whole file (they reach the ZIP
// layer) and half mutate one XML part of a package that opens and pack it
// again (they reach the structure between the parts: references, templates,
// resources, annotations).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/round_trip.h"
#include "tessaly/document/package_archive.h"
#include "tessaly/document/internal/zip_writer.h"
#include "tessaly/render/render_page.h"

// libFuzzer's own mutation of `size` bytes in a buffer of `max_size`.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size,
                                        std::size_t max_size);

namespace {

constexpr std::size_t kMaxPagesRendered = 64;

// The package in `data` with one of its XML parts mutated, packed again;
// empty when it does not open, has no XML part or grows past `max_size`.
std::string mutate_one_part(const std::uint8_t* data, std::size_t size, std::size_t max_size,
                            std::minstd_rand& random) {
  auto archive = tessaly::document::PackageArchive::open(std::span(data, size));
  if (!archive) return {};
  std::vector<std::string> names;
  for (const auto& [name, bytes] : archive->entries()) names.push_back(name);
  std::sort(names.begin(), names.end());
  std::vector<std::string> parts;
  for (const std::string& name : names) {
    if (name.ends_with(".xml")) parts.push_back(name);
  }
  if (parts.empty()) return {};
  const std::string& chosen = parts[random() % parts.size()];

  auto inflated = archive->get_bytes(chosen);
  if (!inflated) return {};
  const auto& original = **inflated;
  std::vector<std::uint8_t> mutated(original.begin(), original.end());
  mutated.resize(mutated.size() * 2 + 64);
  mutated.resize(LLVMFuzzerMutate(mutated.data(), original.size(), mutated.size()));

  std::vector<tessaly::document::internal::ZipEntry> entries;
  for (const std::string& name : names) {
    const auto& entry = archive->entries().at(name);
    if (name == chosen) {
      entries.push_back({name, mutated});
    } else if (entry.bytes) {
      entries.push_back({name, *entry.bytes});
    } else {
      entries.push_back({name, {}, entry.compressed.get()});
    }
  }
  std::ostringstream out;
  if (!tessaly::document::internal::write_zip(entries, out)) return {};
  std::string packed = out.str();
  if (packed.size() > max_size) return {};
  return packed;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t max_size, unsigned int seed) {
  std::minstd_rand random(seed);
  if (random() % 2 == 0) {
    const std::string packed = mutate_one_part(data, size, max_size, random);
    if (!packed.empty()) {
      std::memcpy(data, packed.data(), packed.size());
      return packed.size();
    }
  }
  return LLVMFuzzerMutate(data, size, max_size);
}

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
