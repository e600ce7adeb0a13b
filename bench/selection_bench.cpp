// What a selection costs the window, as a user feels it: the application
// in a real window and web view, driven by real input through the X server
// (xdotool), on the page with the most objects of the sample and of the
// largest package of ../shared/corpus/ (run it by hand under a display:
// `xvfb-run -a build/bench/selection_bench` from the repository root; a
// corpus folder other than ../shared/corpus may be given as the first
// argument). For each package:
//   Idle/…/nothing, Idle/…/selected   processor use while nothing happens,
//       over 3 s once the window has settled, with nothing selected and with
//       the page's largest object selected: counters app_pct (this
//       process), web_pct (its web processes) and x_pct (the display
//       server of $DISPLAY), 100 being one core busy all the time;
//   Zoom/…/nothing, Zoom/…/selected   from a click on the zoom-in (or, every
//       other time, zoom-out) button to the page drawn at the new zoom;
//   Menu/…/selected   from a right click on the selected object to the
//       context menu drawn at the pointer;
//   Drag/…/selected   a Bottom Right handle drag at hand speed (8 moves of
//       3 px, 16 ms apart, then the release, in one go), from the release to
//       the frame drawn at its committed size; missed_px is how much of the
//       pointer's 24 px the committed box lacks (0: no move was lost).
// With nothing selected a right click opens no menu and there is no handle
// to drag: the zoom click is the measure of a window that keeps up.
// On the first page of ofdrw-converter__z.ofd of the corpus, a page dense
// with text:
//   Select/z/page1   from a click on a text object (two of them in turn) to
//       the frame drawn over it; counters web_cpu_s and x_cpu_s, the
//       processor seconds of the web processes and of the display server
//       from the click until all is quiet again;
//   SelectThenNext/z/page1   the same click, then 0.3 s later a click on
//       下一页 (next page), sent without waiting for anything, timed from
//       the first click to the next page shown; arrived is the share of
//       those clicks that turned the page.
// Times are wall-clock milliseconds (manual time).
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include "bench/drag_target.h"
#include "bench/window_probe.h"
#include "webui/host/testing/main_loop.h"
#include "webui/host/testing/x_input.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;
using webui::host::testing::XInput;

const fs::path kSample = "marlinde/testdata/sample.ofd";
fs::path kCorpus = "../shared/corpus";
constexpr double kPxPerMm = 96.0 / 25.4;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The library's and the viewer's lines go nowhere while a benchmark runs.
struct QuietStdout {
  std::streambuf* saved = std::cout.rdbuf(nullptr);
  ~QuietStdout() {
    std::cout.rdbuf(saved);
    std::cout.clear();
  }
};

struct Point {
  double x = 0;
  double y = 0;
};

// The window on the page of `package` with the most objects, that page
// shown, and (when `select`) its largest object selected by a click.
class Scene {
 public:
  Scene(const fs::path& package, bool select) : package_(package), window_(package.string()) {
    target_ = bench::pick_drag_target(package);
    if (!target_) {
      error_ = "no object to select in " + package.string();
      return;
    }
    if (!show_page(target_->page)) return;
    if (select) {
      const Point centre = object_centre();
      input_->click_at(centre.x, centre.y);
      if (!window_.wait_for("document.querySelectorAll('.resize-handle').length === 8")) {
        error_ = "the object was not selected";
        return;
      }
    }
    settle();
  }

  // The window on page `page` (zero-based) of `package`, nothing selected.
  Scene(const fs::path& package, std::size_t page) : package_(package), window_(package.string()) {
    if (show_page(page)) settle();
  }

  const std::string& error() const { return error_; }
  bench::ProbeWindow& window() { return window_; }
  XInput& input() { return *input_; }

  // The zoom the page box is drawn at, in percent.
  long zoom_percent() {
    const auto zoom = window_.page().eval(
        "return Math.round(parseFloat(getComputedStyle(document.querySelector('.page-content > div')).zoom) * 100);");
    return zoom ? std::stol(*zoom) : -1;
  }

  // The centre of the object, in the web view.
  Point object_centre() { return centre_of(target_->box); }

  // The centre of a box of the shown page, in the web view.
  Point centre_of(const tessaly::Boundary& box) {
    const Json origin = eval(R"(
      const box = document.querySelector('.page-content > div');
      const rect = box.getBoundingClientRect();
      const style = getComputedStyle(box);
      const zoom = parseFloat(style.zoom);
      return [(rect.left + parseFloat(style.borderLeftWidth)) * zoom, (rect.top + parseFloat(style.borderTopWidth)) * zoom, zoom];)");
    const double scale = kPxPerMm * origin[2].get<double>();
    return {origin[0].get<double>() + (box.x + box.width / 2) * scale,
            origin[1].get<double>() + (box.y + box.height / 2) * scale};
  }

