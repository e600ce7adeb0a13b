// File: app_window_fixture.h
//
// The application end to end: started as a user starts it (a path on the
// command line) in a real window and web view, driven by real clicks and
// keys, with the dialogs answered by the test. Snapshots of the window are
// written to the build folder.
//
//   TEST_F(AppWindowTest, ShowsTheSample) {
//     start({kSample});
//     ASSERT_TRUE(page_shown());
//     snapshot("app_window_sample.png");
//   }
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/platform/launch.h"
#include "webui/host/window_fixture.h"

namespace marlinde::testing {

namespace host = webui::host;
using Json = nlohmann::json;

inline constexpr const char* kSample = "marlinde/testdata/sample.ofd";
inline constexpr const char* kInvoice = "../shared/corpus/ofdrw-converter__999.ofd";

inline std::string output_path(const std::string& name) { return std::string(MARLINDE_TEST_OUTPUT_DIR) + "/" + name; }

class AppWindowTest : public host::WindowTest {
 protected:
  // Starts the application with `args` after the program path, as `main`
  // does, and waits until the window shows its first render. With
  // `gtk_dialogs` the toolkit's own dialogs show, as in the product, and
  // the test answers them through their widgets.
  void start(std::vector<std::string> args, bool gtk_dialogs = false) {
    args.insert(args.begin(), "marlinde");
    window_ = platform::open_app_window(loop_, std::move(args), gtk_dialogs ? nullptr : dialogs_, &recorder_);
    page_ = std::make_unique<host::testing::PageDriver>(*window_);
    window_->show();
    ASSERT_TRUE(host::testing::run_until([&] { return recorder_.loaded && recorder_.batches > 0; }));
    ASSERT_TRUE(page_->wait_for_frame());
  }

  // Waits until the page box holds an SVG page.
  bool page_shown() { return wait_for("return document.querySelector('.page-content > div > svg') !== null;"); }
  std::string indicator() { return eval("return document.querySelector('.page-indicator').textContent;"); }
  std::string zoom_text() {
    return eval("return document.querySelector('.page-indicator ~ div[style^=\"min-width: 60px\"]').textContent;");
  }
  std::string page_text() { return eval("return document.querySelector('.page-content svg').textContent;"); }
  // The height of the zoomed page box with the scroll area's padding, as
  // the scroll area lays it out (the box's own client rectangle is not
  // zoomed).
  double laid_out_height() { return eval("return document.querySelector('.page-content').scrollHeight;").get<double>(); }

  // Clicks the first element matching `selector` whose text contains `text`.
  void click_text(const std::string& selector, const std::string& text) {
    const Json centre = eval("const el = [...document.querySelectorAll(" + Json(selector).dump() +
                             ")].find((e) => e.textContent.includes(" + Json(text).dump() +
                             ")); if (!el) return null; const box = el.getBoundingClientRect();"
                             " return [box.left + box.width / 2, box.top + box.height / 2];");
    ASSERT_TRUE(centre.is_array()) << selector << " with " << text;
    page_->click_at(centre[0].get<double>(), centre[1].get<double>());
  }

  bool wait_until(const std::string& condition) { return wait_for("return " + condition + ";"); }

  void snapshot(const std::string& name) {
    ASSERT_TRUE(page_->wait_for_frame());
    EXPECT_TRUE(page_->snapshot(output_path(name))) << name;
    std::printf("snapshot: %s\n", output_path(name).c_str());
  }
};

}  // namespace marlinde::testing
