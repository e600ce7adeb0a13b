// How many times each component of the window renders for one user action:
// the whole application mounted headless (no web view), each top-level
// component counted, on a three-page package of path objects. Each action
// runs on the settled window and is counted until the window settles again
// (the re-render of an edited page included). Prints one table row per
// action.
//
//   build/bench/render_count
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "marlinde/components/component_test_support.h"

namespace {

namespace st = marlinde::state;
using marlinde::testing::CountingWindow;

void row(CountingWindow& window, const std::string& name, const std::function<void()>& action) {
  window.run(action);
  std::printf("| %-28s |", name.c_str());
  int total = 0;
  for (const std::string& column : CountingWindow::names()) {
    const int n = window.renders(column);
    total += n;
    std::printf(" %*d |", int(column.size()), n);
  }
  std::printf(" %5d |\n", total);
}

}  // namespace

int main() {
  const std::string content = st::testing::paths_layer({"1", "2", "3"});
  const std::vector<std::uint8_t> package =
      st::testing::make_package({.pages = {{.content = content}, {.content = content}, {.content = content}}});

  CountingWindow window;
  const st::AppState& app = window.app();
  std::printf("| %-28s |", "action");
  for (const std::string& column : CountingWindow::names()) std::printf(" %s |", column.c_str());
  std::printf(" total |\n|%s|", std::string(30, '-').c_str());
  for (const std::string& column : CountingWindow::names()) {
    std::printf("%s|", std::string(column.size() + 2, '-').c_str());
  }
  std::printf("-------|\n");

  row(window, "open (3 pages)", [&] { (void)app.load_document(package); });
  row(window, "page turn", [&] { app.go_to_page(1); });
  row(window, "zoom in", [&] { app.zoom_in(); });
  row(window, "select an object", [&] { app.select_object("2", false); });
  row(window, "edit (move the selection)", [&] { (void)app.transform_selected(1, 0, 0, 0); });
  row(window, "undo", [&] { (void)app.undo(); });
  row(window, "add a page", [&] { app.add_page(); });
  row(window, "delete the shown page", [&] { app.delete_page(1); });
  row(window, "open again", [&] { (void)app.load_document(package); });
  return 0;
}
