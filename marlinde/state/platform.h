// File: platform.h
//
// The services of the desktop the state needs but does not implement: the
// asynchronous file read, the save dialog, questions to the user, the
// closing of the window and printing. The application provides its
// implementation as a root context; tests provide fakes.
//
//   app.provide_root_context(PlatformHandle(std::make_shared<DesktopPlatform>()));
//   ...
//   const PlatformHandle platform = webui::use_context<PlatformHandle>(cx);
//   auto bytes = co_await platform->read_file(path);
//   auto target = co_await platform->choose_save_path(save_suggestion(session.file, session.title));
//   auto printed = co_await platform->print(PrintJob{.title = t("print_title"), .html = html});
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marlinde/state/notice.h"
#include "webui/task.h"

namespace marlinde::state {

// The save dialog's one file-type filter (named t("ofd_files")).
inline constexpr std::string_view kSaveFilterPattern = "*.ofd";

// The name the save dialog suggests for a document opened from no file:
// `title` followed by ".ofd" (".ofd" for an empty title).
std::string suggested_file_name(std::string_view title);

// SaveSuggestion
//
// Where the save dialog starts: a folder and a file name, each a native
// name as the system gives it (no folder: the dialog's own choice), and
// the name of its one file-type filter, in the user's language.
struct SaveSuggestion {
  std::filesystem::path folder{};
  std::filesystem::path name{};
  std::string filter_name{};

  friend bool operator==(const SaveSuggestion&, const SaveSuggestion&) = default;
};

// save_suggestion()
//
// The folder and the name of `file`, the file the document was opened
// from; without one, no folder and `suggested_file_name(title)`.
SaveSuggestion save_suggestion(const std::filesystem::path& file, std::string_view title);

// Question
//
// A question the user answers by choosing one of a few buttons, in the
// interface language.
struct Question {
  std::string message{};              // the question itself
  std::string detail{};               // a line under it; may be empty
  std::vector<std::string> answers{};  // the buttons' texts, in order
  std::size_t cancel_answer = 0;      // the answer of a dialog closed without a choice

  friend bool operator==(const Question&, const Question&) = default;
};

// PrintJob
//
// A print document (complete HTML whose own script prints it once loaded
// and then closes its window) and the page setup to print it on.
struct PrintJob {
  std::string title;              // the print job's name
  std::string html;
  // The document's file: printing to a file starts beside it, under its
  // name (with the printer's extension); empty: the system's choice.
  std::filesystem::path document_file{};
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
// A failed print is why, as the window says it.
using PrintResult = std::expected<PrintOutcome, Failure>;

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
  // Shows the native save dialog, with the filter above, in the suggested
  // folder and with the suggested name filled in, without blocking the
  // loop; completes with the chosen path as the system gave it (never
  // converted to display text), or nothing when the user cancelled.
  virtual webui::Future<std::optional<std::filesystem::path>> choose_save_path(SaveSuggestion suggested) = 0;

  // Platform::ask()
  //
  // Shows `question` in a modal native dialog without blocking the loop;
  // completes with the index of the chosen answer (`cancel_answer` when the
  // dialog is closed without one).
  virtual webui::Future<std::size_t> ask(Question question) = 0;

  // Platform::guard_close()
  //
  // From now on, when the user asks to close the window, `may_close` is
  // called first: true lets the window close, false keeps it open (the
  // guard then closes it itself with `close_window` when it may).
  virtual void guard_close(std::function<bool()> may_close) = 0;

  // Platform::close_window()
  //
  // Closes the window at once, without asking the guard; the program ends.
  virtual void close_window() = 0;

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
