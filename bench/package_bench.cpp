// Opening packages, compared with the floor of any loader: inflating every
// entry of the package and parsing every XML part into a DOM.
//
//   build/bench/package_bench            (from the repository root)
//
// For each package of ../shared/corpus/ and for synthetic packages of 1,
// 100, 1,000 and 10,000 pages (made by `make_synthetic_package` from the
// pages of a real package, or of a built-in one without the corpus): text
// pages ("synthetic_N", the pages of a text document with watermarks) and
// invoice pages ("synthetic_invoice_N", the pages and templates of a real
// e-invoice):
//   Open/…   LoadedDocument::load (the library's diagnostic lines go to a
//            sink that drops them);
//   Floor/…  PackageArchive::open plus a DOM parse of every .xml entry;
//   Save/…   LoadedDocument::save into memory (corpus packages only).
// Counters: pages/s; x_floor, the open time over the floor time measured
// just before; peak_MB, the process's peak resident memory so far. Open
// also reports xml_MB, the inflated XML of the package; x_held, the heap
// the open document holds (its model and the inflated parts it keeps) over
// xml_MB; x_peak, how far resident memory rose while opening, over xml_MB
// (measured once, before the timed runs, with the peak reset first).
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "bench/silence.h"
#include "bench/synthetic_package.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/package_archive.h"

namespace {

namespace fs = std::filesystem;
using tessaly::document::LoadedDocument;
using tessaly::document::PackageArchive;

const fs::path kCorpus = "../shared/corpus";
// The real package whose pages the synthetic packages repeat: six pages of
// text, an image and watermark annotations, with shared resources.
const char* const kSyntheticSource = "ofdrw-layout__AddWatermarkAnnot.ofd";
// The e-invoice whose five pages (and five templates) the invoice packages
// repeat.
const char* const kInvoiceSource = "ofdrw-converter__999.ofd";

std::vector<std::uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double peak_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The floor: every entry inflated, every XML part parsed. Returns the
// number of parts parsed.
std::size_t floor_work(const std::vector<std::uint8_t>& package) {
  auto archive = PackageArchive::open(package);
  if (!archive) return 0;
  std::size_t parsed = 0;
  std::vector<std::string> names;
  for (const auto& [name, entry] : archive->entries()) names.push_back(name);
  for (const std::string& name : names) {
    auto inflated = archive->get_bytes(name);
    if (!inflated || !name.ends_with(".xml")) continue;
    const auto& bytes = *inflated;
    pugi::xml_document dom;
    if (dom.load_buffer(bytes->data(), bytes->size(), pugi::parse_default | pugi::parse_ws_pcdata_single)) {
      ++parsed;
    }
    benchmark::DoNotOptimize(dom);
  }
  return parsed;
}

// The inflated bytes of the package's XML entries.
double xml_mb(const std::vector<std::uint8_t>& package) {
  auto archive = PackageArchive::open(package);
  if (!archive) return 0;
  std::vector<std::string> names;
  for (const auto& [name, entry] : archive->entries()) {
    if (name.ends_with(".xml")) names.push_back(name);
  }
  double bytes = 0;
  for (const std::string& name : names) {
    if (auto inflated = archive->get_bytes(name)) bytes += static_cast<double>((*inflated)->size());
  }
  return bytes / (1024.0 * 1024.0);
}

double heap_mb() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// A field of /proc/self/status ("VmRSS", "VmHWM") in MB; 0 when unknown.
double status_mb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(field + ":")) {
      return std::stod(line.substr(field.size() + 1)) / 1024.0;  // kB
    }
  }
  return 0;
}

// What opening `package` holds and how far it raises resident memory, in
// MB: freed memory goes back to the system first and the process's peak is
// reset (Linux), so the rise is this open's own.
struct OpenMemory {
  double held = 0;
  double peak_rise = 0;
};
OpenMemory open_memory(const std::vector<std::uint8_t>& package) {
  malloc_trim(0);
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const double rss = status_mb("VmRSS");
  const double heap = heap_mb();
  OpenMemory memory;
  {
    auto doc = LoadedDocument::load(package);
    memory.held = heap_mb() - heap;
    memory.peak_rise = status_mb("VmHWM") - rss;
    benchmark::DoNotOptimize(doc);
  }
  return memory;
}

