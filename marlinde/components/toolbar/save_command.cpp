#include "marlinde/components/toolbar/save_command.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include "marlinde/state/messages.h"

namespace marlinde::toolbar {

webui::Task save_command(state::AppState app, state::PlatformHandle platform) {
  std::string suggested = state::suggested_file_name(app.document.read()->title);
  // Named before the co_await: g++ 12 mishandles temporaries with
  // destructors inside a co_await expression.
  auto dialog = platform->choose_save_path(std::move(suggested));
  const std::optional<std::filesystem::path> chosen = co_await dialog;
  if (!chosen) co_return;
  if (const auto saved = app.save_to(*chosen); saved) {
    std::cout << state::messages::kSaveCommandSucceeded << chosen->string() << std::endl;
  } else {
    std::cerr << state::messages::kSaveCommandFailed << saved.error() << std::endl;
  }
}

}  // namespace marlinde::toolbar
