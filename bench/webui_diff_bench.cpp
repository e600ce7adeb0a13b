// A render of a 2,000-node tree in which one text changed, diffed against the
// mounted tree, compared with rebuilding the same tree (its root key changes,
// so every node is created again and the old ones removed). Both include
// building the description, reconciling it and writing the JSON batch.
//
//   build/bench/webui_diff_bench
//
// nodes_per_second counts the nodes of the tree rendered per second;
// edits_per_render is the size of each batch (a diff should send one edit).
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "webui/app.h"
#include "webui/hooks.h"
#include "webui/testing/manual_loop.h"
#include "webui/testing/stage.h"

namespace {

using namespace webui;

constexpr int kRows = 400;
constexpr int kNodesPerRow = 5;  // div, span, its text, b, its text
constexpr int kNodes = kRows * kNodesPerRow;

// One row's label shows the counter; `rebuild` puts the counter into every
// row's key, so each render replaces every row.
struct Tree {
  Signal<int> counter;
  bool rebuild = false;

  Node render(Scope& cx) {
    counter = use_signal(cx, 0);
    const int c = counter.get();
    std::vector<Node> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
      const std::string label = i == kRows / 2 ? "count " + std::to_string(c) : "row " + std::to_string(i);
      rows.push_back(el("div")
                         .key(rebuild ? std::to_string(c) + "-" + std::to_string(i) : std::to_string(i))
                         .attr("class", "row")
                         .child(el("span").child(text(label)))
                         .child(el("b").child(text(std::to_string(i)))));
    }
    return fragment(std::move(rows));
  }
};

std::size_t count_edits(const std::string& batch) {
  std::size_t n = 0;
  for (std::size_t at = batch.find("\"op\""); at != std::string::npos; at = batch.find("\"op\"", at + 1)) ++n;
  return n;
}

void run(benchmark::State& state, bool rebuild) {
  Tree tree;
  tree.rebuild = rebuild;
  testing::Body body = [&](Scope& cx) { return tree.render(cx); };
  testing::ManualLoop loop;
  std::size_t edits = 0;
  App app(loop, [&](const std::string& batch) { edits += count_edits(batch); }, testing::staged(body));
  loop.run_until_idle();
  edits = 0;
  int value = 0;
  for (auto _ : state) {
    tree.counter.set(++value);
    loop.run_until_idle();
  }
  state.counters["nodes_per_second"] = benchmark::Counter(double(kNodes) * double(state.iterations()),
                                                          benchmark::Counter::kIsRate);
  state.counters["edits_per_render"] = benchmark::Counter(double(edits), benchmark::Counter::kAvgIterations);
}

void BM_DiffOneChangedText(benchmark::State& state) { run(state, false); }
void BM_FullRerender(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_DiffOneChangedText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRerender)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
