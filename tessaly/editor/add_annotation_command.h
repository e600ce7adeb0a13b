// File: add_annotation_command.h
//
// Adds one annotation to a page; undo takes it back out, with the
// annotation index and the page's list when the add created them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "tessaly/content/annotation.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/edit_command.h"

namespace tessaly::editor {

class AddAnnotationCommand : public EditCommand {
 public:
  AddAnnotationCommand(std::size_t page_index, Annotation annotation)
      : page_index_(page_index), annotation_(std::move(annotation)) {}

  // Appends a copy of the annotation to the page's list, creating the
  // annotation index and the list when the document or the page has none.
  // Fails with `PageNotFound` past the last page, and with `PartUnreadable`,
  // changing nothing, when the page's annotation file or the index could
  // not be read (`LoadedDocument::unread_annotation_part` names it).
  EditResult execute(document::LoadedDocument& document) override;

  // Removes the added annotation and whatever execute created for it.
  // Fails with `NoState` when nothing was added.
  EditResult undo(document::LoadedDocument& document) override;

  std::string description() const override;
  PageChanges changes() const override { return PageChanges::page(page_index_); }

 private:
  // What the last execute did.
  struct Added {
    std::size_t position = 0;  // of the annotation in the page's list
    document::CreatedAnnotations created;
  };

  std::size_t page_index_;
  Annotation annotation_;
  std::optional<Added> added_;
};

}  // namespace tessaly::editor
