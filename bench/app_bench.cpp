// The application's speed as a user feels it, in a real window (run it by
// hand under a display, e.g. `xvfb-run -a build/bench/app_bench` from the
// repository root):
//   Startup/sample, Startup/largest   from starting the process to the first
//       page drawn in the window: each iteration starts this program again
//       in its probe mode (the application's window with the test hooks that
//       tell when the page is there), for the sample and for the largest
//       package of ../shared/corpus/;
//   DragHandle/largest   one pointer move of a Bottom Right handle drag on
//       the page with the most objects of the largest corpus package (the
//       sample without a corpus): from the move sent to the window to the
//       frames' edits applied in the web view; move_to_applied_ms is from
//       the move's event reaching the application to the same point (the
//       native part alone is measured by drag_bench);
//   SwitchPage/…   from the click on "next page" to the next page drawn, on
//       a 100-page package made from the sample's pages (and from a real
//       invoice's when the corpus is there); the sidebar then holds 100
//       thumbnails, each with its page's whole SVG. The time includes the
//       driver's own round trips to the page (finding the button, waiting
//       for the press and the release to arrive, polling for the new page);
//       click_to_applied_ms is the part a user waits for: from the click
//       event reaching the application to the page's edits applied in the
//       web view.
//   Startup300/…   start to the first page drawn for 300-page packages made
//       from the sample's pages and from ofdrw-converter__y.ofd's (pictures
//       and embedded fonts);
//   SwitchPage300/…   a page turn on those packages;
//   Memory300/…   the resident memory of the application and of its web
//       processes after the first 3 pages were shown and after all 300
//       (counters app_MB_3, app_MB_300, web_MB_3, web_MB_300 and the two
//       ratios);
//   Crafted/…   start to the first page drawn for the crafted packages of
//       bench/crafted_packages.h that a window must show within 20 s and
//       600 MB, and the peak resident memory of the application and of its
//       web processes until 5 s after (counters first_page_s, app_MB,
//       web_MB, total_MB), with a snapshot of the page then (named in the
//       label). A run that passes kGuardMB is stopped there, so that a
//       package far over its bound cannot take the machine's memory;
//   FirstEdit/…   the first edit on a crafted package, as a click on 添加页面
//       once its first page is drawn: from the click to the page count
//       showing the page added (counter edit_s), and the peak resident
//       memory of the application and its web processes until then (app_MB,
//       web_MB, total_MB), guarded like Crafted/….
// All times are wall-clock milliseconds (manual time). A corpus folder other
// than ../shared/corpus may be given as the first argument.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include "bench/crafted_packages.h"
#include "bench/drag_target.h"
#include "bench/synthetic_package.h"
#include "bench/window_probe.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
namespace host = webui::host;

const fs::path kSample = "marlinde/testdata/sample.ofd";
fs::path kCorpus = "../shared/corpus";
constexpr const char* kShownMarker = "first page shown";

std::string self_path;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::vector<std::uint8_t> read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

using bench::kPageShown;
using bench::ProbeWindow;

std::string indicator_is(std::size_t page, std::size_t count) {
  return "document.querySelector('.page-indicator').textContent === '" + std::to_string(page) + " / " +
         std::to_string(count) + "'";
}

constexpr const char* kPeakMarker = "peak kB";
constexpr const char* kEditedMarker = "edited ms";
constexpr auto kSettle = std::chrono::seconds(5);

// Probe mode: open the window on `document`, say when the first page is
// drawn, end. With `settle`, go on for kSettle after, say the peak resident
// kilobytes of this process and of its web processes, and keep a snapshot
// of the window's page in `snapshot` (when not empty).
int probe(const std::string& document, bool settle, const std::string& snapshot = {}) {
  gtk_init(nullptr, nullptr);
  std::ios::sync_with_stdio(true);
  ProbeWindow window(document);
  const bool shown = window.wait_for(kPageShown);
  std::printf("\n%s\n", shown ? kShownMarker : "never shown");
  std::fflush(stdout);
  if (settle) {
    const auto end = Clock::now() + kSettle;
    while (Clock::now() < end) g_main_context_iteration(nullptr, FALSE);
    std::printf("\n%s %.0f %.0f\n", kPeakMarker, bench::status_kb(getpid(), "VmHWM"),
                bench::status_kb(bench::web_processes(), "VmHWM"));
    std::fflush(stdout);
    if (!snapshot.empty()) window.page().snapshot(snapshot);
  }
  std::_Exit(shown ? 0 : 1);  // the teardown is not part of the measure
}

