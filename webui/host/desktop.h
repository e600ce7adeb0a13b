// File: desktop.h
//
// What the app's components and tasks may ask of the desktop, as a copyable
// handle to put in a root context.
//
//   app.provide_root_context(window.desktop());
//   ...
//   webui::Task save(webui::host::Desktop desktop, AppState app) {
//     const webui::host::SaveRequest request{.filter_name = "OFD 文件", .pattern = "*.ofd",
//                                            .suggested_name = title + ".ofd"};
//     std::optional<std::string> path = co_await desktop.save_dialog(request);
//     if (!path) co_return;                       // cancelled
//     ...
//   }
//
//   webui::Task print(webui::host::Desktop desktop, std::string html) {
//     webui::host::PrintRequest request{.title = "Invoice", .html = std::move(html)};
//     webui::host::PrintResult result = co_await desktop.print(std::move(request));
//     if (!result) show(result.error());
//   }
//
// Name the request before `co_await`, as above: g++ 12 miscompiles a braced
// argument with a destructor inside a co_await expression (the request
// written into the call is freed wrongly and the program aborts).
//
// Headless component tests build one over scripted answers:
// `Desktop(std::make_shared<webui::host::testing::ScriptedDialogs>())`.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "webui/host/dialogs.h"
#include "webui/host/host_observer.h"
#include "webui/task.h"

namespace webui::host {

// WindowHooks
//
// What the app may do to the window it lives in; the window fills them in
// (`Window::desktop`). Empty hooks do nothing.
struct WindowHooks {
  // Closes the window now; its run loop ends.
  std::function<void()> close{};
  // Sets the guard that a request to close the window (its close button)
  // asks first: true lets the window close, false keeps it open.
  std::function<void(std::function<bool()>)> guard_close{};
};

class Desktop {
 public:
  // `observer` is a test hook (null in the product); it must outlive every
  // print started through this handle.
  explicit Desktop(std::shared_ptr<Dialogs> dialogs, WindowHooks window = {}, HostObserver* observer = nullptr)
      : dialogs_(std::move(dialogs)), window_(std::move(window)), observer_(observer) {}

  // Desktop::save_dialog()
  //
  // Shows the save dialog (modal, without blocking the loop); the awaiting
  // task continues with the chosen native path, or nothing when cancelled.
  Future<std::optional<std::string>> save_dialog(SaveRequest request) const {
    auto [future, completer] = make_future<std::optional<std::string>>();
    dialogs_->choose_save_path(request, [completer](std::optional<std::string> path) {
      completer.complete(std::move(path));
    });
    return future;
  }

  // Desktop::ask()
  //
  // Asks the question (modal, without blocking the loop); the awaiting task
  // continues with the index of the chosen answer.
  Future<std::size_t> ask(QuestionRequest request) const {
    auto [future, completer] = make_future<std::size_t>();
    dialogs_->ask(request, [completer](std::size_t answer) { completer.complete(answer); });
    return future;
  }

  // Desktop::print()
  //
  // Prints `request` through a web view of its own (print_view.h); the
  // awaiting task continues when the print has ended: printed, cancelled,
  // or the reason it failed. Needs GTK and a display.
  Future<PrintResult> print(PrintRequest request) const;

  // Desktop::close_window() / Desktop::guard_close()
  //
  // As `WindowHooks` says.
  void close_window() const {
    if (window_.close) window_.close();
  }
  void guard_close(std::function<bool()> may_close) const {
    if (window_.guard_close) window_.guard_close(std::move(may_close));
  }

 private:
  std::shared_ptr<Dialogs> dialogs_;
  WindowHooks window_;
  HostObserver* observer_;
};

}  // namespace webui::host
