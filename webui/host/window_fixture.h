// A real host window for the window tests: scripted dialogs, a recorder of
// what the window reports, and a page driver.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <gdk/gdk.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "webui/host/glib_loop.h"
#include "webui/host/testing/main_loop.h"
#include "webui/host/testing/page_driver.h"
#include "webui/host/testing/recorder.h"
#include "webui/host/testing/scripted_dialogs.h"
#include "webui/host/window.h"
#include "webui/node.h"

namespace webui::host {

// CapturedOutput
//
// What the program writes on its standard output or error while this
// lives, readable as it comes: each read takes the capture and starts it
// again.
//
//   CapturedOutput out(CapturedOutput::Stream::Out);
//   press_delete();
//   EXPECT_TRUE(out.wait_for("deleted: ")) << out.text();
class CapturedOutput {
 public:
  enum class Stream : std::uint8_t { Out, Err };

  explicit CapturedOutput(Stream stream) : stream_(stream) { start(); }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  ~CapturedOutput() { take(); }

  // Everything written since the capture began.
  const std::string& text() {
    take();
    start();
    return text_;
  }

  // Runs the loop until the text holds `part`; false after `timeout`.
  bool wait_for(std::string_view part, std::chrono::milliseconds timeout = testing::kPatience) {
    return testing::run_until([&] { return text().find(part) != std::string::npos; }, timeout);
  }

 private:
  void start() {
    if (stream_ == Stream::Out) {
      ::testing::internal::CaptureStdout();
    } else {
      ::testing::internal::CaptureStderr();
    }
  }
  void take() {
    text_ += stream_ == Stream::Out ? ::testing::internal::GetCapturedStdout()
                                    : ::testing::internal::GetCapturedStderr();
  }

  Stream stream_;
  std::string text_;
};

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::init_gtk(); }

  // Opens the window, with `root` mounted unless it is empty (and given its
  // root contexts by `provide`), and waits until the page has loaded and
  // shows the app's first render.
  void open(Node root = Node(), const std::function<void(App&, Window&)>& provide = {}) {
    window_ = std::make_unique<Window>(loop_, WindowOptions{.title = "Marlinde", .dialogs = dialogs_,
                                                            .observer = &recorder_});
    if (root.kind() != Node::Kind::Empty) {
      App& app = window_->mount(std::move(root));
      if (provide) provide(app, *window_);
      mounted_ = true;
    }
    page_ = std::make_unique<testing::PageDriver>(*window_);
    window_->show();
    ASSERT_TRUE(testing::run_until([&] { return recorder_.loaded; }));
    if (mounted_) {
      ASSERT_TRUE(testing::run_until([&] { return recorder_.batches > 0; }));
    }
    ASSERT_TRUE(page_->wait_for_frame());
  }

  // The value `body` returns in the page, parsed; a script error fails the test.
  nlohmann::json eval(std::string_view body) {
    const auto result = page_->eval(body);
    EXPECT_TRUE(result.has_value()) << (result ? "" : result.error()) << "\nin: " << body;
    return result ? nlohmann::json::parse(*result) : nlohmann::json();
  }

  // Runs the loop until the page's `body` returns true.
  bool wait_for(std::string_view body, std::chrono::milliseconds timeout = testing::kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (eval(body) != true) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      testing::run_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  void TearDown() override {
    page_.reset();
    window_.reset();
  }

  GLibLoop loop_;
  std::shared_ptr<testing::ScriptedDialogs> dialogs_ = std::make_shared<testing::ScriptedDialogs>();
  testing::Recorder recorder_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<testing::PageDriver> page_;
  bool mounted_ = false;
};

}  // namespace webui::host