// Probe mode for a first edit: open the window on `document`; once its
// first page is drawn, click 添加页面, say the milliseconds until the page
// count shows the page added (negative: never), then the peak resident
// kilobytes of this process and of its web processes; end.
int probe_edit(const std::string& document) {
  gtk_init(nullptr, nullptr);
  std::ios::sync_with_stdio(true);
  ProbeWindow window(document);
  const bool shown = window.wait_for(kPageShown);
  std::printf("\n%s\n", shown ? kShownMarker : "never shown");
  std::fflush(stdout);
  double edited_ms = -1;
  if (shown) {
    const auto start = Clock::now();
    if (window.page().click(".sidebar button") && window.wait_for(indicator_is(1, 2))) edited_ms = ms_since(start);
  }
  std::printf("\n%s %.1f\n", kEditedMarker, edited_ms);
  std::printf("\n%s %.0f %.0f\n", kPeakMarker, bench::status_kb(getpid(), "VmHWM"),
              bench::status_kb(bench::web_processes(), "VmHWM"));
  std::fflush(stdout);
  std::_Exit(edited_ms >= 0 ? 0 : 1);
}

// A run of this program in a probe mode, its standard output read from
// `out`.
struct SpawnedProbe {
  pid_t pid = 0;
  int out = -1;
};

// Starts this program with `args` after its path, its standard error
// dropped; none when it cannot be started.
std::optional<SpawnedProbe> spawn_probe(std::vector<std::string> args) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = {self_path.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, self_path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return std::nullopt;
  }
  return SpawnedProbe{child, out[0]};
}

// Waits for the probe's end and closes its output.
void end_probe(const SpawnedProbe& probe) {
  int status = 0;
  waitpid(probe.pid, &status, 0);
  close(probe.out);
}

// What a probe of a crafted package saw.
struct ProbeCosts {
  double first_page_ms = -1;  // negative: never drawn
  double app_kb = 0;          // peak resident
  double web_kb = 0;
  bool stopped = false;       // passed the guard and was stopped
  std::string output;         // what the probe said
};

constexpr double kGuardMB = 3000;

// Starts this program in the probe mode `args` (one that says the peaks,
// as --probe-costs and --probe-edit do), watching the memory of it and its
// web processes, and stops it past kGuardMB.
ProbeCosts probe_costs(std::vector<std::string> args) {
  ProbeCosts costs;
  const auto start = Clock::now();
  const std::optional<SpawnedProbe> probe = spawn_probe(std::move(args));
  if (!probe) return costs;
  const pid_t child = probe->pid;
  std::string seen;
  for (bool open = true; open;) {
    pollfd ready{probe->out, POLLIN, 0};
    if (poll(&ready, 1, 100) > 0) {
      char buffer[65536];
      const ssize_t n = ::read(probe->out, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, std::size_t(n));
      if (costs.first_page_ms < 0 && seen.find(kShownMarker) != std::string::npos) costs.first_page_ms = ms_since(start);
    }
    // The peaks the probe reports are exact; these samples only guard.
    const double app = bench::status_kb(child);
    const double web = bench::status_kb(bench::web_processes(child));
    costs.app_kb = std::max(costs.app_kb, app);
    costs.web_kb = std::max(costs.web_kb, web);
    if ((app + web) / 1024 > kGuardMB) {
      kill(child, SIGKILL);
      costs.stopped = true;
      open = false;
    }
  }
  if (const auto at = seen.find(kPeakMarker); at != std::string::npos) {
    std::istringstream peaks(seen.substr(at + std::string_view(kPeakMarker).size()));
    double app = 0;
    double web = 0;
    if (peaks >> app >> web) {
      costs.app_kb = app;
      costs.web_kb = web;
    }
  }
  end_probe(*probe);
  costs.output = std::move(seen);
  return costs;
}

