#include "marlinde/state/edit_document.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "marlinde/state/editor_lock.h"
#include "marlinde/state/page_list.h"

namespace marlinde::state {
namespace {

std::optional<std::string> key_at(const std::vector<std::string>& keys, std::size_t index) {
  if (index >= keys.size()) return std::nullopt;
  return keys[index];
}

}  // namespace

void clear_selected_ids(const AppState& app) {
  // Written only when there is something to clear, so that the readers of
  // the selection do not wake for nothing.
  if (app.selection.read()->object_ids.empty() && app.selection.read()->annotation_ids.empty()) return;
  app.selection.set(SelectedIds{});
}

ActionResult as_action(const tessaly::editor::EditResult& result) {
  if (!result) return std::unexpected(std::string(tessaly::display(result.error())));
  return {};
}

ActionResult edit_document(const AppState& app, const DocumentStep& step, std::string_view lock_error) {
  const EditorHandle shared = app.session.read()->editor;
  if (!shared) return std::unexpected(std::string(messages::kNoEditor));
  auto lock = lock_editor(*shared);
  if (!lock) return std::unexpected(std::string(lock_error) + lock.error());
  tessaly::editor::DocumentEditor& editor = shared->editor;
  const std::vector<std::string> keys_before = page_keys(editor.document());
  const ActionResult done = step(editor);
  // The views follow whatever the editor ran, also a step that failed
  // part-way.
  const tessaly::editor::PageChanges changes = editor.take_changes();
  if (!done && changes.empty()) return done;

  // The menu's item, its page or its box may be gone or moved.
  app.close_context_menu();
  const std::size_t shown_before = app.current_page.get();
  std::size_t shown = shown_before;
  // Written only when a view changes, so that its readers do not wake for
  // nothing.
  if (changes.page_list || (!changes.empty() && holds_changed_pages(*app.pages.read(), changes))) {
    auto views = app.pages.write();
    if (changes.page_list) {
      *views = follow_page_list(*views, editor.document(), keys_before);
      if (shown >= views->size()) shown = views->empty() ? 0 : views->size() - 1;
    }
    // Every view of a changed page, the shown one, its neighbours and the
    // thumbnails alike, is rendered again by the page queue.
    drop_changed_pages(*views, changes);
  }
  if (shown != shown_before) app.current_page.set(shown);
  const std::vector<std::string> keys_after = changes.page_list ? page_keys(editor.document()) : keys_before;
  const bool same_page_shown = key_at(keys_before, shown_before) == key_at(keys_after, shown);
  if (!same_page_shown) {
    // The ids named items of the page that was shown: every page has its
    // own objects "1", "2", ...
    clear_selected_ids(app);
    editor.clear_selection();
  }
  if (editor.current_page() != shown) {
    editor.set_current_page(shown);  // which clears the editor's selection
    if (same_page_shown) {
      // The page moved up the list: its selection stays with it.
      const auto selection = app.selection.read();
      if (!selection->object_ids.empty()) editor.set_select_objects(selection->object_ids);
      if (!selection->annotation_ids.empty()) editor.set_select_annotations(selection->annotation_ids);
    }
  }

  if (!done) return done;
  auto flags = app.history.write();
  flags->can_undo = editor.can_undo();
  flags->can_redo = editor.can_redo();
  flags->is_modified = editor.is_changed_since_saved();
  ++flags->steps;
  return {};
}

ActionResult edit_or_refuse(const AppState& app, Refused edit, std::size_t page,
                            const std::function<tessaly::editor::EditResult(tessaly::editor::DocumentEditor&)>& step) {
  std::optional<Notice> refused;
  ActionResult done = edit_document(app, [&](tessaly::editor::DocumentEditor& editor) {
    const tessaly::editor::EditResult result = step(editor);
    if (!result) refused = refusal_notice(editor.document(), page, edit, result.error());
    return as_action(result);
  });
  if (refused) app.show_notice(std::move(*refused));
  return done;
}

void mark_modified(const AppState& app) {
  auto flags = app.history.write();
  flags->is_modified = true;
  ++flags->steps;
}

}  // namespace marlinde::state
