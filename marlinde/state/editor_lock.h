// File: editor_lock.h
//
// Locking the shared editor for one operation, with the lock's failure as
// text instead of an exception.
//
//   auto lock = lock_editor(*editor);
//   if (!lock) return std::unexpected(std::string(messages::kLockError) + lock.error());
#pragma once

#include <expected>
#include <mutex>
#include <string>

#include "marlinde/state/document_state.h"

namespace marlinde::state {

// lock_editor()
//
// The held lock of `shared`'s mutex, or the system's text when locking
// fails.
std::expected<std::unique_lock<std::mutex>, std::string> lock_editor(SharedEditor& shared);

}  // namespace marlinde::state