// Starts this program in probe mode with settling on `document`; the probe
// leaves a snapshot of the page in `snapshot`.
ProbeCosts probe_costs(const fs::path& document, const fs::path& snapshot) {
  return probe_costs({"--probe-costs", document.string(), snapshot.string()});
}

void Crafted(benchmark::State& state, std::string name) {
  const std::vector<std::uint8_t> package = bench::crafted_package(name, kCorpus);
  if (package.empty()) {
    state.SkipWithError(("no package: its picture comes from " + kCorpus.string()).c_str());
    return;
  }
  const fs::path file = fs::temp_directory_path() / ("marlinde_bench_" + name + ".ofd");
  const fs::path snapshot = fs::temp_directory_path() / ("marlinde_bench_" + name + ".png");
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(package.data()),
                                               std::streamsize(package.size()));
  ProbeCosts costs;
  for (auto _ : state) {
    const auto start = Clock::now();
    costs = probe_costs(file, snapshot);
    state.SetIterationTime((costs.first_page_ms >= 0 ? costs.first_page_ms : ms_since(start)) / 1000.0);
  }
  state.counters["package_KB"] = double(package.size()) / 1024.0;
  state.counters["first_page_s"] = costs.first_page_ms / 1000.0;
  state.counters["app_MB"] = costs.app_kb / 1024.0;
  state.counters["web_MB"] = costs.web_kb / 1024.0;
  state.counters["total_MB"] = (costs.app_kb + costs.web_kb) / 1024.0;
  state.SetLabel(costs.stopped ? "stopped past the memory guard"
                 : costs.first_page_ms < 0 ? "never shown"
                                           : "shown, snapshot " + snapshot.string());
  fs::remove(file);
}

void FirstEdit(benchmark::State& state, std::string name) {
  const std::vector<std::uint8_t> package = bench::crafted_package(name, kCorpus);
  if (package.empty()) {
    state.SkipWithError("no package");
    return;
  }
  const fs::path file = fs::temp_directory_path() / ("marlinde_bench_edit_" + name + ".ofd");
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(package.data()),
                                               std::streamsize(package.size()));
  ProbeCosts costs;
  double edited_ms = -1;
  for (auto _ : state) {
    costs = probe_costs({"--probe-edit", file.string()});
    edited_ms = -1;
    if (const auto at = costs.output.find(kEditedMarker); at != std::string::npos) {
      std::istringstream(costs.output.substr(at + std::string_view(kEditedMarker).size())) >> edited_ms;
    }
    state.SetIterationTime(std::max(edited_ms, 0.0) / 1000.0);
  }
  state.counters["package_KB"] = double(package.size()) / 1024.0;
  state.counters["edit_s"] = edited_ms / 1000.0;
  state.counters["app_MB"] = costs.app_kb / 1024.0;
  state.counters["web_MB"] = costs.web_kb / 1024.0;
  state.counters["total_MB"] = (costs.app_kb + costs.web_kb) / 1024.0;
  state.SetLabel(costs.stopped ? "stopped past the memory guard"
                 : costs.first_page_ms < 0 ? "never shown"
                 : edited_ms < 0           ? "the page was never added"
                                           : "page added");
  fs::remove(file);
}

// Starts this program in probe mode and returns the milliseconds until it
// says the page is drawn (negative on failure).
double time_startup(const fs::path& document) {
  const auto start = Clock::now();
  const std::optional<SpawnedProbe> probe = spawn_probe({"--probe", document.string()});
  if (!probe) return -1;
  double elapsed = -1;
  std::string seen;
  char buffer[65536];
  for (ssize_t n; (n = ::read(probe->out, buffer, sizeof buffer)) > 0;) {
    seen.append(buffer, std::size_t(n));
    if (seen.find(kShownMarker) != std::string::npos) {
      elapsed = ms_since(start);
      break;
    }
    if (seen.size() > (1u << 20)) seen.erase(0, seen.size() - 64);
  }
  end_probe(*probe);
  return elapsed;
}

