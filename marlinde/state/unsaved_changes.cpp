#include "marlinde/state/unsaved_changes.h"

#include <memory>
#include <utility>

#include "marlinde/lang/lang.h"
#include "marlinde/state/save_flow.h"

namespace marlinde::state {

namespace {

webui::Task ask_task(AppState app, PlatformHandle platform, webui::Spawner spawner, webui::Completer<bool> go_on) {
  auto asked = platform->ask(unsaved_changes_question(app));
  const std::size_t answer = co_await asked;
  if (answer == kSaveChanges) {
    auto save = webui::make_future<bool>();
    spawner.spawn(save_flow(app, platform, save.second));
    const bool saved = co_await save.first;
    go_on.complete(saved);
  } else {
    go_on.complete(answer == kDiscardChanges);
  }
}

webui::Task close_when_settled(AppState app, PlatformHandle platform, webui::Spawner spawner,
                               std::shared_ptr<bool> asking) {
  auto settled = ask_to_save_changes(app, platform, spawner);
  const bool go_on = co_await settled;
  *asking = false;
  if (go_on) platform->close_window();
}

}  // namespace

Question unsaved_changes_question(const AppState& app) {
  const lang::TextFunction t = lang::text_function(app.language.get());
  return {.message = t("unsaved_changes"),
          .detail = t("unsaved_changes_detail"),
          .answers = {t("save"), t("discard_changes"), t("dialog_cancel")},
          .cancel_answer = kKeepEditing};
}

webui::Future<bool> ask_to_save_changes(AppState app, PlatformHandle platform, webui::Spawner spawner) {
  auto [future, completer] = webui::make_future<bool>();
  if (!app.has_unsaved_changes()) {
    completer.complete(true);
    return future;
  }
  spawner.spawn(ask_task(std::move(app), std::move(platform), spawner, completer));
  return future;
}

std::function<bool()> close_guard(AppState app, PlatformHandle platform, webui::Spawner spawner) {
  auto asking = std::make_shared<bool>(false);
  // The platform keeps the guard: a strong handle here would keep both alive
  // for ever.
  std::weak_ptr<Platform> weak_platform = platform;
  return [app = std::move(app), weak_platform, spawner = std::move(spawner), asking] {
    if (*asking) return false;
    if (!app.has_unsaved_changes()) return true;
    PlatformHandle alive = weak_platform.lock();
    if (!alive) return true;
    *asking = true;
    spawner.spawn(close_when_settled(app, std::move(alive), spawner, asking));
    return false;
  };
}

}  // namespace marlinde::state
