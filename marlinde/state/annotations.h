// File: annotations.h
//
// Building new annotations: the property map `AppState::add_annotation`
// reads, the annotations of the annotation panel and the panel's add task. The document
// numbers each annotation, and the objects of its appearance, when it is
// added.
//
//   AnnotationProps props{{std::string(props::kColor), "#FFFF00"}};
//   app.add_annotation(props, tessaly::AnnotationType::Highlight);
//
//   tessaly::Annotation note = new_highlight_annotation(
//       tessaly::AnnotationType::Text, "remark", "当前用户");
//   spawner.spawn(annot_panel::add_annotation_task(app, note, page, text, show_form));
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "marlinde/state/app_state.h"
#include "tessaly/content/annotation.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/error.h"
#include "webui/signal.h"
#include "webui/task.h"

namespace marlinde::state {

// The keys of the property map and what each gives when it is absent.
namespace props {
inline constexpr std::string_view kCreator = "creator";        // no creator
inline constexpr std::string_view kRemark = "remark";          // no remark; a text appearance gets no text
inline constexpr std::string_view kSubtype = "subtype";        // by kind (below)
inline constexpr std::string_view kReadOnly = "read_only";     // false; true exactly for "true"
inline constexpr std::string_view kNoRotate = "no_rotate";     // false; true exactly for "true"
inline constexpr std::string_view kParameters = "parameters";  // JSON; empty when absent or unreadable
inline constexpr std::string_view kAppearance = "appearance";  // JSON; none when unreadable
inline constexpr std::string_view kBoundary = "boundary";      // "0 0 100 50"
inline constexpr std::string_view kColor = "color";            // the object's own colour
inline constexpr std::string_view kFontSize = "font_size";     // text position 4.250973768681
}  // namespace props

// How `AppState::add_annotation` builds the appearance when the map has no
// "appearance". Its box is "boundary"; its objects are placed in that box
// (the renderer draws them from its corner), so each has the box "0 0 W H"
// (W, H the box's third and fourth numbers, 100 and 50 without them):
//   - Watermark, Highlight, Text: with a "remark", a text object with
//     "color" as fill colour and one run of the remark at x 0 and y =
//     "font_size" × 0.857651 (4.250973768681 without a readable number);
//     without one, no text object; a Highlight has under it a filled
//     rectangle over the whole box in "color" (yellow without one) at
//     alpha 110;
//   - Strikeout, Underline: a stroked, unfilled path object with "color" as
//     stroke colour: a line across the box through its middle (strikeout)
//     or along its foot, the stroke inside the box (underline);
//   - any other kind, and an "appearance" that does not read: the box
//     `kNoBox` and no object.
// Colours are written in the standard's numbers ("255 255 0"), whatever
// form "color" gives them in (a text no colour reads from gives black).
//
// Every annotation built here carries what the standard requires of one:
// the type is one of its five (`tessaly::standard_annotation_type`), and a
// kind it lacks (Underline, Strikeout, Text, ...) is the subtype, where
// `tessaly::annotation_kind` reads it back; the date of the change is the
// UTC day (yyyy-MM-dd); a creator (empty when the map gives none); an
// appearance. The subtype of a kind the standard has, when the map gives
// none, is the kind's name for Watermark and Highlight, else "Highlight".
inline constexpr std::string_view kDefaultBoundary = "0 0 100 50";
// The box of an appearance that draws nothing: where an annotation without
// appearance stands, so that it shows and is hit as one.
inline constexpr std::string_view kNoBox = "0 0 0 0";
inline constexpr double kFontPositionFactor = 0.857651;
inline constexpr double kDefaultFontPosition = 4.250973768681;
inline constexpr double kDefaultLineWidth = 100;
// The height of the box when "boundary" gives no fourth number.
inline constexpr double kDefaultBoxHeight = 50;
// A highlight's fill: the given colour (or yellow) at about 43 % opacity.
inline constexpr std::string_view kHighlightColor = "#FFFF00";
inline constexpr double kHighlightAlpha = 110;

// new_highlight_annotation()
//
// A new annotation of `kind` without an id (the document numbers it when
// it is added), typed as above with the subtype "Highlight" for a kind the
// standard has; `creator` (empty when none); today's date; read-only false;
// `remark`; no parameters; an appearance of the box `kNoBox` without
// objects.
tessaly::Annotation new_highlight_annotation(tessaly::AnnotationType kind, std::string remark,
                                             std::optional<std::string> creator);

namespace actions {

// collect_boundary_numbers()
//
// The words of `text` (split at runs of Unicode white space) that read as
// finite decimal numbers, in order; other words are skipped.
std::vector<double> collect_boundary_numbers(std::string_view text);

}  // namespace actions

}  // namespace marlinde::state

namespace marlinde::annot_panel {

// add_annotation_task()
//
// Adds `annotation` to the page `page_index` as one step (without a
// document it is dropped; a lock failure prints "无法锁定编辑器", a refusal
// the editor's error, on stderr, and a refusal also shows its notice,
// `refusal_notice`), then in every case empties
// `new_annotation_text`, hides the add form and marks the document
// modified.
webui::Task add_annotation_task(state::AppState app, tessaly::Annotation annotation,
                                std::size_t page_index, webui::Signal<std::string> new_annotation_text,
                                webui::Signal<bool> show_add_form);

}  // namespace marlinde::annot_panel