void Startup(benchmark::State& state, fs::path document) {
  if (!fs::exists(document)) {
    state.SkipWithError((document.string() + " is absent").c_str());
    return;
  }
  for (auto _ : state) {
    const double ms = time_startup(document);
    if (ms < 0) {
      state.SkipWithError("the probe never showed the page");
      return;
    }
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["file_KB"] = double(fs::file_size(document)) / 1024.0;
}

// The library's and the viewer's lines go nowhere while a benchmark runs;
// the report is written after it returns.
struct QuietStdout {
  std::streambuf* saved = std::cout.rdbuf(nullptr);
  ~QuietStdout() {
    std::cout.rdbuf(saved);
    std::cout.clear();
  }
};

// A package of `pages` pages made from the pages of `source`, written to a
// temporary file; empty after telling `state` why when it cannot be made.
fs::path synthetic_file(benchmark::State& state, const fs::path& source, std::size_t pages) {
  if (!fs::exists(source)) {
    state.SkipWithError((source.string() + " is absent").c_str());
    return {};
  }
  auto package = bench::make_synthetic_package(pages, read(source));
  if (!package) {
    state.SkipWithError(package.error().display().c_str());
    return {};
  }
  const fs::path file = fs::temp_directory_path() /
                        ("marlinde_bench_" + source.stem().string() + "_" + std::to_string(pages) + ".ofd");
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(package->data()),
                                               std::streamsize(package->size()));
  return file;
}

void SwitchPage(benchmark::State& state, fs::path source) {
  constexpr std::size_t kPages = 100;
  const fs::path file = synthetic_file(state, source, kPages);
  if (file.empty()) return;
  QuietStdout quiet;
  ProbeWindow window(file.string());
  const bool shown = window.wait_for(kPageShown);
  if (!shown) {
    state.SkipWithError("the package was never shown");
    return;
  }
  std::size_t current = 1;
  double applied_ms = 0;
  for (auto _ : state) {
    const bool forward = current < kPages;
    const std::string button = forward ? ".page-indicator + .nav-button" : ".page-controls > .nav-button";
    const std::size_t messages_before = window.recorder().messages.size();
    const auto start = Clock::now();
    window.page().click(button);
    current += forward ? 1 : -1;
    if (!window.wait_for(indicator_is(current, kPages))) {
      state.SkipWithError("the page did not turn");
      break;
    }
    state.SetIterationTime(ms_since(start) / 1000.0);
    const auto& recorder = window.recorder();
    for (std::size_t i = messages_before; i < recorder.messages.size(); ++i) {
      if (recorder.messages[i].find("\"click\"") == std::string::npos) continue;
      applied_ms += std::chrono::duration<double, std::milli>(recorder.last_batch - recorder.message_times[i]).count();
      break;
    }
  }
  state.counters["click_to_applied_ms"] = benchmark::Counter(applied_ms, benchmark::Counter::kAvgIterations);
  fs::remove(file);
}

