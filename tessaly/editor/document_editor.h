// File: document_editor.h
//
// The one owner of an opened document and the only way to change it: every
// change is an undoable command kept in a history of at most 100 steps.
//
//   auto document = tessaly::document::LoadedDocument::load(bytes);
//   tessaly::editor::DocumentEditor editor =
//       tessaly::editor::DocumentEditor::make(std::move(*document));
//   editor.set_select_objects({"12"});
//   editor.adjust_selection(5, 0, 0, 0);   // move 5 mm to the right
//   editor.undo();
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tessaly/content/annotation.h"
#include "tessaly/content/page.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/edit_command.h"
#include "tessaly/editor/selection_state.h"

namespace tessaly::editor {

// Commands the history keeps; the oldest is dropped beyond it.
inline constexpr std::size_t kMaxHistory = 100;

class DocumentEditor {
 public:
  // An editor of `document` with an empty selection and history, on page 0.
  static DocumentEditor make(document::LoadedDocument document);

  DocumentEditor(DocumentEditor&&) = default;
  DocumentEditor& operator=(DocumentEditor&&) = default;

  // The edited document. Change it only through the editor's operations,
  // or undo stops putting it back exactly.
  const document::LoadedDocument& document() const { return document_; }
  document::LoadedDocument& document() { return document_; }

  // DocumentEditor::execute()
  //
  // Runs `command`; on success records it (dropping the redo history and,
  // beyond `kMaxHistory` steps, the oldest step). A failed command is not
  // recorded and its error returned; the document then counts as changed
  // since saved, unless the command refused before it changed anything
  // (`refused_unchanged`).
  EditResult execute(std::unique_ptr<EditCommand> command);

  // DocumentEditor::undo(), DocumentEditor::redo()
  //
  // Reverse the newest step (or apply again the newest undone one) and move
  // it to the other stack. Nothing to do is success. A step that fails is
  // dropped from the history and its error returned.
  EditResult undo();
  EditResult redo();

  bool can_undo() const { return !undo_stack_.empty(); }
  bool can_redo() const { return !redo_stack_.empty(); }

  // DocumentEditor::revision()
  //
  // Counts the steps that may have changed the document: each execute, and
  // each undo or redo with a step to run, adds one whether it succeeded or
  // not. What a host derives from the document (a renderer that keeps
  // pointers into it) is good while the revision stays the same.
  std::uint64_t revision() const { return revision_; }

  // DocumentEditor::take_changes()
  //
  // What the steps run since the last take changed, in pages: each
  // execute, and each undo or redo with a step to run, adds its command's
  // changes whether it succeeded or not (a failure may have done part of
  // its edit), but for an execute refused before it changed anything
  // (`refused_unchanged`). Forgets them, so that each change is taken once.
  PageChanges take_changes() { return std::exchange(changes_, {}); }

  // DocumentEditor::is_changed_since_saved()
  //
  // Whether the document differs from what it was when it was opened or
  // last marked saved: false once undo (or redo) has brought it back to
  // that state. A step that failed part-way, or a history that no longer
  // reaches the saved state (it was undone and replaced by a new step, or
  // dropped beyond `kMaxHistory`), counts as changed until the next mark.
  bool is_changed_since_saved() const;

  // DocumentEditor::mark_saved()
  //
  // The document as it is now is the saved one.
  void mark_saved() { saved_depth_ = undo_stack_.size(); }

  // DocumentEditor::save()
  //
  // Writes the document as a package into `out` (`LoadedDocument::save`),
  // setting ModDate to now only when `is_changed_since_saved()`: a document
  // saved without changes writes its package unchanged, OFD.xml included.
  // Does not mark the document saved: call `mark_saved` once the package is
  // safely stored.
  Result<void> save(std::ostream& out);

  // One recorded step each.
  EditResult delete_page(std::size_t page_index);
  EditResult add_page(Page page);
  EditResult add_annotation(std::size_t page_index, Annotation annotation);
  EditResult delete_annotation(std::size_t page_index, std::string annotation_id);

  // DocumentEditor::delete_selection()
  //
  // Deletes the selected objects of the current page (one step), then each
  // selected annotation (one step each, in the order selected), then
  // clears the selection. Stops at the first failure, keeping
  // the selection and the steps done. With nothing selected writes "No
  // selection to delete." and succeeds.
  EditResult delete_selection();

  // DocumentEditor::adjust_selection()
  //
  // Moves by (dx, dy) and resizes by (dw, dh) the selected objects of the
  // current page as one step; with no object selected does nothing.
  // Selected annotations are never moved.
  EditResult adjust_selection(double dx, double dy, double dw, double dh);

  void set_select_objects(const std::vector<std::string>& ids) {
    selection_.set_select_objects(ids, document_.diagnostics());
  }
  void set_select_annotations(const std::vector<std::string>& ids) {
    selection_.set_select_annotations(ids);
  }
  void clear_selection() { selection_.clear(); }
  const SelectionState& selection() const { return selection_; }

  // Sets the page selection-based edits act on (not checked against the
  // page count) and clears the selection.
  void set_current_page(std::size_t page_index);
  std::size_t current_page() const { return current_page_; }

  // A copy of the annotations of the page at `page_index`; empty when it
  // has none.
  PageAnnotation get_page_annotations(std::size_t page_index) const;

 private:
  explicit DocumentEditor(document::LoadedDocument document) : document_(std::move(document)) {}

  document::LoadedDocument document_;
  SelectionState selection_;
  std::uint64_t revision_ = 0;
  PageChanges changes_;  // since the last take
  std::size_t current_page_ = 0;
  std::deque<std::unique_ptr<EditCommand>> undo_stack_;  // oldest first
  std::vector<std::unique_ptr<EditCommand>> redo_stack_;  // most recently undone last
  // The number of steps on the undo stack when the document was as saved
  // (0: as opened); none when no undo or redo leads back there.
  std::optional<std::size_t> saved_depth_ = 0;
};

}  // namespace tessaly::editor
