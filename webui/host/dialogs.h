// File: dialogs.h
//
// The dialogs of the host, as an interface: the two file dialogs, a
// question with a few answers and the last step of printing. The desktop
// answers them with GTK's native dialogs (native_dialogs.h), a test build
// with injected answers
// (testing/scripted_dialogs.h).
//
//   class MyDialogs : public webui::host::Dialogs { ... };
//   webui::host::Window window(loop, {.title = "Marlinde",
//                                     .dialogs = std::make_shared<MyDialogs>()});
//
// Answers arrive through the callback on the UI thread, later or at once;
// every request gets exactly one answer (a cancelled dialog answers nothing
// chosen). Paths are native file names, byte for byte as the system gives
// them (not necessarily UTF-8).
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GtkWindow GtkWindow;

namespace webui::host {

// OpenRequest
//
// A file input of the page asked for files.
struct OpenRequest {
  // The input's accept list, one entry per comma-separated item, trimmed and
  // lower-cased: ".ofd" (a file name extension) or "image/png", "image/*"
  // (media types). Empty: any file.
  std::vector<std::string> accept{};
  bool multiple = false;  // the input takes several files

  bool operator==(const OpenRequest&) const = default;
};

// SaveRequest
//
// The app asked where to save.
struct SaveRequest {
  std::string filter_name{};     // shown for the one file-type filter, e.g. "OFD 文件"
  std::string pattern{};         // the filter's file name pattern, e.g. "*.ofd"
  std::string suggested_name{};  // the file name the dialog starts with (a native name)
  std::string folder{};          // the native folder it starts in; empty: its own choice

  bool operator==(const SaveRequest&) const = default;
};

// PrintSetup
//
// The page setup a print starts from. The printer is given it natively:
// the web engine ignores a document's `@page` size.
struct PrintSetup {
  std::string paper_name = "A4";  // "A4", "A3", "A5", "Letter", "Legal"; another name is a custom size
  double paper_width_mm = 210;    // the paper upright
  double paper_height_mm = 297;
  bool landscape = false;
  double margin_top_mm = 20;      // on the page as printed (after turning it)
  double margin_bottom_mm = 20;
  double margin_left_mm = 20;
  double margin_right_mm = 20;
  unsigned copies = 1;

  bool operator==(const PrintSetup&) const = default;
};

// PrintRequest
//
// A document to print: the complete HTML text, whose own script calls
// `window.print()` once it has loaded and `window.close()` after it.
struct PrintRequest {
  std::string title{};  // the print job's name
  std::string html{};
  PrintSetup setup{};
  // Where printing to a file starts: a native folder, and a native file
  // name without extension (the printer adds its format's); each empty:
  // the toolkit's choice (the job's name for the file).
  std::string file_folder{};
  std::string file_name{};

  bool operator==(const PrintRequest&) const = default;
};

// How a print ended: sent to the printer (or written to the file), or
// cancelled by the user.
enum class PrintOutcome { Printed, Cancelled };

// PrintFailure
//
// Why a print failed: the step that failed, which the app says in its own
// words, and the engine's or the printing system's text (may be empty).
struct PrintFailure {
  enum class Step {
    Loading,   // the print document could not be loaded
    Ended,     // the print view's web process ended before the print did
    Printing,  // the printing system did not print (its text says why)
  };
  Step step = Step::Printing;
  std::string detail{};

  bool operator==(const PrintFailure&) const = default;
  // For test messages: the step's name and the text.
  friend std::ostream& operator<<(std::ostream& out, const PrintFailure& failure) {
    constexpr const char* kSteps[] = {"loading", "ended", "printing"};
    return out << kSteps[static_cast<int>(failure.step)] << ": " << failure.detail;
  }
};
using PrintResult = std::expected<PrintOutcome, PrintFailure>;

// PrintJob
//
// A print document that has asked to be printed, handed to
// `Dialogs::print`. Exactly one of its two ends is called, once; a job
// dropped without either is cancelled.
class PrintJob {
 public:
  virtual ~PrintJob() = default;

  virtual const PrintRequest& request() const = 0;

  // PrintJob::print_with_dialog()
  //
  // Shows the native print dialog, modal over `parent` (may be null),
  // filled in from the request's setup; the user's choice prints the
  // document or cancels it.
  virtual void print_with_dialog(GtkWindow* parent) = 0;

  // PrintJob::print_to_file()
  //
  // Prints the document into the PDF file `pdf_path` (a native file name)
  // with the request's setup, without a dialog.
  virtual void print_to_file(const std::string& pdf_path) = 0;
};

// QuestionRequest
//
// The app asks the user to choose one of a few answers.
struct QuestionRequest {
  std::string message{};               // the question
  std::string detail{};                // a line under it; may be empty
  std::vector<std::string> answers{};  // the buttons' texts, in order
  std::size_t cancel_answer = 0;       // the answer when the dialog is closed without a choice

  bool operator==(const QuestionRequest&) const = default;
};

class Dialogs {
 public:
  using FilesChosen = std::function<void(std::vector<std::string> paths)>;
  using PathChosen = std::function<void(std::optional<std::string> path)>;
  using AnswerChosen = std::function<void(std::size_t answer)>;

  virtual ~Dialogs() = default;

  // Dialogs::choose_files()
  //
  // Asks for the files of a file input; an empty list when cancelled. With
  // `multiple` false, at most one path.
  virtual void choose_files(const OpenRequest& request, FilesChosen done) = 0;

  // Dialogs::choose_save_path()
  //
  // Asks where to save; nothing when cancelled.
  virtual void choose_save_path(const SaveRequest& request, PathChosen done) = 0;

  // Dialogs::print()
  //
  // The last step of a print: `job` goes to a printer the user chooses, or
  // is cancelled.
  virtual void print(std::shared_ptr<PrintJob> job) = 0;

  // Dialogs::ask()
  //
  // Asks the question, modal over the window; answers with the index of the
  // chosen answer, or `cancel_answer` when the dialog is closed without one.
  virtual void ask(const QuestionRequest& request, AnswerChosen done) = 0;
};

// parse_accept()
//
// The entries of an accept attribute in the form of `OpenRequest::accept`;
// empty items are dropped.
std::vector<std::string> parse_accept(std::string_view accept);

}  // namespace webui::host
