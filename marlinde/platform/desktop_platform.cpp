/*
 * Adapts the state's platform calls to the desktop host. File reads and questions go straight to
 * the host, which returns its own futures. The save dialog and printing instead return a future at
 * once and spawn a coroutine on the app's spawner that awaits the host and then completes that
 * future. Print failures become a `state::Failure` with a reason message, and host print outcomes
 * become the state's outcomes.
 */
#include "marlinde/platform/desktop_platform.h"

#include <utility>

#include "webui/host/file_read.h"

namespace marlinde::platform {

namespace {

using SaveAnswer = std::optional<std::filesystem::path>;

// The parameters are taken by value, so they live in the coroutine frame across the await; the
// caller's future completes only when `answer` is completed here.
webui::Task forward_save_answer(webui::host::Desktop desktop, webui::host::SaveRequest request,
                                webui::Completer<SaveAnswer> answer) {
  // Named before the co_await: g++ 12 mishandles temporaries with
  // destructors inside a co_await expression.
  auto dialog = desktop.save_dialog(std::move(request));
  // An empty optional from the dialog becomes an empty answer.
  std::optional<std::string> chosen = co_await dialog;
  // The native name as the system gave it, never turned into display text.
  answer.complete(chosen ? SaveAnswer(std::filesystem::path(std::move(*chosen))) : SaveAnswer());
}

// A failed print as the window says it: the step that failed in our words,
// and the engine's or the printing system's own.
state::Failure print_failure(const webui::host::PrintFailure& failed) {
  using Step = webui::host::PrintFailure::Step;
  // The host's detail is kept for every step; only the reason depends on which step failed.
  state::Failure failure{.detail = failed.detail};
  switch (failed.step) {
    case Step::Loading: failure.reason = marlinde::lang::Message{.key = "print_view_failed"}; break;
    case Step::Ended: failure.reason = marlinde::lang::Message{.key = "print_view_ended"}; break;
    // No reason is set here, so the failure is explained by the detail alone.
    case Step::Printing: break;  // the printing system says why
  }
  return failure;
}

webui::Task forward_print_result(webui::host::Desktop desktop, webui::host::PrintRequest request,
                                 webui::Completer<state::PrintResult> answer) {
  auto printing = desktop.print(std::move(request));
  const webui::host::PrintResult result = co_await printing;
  if (!result) {
    answer.complete(std::unexpected(print_failure(result.error())));
  } else {
    // Every successful outcome other than `Printed` is reported as `Cancelled`.
    answer.complete(*result == webui::host::PrintOutcome::Printed ? state::PrintOutcome::Printed
                                                                  : state::PrintOutcome::Cancelled);
  }
}

}  // namespace

webui::Future<std::expected<std::vector<std::uint8_t>, std::string>> DesktopPlatform::read_file(
    std::filesystem::path path) {
  // The size limit is passed to the host reader, which rejects larger files with an error text.
  return webui::host::read_file(path.native(), kMaxPackageFileBytes);
}

webui::Future<SaveAnswer> DesktopPlatform::choose_save_path(state::SaveSuggestion suggested) {
  // The future goes back to the caller right away; the spawned task completes it after the dialog
  // answers.
  auto [future, completer] = webui::make_future<SaveAnswer>();
  webui::host::SaveRequest request;
  request.filter_name = std::move(suggested.filter_name);
  // The filter pattern is always the state's fixed one, whatever the suggestion holds.
  request.pattern = std::string(state::kSaveFilterPattern);
  request.folder = suggested.folder.native();
  request.suggested_name = suggested.name.native();
  spawner_.spawn(forward_save_answer(desktop_, std::move(request), completer));
  return future;
}

webui::Future<std::size_t> DesktopPlatform::ask(state::Question question) {
  webui::host::QuestionRequest request;
  request.message = std::move(question.message);
  request.detail = std::move(question.detail);
  request.answers = std::move(question.answers);
  request.cancel_answer = question.cancel_answer;
  return desktop_.ask(std::move(request));
}

webui::Future<state::PrintResult> DesktopPlatform::print(state::PrintJob job) {
  auto [future, completer] = webui::make_future<state::PrintResult>();
  webui::host::PrintRequest request;
  request.title = std::move(job.title);
  request.html = std::move(job.html);
  // Without a file name, the folder and name are left unset; otherwise the host gets the
  // document's folder and its name minus the last extension.
  if (job.document_file.has_filename()) {
    request.file_folder = job.document_file.parent_path().native();
    request.file_name = job.document_file.stem().native();
  }
  request.setup = {.paper_name = std::move(job.paper_name),
                   .paper_width_mm = job.paper_width_mm,
                   .paper_height_mm = job.paper_height_mm,
                   .landscape = job.landscape,
                   .margin_top_mm = job.margin_top_mm,
                   .margin_bottom_mm = job.margin_bottom_mm,
                   .margin_left_mm = job.margin_left_mm,
                   .margin_right_mm = job.margin_right_mm,
                   .copies = job.copies};
  // The request is moved into the task, so `request` must not be used after this line.
  spawner_.spawn(forward_print_result(desktop_, std::move(request), completer));
  return future;
}

}  // namespace marlinde::platform
