// File: delete_page_command.h
//
// Deletes one page; undo puts it back at its old position with its old
// page reference and its annotations.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/edit_command.h"

namespace tessaly::editor {

class DeletePageCommand : public EditCommand {
 public:
  explicit DeletePageCommand(std::size_t page_index) : page_index_(page_index) {}

  // Removes the page at the position with everything that belongs to it.
  // Fails with `PageNotFound` past the last page, and with `PartUnreadable`,
  // changing nothing, when the annotation index could not be read
  // (`AnnotationIndex::unread_part` names it).
  EditResult execute(document::LoadedDocument& document) override;

  // Puts the removed page back where it was. Fails with `NoState` when
  // nothing is stored, `InvalidOperation` when the document refuses it.
  EditResult undo(document::LoadedDocument& document) override;

  std::string description() const override;
  PageChanges changes() const override { return PageChanges::list(); }

 private:
  std::size_t page_index_;
  std::optional<document::RemovedPage> removed_;
};

}  // namespace tessaly::editor
