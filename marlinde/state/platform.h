// File: platform.h
//
// The services of the desktop the state needs but does not implement: the
// asynchronous file read, the save dialog and printing. The application
// provides its implementation as a root context; tests provide fakes.
//
//   app.provide_root_context(PlatformHandle(std::make_shared<DesktopPlatform>()));
//   ...
//   const PlatformHandle platform = webui::use_context<PlatformHandle>(cx);
//   auto bytes = co_await platform->read_file(path);
//   auto target = co_await platform->choose_save_path(suggested_file_name(title));
//   auto printed = co_await platform->print(PrintJob{.title = "OFD文档", .html = html});
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webui/task.h"

namespace marlinde::state {

// The save dialog's one file-type filter.
inline constexpr std::string_view kSaveFilterName = "OFD 文件";
inline constexpr std::string_view kSaveFilterPattern = "*.ofd";

// The name the save dialog suggests: `title` followed by ".ofd" (".ofd"
// for an empty title).
std::string suggested_file_name(std::string_view title);

// PrintJob
//
// A print document (complete HTML whose own script prints it once loaded
// and then closes its window) and the page setup to print it on.
struct PrintJob {
  std::string title;              // the print job's name
  std::string html;
  std::string paper_name = "A4";  // "A4", "A3", "A5", "Letter", "Legal"
  double paper_width_mm = 210;    // the paper upright
  double paper_height_mm = 297;
  bool landscape = false;
  double margin_top_mm = 20;      // of the page as printed
  double margin_bottom_mm = 20;
  double margin_left_mm = 20;
  double margin_right_mm = 20;
  std::uint32_t copies = 1;

  friend bool operator==(const PrintJob&, const PrintJob&) = default;
};

// How a print ended when it did not fail.
enum class PrintOutcome : std::uint8_t { Printed, Cancelled };
// A failed print is its reason as text.
using PrintResult = std::expected<PrintOutcome, std::string>;

class Platform {
 public:
  virtual ~Platform() = default;

  // Platform::read_file()
  //
  // Reads the whole file at `path` off the UI thread; the future completes
  // on the UI thread with the bytes, or with the system's error text (no
  // prefix: the caller says which step failed).
  virtual webui::Future<std::expected<std::vector<std::uint8_t>, std::string>> read_file(
      std::filesystem::path path) = 0;

  // Platform::choose_save_path()
  //
  // Shows the native save dialog, with the filter above and
  // `suggested_name` filled in, without blocking the loop; completes with
  // the chosen path as the system gave it (never converted to display
  // text), or nothing when the user cancelled.
  virtual webui::Future<std::optional<std::filesystem::path>> choose_save_path(
      std::string suggested_name) = 0;

  // Platform::print()
  //
  // Shows `job.html` in a window of its own, apart from the app's, where
  // its script asks to print; the printer (chosen by the user in the
  // system's print dialog) gets the job's paper, orientation, margins and
  // copies. Completes on the UI thread when the print has ended: printed,
  // cancelled, or the reason it failed.
  virtual webui::Future<PrintResult> print(PrintJob job) = 0;
};

// The handle registered as root context.
using PlatformHandle = std::shared_ptr<Platform>;

}  // namespace marlinde::state
