// File: add_page_command.h
//
// Appends a page; undo takes it back out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "tessaly/content/page.h"
#include "tessaly/editor/edit_command.h"

namespace tessaly::editor {

class AddPageCommand : public EditCommand {
 public:
  explicit AddPageCommand(Page page) : page_(std::move(page)) {}

  // Appends a copy of the page with a new page reference. Fails with
  // `NoUnitIdLeft`, changing nothing, when no unit ID is left for it.
  EditResult execute(document::LoadedDocument& document) override;

  // Removes the appended page and gives back the unit ID and the content
  // path it took, so that a redo takes the same ones. Fails
  // with `NoState` when nothing was appended, `InvalidOperation` when it is
  // no longer the last page.
  EditResult undo(document::LoadedDocument& document) override;

  std::string description() const override;
  PageChanges changes() const override { return PageChanges::list(); }

 private:
  Page page_;
  std::optional<std::size_t> inserted_position_;
};

}  // namespace tessaly::editor
