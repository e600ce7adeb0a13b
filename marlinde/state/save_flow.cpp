#include "marlinde/state/save_flow.h"

#include <string>
#include <system_error>
#include <utility>

#include "marlinde/lang/lang.h"
#include "marlinde/state/reports.h"

namespace marlinde::state {

namespace {

// The answers of the question before a file is replaced.
constexpr std::size_t kReplace = 0;
constexpr std::size_t kKeep = 1;

Question replace_question(const AppState& app, const std::filesystem::path& path) {
  const lang::TextFunction t = lang::text_function(app.language.get());
  return {.message = t("file_exists"),
          .detail = path.string(),
          .answers = {t("replace_file"), t("dialog_cancel")},
          .cancel_answer = kKeep};
}

}  // namespace

std::filesystem::path with_ofd_extension(std::filesystem::path chosen) {
  if (chosen.filename().empty() || chosen.filename().has_extension()) return chosen;
  chosen += ".ofd";
  return chosen;
}

webui::Task save_flow(AppState app, PlatformHandle platform, std::optional<webui::Completer<bool>> saved) {
  const auto finish = [&saved](bool done) {
    if (saved) saved->complete(done);
  };
  // A notice about an earlier open or save no longer applies.
  app.dismiss_notice();
  SaveSuggestion suggested;
  {
    const auto session = app.session.read();
    suggested = save_suggestion(session->file, session->title);
  }
  suggested.filter_name = lang::text_function(app.language.get())("ofd_files");
  // Named before the co_await: g++ 12 mishandles temporaries with
  // destructors inside a co_await expression.
  auto dialog = platform->choose_save_path(std::move(suggested));
  const std::optional<std::filesystem::path> chosen = co_await dialog;
  if (!chosen) {
    finish(false);
    co_return;
  }
  const std::filesystem::path target = with_ofd_extension(*chosen);
  // The dialog asked before replacing the file it showed, not this one.
  std::error_code error;
  if (target != *chosen && std::filesystem::exists(std::filesystem::symlink_status(target, error))) {
    auto asked = platform->ask(replace_question(app, target));
    const std::size_t answer = co_await asked;
    if (answer != kReplace) {
      finish(false);
      co_return;
    }
  }
  const ActionResult result = app.save_to(target);
  report_save(app, target, result);
  finish(result.has_value());
}

}  // namespace marlinde::state