  // The centre of the first element matching `selector`, in the web view.
  std::optional<Point> element_centre(const std::string& selector) {
    const Json found = eval("const element = document.querySelector(" + Json(selector).dump() +
                            "); if (element === null) return null;"
                            " const box = element.getBoundingClientRect();"
                            " return [box.left + box.width / 2, box.top + box.height / 2];");
    if (!found.is_array()) return std::nullopt;
    return Point{found[0].get<double>(), found[1].get<double>()};
  }

  // Shows page `page` (zero-based) by its thumbnail; false after a minute
  // without.
  bool show_page(std::size_t page) {
    if (!input_) {
      if (!window_.wait_for(bench::kPageShown)) {
        error_ = "the package was never shown";
        return false;
      }
      input_.emplace(window_.window(), window_.page());
    }
    if (!input_->click(".thumbnail:nth-child(" + std::to_string(page + 1) + ")") || !window_.wait_for(page_shown(page))) {
      error_ = "the page was never shown";
      return false;
    }
    return true;
  }

  // The condition of page `page` (zero-based) shown.
  static std::string page_shown(std::size_t page) {
    return "document.querySelector('.page-indicator').textContent.startsWith('" + std::to_string(page + 1) +
           " / ') && " + bench::kPageShown;
  }

  // The centre of the Bottom Right handle, scrolled into view, and the
  // first frame's width, in the web view's pixels.
  std::optional<std::pair<Point, double>> handle_and_width() {
    const Json found = eval(
        "const handle = document.querySelectorAll('.resize-handle')[7];"
        "if (!handle) return null;"
        "handle.scrollIntoView({block: 'center', inline: 'center'});"
        "await new Promise((resolve) => requestAnimationFrame(resolve));"
        "const r = handle.getBoundingClientRect();"
        "const z = parseFloat(getComputedStyle(document.querySelector('.page-content > div')).zoom);"
        "const frame = document.querySelector('.selection-rect-container').getBoundingClientRect();"
        "return [(r.left + r.width / 2) * z, (r.top + r.height / 2) * z, frame.width * z];");
    if (!found.is_array()) return std::nullopt;
    return std::pair{Point{found[0].get<double>(), found[1].get<double>()}, found[2].get<double>()};
  }

  Json eval(const std::string& body) {
    return Json::parse(window_.page().eval(body).value_or("null"), nullptr, false);
  }

  // Waits until this process and its web processes have been quiet for two
  // seconds in a row (the pages and thumbnails rendered and laid out in the
  // background are done; one quiet second can fall between two of them),
  // at most 30 s.
  void settle() {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    int quiet = 0;
    while (quiet < 2 && Clock::now() < deadline) {
      const std::vector<pid_t> web = bench::web_processes();
      const double app = bench::cpu_seconds(getpid());
      const double pages = bench::cpu_seconds(web);
      webui::host::testing::run_for(std::chrono::seconds(1));
      const bool still = bench::cpu_seconds(getpid()) - app < 0.05 && bench::cpu_seconds(web) - pages < 0.05;
      quiet = still ? quiet + 1 : 0;
    }
  }

 private:

  fs::path package_;
  bench::ProbeWindow window_;
  std::optional<bench::DragTarget> target_;
  std::optional<XInput> input_;
  std::string error_;
};

void Idle(benchmark::State& state, fs::path package, bool select) {
  QuietStdout quiet;
  Scene scene(package, select);
  if (!scene.error().empty()) {
    state.SkipWithError(scene.error().c_str());
    return;
  }
  const pid_t server = bench::display_server();
  constexpr auto kSpan = std::chrono::seconds(3);
  for (auto _ : state) {
    const std::vector<pid_t> web = bench::web_processes();
    const double app = bench::cpu_seconds(getpid());
    const double pages = bench::cpu_seconds(web);
    const double x = server != 0 ? bench::cpu_seconds(server) : 0;
    webui::host::testing::run_for(kSpan);
    const double seconds = std::chrono::duration<double>(kSpan).count();
    state.SetIterationTime(seconds);
    state.counters["app_pct"] = 100 * (bench::cpu_seconds(getpid()) - app) / seconds;
    state.counters["web_pct"] = 100 * (bench::cpu_seconds(web) - pages) / seconds;
    if (server != 0) state.counters["x_pct"] = 100 * (bench::cpu_seconds(server) - x) / seconds;
  }
}

