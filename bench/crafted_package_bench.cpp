// What the crafted hostile packages of `crafted_packages.h` cost: opening
// each, then (when it opens) rendering every page, saving it unchanged and
// making a first edit (adding a page, which numbers it above every ID of
// the package).
//
//   build/bench/crafted_package_bench --benchmark_filter='Crafted/zero_entries/'
//
// Run one package per process: peak_MB is the process's peak resident
// memory, which only grows. Counters: open_s, render_s, save_s and edit_s,
// the seconds of each step (all but the first 0 when the package does not
// open); pages; peak_MB. The label is the error a package fails with, or
// "opens".
#include <sys/resource.h>

#include <chrono>
#include <deque>
#include <functional>
#include <iostream>
#include <sstream>

#include <benchmark/benchmark.h>

#include "bench/crafted_packages.h"
#include "bench/silence.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/render/render_page.h"

namespace {

using tessaly::document::LoadedDocument;

double peak_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void run_crafted(benchmark::State& state, const std::string& name) {
  const std::vector<std::uint8_t> package = bench::crafted_package(name);
  if (package.empty()) {
    state.SkipWithError("no package: its picture comes from ../shared/corpus");
    return;
  }
  for (auto _ : state) {
    bench::Silence silence;
    tessaly::Result<LoadedDocument> doc = std::unexpected(tessaly::OfdError::io("not opened"));
    const double open_s = seconds([&] { doc = LoadedDocument::load(package); });
    double render_s = 0;
    double save_s = 0;
    double edit_s = 0;
    std::string label = "opens";
    if (doc) {
      render_s = seconds([&] {
        for (std::size_t i = 0; i < doc->page_count(); ++i) {
          auto page = tessaly::render::render_page_svg(*doc, i);
          benchmark::DoNotOptimize(page);
        }
      });
      save_s = seconds([&] {
        std::ostringstream out;
        auto saved = doc->save(out);
        if (!saved) label = "save fails: " + saved.error().display();
      });
      edit_s = seconds([&] {
        auto added = doc->add_page(tessaly::Page::make("added", 210, 297));
        if (!added) label = "edit fails: " + added.error().display();
      });
    } else {
      label = doc.error().display();
    }
    state.counters["package_kB"] = static_cast<double>(package.size()) / 1024.0;
    state.counters["open_s"] = open_s;
    state.counters["render_s"] = render_s;
    state.counters["save_s"] = save_s;
    state.counters["edit_s"] = edit_s;
    state.counters["pages"] = doc ? static_cast<double>(doc->page_count()) : 0;
    state.counters["peak_MB"] = peak_mb();
    state.SetLabel(label);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const std::string& name : bench::crafted_names()) {
    benchmark::RegisterBenchmark(("Crafted/" + name).c_str(), run_crafted, name)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
