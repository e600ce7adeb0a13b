// File: edit_document.h
//
// The one road of every change to the open document: lock the editor, run
// the step, follow the page list, and drop the views of the pages it
// changed.
//
//   ActionResult AppState::undo() const {
//     return edit_document(*this, [](DocumentEditor& editor) { return as_action(editor.undo()); });
//   }
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "marlinde/state/app_state.h"
#include "marlinde/state/messages.h"
#include "marlinde/state/refusal.h"
#include "tessaly/editor/document_editor.h"

namespace marlinde::state {

// One change to the document, run under the editor's lock: success, or the
// error text the action reports.
using DocumentStep = std::function<ActionResult(tessaly::editor::DocumentEditor&)>;

// as_action()
//
// An editor result as an action's: its error's display text.
ActionResult as_action(const tessaly::editor::EditResult& result);

// edit_document()
//
// Runs `step` on the open document's editor under its lock. Then, while
// the lock is still held, for whatever the editor ran
// (`DocumentEditor::take_changes`; also a step that failed part-way): the
// context menu is closed (its item, page or box may be gone); when the page
// list changed, `pages` follows it (kept views stay, new pages get none) and
// the current page is kept below the page count; every view of a page the
// step changed is dropped (`drop_changed_pages`), for the page queue to
// render again; when the shown page changed (its index or, after a
// deletion, the page at it) the selection is cleared, in the selected ids
// and in the editor, and the editor's current page follows. After a step
// that succeeded the history flags are set (can undo, can redo, changed
// since saved, one more step). Fails with "No editor available" without a
// document, `lock_error` and the lock's text when locking fails, or the
// step's error.
ActionResult edit_document(const AppState& app, const DocumentStep& step,
                           std::string_view lock_error = messages::kLockError);

// edit_or_refuse()
//
// `edit_document` for one edit of the editor: when the editor refuses
// `edit` (the page `page` concerned), the window shows why
// (`refusal_notice`) and the action fails with the editor's error text.
ActionResult edit_or_refuse(const AppState& app, Refused edit, std::size_t page,
                            const std::function<tessaly::editor::EditResult(tessaly::editor::DocumentEditor&)>& step);

// clear_selected_ids()
//
// Empties the selected ids (not the editor's selection); no write when they
// are empty already.
void clear_selected_ids(const AppState& app);

// mark_modified()
//
// Marks the document changed since saved without a step: for the actions
// that cannot tell what their step did (its lock failed), which count as a
// change.
void mark_modified(const AppState& app);

}  // namespace marlinde::state