void Zoom(benchmark::State& state, fs::path package, bool select) {
  QuietStdout quiet;
  Scene scene(package, select);
  if (!scene.error().empty()) {
    state.SkipWithError(scene.error().c_str());
    return;
  }
  bool in = true;
  for (auto _ : state) {
    const long next = scene.zoom_percent() + (in ? 25 : -25);
    const auto start = Clock::now();
    scene.input().click(in ? ".page-controls > div + .zoom-button + div + .zoom-button"
                           : "div[style=\"flex: 1;\"] + .zoom-button");
    if (!scene.window().wait_for("Math.round(parseFloat(getComputedStyle(document.querySelector('.page-content > "
                                 "div')).zoom) * 100) === " + std::to_string(next), 120)) {
      state.SkipWithError("the zoom never showed");
      return;
    }
    state.SetIterationTime(ms_since(start) / 1000.0);
    in = !in;
  }
}

void Menu(benchmark::State& state, fs::path package) {
  QuietStdout quiet;
  Scene scene(package, true);
  if (!scene.error().empty()) {
    state.SkipWithError(scene.error().c_str());
    return;
  }
  int opened = 0;
  for (auto _ : state) {
    // The last menu goes first (Escape, untimed): left open it would take
    // the next right click itself.
    scene.input().key("Escape");
    if (!scene.window().wait_for("document.querySelector('.context-menu') === null", 30)) {
      state.SkipWithError("the menu never closed on Escape");
      return;
    }
    // A new place each time, so that each opening draws the menu anew.
    const Point centre = scene.object_centre();
    const Point at{centre.x + (opened % 2 == 0 ? -6 : 6), centre.y};
    const auto start = Clock::now();
    scene.input().click_at(at.x, at.y, 3);
    if (!scene.window().wait_for("(() => { const menu = document.querySelector('.context-menu');"
                                 " return menu !== null && Math.abs(menu.getBoundingClientRect().left - " +
                                     std::to_string(at.x) + ") < 1.5; })()",
                                 120)) {
      state.SkipWithError("the menu never showed at the pointer");
      return;
    }
    state.SetIterationTime(ms_since(start) / 1000.0);
    ++opened;
  }
}

void Drag(benchmark::State& state, fs::path package) {
  QuietStdout quiet;
  Scene scene(package, true);
  if (!scene.error().empty()) {
    state.SkipWithError(scene.error().c_str());
    return;
  }
  constexpr int kSteps = 8;
  constexpr int kStepPx = 3;
  double missed = 0;
  for (auto _ : state) {
    const auto before = scene.handle_and_width();
    if (!before) {
      state.SkipWithError("no handle to drag");
      return;
    }
    const auto [handle, width] = *before;
    const auto [x, y] = scene.input().screen_point(handle.x, handle.y);
    std::vector<std::string> stroke{"mousemove", "--sync", std::to_string(x), std::to_string(y), "mousedown", "1"};
    for (int step = 1; step <= kSteps; ++step) {
      stroke.insert(stroke.end(), {"sleep", "0.016", "mousemove", std::to_string(x + step * kStepPx), std::to_string(y)});
    }
    stroke.insert(stroke.end(), {"sleep", "0.016", "mouseup", "1"});
    XInput::run_xdotool(stroke);
    const auto released = Clock::now();
    const std::string grown = std::to_string(width + kSteps * kStepPx - 0.5);
    const bool committed = scene.window().wait_for(
        "(() => { const frame = document.querySelector('.selection-rect-container');"
        " const z = parseFloat(getComputedStyle(document.querySelector('.page-content > div')).zoom);"
        " return frame !== null && frame.getBoundingClientRect().width * z >= " + grown + "; })()",
        30);
    state.SetIterationTime(ms_since(released) / 1000.0);
    const auto after = scene.handle_and_width();
    if (after) missed += std::max(0.0, kSteps * kStepPx - (after->second - width));
    if (!committed && !after) {
      state.SkipWithError("the selection was lost");
      return;
    }
  }
  state.counters["missed_px"] = benchmark::Counter(missed, benchmark::Counter::kAvgIterations);
}

const fs::path kTextDense = "ofdrw-converter__z.ofd";

// The condition of a selection frame drawn with its centre at `at` (web view
// pixels), within 2 pixels.
std::string frame_at(Point at) {
  return "[...document.querySelectorAll('.selection-rect-container')].some((frame) => {"
         " const z = parseFloat(getComputedStyle(document.querySelector('.page-content > div')).zoom);"
         " const r = frame.getBoundingClientRect();"
         " return Math.abs((r.left + r.width / 2) * z - " + std::to_string(at.x) + ") < 2 &&"
         " Math.abs((r.top + r.height / 2) * z - " + std::to_string(at.y) + ") < 2; })";
}

// Two text objects of the page far enough apart that a click on one is not
// on the other: the first and the one at the middle of the drawing order.
std::vector<tessaly::Boundary> two_texts(const fs::path& package, std::size_t page) {
  const std::vector<tessaly::Boundary> boxes = bench::text_boxes(package, page);
  if (boxes.size() < 2) return {};
  return {boxes.front(), boxes[boxes.size() / 2]};
}

