// File: delete_objects_command.h
//
// Deletes content objects of one page by id, members of page blocks too;
// undo puts each back in the layer or block it came from at the place it
// held.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tessaly/content/content_object.h"
#include "tessaly/content/object_walk.h"
#include "tessaly/editor/edit_command.h"

namespace tessaly::editor {

class DeleteObjectsCommand : public EditCommand {
 public:
  DeleteObjectsCommand(std::size_t page_index, std::vector<std::string> object_ids)
      : page_index_(page_index), object_ids_(std::move(object_ids)) {}

  // Removes each object of the list that the page holds (the first with
  // its id in drawing order, as `Page::find_object` finds it), in list
  // order; ids the page does not hold are skipped. Writes "删除对象：" with the
  // list, then one such line per removed object. Fails with
  // `PageNotFound` past the last page.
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
};

}  // namespace tessaly::editor
