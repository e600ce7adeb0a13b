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
  // annotation index and the list when the document or the page has none,
  // and giving the page a list of its own where it shares one
  // (`LoadedDocument::ensure_page_annotations`). The annotation and its
  // appearance's objects are numbered with the document's next unit IDs and
  // their references made to resolve (`LoadedDocument::number_annotation`).
  // Fails with `PageNotFound` past the last page; changing nothing, with
  // `PartUnreadable` when the page's annotation file or the index could not
  // be read (`LoadedDocument::unread_annotation_part` names it) and with
  // `PageIdShared` when the annotation would be another page's too
  // (`LoadedDocument::shares_annotations_with_another_page`); with
  // `NoUnitIdLeft` when no unit ID is left for it; and with
  // `InvalidOperation` when the document refuses it otherwise.
  EditResult execute(document::LoadedDocument& document) override;

  // Removes the added annotation and whatever execute created for it, and
  // gives back the unit IDs it took.
  // Fails with `NoState` when nothing was added.
  EditResult undo(document::LoadedDocument& document) override;

  std::string description() const override;
  PageChanges changes() const override { return PageChanges::page(page_index_); }

 private:
  // What the last execute did.
  struct Added {
    std::size_t position = 0;  // of the annotation in the page's list
    document::CreatedAnnotations created;
    document::AddedUnits units;
  };

  std::size_t page_index_;
  Annotation annotation_;
  std::optional<Added> added_;
};

}  // namespace tessaly::editor