void Startup300(benchmark::State& state, fs::path source) {
  const fs::path file = synthetic_file(state, source, 300);
  if (file.empty()) return;
  for (auto _ : state) {
    const double ms = time_startup(file);
    if (ms < 0) {
      state.SkipWithError("the probe never showed the page");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
  }
  fs::remove(file);
}

// Turns to the next page of `count` and waits until it is drawn; false when
// it never was.
bool turn_forward(ProbeWindow& window, std::size_t& current, std::size_t count) {
  window.page().click(".page-indicator + .nav-button");
  ++current;
  return window.wait_for(indicator_is(current, count) + " && " + kPageShown);
}

void SwitchPage300(benchmark::State& state, fs::path source) {
  constexpr std::size_t kPages = 300;
  const fs::path file = synthetic_file(state, source, kPages);
  if (file.empty()) return;
  QuietStdout quiet;
  ProbeWindow window(file.string());
  if (!window.wait_for(kPageShown)) {
    state.SkipWithError("the package was never shown");
    return;
  }
  std::size_t current = 1;
  for (auto _ : state) {
    if (current == kPages) break;
    const auto start = Clock::now();
    if (!turn_forward(window, current, kPages)) {
      state.SkipWithError("the page did not turn");
      break;
    }
    state.SetIterationTime(ms_since(start) / 1000.0);
  }
  fs::remove(file);
}

void Memory300(benchmark::State& state, fs::path source) {
  constexpr std::size_t kPages = 300;
  const fs::path file = synthetic_file(state, source, kPages);
  if (file.empty()) return;
  QuietStdout quiet;
  for (auto _ : state) {
    ProbeWindow window(file.string());
    if (!window.wait_for(kPageShown)) {
      state.SkipWithError("the package was never shown");
      break;
    }
    std::size_t current = 1;
    bool turned = true;
    while (turned && current < 3) turned = turn_forward(window, current, kPages);
    const double app_3 = bench::status_kb(getpid());
    const double web_3 = bench::status_kb(bench::web_processes());
    while (turned && current < kPages) turned = turn_forward(window, current, kPages);
    if (!turned) {
      state.SkipWithError("the page did not turn");
      break;
    }
    const double app_300 = bench::status_kb(getpid());
    const double web_300 = bench::status_kb(bench::web_processes());
    state.SetIterationTime(1);
    state.counters["app_MB_3"] = app_3 / 1024;
    state.counters["app_MB_300"] = app_300 / 1024;
    state.counters["web_MB_3"] = web_3 / 1024;
    state.counters["web_MB_300"] = web_300 / 1024;
    state.counters["app_ratio"] = app_3 > 0 ? app_300 / app_3 : 0;
    state.counters["web_ratio"] = web_3 > 0 ? web_300 / web_3 : 0;
  }
  fs::remove(file);
}

void DragHandle(benchmark::State& state) {
  const fs::path package = bench::largest_package(kCorpus);
  const std::optional<bench::DragTarget> target = bench::pick_drag_target(package);
  if (!target) {
    state.SkipWithError(("no object to drag in " + package.string()).c_str());
    return;
  }
  QuietStdout quiet;
  ProbeWindow window(package.string());
  if (!window.wait_for(kPageShown)) {
    state.SkipWithError("the package was never shown");
    return;
  }
  auto& page = window.page();
  page.click(".thumbnail:nth-child(" + std::to_string(target->page + 1) + ")");
  if (!window.wait_for("document.querySelector('.page-indicator').textContent.startsWith('" +
                       std::to_string(target->page + 1) + " / ')")) {
    state.SkipWithError("the page was never shown");
    return;
  }
  // The object's centre in the window: the page box's inside, whose bounds
  // the engine reports divided by its zoom.
  const auto point = page.eval(R"(
      const box = document.querySelector('.page-content > div');
      const rect = box.getBoundingClientRect();
      const style = getComputedStyle(box);
      const zoom = parseFloat(style.zoom);
      return [(rect.left + parseFloat(style.borderLeftWidth)) * zoom, (rect.top + parseFloat(style.borderTopWidth)) * zoom];)");
  const auto origin = nlohmann::json::parse(point.value_or("null"), nullptr, false);
  if (!origin.is_array()) {
    state.SkipWithError("no page box");
    return;
  }
  constexpr double kPxPerMm = 96.0 / 25.4;
  page.click_at(origin[0].get<double>() + (target->box.x + target->box.width / 2) * kPxPerMm,
                origin[1].get<double>() + (target->box.y + target->box.height / 2) * kPxPerMm);
  if (!window.wait_for("document.querySelectorAll('.resize-handle').length === 8")) {
    state.SkipWithError("the object was not selected");
    return;
  }
  const auto handle = nlohmann::json::parse(
      page.eval("const handle = document.querySelectorAll('.resize-handle')[7];"
                "handle.scrollIntoView({block: 'center', inline: 'center'});"
                "await new Promise((resolve) => requestAnimationFrame(resolve));"
                "const r = handle.getBoundingClientRect();"
                "const z = parseFloat(getComputedStyle(document.querySelector('.page-content > div')).zoom);"
                "return [(r.left + r.width / 2) * z, (r.top + r.height / 2) * z];")
          .value_or("null"),
      nullptr, false);
  const double x = handle[0].get<double>();
  const double y = handle[1].get<double>();
  page.press_at(x, y);
  // The drag is under way (its cursor shows) and the page follows moves.
  if (!window.wait_for("document.querySelector('.page-content').style.cursor === 'nw-resize'")) {
    state.SkipWithError("the handle was not pressed");
    return;
  }

  const auto& recorder = window.recorder();
  double applied_ms = 0;
  std::size_t moves = 0;
  for (auto _ : state) {
    const int batches = recorder.batches;
    const std::size_t messages = recorder.messages.size();
    const auto start = Clock::now();
    page.move_to(moves % 2 == 0 ? x + 2 : x, y, GDK_BUTTON1_MASK);
    const auto deadline = start + std::chrono::seconds(10);
    while (recorder.batches == batches && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    if (recorder.batches == batches) {
      state.SkipWithError("the frames were never updated");
      break;
    }
    state.SetIterationTime(ms_since(start) / 1000.0);
    for (std::size_t i = messages; i < recorder.messages.size(); ++i) {
      if (recorder.messages[i].find("\"mousemove\"") == std::string::npos) continue;
      applied_ms += std::chrono::duration<double, std::milli>(recorder.last_batch - recorder.message_times[i]).count();
      break;
    }
    ++moves;
  }
  page.release_at(x, y);
  state.counters["move_to_applied_ms"] = benchmark::Counter(applied_ms, benchmark::Counter::kAvgIterations);
  state.counters["page_objects"] = double(target->objects);
  state.SetLabel(package.filename().string() + " page " + std::to_string(target->page + 1));
}

}  // namespace

int main(int argc, char** argv) {
  self_path = fs::canonical("/proc/self/exe").string();
  if (argc == 3 && std::string(argv[1]) == "--probe") return probe(argv[2], false);
  if (argc == 4 && std::string(argv[1]) == "--probe-costs") return probe(argv[2], true, argv[3]);
  if (argc == 3 && std::string(argv[1]) == "--probe-edit") return probe_edit(argv[2]);

  gtk_init(nullptr, nullptr);
  benchmark::Initialize(&argc, argv);
  if (argc > 1) kCorpus = argv[1];
  const fs::path kInvoice = kCorpus / "ofdrw-converter__999.ofd";
  fs::path largest;
  if (fs::is_directory(kCorpus)) {
    for (const auto& entry : fs::directory_iterator(kCorpus)) {
      if (entry.path().extension() != ".ofd") continue;
      if (largest.empty() || entry.file_size() > fs::file_size(largest)) largest = entry.path();
    }
  }
  benchmark::RegisterBenchmark("Startup/sample", Startup, kSample)->UseManualTime()->Unit(benchmark::kMillisecond)
      ->Iterations(5);
  benchmark::RegisterBenchmark(("Startup/largest:" + largest.filename().string()).c_str(), Startup,
                               largest.empty() ? kCorpus / "absent.ofd" : largest)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
  benchmark::RegisterBenchmark("DragHandle/largest", DragHandle)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
  benchmark::RegisterBenchmark("SwitchPage/100_pages_of_sample", SwitchPage, kSample)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
  benchmark::RegisterBenchmark("SwitchPage/100_pages_of_invoice", SwitchPage, kInvoice)
      ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
  const fs::path kPictures = kCorpus / "ofdrw-converter__y.ofd";
  for (const auto& [name, source] : {std::pair{std::string("sample"), kSample}, std::pair{std::string("y"), kPictures}}) {
    benchmark::RegisterBenchmark(("Startup300/" + name).c_str(), Startup300, source)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark(("SwitchPage300/" + name).c_str(), SwitchPage300, source)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
    benchmark::RegisterBenchmark(("Memory300/" + name).c_str(), Memory300, source)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
  }
  for (const std::string& name : bench::window_crafted_names()) {
    benchmark::RegisterBenchmark(("Crafted/" + name).c_str(), Crafted, name)
        ->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
  }
  for (const std::string name : {"zero_xml_entries", "plain_page"}) {
    benchmark::RegisterBenchmark(("FirstEdit/" + name).c_str(), FirstEdit, name)
        ->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
