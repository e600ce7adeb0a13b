#include "marlinde/state/editor_lock.h"

#include <system_error>

namespace marlinde::state {

std::expected<std::unique_lock<std::mutex>, std::string> lock_editor(SharedEditor& shared) {
  try {
    return std::unique_lock<std::mutex>(shared.mutex);
  } catch (const std::system_error& error) {
    return std::unexpected(std::string(error.what()));
  }
}

}  // namespace marlinde::state
