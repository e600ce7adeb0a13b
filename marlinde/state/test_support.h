// File: test_support.h
//
// Test support for the state: an app mounted headless around `AppState`,
// small packages built in memory, a platform whose file reads are answered
// by the test, and the capture of the diagnostic streams.
//
//   TestApp t;
//   ASSERT_TRUE(t.app().load_document(make_package({.pages = {"", ""}})));
//   t.settle();
//   EXPECT_EQ(t.app().document.get().page_count, 2u);
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "marlinde/state/app_state.h"
#include "marlinde/state/platform.h"
#include "webui/node.h"
#include "webui/scope.h"
#include "webui/signal.h"
#include "webui/testing/harness.h"
#include "webui/testing/stage.h"

namespace marlinde::state::testing {

// What a piece of code wrote on the two standard streams.
struct Output {
  std::string out;
  std::string err;
};

Output capture(const std::function<void()>& run);

// The lines of `text` (each with its newline) that begin with one of
// `prefixes`, in order: the lines of the code under test among those the
// library writes too.
std::string lines_starting_with(const std::string& text, std::initializer_list<std::string_view> prefixes);

// ---- packages --------------------------------------------------------------

// One page of a test package.
struct PageSpec {
  std::string content{};                                  // inner XML of <ofd:Content>
  std::optional<std::string> area{};                      // the page's own PhysicalBox
  std::optional<std::vector<std::string>> annotations{};  // ids of its annotation file, if it has one
  std::optional<std::string> annotation_file{};           // that file's bytes in place of the ids
  std::optional<std::string> ref_id{};                    // its reference ID in place of 100 + i
};

// A one-document package. Page i has the reference ID 100 + i (unless it
// names another); the index, when a page has annotations, pairs the files
// with pages by PageID.
struct PackageSpec {
  std::optional<std::string> title = "Test";
  std::string page_area = "0 0 210 297";  // the document's PhysicalBox
  std::vector<PageSpec> pages = {PageSpec{}};
  std::string public_res{};  // inner XML of the public resource file (fonts, media)
  std::vector<std::pair<std::string, std::string>> files{};  // more entries: path, bytes
  std::optional<std::string> annotation_index{};  // the index's bytes in place of its entries
};

std::vector<std::uint8_t> make_package(const PackageSpec& spec);

// The bytes of a 1×1 PNG file.
std::string one_pixel_png();

// `pages` pages, each drawing the same picture (resource 50, a 1×1 PNG
// file of its own) as object "2".
std::vector<std::uint8_t> pages_with_a_picture(std::size_t pages);

// Two packages on which the editor refuses to delete page 0's one
// annotation, "x1", which would leave its page without an index entry: in
// the first the index lists that page (ID 100) twice, with its one file; in
// the second two pages have the ID "7" (the second holding "y1"), and the
// index pairs its files with pages by their place.
PackageSpec page_listed_twice();
PackageSpec one_page_id_by_place();

// A path object `id` with the box `boundary`, as layer content.
std::string path_object(const std::string& id, const std::string& boundary);

// The content of a page holding path objects with the given ids, each 10 mm
// square, one above the other.
std::string paths_layer(const std::vector<std::string>& ids);

// ---- the app ---------------------------------------------------------------

// TestApp
//
// Mounts a root that creates the state with `use_app_state`, provides it,
// and renders `child` (when given) below it. The root also owns the two
// signals of the annotation panel's add form.
class TestApp {
 public:
  explicit TestApp(std::function<webui::Node()> child = {});

  const AppState& app() const { return *app_; }
  webui::Signal<std::string> new_annotation_text() const { return *new_annotation_text_; }
  webui::Signal<bool> show_add_form() const { return *show_add_form_; }
  webui::testing::Harness& harness() { return *harness_; }
  webui::Spawner spawner() const { return harness_->app().spawner(); }

  // Runs renders, effects and tasks until nothing waits.
  void settle() { harness_->settle(); }

  // Loads `bytes` (diagnostics captured and dropped) and settles; the
  // load's result.
  ActionResult load(const std::vector<std::uint8_t>& bytes) {
    ActionResult result;
    capture([&] { result = app().load_document(bytes); });
    settle();
    return result;
  }

  // The editor of the open document; null without one.
  SharedEditor* editor() const { return app_->document.get().editor.get(); }

 private:
  std::function<webui::Node()> child_;
  webui::testing::Body body_;
  std::optional<AppState> app_;
  std::optional<webui::Signal<std::string>> new_annotation_text_;
  std::optional<webui::Signal<bool>> show_add_form_;
  std::unique_ptr<webui::testing::Harness> harness_;
};

// ---- the platform ----------------------------------------------------------

// FakePlatform
//
// Reads files from the disk, or answers with the error set for a path;
// answers the save dialog with `save_answer` and questions with the queued
// answers (the cancel answer when none is queued). Records what it was
// asked, the close guard it was given and how often it closed the window.
class FakePlatform final : public Platform {
 public:
  webui::Future<std::expected<std::vector<std::uint8_t>, std::string>> read_file(
      std::filesystem::path path) override;
  webui::Future<std::optional<std::filesystem::path>> choose_save_path(SaveSuggestion suggested) override;
  webui::Future<std::size_t> ask(Question question) override;
  void guard_close(std::function<bool()> may_close) override { close_guard = std::move(may_close); }
  void close_window() override { ++windows_closed; }

  // What a click on the window's close button does: true when the window
  // closed at once.
  bool request_close() {
    if (close_guard && !close_guard()) return false;
    ++windows_closed;
    return true;
  }

  // Records the job and answers `print_answer` at once.
  webui::Future<PrintResult> print(PrintJob job) override;

  std::map<std::filesystem::path, std::string> read_errors;  // path -> the system's text
  std::vector<std::filesystem::path> reads;
  std::vector<std::string> suggested_names;  // what the save dialog was asked, in order
  std::vector<std::filesystem::path> suggested_folders;
  std::vector<std::string> suggested_filters;  // the filter's name, in order
  std::optional<std::filesystem::path> save_answer;
  std::deque<std::size_t> answers;    // for `ask`, in order
  std::vector<Question> questions;    // what `ask` was asked
  std::function<bool()> close_guard;
  int windows_closed = 0;
  std::vector<PrintJob> print_jobs;
  PrintResult print_answer = PrintOutcome::Printed;
};

// ---- files ---------------------------------------------------------------

// A fresh empty folder for the files of one test, removed at its end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);

}  // namespace marlinde::state::testing
