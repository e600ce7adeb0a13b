// Adding annotations: from a property map (the context menu) and as a
// highlight (the annotation panel).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <utility>

#include "marlinde/state/annotations.h"
#include "marlinde/state/edit_document.h"
#include "marlinde/state/messages.h"
#include "marlinde/state/refusal.h"
#include "tessaly/document/mod_date.h"
#include "tessaly/types/number.h"

namespace marlinde::state {
namespace {

using tessaly::AnnotationType;

constexpr std::string_view kHighlightSubtype = "Highlight";

std::optional<std::string> lookup(const AnnotationProps& props, std::string_view key) {
  const auto found = props.find(std::string(key));
  if (found == props.end()) return std::nullopt;
  return found->second;
}

// A finite decimal number filling the whole text.
std::optional<double> finite_number(std::string_view text) {
  auto value = tessaly::text::parse_number(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return *value;
}

std::string default_subtype(AnnotationType kind) {
  switch (kind) {
    case AnnotationType::Watermark:
    case AnnotationType::Highlight:
    case AnnotationType::Strikeout:
    case AnnotationType::Underline:
      return std::string(tessaly::annotation_type_name(kind));
    default:
      return std::string(kHighlightSubtype);
  }
}

// Other OFD readers take only the standard's five types: a kind the
// standard lacks is written as the type that stands for it, with its own
// name as the subtype, where Marlinde reads it back (`annotation_kind`).
// A kind the standard has keeps `subtype`.
void set_kind(tessaly::Annotation& annotation, AnnotationType kind, std::string subtype) {
  const std::string_view type = tessaly::standard_annotation_type(kind);
  const std::string_view name = tessaly::annotation_type_name(kind);
  annotation.annot_type = std::string(type);
  annotation.subtype = type == name ? std::move(subtype) : std::string(name);
}

// What the standard requires of every annotation, which an added one
// carries: a creator (empty when none is known), the day of its last
// change, and an appearance with a box. One that draws nothing gets the
// box 0 0 0 0, the box of an annotation without appearance, so that it
// shows and is hit as such an annotation is.
void add_required_fields(tessaly::Annotation& annotation) {
  if (!annotation.creator) annotation.creator.emplace();
  annotation.last_mod_date = tessaly::document::utc_date(std::chrono::system_clock::now());
  if (!annotation.appearance) annotation.appearance = tessaly::Appearance{std::string(kNoBox), {}, {}};
}

// The width and height an appearance's box gives: its third and fourth
// numbers, or those of the default box.
struct BoxSize {
  double width = kDefaultLineWidth;
  double height = kDefaultBoxHeight;
};

BoxSize box_size(const std::string& boundary) {
  const std::vector<double> numbers = actions::collect_boundary_numbers(boundary);
  BoxSize size;
  if (numbers.size() >= 3) size.width = numbers[2];
  if (numbers.size() >= 4) size.height = numbers[3];
  return size;
}

std::string number_text(double value) { return tessaly::text::format_number(value); }

// A "color" text (any form a colour element's value reads in) as the
// standard writes a colour: its RGB numbers 0–255.
tessaly::ColorValue standard_color(const std::string& text) {
  return tessaly::ColorValue::from_color(tessaly::ColorValue{.value = text}.to_color());
}

// The objects of an appearance are drawn from the corner of its box and
// clipped to it, so each one fills the box from 0 0: given the page box
// again, they would land beside the item, outside the clip, and not show.
std::string local_box(BoxSize size) { return "0 0 " + number_text(size.width) + " " + number_text(size.height); }

// A highlight without a fill of its own would show nothing but its remark:
// a translucent rectangle over the whole box, under the text.
tessaly::PathObject highlight_fill(BoxSize size, const std::optional<std::string>& color) {
  tessaly::PathObject fill = tessaly::PathObject::make();
  fill.boundary = local_box(size);
  fill.fill = true;
  fill.stroke = false;
  tessaly::ColorValue fill_color = standard_color(color.value_or(std::string(kHighlightColor)));
  fill_color.alpha = kHighlightAlpha;
  fill.fill_color = std::move(fill_color);
  const std::string w = number_text(size.width);
  const std::string h = number_text(size.height);
  fill.abbreviated_data = "M 0 0 L " + w + " 0 L " + w + " " + h + " L 0 " + h + " C";
  return fill;
}

std::optional<tessaly::Appearance> build_appearance(const AnnotationProps& props, AnnotationType kind) {
  const std::string boundary = lookup(props, props::kBoundary).value_or(std::string(kDefaultBoundary));
  const BoxSize size = box_size(boundary);
  const std::optional<std::string> color = lookup(props, props::kColor);
  switch (kind) {
    case AnnotationType::Watermark:
    case AnnotationType::Highlight:
    case AnnotationType::Text: {
      tessaly::Appearance appearance;
      appearance.boundary = boundary;
      if (kind == AnnotationType::Highlight) appearance.objects.push_back(tessaly::ContentObject{highlight_fill(size, color)});
      // A text object holds at least one run: without a remark there is
      // nothing to write, and nothing was drawn.
      std::optional<std::string> remark = lookup(props, props::kRemark);
      if (!remark) return appearance;
      tessaly::TextObject text = tessaly::TextObject::make();
      // The document gives it a font it holds when the annotation is added.
      text.font.font_id.clear();
      text.boundary = local_box(size);
      if (color) text.fill_color = standard_color(*color);
      const std::optional<std::string> size_text = lookup(props, props::kFontSize);
      const std::optional<double> font_size = size_text ? finite_number(*size_text) : std::nullopt;
      tessaly::TextCode run;
      run.text = std::move(*remark);
      run.x = 0.0;
      run.y = font_size ? *font_size * kFontPositionFactor : kDefaultFontPosition;
      text.text_codes.push_back(std::move(run));
      appearance.objects.push_back(tessaly::ContentObject{std::move(text)});
      return appearance;
    }
    case AnnotationType::Strikeout:
    case AnnotationType::Underline: {
      tessaly::PathObject path = tessaly::PathObject::make();
      path.boundary = local_box(size);
      if (color) path.stroke_color = standard_color(*color);
      // An underline runs along the foot of the box (its stroke kept inside
      // the clip), a strikeout through the middle.
      const double half_stroke = path.line_width.value_or(0) / 2;
      const double y = kind == AnnotationType::Underline ? std::max(size.height / 2, size.height - half_stroke)
                                                         : size.height / 2;
      path.abbreviated_data =
          "M 0 " + number_text(y) + " L " + number_text(size.width) + " " + number_text(y);
      // A line has no inside: only a stroke shows it.
      path.stroke = true;
      path.fill = false;
      tessaly::Appearance appearance;
      appearance.boundary = boundary;
      appearance.objects.push_back(tessaly::ContentObject{std::move(path)});
      return appearance;
    }
    default:
      return std::nullopt;
  }
}

tessaly::Annotation build_annotation(const AnnotationProps& props, AnnotationType kind) {
  // The id, and those of the appearance's objects, are the document's to
  // give when the annotation is added.
  tessaly::Annotation annotation;
  set_kind(annotation, kind, lookup(props, props::kSubtype).value_or(default_subtype(kind)));
  annotation.creator = lookup(props, props::kCreator);
  annotation.read_only = lookup(props, props::kReadOnly) == "true";
  annotation.no_rotate = lookup(props, props::kNoRotate) == "true";
  annotation.remark = lookup(props, props::kRemark);
  if (std::optional<std::string> json = lookup(props, props::kParameters)) {
    if (auto parameters = tessaly::Parameters::deserialize_json(*json)) annotation.parameters = std::move(*parameters);
  }
  if (std::optional<std::string> json = lookup(props, props::kAppearance)) {
    if (auto appearance = tessaly::Appearance::deserialize_json(*json)) annotation.appearance = std::move(*appearance);
  } else {
    annotation.appearance = build_appearance(props, kind);
  }
  add_required_fields(annotation);
  return annotation;
}

}  // namespace

ActionResult AppState::add_annotation(const AnnotationProps& props, AnnotationType kind) const {
  if (!session.read()->editor) return std::unexpected(std::string(messages::kNoEditor));
  tessaly::Annotation annotation = build_annotation(props, kind);
  const std::size_t page = current_page.get();
  std::optional<Notice> refused;
  ActionResult added = edit_document(
      *this,
      [&](tessaly::editor::DocumentEditor& editor) -> ActionResult {
        if (auto done = editor.add_annotation(page, std::move(annotation)); !done) {
          refused = refusal_notice(editor.document(), page, Refused::AddAnnotation, done.error());
          return std::unexpected(std::string(messages::kAddAnnotationFailed) +
                                 std::string(tessaly::display(done.error())));
        }
        return {};
      },
      messages::kLockErrorZh);
  if (refused) show_notice(std::move(*refused));
  return added;
}

tessaly::Annotation new_highlight_annotation(AnnotationType kind, std::string remark,
                                             std::optional<std::string> creator) {
  // The document numbers it when it is added.
  tessaly::Annotation annotation;
  set_kind(annotation, kind, std::string(kHighlightSubtype));
  annotation.creator = std::move(creator);
  annotation.read_only = false;
  annotation.remark = std::move(remark);
  add_required_fields(annotation);
  return annotation;
}

namespace actions {

std::vector<double> collect_boundary_numbers(std::string_view text) {
  std::vector<double> numbers;
  for (std::string_view word : tessaly::text::split_white_space(text)) {
    if (std::optional<double> number = finite_number(word)) numbers.push_back(*number);
  }
  return numbers;
}

}  // namespace actions

}  // namespace marlinde::state

namespace marlinde::annot_panel {

webui::Task add_annotation_task(state::AppState app, tessaly::Annotation annotation, std::size_t page_index,
                                webui::Signal<std::string> new_annotation_text,
                                webui::Signal<bool> show_add_form) {
  namespace messages = state::messages;
  bool marked = false;
  std::optional<state::Notice> refused;
  if (app.session.read()->editor) {
    // The annotation is dropped when the editor refuses it, and the form is
    // reset all the same.
    const state::ActionResult done =
        state::edit_document(app, [&](tessaly::editor::DocumentEditor& editor) -> state::ActionResult {
          if (auto added = editor.add_annotation(page_index, std::move(annotation)); !added) {
            std::cerr << tessaly::display(added.error()) << '\n';
            refused = state::refusal_notice(editor.document(), page_index, state::Refused::AddAnnotation, added.error());
          }
          return {};
        });
    if (!done) std::cerr << messages::kCannotLockEditor << '\n';
    marked = done.has_value();
  }
  if (refused) app.show_notice(std::move(*refused));
  new_annotation_text.set(std::string());
  show_add_form.set(false);
  // Also when nothing was added, as the flag has always been set here.
  if (!marked) state::mark_modified(app);
  co_return;
}

}  // namespace marlinde::annot_panel
