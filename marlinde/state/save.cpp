// Saving the open document.
#include <iostream>
#include <sstream>
#include <utility>

#include "marlinde/state/app_state.h"
#include "marlinde/state/editor_lock.h"
#include "marlinde/state/file_replacement.h"
#include "marlinde/state/messages.h"

namespace marlinde::state {

ActionResult AppState::save_to(const std::filesystem::path& path) const {
  const EditorHandle shared = session.read()->editor;
  if (!shared) return std::unexpected(std::string(messages::kNoEditor));
  auto lock = lock_editor(*shared);
  if (!lock) return std::unexpected(std::string(messages::kLockError) + lock.error());

  auto replacement = FileReplacement::begin(path);
  if (!replacement) return std::unexpected(tessaly::OfdError::io(std::move(replacement.error())).display());
  std::cout << messages::kSavingTo << path.native() << '\n';

  std::ostringstream package;
  if (auto saved = shared->editor.save(package); !saved) {
    return std::unexpected(saved.error().display());  // the new file is removed
  }
  if (auto done = replacement->commit(std::move(package).str()); !done) {
    return std::unexpected(tessaly::OfdError::io(std::move(done.error())).display());
  }
  // Only a package safely in place counts as the saved document.
  shared->editor.mark_saved();
  if (history.read()->is_modified) history.write()->is_modified = false;
  std::cout << messages::kSaved << path.native() << '\n';
  return {};
}

bool AppState::has_unsaved_changes() const {
  const EditorHandle shared = session.read()->editor;
  if (!shared) return false;
  auto lock = lock_editor(*shared);
  return !lock || shared->editor.is_changed_since_saved();
}

}  // namespace marlinde::state