// Moves the pointer to `at` and presses and releases the primary button,
// waiting for nothing but the X server.
void click_now(XInput& input, Point at) {
  const auto [x, y] = input.screen_point(at.x, at.y);
  XInput::run_xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

void Select(benchmark::State& state, fs::path package, std::size_t page) {
  QuietStdout quiet;
  const std::vector<tessaly::Boundary> texts = two_texts(package, page);
  if (texts.empty()) {
    state.SkipWithError("the page has no two text objects");
    return;
  }
  Scene scene(package, page);
  if (!scene.error().empty()) {
    state.SkipWithError(scene.error().c_str());
    return;
  }
  const pid_t server = bench::display_server();
  double web_cpu = 0;
  double x_cpu = 0;
  std::size_t turn = 0;
  for (auto _ : state) {
    const Point at = scene.centre_of(texts[turn++ % texts.size()]);
    const auto [x, y] = scene.input().screen_point(at.x, at.y);
    XInput::run_xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    webui::host::testing::run_for(std::chrono::milliseconds(20));
    const std::vector<pid_t> web = bench::web_processes();
    const double pages = bench::cpu_seconds(web);
    const double display = server != 0 ? bench::cpu_seconds(server) : 0;
    const auto start = Clock::now();
    XInput::run_xdotool({"click", "1"});
    if (!scene.window().wait_for(frame_at(at), 120)) {
      state.SkipWithError("the frame never showed over the clicked text");
      return;
    }
    state.SetIterationTime(ms_since(start) / 1000.0);
    scene.settle();
    web_cpu += bench::cpu_seconds(web) - pages;
    if (server != 0) x_cpu += bench::cpu_seconds(server) - display;
  }
  state.counters["web_cpu_s"] = benchmark::Counter(web_cpu, benchmark::Counter::kAvgIterations);
  state.counters["x_cpu_s"] = benchmark::Counter(x_cpu, benchmark::Counter::kAvgIterations);
}

void SelectThenNext(benchmark::State& state, fs::path package, std::size_t page) {
  QuietStdout quiet;
  const std::vector<tessaly::Boundary> texts = two_texts(package, page);
  if (texts.empty()) {
    state.SkipWithError("the page has no two text objects");
    return;
  }
  Scene scene(package, page);
  if (!scene.error().empty()) {
    state.SkipWithError(scene.error().c_str());
    return;
  }
  const std::string next = ".page-indicator + .nav-button";
  double arrived = 0;
  std::size_t turn = 0;
  for (auto _ : state) {
    const Point at = scene.centre_of(texts[turn++ % texts.size()]);
    const std::optional<Point> next_at = scene.element_centre(next);
    if (!next_at) {
      state.SkipWithError("no next page button");
      return;
    }
    const auto start = Clock::now();
    click_now(scene.input(), at);
    webui::host::testing::run_for(std::chrono::milliseconds(300));
    click_now(scene.input(), *next_at);
    const bool turned = scene.window().wait_for(Scene::page_shown(page + 1), 20);
    state.SetIterationTime(ms_since(start) / 1000.0);
    if (turned) ++arrived;
    // Back to the page, untimed, for the next round.
    if (turned && !scene.show_page(page)) {
      state.SkipWithError(scene.error().c_str());
      return;
    }
    scene.settle();
  }
  state.counters["arrived"] = benchmark::Counter(arrived, benchmark::Counter::kAvgIterations);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(nullptr, nullptr);
  benchmark::Initialize(&argc, argv);
  if (argc > 1) kCorpus = argv[1];
  const fs::path largest = bench::largest_package(kCorpus);
  for (const auto& [name, package] : {std::pair{std::string("sample"), kSample}, std::pair{std::string("largest"), largest}}) {
    if (name == "largest" && largest == kSample) continue;  // no corpus
    for (const bool select : {false, true}) {
      const std::string which = name + (select ? "/selected" : "/nothing");
      benchmark::RegisterBenchmark(("Idle/" + which).c_str(), Idle, package, select)
          ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
      benchmark::RegisterBenchmark(("Zoom/" + which).c_str(), Zoom, package, select)
          ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
    }
    benchmark::RegisterBenchmark(("Menu/" + name + "/selected").c_str(), Menu, package)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
    benchmark::RegisterBenchmark(("Drag/" + name + "/selected").c_str(), Drag, package)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);
  }
  if (fs::exists(kCorpus / kTextDense)) {
    benchmark::RegisterBenchmark("Select/z/page1", Select, kCorpus / kTextDense, std::size_t{0})
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
    benchmark::RegisterBenchmark("SelectThenNext/z/page1", SelectThenNext, kCorpus / kTextDense, std::size_t{0})
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
