// File: delete_annotation_command.h
//
// Deletes one annotation of a page by id; undo puts it back at its old
// place in the page's list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "tessaly/content/annotation.h"
#include "tessaly/editor/edit_command.h"

namespace tessaly::editor {

class DeleteAnnotationCommand : public EditCommand {
 public:
  DeleteAnnotationCommand(std::size_t page_index, std::string annotation_id)
      : page_index_(page_index), annotation_id_(std::move(annotation_id)) {}

  // Removes the first annotation of the page with the id. Fails with
  // `PageNotFound` past the last page, `PartUnreadable` when the page's
  // annotation file or the index could not be read, and `InvalidOperation`
  // when the page has no annotation with that id.
  EditResult execute(document::LoadedDocument& document) override;

  // Puts the annotation back at its old place. Fails with `NoState` when
  // nothing is stored.
  EditResult undo(document::LoadedDocument& document) override;

  std::string description() const override;
  PageChanges changes() const override { return PageChanges::page(page_index_); }

 private:
  std::size_t page_index_;
  std::string annotation_id_;
  std::optional<Annotation> removed_;
  std::size_t removed_position_ = 0;
};

}  // namespace tessaly::editor
