// What a click on the page costs natively: the hit test of the page
// viewer (`page_viewer::hit_page_item`) at one point, the paths, pictures
// and composites under it drawn into shapes until one draws there. One
// benchmark per page of each corpus package (the first three pages), one
// iteration per click, the clicks walking a grid of 12 × 16 points over
// the page; the time per iteration is the time per click. `probed` counts
// the objects drawn per click on average, `hits` the share of clicks that
// took an object.
//
//   build/bench/click_bench [--benchmark_filter=converter__z]   (from the repository root)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/silence.h"
#include "marlinde/components/page_viewer/page_items.h"
#include "marlinde/state/document_state.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/page_box.h"
#include "tessaly/editor/document_editor.h"

namespace {

namespace fs = std::filesystem;
using marlinde::state::EditorHandle;
using marlinde::state::SelectionItem;
using marlinde::state::SelectionItemType;

constexpr const char* kCorpus = "../shared/corpus";
constexpr int kColumns = 12;
constexpr int kRows = 16;
constexpr std::size_t kPages = 3;
// The viewer's slack at 100 %: 3 pixels.
constexpr double kSlack = 3 / (96 / 25.4);

std::vector<std::uint8_t> read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The point of the grid's `n`-th click.
struct Grid {
  tessaly::Boundary box;
  std::pair<double, double> point(std::size_t n) const {
    return {box.x + box.width * (0.5 + static_cast<double>(n % kColumns)) / kColumns,
            box.y + box.height * (0.5 + static_cast<double>(n / kColumns % kRows)) / kRows};
  }
};

void clicks(benchmark::State& state, const EditorHandle& editor, std::size_t page, Grid grid) {
  bench::Silence silence;
  const std::vector<SelectionItem> items = marlinde::page_viewer::page_items(editor, page);
  // What each click of the grid asks and takes, counted once beforehand:
  // the objects drawn to answer, from the top down to the one taken.
  std::size_t hits = 0;
  std::size_t probed = 0;
  for (std::size_t n = 0; n < kColumns * kRows; ++n) {
    const auto [x, y] = grid.point(n);
    const auto hit = marlinde::page_viewer::hit_page_item(editor, page, items, x, y, kSlack);
    if (hit) ++hits;
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
      const auto& b = item->boundary;
      const bool holds = x >= b.x && x <= b.x + b.width && y >= b.y && y <= b.y + b.height;
      if (!holds) continue;
      if (item->type_ != SelectionItemType::Text && item->type_ != SelectionItemType::Annotation) ++probed;
      if (hit && hit->id == item->id) break;
    }
  }
  std::size_t n = 0;
  for (auto _ : state) {
    const auto [x, y] = grid.point(n++);
    benchmark::DoNotOptimize(marlinde::page_viewer::hit_page_item(editor, page, items, x, y, kSlack));
  }
  state.counters["items"] = static_cast<double>(items.size());
  state.counters["probed"] = static_cast<double>(probed) / (kColumns * kRows);
  state.counters["hits"] = static_cast<double>(hits) / (kColumns * kRows);
}

void register_benchmarks() {
  if (!fs::is_directory(kCorpus)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() == ".ofd") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    bench::Silence silence;
    auto doc = tessaly::document::LoadedDocument::load(read_bytes(file));
    if (!doc) continue;
    const auto editor = std::make_shared<marlinde::state::SharedEditor>(
        tessaly::editor::DocumentEditor::make(std::move(*doc)));
    const auto& loaded = editor->editor.document();
    for (std::size_t page = 0; page < std::min(kPages, loaded.page_count()); ++page) {
      const tessaly::Page* p = loaded.page_at(page);
      if (!p) continue;
      const auto box = tessaly::document::page_box(*p, loaded.document_root().common_data);
      if (!box) continue;
      benchmark::RegisterBenchmark(("Click/" + file.stem().string() + "/page" + std::to_string(page + 1)).c_str(),
                                   [editor, page, grid = Grid{*box}](benchmark::State& state) { clicks(state, editor, page, grid); })
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_benchmarks();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
