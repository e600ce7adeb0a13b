// File: adjust_objects_command.h
//
// Moves and resizes content objects of one page by the same deltas; undo
// gives each its exact previous box and transform back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/document/loaded_document.h"
#include "tessaly/editor/edit_command.h"
#include "tessaly/types/matrix.h"

namespace tessaly::editor {

class AdjustObjectsCommand : public EditCommand {
 public:
  // `dx`, `dy` move the box, `dw`, `dh` change its size (millimetres).
  AdjustObjectsCommand(std::size_t page_index, std::vector<std::string> object_ids, double dx,
                       double dy, double dw, double dh)
      : page_index_(page_index), object_ids_(std::move(object_ids)), dx_(dx), dy_(dy), dw_(dw),
        dh_(dh) {}

  // For each object of the list that the page holds, in list order: moves
  // its box by (dx, dy) and grows it by (dw, dh) without any lower limit.
  // A pure move leaves the transform alone. A resize makes the content
  // follow the box: an image drawn by the usual image scale (width, 0, 0,
  // height, 0, 0) gets the scale of its new size, any other object its
  // transform followed by the scale from the old size to the new one (the
  // scale itself when it has no transform; unchanged when the old size is
  // zero). Writes "移动对象 <id> 到 <box>" per object. The object of an id
  // is the one `Page::find_object` finds by its name: members of page
  // blocks are adjusted where they stand, a block itself never (it has no
  // box of its own). Skipped: names the page does not hold, objects whose
  // box does not read as four numbers and objects whose new box or
  // transform would not be finite. A page whose content other pages share
  // is first given a copy of its own (`LoadedDocument::own_page_content`).
  // Fails with `PageNotFound` past the last page, `InvalidOperation` when a
  // delta is not finite and `NoUnitIdLeft` when the copy cannot be
  // numbered; a failure changes nothing.
  EditResult execute(document::LoadedDocument& document) override;

  // Gives every adjusted object its box text and transform from before
  // the last execute.
  EditResult undo(document::LoadedDocument& document) override;

  std::string description() const override;
  PageChanges changes() const override { return PageChanges::page(page_index_); }

 private:
  // An adjusted object as execute found it.
  struct Previous {
    std::string id;
    std::string boundary;
    std::optional<Matrix> ctm;
  };

  std::size_t page_index_;
  std::vector<std::string> object_ids_;
  double dx_;
  double dy_;
  double dw_;
  double dh_;
  std::vector<Previous> previous_;  // in adjustment order
  std::optional<document::OwnedContent> owned_;  // the copy execute gave the page
};

}  // namespace tessaly::editor
