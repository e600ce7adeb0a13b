#include "bench/drag_target.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "tessaly/document/loaded_document.h"

namespace bench {

namespace fs = std::filesystem;

fs::path largest_package(const fs::path& corpus) {
  fs::path largest;
  if (fs::is_directory(corpus)) {
    for (const auto& entry : fs::directory_iterator(corpus)) {
      if (entry.path().extension() != ".ofd") continue;
      if (largest.empty() || entry.file_size() > fs::file_size(largest)) largest = entry.path();
    }
  }
  return largest.empty() ? fs::path("marlinde/testdata/sample.ofd") : largest;
}

namespace {

bool has_size(const std::expected<tessaly::Boundary, std::string>& box) {
  return box && box->width > 0 && box->height > 0;
}

tessaly::Result<tessaly::document::LoadedDocument> load_quietly(const fs::path& package) {
  std::ifstream in(package, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // The loader's lines are not the benchmark's.
  std::streambuf* saved = std::cout.rdbuf(nullptr);
  auto document = tessaly::document::LoadedDocument::load(bytes);
  std::cout.rdbuf(saved);
  std::cout.clear();
  return document;
}

}  // namespace

std::optional<DragTarget> pick_drag_target(const fs::path& package) {
  const auto document = load_quietly(package);
  if (!document) return std::nullopt;
  std::optional<DragTarget> best;
  for (std::size_t i = 0; i < document->page_count(); ++i) {
    const tessaly::Page* page = document->page_at(i);
    if (page == nullptr) continue;
    const auto objects = page->objects();
    if (best && objects.size() <= best->objects) continue;
    std::optional<tessaly::Boundary> largest;
    for (const tessaly::ContentObject* object : objects) {
      const auto box = object->boundary();
      if (has_size(box) &&
          (!largest || box->width * box->height > largest->width * largest->height)) {
        largest = *box;
      }
    }
    if (largest) best = DragTarget{i, objects.size(), *largest};
  }
  return best;
}

std::vector<tessaly::Boundary> text_boxes(const fs::path& package, std::size_t page) {
  std::vector<tessaly::Boundary> boxes;
  const auto document = load_quietly(package);
  const tessaly::Page* shown = document ? document->page_at(page) : nullptr;
  if (shown == nullptr) return boxes;
  for (const tessaly::ContentObject* object : shown->objects()) {
    const auto box = object->boundary();
    if (std::holds_alternative<tessaly::TextObject>(object->value) && has_size(box)) boxes.push_back(*box);
  }
  return boxes;
}

}  // namespace bench
