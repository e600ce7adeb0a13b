// File: annot_panel/annotation_panel.h
//
// The right-hand column of the main area: the annotations of the current
// page as one card each, their number, and an add form that puts a new
// annotation of a chosen kind with a typed text on the page.
//
//   main_content.child(webui::component(marlinde::annot_panel::AnnotationPanel));
//
// The panel reads the document's annotations only through the editor, under
// its lock, and changes the document only through the state's actions and
// the add task. Its own state (the list, the form's text, kind and
// visibility) lives as long as the panel, which stays mounted while hidden.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "marlinde/state/app_state.h"
#include "tessaly/content/annotation.h"
#include "webui/callback.h"
#include "webui/node.h"
#include "webui/scope.h"

namespace marlinde::annot_panel {

// AnnotationPanel()
//
// Hidden (`UiState::show_annotation_panel` false): one empty div of class
// "annotation-panel-container hidden". Shown: the header (t("annotations"),
// the count, the "+ " t("add") button that opens and closes the form), the
// add form while it is open, and the cards of the current page's
// annotations in the page's order (or "📭" and t("no_annotations")). The
// list is fetched again after every change of the document state. An
// annotation added here is by t("current_user"), in the language of the
// moment.
webui::Node AnnotationPanel(webui::Scope& cx);

struct AnnotationCardProps {
  tessaly::Annotation annotation;
  std::vector<std::string> selected_annotation_ids;
  webui::Callback<std::string, bool> on_select;  // with the annotation's id, and whether Control was held
  webui::Callback<std::string> on_delete;

  bool operator==(const AnnotationCardProps&) const = default;
};

// AnnotationCard()
//
// One annotation: its kind's icon and name (`tessaly::annotation_kind`
// through the language table), a delete button ("✕", "🗑️" when selected),
// its remark and "t(by): creator" (t("unknown_creator") without one).
// Clicking the card selects the annotation alone, or with Control toggles
// it in the selection, as a click on the page does; clicking the delete
// button deletes it without the card's click. A selected card has a blue
// border and background.
webui::Node AnnotationCard(webui::Scope& cx, const AnnotationCardProps& props);

// card_icon()
//
// The icon of an annotation kind (`tessaly::annotation_kind`), compared
// exactly: "🟡" Highlight, "❌" Strikeout, "📏" Underline, "💧" Watermark,
// "📝" Text, "📌" any other.
std::string_view card_icon(std::string_view kind);

// kind_from_option()
//
// The kind an option value of the add form stands for: Highlight,
// Strikeout, Underline and Watermark by their exact names, Text for any
// other value.
tessaly::AnnotationType kind_from_option(std::string_view value);

// select_annotation_card()
//
// Makes the annotation `id` the one selected item, objects deselected; with
// `additive` (Control held) toggles it in the selection instead.
void select_annotation_card(const state::AppState& app, const std::string& id, bool additive);

// delete_annotation_card()
//
// Deletes the annotation `id` from the current page as one undoable step,
// and only it: selected content objects stay on the page and stay
// selected; the id leaves the selection. Marks the document modified. A
// deletion the editor refuses changes nothing and shows why
// (`refusal_notice`), as the Delete key does; without a document nothing
// happens.
void delete_annotation_card(const state::AppState& app, const std::string& id);

}  // namespace marlinde::annot_panel
