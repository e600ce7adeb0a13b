// File: delete_objects_command.h
//
// Deletes content objects of one page by id, members of page blocks too;
// undo puts each back in the layer or block it came from at the place it
// held.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/content/content_object.h"
#include "tessaly/content/object_walk.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/edit_command.h"

namespace tessaly::editor {

class DeleteObjectsCommand : public EditCommand {
 public:
  DeleteObjectsCommand(std::size_t page_index, std::vector<std::string> object_ids)
      : page_index_(page_index), object_ids_(std::move(object_ids)) {}

  // Removes each object of the list that the page holds (by its name, as
  // `Page::find_object` finds it), in list order; names the page does not
  // hold are skipped. A page whose content other pages share is first
  // given a copy of its own (`LoadedDocument::own_page_content`). Writes
  // "删除对象：" with the list, then one such line per removed object.
  // Fails with `PageNotFound` past the last page, and with `NoUnitIdLeft`
  // when the copy cannot be numbered; a failure changes nothing.
  EditResult execute(document::LoadedDocument& document) override;

  // Puts the removed objects back where they were, the last removed first.
  EditResult undo(document::LoadedDocument& document) override;

  std::string description() const override;
  PageChanges changes() const override { return PageChanges::page(page_index_); }

 private:
  // One removed object and the place it held when it was removed.
  struct Removed {
    ObjectPlace place;
    ContentObject object;
  };

  std::size_t page_index_;
  std::vector<std::string> object_ids_;
  std::vector<Removed> removed_;  // in removal order
  std::optional<document::OwnedContent> owned_;  // the copy execute gave the page
};

}  // namespace tessaly::editor
