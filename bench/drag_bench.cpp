// The native part of a handle drag: one pointer move of a Bottom Right
// handle drag, from the move's event reaching the application to the edit
// batch that updates the frames, handed to the web view (the handler, the
// state writes, the renders, the diff, the JSON batch and the effects). The
// whole application is mounted headless (no web view) on the page of the
// largest package of ../shared/corpus/ with the most content objects (the
// sample when the corpus is absent), an object of it selected.
//
//   build/bench/drag_bench [CORPUS_DIR]   (from the repository root;
//                                          ../shared/corpus by default)
//
// edits_per_move is the size of each batch; inner_html_per_move must be 0
// (the page's SVG is never inserted again during a drag).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/drag_target.h"
#include "marlinde/components/app.h"
#include "marlinde/components/page_viewer/view_params.h"
#include "marlinde/state/test_support.h"
#include "webui/app.h"
#include "webui/component.h"
#include "webui/testing/dom.h"
#include "webui/testing/manual_loop.h"

namespace {

namespace fs = std::filesystem;
using webui::testing::DomNode;

fs::path corpus = "../shared/corpus";

const DomNode* find(const DomNode& node, const std::function<bool(const DomNode&)>& match) {
  if (match(node)) return &node;
  for (const DomNode* child : node.children) {
    if (const DomNode* found = find(*child, match)) return found;
  }
  return nullptr;
}

std::vector<const DomNode*> find_all(const DomNode& node, const std::string& cls) {
  std::vector<const DomNode*> out;
  if (!node.is_text && node.has_class(cls)) out.push_back(&node);
  for (const DomNode* child : node.children) {
    auto more = find_all(*child, cls);
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void DragHandle(benchmark::State& state) {
  const fs::path package = bench::largest_package(corpus);
  const std::optional<bench::DragTarget> target = bench::pick_drag_target(package);
  if (!target) {
    state.SkipWithError(("no object to drag in " + package.string()).c_str());
    return;
  }
  // The diagnostic lines go nowhere while it runs.
  struct Quiet {
    std::streambuf* saved = std::cout.rdbuf(nullptr);
    ~Quiet() {
      std::cout.rdbuf(saved);
      std::cout.clear();
    }
  } quiet;

  webui::testing::ManualLoop loop;
  webui::testing::Dom dom;
  bool apply = true;  // the page is followed during the set-up only
  std::string last_batch;
  webui::App app(
      loop,
      [&](const std::string& batch) {
        last_batch = batch;
        if (apply) (void)dom.apply(batch);
      },
      webui::component(marlinde::App));
  app.provide_root_context(marlinde::AppProps{{"marlinde", package.string()}});
  app.provide_root_context(
      marlinde::state::PlatformHandle(std::make_shared<marlinde::state::testing::FakePlatform>()));
  loop.run_until_idle();

  const auto post = [&](const DomNode& node, const std::string& type, webui::Event event, bool window = false) {
    event.type = type;
    const auto& listeners = window ? node.window_listeners : node.listeners;
    app.post_event(webui::EventMessage{listeners.at(type).id, std::move(event)});
    loop.run_until_idle();
  };
  const DomNode& root = *find(dom.root(), [](const DomNode& n) { return !n.is_text && n.has_class("page-viewer"); });

  // Show the page, select the object, press its Bottom Right handle.
  post(*find_all(dom.root(), "thumbnail").at(target->page), "click", {});
  const DomNode* scroll = find(dom.root(), [](const DomNode& n) { return !n.is_text && n.has_class("page-content"); });
  if (scroll == nullptr || scroll->children.empty() || scroll->children.front()->raw_html.empty()) {
    state.SkipWithError("the page is not shown");
    return;
  }
  const DomNode& page_box = *scroll->children.front();
  const double scale = marlinde::page_viewer::ViewParams{.zoom = 100}.pixels_per_millimetre();
  post(page_box, "mousedown",
       {.element_x = (target->box.x + target->box.width / 2) * scale,
        .element_y = (target->box.y + target->box.height / 2) * scale,
        .buttons = 1});
  post(root, "mouseup", {}, true);
  const auto handles = find_all(dom.root(), "resize-handle");
  if (handles.size() < 8) {
    state.SkipWithError("the object was not selected");
    return;
  }
  post(*handles[7], "mousedown", {.client_x = 500, .client_y = 500, .buttons = 1});
  const DomNode& moving = root;
  if (!moving.window_listeners.contains("mousemove")) {
    state.SkipWithError("the drag did not start");
    return;
  }
  const webui::ListenerId move_listener = moving.window_listeners.at("mousemove").id;
  apply = false;

  std::size_t moves = 0;
  std::size_t edits = 0;
  std::size_t inner_html = 0;
  for (auto _ : state) {
    // To and fro by 2 pixels, so that the frames change at every move.
    const double x = moves % 2 == 0 ? 502 : 500;
    app.post_event(webui::EventMessage{move_listener, webui::Event{.type = "mousemove", .client_x = x,
                                                                      .client_y = 500, .buttons = 1}});
    loop.run_until_idle();
    ++moves;
    edits += count(last_batch, "\"op\"");
    inner_html += count(last_batch, "\"inner_html\"");
  }
  state.counters["page_objects"] = double(target->objects);
  state.counters["svg_KB"] = double(page_box.raw_html.size()) / 1024.0;
  state.counters["edits_per_move"] = benchmark::Counter(double(edits), benchmark::Counter::kAvgIterations);
  state.counters["inner_html_per_move"] = benchmark::Counter(double(inner_html), benchmark::Counter::kAvgIterations);
  state.SetLabel(package.filename().string() + " page " + std::to_string(target->page + 1));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) corpus = argv[1];
  benchmark::RegisterBenchmark("DragHandle", DragHandle)->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