double seconds_of(const std::function<void()>& work, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void open_package(benchmark::State& state, const std::vector<std::uint8_t>& package) {
  bench::Silence silence;
  std::size_t pages = 0;
  if (auto doc = LoadedDocument::load(package)) {
    pages = doc->page_count();
  } else {
    state.SkipWithError(doc.error().display().c_str());
    return;
  }
  const OpenMemory memory = open_memory(package);
  const double floor = seconds_of([&] { floor_work(package); }, 3);
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto doc = LoadedDocument::load(package);
    benchmark::DoNotOptimize(doc);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["x_floor"] = total / static_cast<double>(state.iterations()) / floor;
  state.counters["peak_MB"] = peak_mb();
  const double xml = xml_mb(package);
  state.counters["xml_MB"] = xml;
  if (xml > 0) {
    state.counters["x_held"] = memory.held / xml;
    state.counters["x_peak"] = memory.peak_rise / xml;
  }
}

void floor_package(benchmark::State& state, const std::vector<std::uint8_t>& package,
                   std::size_t pages) {
  for (auto _ : state) benchmark::DoNotOptimize(floor_work(package));
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_MB"] = peak_mb();
}

void save_package(benchmark::State& state, const std::vector<std::uint8_t>& package) {
  bench::Silence silence;
  auto doc = LoadedDocument::load(package);
  if (!doc) {
    state.SkipWithError(doc.error().display().c_str());
    return;
  }
  for (auto _ : state) {
    std::ostringstream out;
    auto saved = doc->save(out);
    benchmark::DoNotOptimize(saved);
  }
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(doc->page_count()),
                                                 benchmark::Counter::kIsIterationInvariantRate);
  state.counters["peak_MB"] = peak_mb();
}

std::size_t page_count(const std::vector<std::uint8_t>& package) {
  bench::Silence silence;
  auto doc = LoadedDocument::load(package);
  return doc ? doc->page_count() : 0;
}

// Packages live as long as the program: the benchmarks refer to them (a
// deque never moves what it holds).
std::deque<std::vector<std::uint8_t>>& packages() {
  static std::deque<std::vector<std::uint8_t>> all;
  return all;
}

void register_package(const std::string& name, std::vector<std::uint8_t> bytes, bool save) {
  const std::vector<std::uint8_t>& package = packages().emplace_back(std::move(bytes));
  const std::size_t pages = page_count(package);
  benchmark::RegisterBenchmark(("Open/" + name).c_str(), open_package, std::cref(package))
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("Floor/" + name).c_str(), floor_package, std::cref(package), pages)
      ->Unit(benchmark::kMillisecond);
  if (save) {
    benchmark::RegisterBenchmark(("Save/" + name).c_str(), save_package, std::cref(package))
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<fs::path> files;
  if (fs::is_directory(kCorpus)) {
    for (const auto& entry : fs::directory_iterator(kCorpus)) {
      if (entry.path().extension() == ".ofd") files.push_back(entry.path());
    }
  } else {
    std::cerr << "no corpus at " << kCorpus.string() << ": synthetic packages only\n";
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto bytes = read_file(file);
    if (page_count(bytes) == 0) continue;  // the empty file
    register_package(file.stem().string(), std::move(bytes), true);
  }

  const fs::path source_file = kCorpus / kSyntheticSource;
  const fs::path invoice_file = kCorpus / kInvoiceSource;
  struct Source {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Source> sources;
  sources.push_back({"synthetic_", fs::exists(source_file) ? read_file(source_file)
                                                           : bench::builtin_source()});
  if (fs::exists(invoice_file)) sources.push_back({"synthetic_invoice_", read_file(invoice_file)});
  for (const Source& source : sources) {
    for (const std::size_t pages : {1u, 100u, 1'000u, 10'000u}) {
      auto package = bench::make_synthetic_package(pages, source.bytes);
      if (!package) {
        std::cerr << "cannot make a package of " << pages << " pages: "
                  << package.error().display() << '\n';
        return 1;
      }
      register_package(source.name + std::to_string(pages), std::move(*package), false);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
