// File: unsaved_changes.h
//
// Edits are never lost without asking: before the window closes, or another
// document replaces the open one, a document changed since it was opened or
// last saved makes the user choose to save it, discard the changes or
// cancel.
//
//   auto go_on = ask_to_save_changes(app, platform, spawner);
//   if (!co_await go_on) co_return;          // cancelled, or the save did not happen
//   app.load_document(bytes);
//
//   platform->guard_close(close_guard(app, platform, spawner));
#pragma once

#include <functional>

#include "marlinde/state/app_state.h"
#include "marlinde/state/platform.h"
#include "webui/task.h"

namespace marlinde::state {

// The answers of the question, in the order of its buttons.
inline constexpr std::size_t kSaveChanges = 0;
inline constexpr std::size_t kDiscardChanges = 1;
inline constexpr std::size_t kKeepEditing = 2;

// unsaved_changes_question()
//
// The question in the interface language: "unsaved_changes" with
// "unsaved_changes_detail" under it, and the buttons "save",
// "discard_changes" and "dialog_cancel"; a dialog closed without a choice
// cancels.
Question unsaved_changes_question(const AppState& app);

// ask_to_save_changes()
//
// Completes with true at once when the document has no unsaved changes
// (`AppState::has_unsaved_changes`). Otherwise asks: "save" runs the save
// flow (`save_flow`) and completes with whether it saved, "discard"
// completes with true, "cancel" with false. The asking runs in a task of
// `spawner`.
webui::Future<bool> ask_to_save_changes(AppState app, PlatformHandle platform, webui::Spawner spawner);

// close_guard()
//
// The guard for `Platform::guard_close`: lets the window close when nothing
// is unsaved; otherwise keeps it open, asks as `ask_to_save_changes` does
// (once, however often the user asks to close meanwhile) and closes it with
// `Platform::close_window` unless the user cancelled or the save failed.
std::function<bool()> close_guard(AppState app, PlatformHandle platform, webui::Spawner spawner);

}  // namespace marlinde::state
