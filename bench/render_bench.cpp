// Rendering throughput: every page of each corpus package, and every page
// of the synthetic 1,000-page package, rendered to page documents. Each
// benchmark loads its package once (outside the timing) and reports pages
// per second and the SVG bytes written per second.
//
//   ./build/bench/render_bench                   (from the repository root)
//   ./build/bench/render_bench --benchmark_filter=Synthetic
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/synthetic_package.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/render/render_page.h"

namespace {

namespace fs = std::filesystem;
using tessaly::document::LoadedDocument;

constexpr const char* kCorpus = "../shared/corpus";

std::vector<std::uint8_t> read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loading and rendering write the library's diagnostic lines; a benchmark
// run keeps them off the terminal.
class Quiet {
 public:
  Quiet() : out_(std::cout.rdbuf(sink_.rdbuf())), err_(std::cerr.rdbuf(sink_.rdbuf())) {}
  ~Quiet() {
    std::cout.rdbuf(out_);
    std::cerr.rdbuf(err_);
  }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;
  void clear() { sink_.str({}); }

 private:
  std::ostringstream sink_;
  std::streambuf* out_;
  std::streambuf* err_;
};

void render_all(benchmark::State& state, const std::shared_ptr<LoadedDocument>& doc) {
  Quiet quiet;
  std::size_t pages = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < doc->page_count(); ++i) {
      auto page = tessaly::render::render_page_svg(*doc, i);
      if (page) bytes += page->svg.size();
      benchmark::DoNotOptimize(page);
      ++pages;
    }
    quiet.clear();
  }
  state.counters["pages_per_s"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
  state.counters["pages"] = static_cast<double>(doc->page_count());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

std::shared_ptr<LoadedDocument> load(const std::vector<std::uint8_t>& bytes) {
  Quiet quiet;
  auto doc = LoadedDocument::load(bytes);
  if (!doc) return nullptr;
  return std::make_shared<LoadedDocument>(std::move(*doc));
}

void register_benchmarks() {
  if (fs::is_directory(kCorpus)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kCorpus)) {
      if (entry.path().extension() == ".ofd") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      auto doc = load(read_bytes(file));
      if (!doc || doc->page_count() == 0) continue;
      benchmark::RegisterBenchmark(("RenderCorpus/" + file.stem().string()).c_str(),
                                   [doc](benchmark::State& state) { render_all(state, doc); })
          ->Unit(benchmark::kMillisecond);
    }
  }
  // The synthetic package is made from the invoice of the corpus when it is
  // there (text, paths, a template and pictures), else from the built-in
  // two-page source.
  const fs::path invoice = fs::path(kCorpus) / "ofdrw-converter__999.ofd";
  const std::vector<std::uint8_t> source =
      fs::exists(invoice) ? read_bytes(invoice) : bench::builtin_source();
  std::shared_ptr<LoadedDocument> synthetic;
  {
    Quiet quiet;
    auto package = bench::make_synthetic_package(1000, source);
    if (package) synthetic = load(*package);
  }
  if (synthetic) {
    benchmark::RegisterBenchmark("RenderSynthetic/1000_pages",
                                 [synthetic](benchmark::State& state) { render_all(state, synthetic); })
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  register_benchmarks();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
