// File: refusal.h
//
// What the window tells the user when the editor refuses an edit they asked
// for: the edit, in its headline ("Annotation not added"), and why, in the
// front end's words where it knows them ("the annotation index lists this
// page twice") and in the document's (the part and the ID concerned). A
// refused edit changes nothing, so the notice is all the user sees of it.
//
//   if (auto done = editor.add_page(page); !done) {
//     app.show_notice(refusal_notice(editor.document(), page_index, Refused::AddPage, done.error()));
//   }
#pragma once

#include <cstddef>
#include <cstdint>

#include "marlinde/state/notice.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/error.h"

namespace marlinde::state {

// Refused: the edit the editor refused.
enum class Refused : std::uint8_t {
  AddAnnotation,
  DeleteAnnotation,
  DeleteObjects,
  AdjustObjects,  // a move or a resize
  AddPage,
  DeletePage,
  Undo,
  Redo,
};

// refusal_notice()
//
// The error notice for `edit`, refused with `error`, of the page at `page`
// of `document` (the shown page, or the page deleted). Its headline names
// the edit; its reason says why where the front end can, and its detail
// names the part or the ID concerned (the highest ID, when none is left);
// for any other error the detail is the editor's own text. The detail is
// never empty. A refusal over a part that could not be read
// names the part and why ("Doc_0/Annots/Page_0/Annotation.xml: " and the
// reader's error).
Notice refusal_notice(const tessaly::document::LoadedDocument& document, std::size_t page, Refused edit,
                      tessaly::EditError error);

}  // namespace marlinde::state
