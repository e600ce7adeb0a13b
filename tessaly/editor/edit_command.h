// File: edit_command.h
//
// The interface of one undoable edit of a document.
//
//   class RenamePage : public tessaly::editor::EditCommand { ... };
//   editor.execute(std::make_unique<RenamePage>(...));
//
// A command keeps in itself everything its undo needs (copies of what it
// removed, where it was), so that undo puts the document back exactly as
// execute found it. Commands run in stack order: undo always sees the
// document as its execute left it, and redo as its undo left it.
#pragma once

#include <expected>
#include <string>

#include "tessaly/editor/page_changes.h"
#include "tessaly/error.h"

namespace tessaly::document {
class LoadedDocument;
}

namespace tessaly::editor {

// The outcome of an edit: success or the editor's error.
using EditResult = Result<void, EditError>;

class EditCommand {
 public:
  virtual ~EditCommand() = default;

  // Applies the edit. A failure may leave part of the edit done; the
  // editor then drops the command.
  virtual EditResult execute(document::LoadedDocument& document) = 0;

  // Reverses what the last execute (or redo) did.
  virtual EditResult undo(document::LoadedDocument& document) = 0;

  // Applies the edit again after an undo; by default the same as execute.
  virtual EditResult redo(document::LoadedDocument& document) { return execute(document); }

  // A short text naming the edit.
  virtual std::string description() const = 0;

  // EditCommand::changes()
  //
  // The pages execute, undo and redo change: one set for all three, since
  // each undoes or repeats the others. Also what a failed one may have
  // changed in part.
  virtual PageChanges changes() const = 0;
};

}  // namespace tessaly::editor
