#include "marlinde/state/refusal.h"

#include <optional>
#include <string>

#include "tessaly/document/paths.h"
#include "tessaly/document/unit_ids.h"

namespace marlinde::state {
namespace {

using tessaly::EditError;

lang::Key headline(Refused edit) {
  switch (edit) {
    case Refused::AddAnnotation: return "annotation_not_added";
    case Refused::DeleteAnnotation: return "annotation_not_deleted";
    case Refused::DeleteObjects: return "objects_not_deleted";
    case Refused::AdjustObjects: return "objects_not_moved";
    case Refused::AddPage: return "page_not_added";
    case Refused::DeletePage: return "page_not_deleted";
    case Refused::Undo: return "undo_failed";
    case Refused::Redo: return "redo_failed";
  }
  return "undo_failed";
}

// A page's ID as a notice shows it: a hostile package's ID can be as long
// as a part, and a notice is a line.
std::string shown_id(const std::string& id) {
  constexpr std::size_t kShown = 48;
  if (id.size() <= kShown) return id;
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(id[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return id.substr(0, cut) + "…";
}

// The page's reference as Document.xml gives it, where the page's ID is the
// point: "Doc_0/Document.xml: Page ID="5"".
std::string page_reference(const tessaly::document::LoadedDocument& document, std::size_t page) {
  if (page >= document.page_count()) return {};
  return document.ofd_document().doc_body.doc_root.path + ": Page ID=\"" +
         shown_id(document.document_root().page_refs.pages[page].id) + "\"";
}

// The page's entries as the annotation index gives them:
// "Doc_0/Annots/Annotations.xml: PageID="5"".
std::string index_entry(const tessaly::document::LoadedDocument& document, std::size_t page) {
  if (page >= document.page_count()) return {};
  const std::string& root = document.ofd_document().doc_body.doc_root.path;
  return tessaly::document::resolve_path(tessaly::document::folder_of(root),
                                         document.document_root().annotations_path.value_or("")) +
         ": PageID=\"" + shown_id(document.document_root().page_refs.pages[page].id) + "\"";
}

// The highest ID the document holds, as parts write it: the one past which
// no ID is left ("ID="4294967295""), wherever it stands.
std::string highest_id(const tessaly::document::LoadedDocument& document) {
  return "ID=\"" + std::to_string(tessaly::document::UnitIds::of(document).highest()) + "\"";
}

// The part that could not be read which the edit would have written anew.
const tessaly::document::UnreadPart* unread_part(const tessaly::document::LoadedDocument& document,
                                                 std::size_t page, Refused edit) {
  if (edit == Refused::DeletePage) return document.annotation_index().unread_part();
  return document.unread_annotation_part(page);
}

Notice notice_for(const tessaly::document::LoadedDocument& document, std::size_t page, Refused edit,
                  EditError error) {
  const bool on_annotations = edit == Refused::AddAnnotation || edit == Refused::DeleteAnnotation;
  switch (error) {
    case EditError::PartUnreadable:
      if (const tessaly::document::UnreadPart* unread = unread_part(document, page, edit)) {
        // The forms these refusals have always had.
        const std::string detail = unread->part + ": " + unread->reason;
        if (on_annotations) return {.kind = NoticeKind::Error, .key = "annotations_unread", .detail = detail};
        if (edit == Refused::DeletePage) {
          return {.kind = NoticeKind::Error, .key = "page_not_deleted_index_unread", .detail = detail};
        }
        return Notice::failed(headline(edit), {.reason = lang::Message{"reason_part_unreadable"}, .detail = detail});
      }
      break;
    case EditError::PageIdShared:
      if (edit == Refused::AddAnnotation) {
        return {.kind = NoticeKind::Error, .key = "annotation_page_id_shared",
                .detail = page_reference(document, page)};
      }
      return Notice::failed(headline(edit),
                            {.reason = lang::Message{"reason_page_id_shared"}, .detail = page_reference(document, page)});
    case EditError::PageListedTwice:
      return Notice::failed(headline(edit),
                            {.reason = lang::Message{"reason_page_listed_twice"}, .detail = index_entry(document, page)});
    case EditError::NoUnitIdLeft:
      return Notice::failed(headline(edit),
                            {.reason = lang::Message{"reason_no_unit_id_left"}, .detail = highest_id(document)});
    default:
      break;
  }
  return Notice::failed(headline(edit), {.detail = std::string(tessaly::display(error))});
}

}  // namespace

Notice refusal_notice(const tessaly::document::LoadedDocument& document, std::size_t page, Refused edit,
                      EditError error) {
  Notice notice = notice_for(document, page, edit, error);
  // Where the page concerned is gone, the editor's words say what it can.
  if (notice.detail.empty()) notice.detail = std::string(tessaly::display(error));
  return notice;
}

}  // namespace marlinde::state
