// File: delete_annotation_command.h
//
// Deletes one annotation of a page by id; undo puts it back at its old
// place in the page's list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "tessaly/content/annotation.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/edit_command.h"

namespace tessaly::editor {

class DeleteAnnotationCommand : public EditCommand {
 public:
  DeleteAnnotationCommand(std::size_t page_index, std::string annotation_id)
      : page_index_(page_index), annotation_id_(std::move(annotation_id)) {}

  // Removes the first annotation of the page with the id. The page's last
  // annotation goes with its index entry, and so with its file; a page
  // whose list other pages share first gets a copy of its own
  // (`LoadedDocument::ensure_page_annotations`), whose other annotations
  // are numbered anew. Fails with `PageNotFound` past the last page,
  // `PartUnreadable` when the page's annotation file or the index could
  // not be read, `PageIdShared` when the change would be another page's too
  // (they carry one ID and show one list, or the page's entry goes and the
  // entries must then name pages by an ID two of them carry),
  // `PageListedTwice` when the page's entry goes and another entry of the
  // page would then show, and `InvalidOperation` when the page has no
  // annotation with that id (or the document refuses the change). A
  // failure changes nothing.
  EditResult execute(document::LoadedDocument& document) override;

  // Puts the annotation back at its old place (with its entry, or in the
  // list the page shared). Fails with `NoState` when nothing is stored.
  EditResult undo(document::LoadedDocument& document) override;

  std::string description() const override;
  PageChanges changes() const override { return PageChanges::page(page_index_); }

 private:
  std::size_t page_index_;
  std::string annotation_id_;
  std::optional<Annotation> removed_;
  std::size_t removed_position_ = 0;
  // What the last execute did beside removing the annotation.
  std::optional<document::CreatedAnnotations> created_;
  std::optional<document::RemovedAnnotations> removed_entry_;
};

}  // namespace tessaly::editor
