// The smallest whole app (webui/testing/demo_app.h) shown in the real window
// and driven by clicks, with a snapshot of the window in the build folder and
// the time to first paint and from a click to the updated page printed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "webui/component.h"
#include "webui/host/window_fixture.h"
#include "webui/testing/demo_app.h"

namespace webui::host {
namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr const char* kDemoStyle =
    "body { font-family: sans-serif; margin: 24px; background: #f4f4f4; }"
    "h1 { font-size: 28px; color: #224; }"
    "button { font-size: 18px; margin-right: 8px; padding: 4px 14px; }"
    "ul { list-style: none; padding: 0; width: 320px; }"
    ".entry { background: white; border: 1px solid #ccc; margin: 6px 0; padding: 8px 12px;"
    "  display: flex; justify-content: space-between; align-items: center; }"
    ".entry.starred { background: #fff3b0; border-color: #d4a000; }"
    ".entry .remove { font-size: 14px; padding: 0 8px; }";

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class DemoWindowTest : public WindowTest {
 protected:
  std::string list_text() { return eval("return document.querySelector('ul').textContent;").get<std::string>(); }

  // Clicks the element and waits until the app's answer is in the page;
  // returns the milliseconds from the release (when the page's click event
  // fires) to the applied batch.
  double click_and_wait(const std::string& selector) {
    const Json centre = eval("const box = document.querySelector(" + Json(selector).dump() +
                             ").getBoundingClientRect(); return [box.left + box.width / 2, box.top + box.height / 2];");
    const double x = centre[0].get<double>();
    const double y = centre[1].get<double>();
    const int batches = recorder_.batches;
    page_->press_at(x, y);
    const auto start = Clock::now();
    page_->release_at(x, y);
    EXPECT_TRUE(testing::run_until([&] { return recorder_.batches > batches; })) << selector;
    return std::chrono::duration<double, std::milli>(recorder_.last_batch - start).count();
  }
};

TEST_F(DemoWindowTest, ACounterWithAKeyedListDrivenByClicks) {
  const auto start = Clock::now();
  open(component(webui::testing::counter_app, webui::testing::DemoProps{kDemoStyle}));  // returns once the first render has been drawn
  const double first_paint = ms_since(start);
  const auto since_start = [&](Clock::time_point at) { return std::chrono::duration<double, std::milli>(at - start).count(); };
  EXPECT_EQ(eval("return document.querySelector('h1').textContent;"), "Count: 0");

  std::vector<double> click_times;
  for (int i = 0; i < 3; ++i) click_times.push_back(click_and_wait("button.add"));
  EXPECT_EQ(eval("return document.querySelector('h1').textContent;"), "Count: 3");
  EXPECT_EQ(list_text(), "item 1xitem 2xitem 3x");

  click_times.push_back(click_and_wait("li:nth-child(2)"));  // star item 2
  click_times.push_back(click_and_wait("button.reverse"));
  EXPECT_EQ(list_text(), "item 3xitem 2xitem 1x");
  EXPECT_EQ(eval("return document.querySelector('li:nth-child(2)').className;"), "entry starred")
      << "a keyed item keeps its state when moved";

  click_times.push_back(click_and_wait("li:nth-child(1) .remove"));  // remove item 3, without starring it
  click_times.push_back(click_and_wait("button.add"));
  EXPECT_EQ(eval("return document.querySelector('.demo').innerHTML.replace(/<style>.*<\\/style>/, '');"),
            "<h1>Count: 4</h1><button class=\"add\">+</button><button class=\"reverse\">reverse</button><ul>"
            "<li class=\"entry starred\">item 2<button class=\"remove\">x</button></li>"
            "<li class=\"entry\">item 1<button class=\"remove\">x</button></li>"
            "<li class=\"entry\">item 4<button class=\"remove\">x</button></li></ul>");
  EXPECT_TRUE(recorder_.batch_errors.empty());

  ASSERT_TRUE(page_->wait_for_frame());
  const std::string png = std::string(MARLINDE_TEST_OUTPUT_DIR) + "/demo_window.png";
  EXPECT_TRUE(page_->snapshot(png)) << png;

  std::sort(click_times.begin(), click_times.end());
  std::printf(
      "demo window: from creating the window, page loaded %.0f ms, first batch in the page %.0f ms, "
      "first paint %.0f ms\n",
      since_start(recorder_.loaded_at), since_start(recorder_.first_batch), first_paint);
  std::printf("demo window: click to updated page: median %.1f ms, min %.1f ms, max %.1f ms (%zu clicks)\n",
              click_times[click_times.size() / 2], click_times.front(), click_times.back(), click_times.size());
  std::printf("snapshot: %s\n", png.c_str());
}

}  // namespace
}  // namespace webui::host
