/*
 * Shows the annotations of the current page as cards and lets the user select, delete and add
 * them. `AnnotationPanel` keeps a signal with the page's annotations, refilled by an effect
 * through `load_page_annotations` whenever the history or the page changes. Each `AnnotationCard`
 * reports clicks through callbacks that lead to `select_annotation_card` and
 * `delete_annotation_card`. The add form builds a new annotation and spawns `add_annotation_task`.
 * Selection lives in `app.selection`, and deletions go through `state::edit_document`, so the
 * panel shares this state with the rest of the viewer.
 */
#include "marlinde/components/annot_panel/annotation_panel.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "marlinde/state/annotations.h"
#include "marlinde/state/edit_document.h"
#include "marlinde/state/editor_lock.h"
#include "marlinde/state/translation.h"
#include "tessaly/types/number.h"
#include "webui/component.h"
#include "webui/hooks.h"

namespace marlinde::annot_panel {

namespace {

using tessaly::AnnotationType;

// The add form's kinds: option value and label key, in order.
struct KindOption {
  std::string_view value;
  lang::Key label_key;
  AnnotationType kind;
};
// Gives the order of the select's options. `kind_from_option` searches it by `value`. The select's
// current value comes from `annotation_type_name`, so an option shows as chosen only when its
// `value` equals that name.
constexpr std::array<KindOption, 5> kKindOptions{{
    {"Text", "text_annotation", AnnotationType::Text},
    {"Highlight", "highlight", AnnotationType::Highlight},
    {"Strikeout", "strikeout", AnnotationType::Strikeout},
    {"Underline", "underline", AnnotationType::Underline},
    {"Watermark", "watermark", AnnotationType::Watermark},
}};

// The shared inline style of the panel's buttons; only the background changes, for example
// "#3b82f6" for add and "#9ca3af" for cancel.
std::string button_style(std::string_view background) {
  return "padding: 4px 12px; background: " + std::string(background) +
         "; color: white; border: none; border-radius: 4px; cursor: pointer;";
}

// load_page_annotations: the annotations of the shown page of the open
// document, copied under the editor lock; nothing without a document or
// when the lock fails.
std::optional<std::vector<tessaly::Annotation>> load_page_annotations(const state::AppState& app) {
  // The handle and the page are both read before the early return, so an effect calling this still
  // tracks the page when no editor is open.
  const state::EditorHandle shared = app.session.read()->editor;
  const std::size_t page = app.current_page.get();
  if (!shared) return std::nullopt;
  auto lock = state::lock_editor(*shared);
  if (!lock) return std::nullopt;
  // The annotations are copied while `lock` is still held, so the result does not depend on the
  // editor after the lock is released.
  return shared->editor.get_page_annotations(page).annotations;
}

// `kind` and `text` are the values at render time and fill the select and the textarea; later
// edits reach `new_kind` and `new_text` through the change and input handlers, and those cause the
// next render.
webui::Node add_form(const state::AppState& app, lang::TextFunction t, AnnotationType kind, const std::string& text,
                     std::size_t page, webui::Signal<std::string> new_text, webui::Signal<bool> show_form,
                     webui::Signal<AnnotationType> new_kind, const webui::Spawner& spawner) {
  std::vector<webui::Node> options;
  for (const KindOption& option : kKindOptions) {
    options.push_back(
        webui::el("option").attr("value", std::string(option.value)).child(webui::text(t(option.label_key))));
  }
  // on_add_annotation
  auto on_add = [app, t, page, new_text, show_form, new_kind, spawner](const webui::Event&) {
    const std::string typed = new_text.get();
    // Blank input is ignored: for example "  note \n" becomes the remark "note", while "   " adds
    // nothing.
    const std::string_view remark = tessaly::text::trim_white_space(typed);
    if (remark.empty()) return;  // the form stays open with what was typed
    tessaly::Annotation annotation =
        state::new_highlight_annotation(new_kind.get(), std::string(remark), t("current_user"));
    // The text and form signals go along with the task, so the task, not this handler, decides
    // when the form closes.
    spawner.spawn(add_annotation_task(app, std::move(annotation), page, new_text, show_form));
  };
  return webui::el("div")
      .attr("style", "padding: 12px; border-bottom: 1px solid #e5e7eb; background: #f9fafb;")
      .child(webui::el("select")
                 .attr("style", "width: 100%; padding: 6px; margin-bottom: 8px; border: 1px solid #d1d5db; "
                                "border-radius: 4px;")
                 .on("change", [new_kind](const webui::Event& event) { new_kind.set(kind_from_option(event.value)); })
                 .children(std::move(options))
                 .prop("value", std::string(tessaly::annotation_type_name(kind))))
      .child(webui::el("textarea")
                 .attr("style", "width: 100%; min-height: 80px; padding: 8px; border: 1px solid #d1d5db; "
                                "border-radius: 4px; margin-bottom: 8px; resize: vertical;")
                 .attr("placeholder", t("enter_annotation_content") + "...")
                 .prop("value", text)
                 .on("input", [new_text](const webui::Event& event) { new_text.set(event.value); }))
      .child(webui::el("div")
                 .attr("style", "display: flex; gap: 8px; justify-content: flex-end;")
                 .child(webui::el("button")
                            .attr("style", button_style("#9ca3af"))
                            .on("click",
                                [new_text, show_form](const webui::Event&) {
                                  // Cancel hides the form and clears its text but keeps the chosen
                                  // kind for the next time the form opens.
                                  show_form.set(false);
                                  new_text.set(std::string());
                                })
                            .child(webui::text(t("cancel"))))
                 .child(webui::el("button")
                            .attr("style", button_style("#3b82f6"))
                            .on("click", std::move(on_add))
                            .child(webui::text(t("add")))));
}

}  // namespace

// Compares the exact kind name; any other name, for example "Stamp", gets the last fallback icon.
std::string_view card_icon(std::string_view kind) {
  if (kind == "Highlight") return "\U0001F7E1";
  if (kind == "Strikeout") return "\u274C";
  if (kind == "Underline") return "\U0001F4CF";
  if (kind == "Watermark") return "\U0001F4A7";
  if (kind == "Text") return "\U0001F4DD";
  return "\U0001F4CC";
}

// A linear search over the five options; an unknown value, for example "", yields Text.
AnnotationType kind_from_option(std::string_view value) {
  for (const KindOption& option : kKindOptions) {
    if (option.value == value) return option.kind;
  }
  return AnnotationType::Text;
}

void select_annotation_card(const state::AppState& app, const std::string& id, bool additive) {
  // Marks the click as one on an annotation; `additive` comes from the Ctrl key on the card.
  app.select_clicked(id, /*annotation=*/true, additive);
}

void delete_annotation_card(const state::AppState& app, const std::string& id) {
  // Without an open editor nothing happens, not even a change to the selection.
  if (!app.session.read()->editor) return;
  const std::size_t page = app.current_page.get();
  // The card's annotation leaves the selected ids, and the editor's copy.
  const auto deselect = [&app, &id] {
    // Removes `id` from a copy of the selected ids and writes the copy back only when something
    // was removed, so a card that was not selected causes no write. The remaining ids are returned
    // either way.
    std::vector<std::string> ids = app.selection.read()->annotation_ids;
    if (std::erase(ids, id) > 0) app.selection.write()->annotation_ids = ids;
    return ids;
  };
  // A refusal changes nothing, and shows why, as the Delete key's does.
  std::optional<state::Notice> refused;
  const state::ActionResult done =
      state::edit_document(app, [&](tessaly::editor::DocumentEditor& editor) -> state::ActionResult {
        // A failed delete only records the notice. The selection is still trimmed and passed to
        // the editor, so the card is deselected even when it stays.
        if (auto deleted = editor.delete_annotation(page, id); !deleted) {
          refused = state::refusal_notice(editor.document(), page, state::Refused::DeleteAnnotation, deleted.error());
        }
        editor.set_select_annotations(deselect());
        return {};
      });
  // When `done` is false, the app selection is trimmed again outside the edit and the document is
  // marked modified.
  if (!done) {
    (void)deselect();
    state::mark_modified(app);
  }
  // The notice is shown only after the edit has returned.
  if (refused) app.show_notice(std::move(*refused));
}

webui::Node AnnotationCard(webui::Scope& cx, const AnnotationCardProps& props) {
  const lang::TextFunction t = lang::use_translation(cx);
  const tessaly::Annotation& annotation = props.annotation;
  // A card counts as selected when its id appears in the props' list; that choice sets the blue
  // border and background and the icon on the delete button.
  const bool selected = std::ranges::find(props.selected_annotation_ids, annotation.id) !=
                        props.selected_annotation_ids.end();
  const std::string style = std::string("padding: 10px; border: 1px solid ") + (selected ? "#3b82f6" : "#e5e7eb") +
                            "; border-radius: 4px; margin-bottom: 8px; background: " +
                            (selected ? "#eff6ff" : "white") + "; cursor: pointer;";
  // Copied out of props so the click lambdas can capture them by value.
  const webui::Callback<std::string, bool> on_select = props.on_select;
  const webui::Callback<std::string> on_delete = props.on_delete;
  const std::string id = annotation.id;
  const std::string_view kind = tessaly::annotation_kind(annotation);

  auto remark = webui::el("div").attr("style", "margin-top: 5px;");
  // An annotation without a remark still gets the empty div.
  if (annotation.remark) remark.child(webui::text(*annotation.remark));
  return webui::el("div")
      .attr("class", "annotation-item")
      .attr("style", style)
      .on("click", [on_select, id](const webui::Event& event) { on_select(id, event.ctrl_key); })
      .child(webui::el("div")
                 .attr("style", "display: flex; justify-content: space-between; margin-bottom: 8px;")
                 .child(webui::el("span")
                            .attr("style", "font-weight: bold;")
                            .child(webui::text(std::string(card_icon(kind)) + " " + t.name(kind))))
                 .child(webui::el("button")
                            .attr("style", "background: none; border: none; cursor: pointer; color: #ef4444; "
                                           "font-size: 16px;")
                            // The card's own click must not select what is being deleted.
                            .on("click", [on_delete, id](const webui::Event&) { on_delete(id); },
                                {.stop_propagation = webui::EventRule::always()})
                            .child(webui::text(selected ? "\U0001F5D1\uFE0F" : "\u2715"))))
      .child(std::move(remark))
      .child(webui::el("div")
                 .attr("style", "font-size: 0.8em; color: #666; margin-top: 5px;")
                 .child(webui::text(t("by") + ": " + annotation.creator.value_or(t("unknown_creator")))));
}

// Every hook is called before the hidden check, so each render makes the same hook calls in the
// same order.
webui::Node AnnotationPanel(webui::Scope& cx) {
  const auto app = webui::use_context<state::AppState>(cx);
  const lang::TextFunction t = lang::use_translation(cx);
  const auto annotations = webui::use_signal(cx, std::vector<tessaly::Annotation>());
  const auto new_text = webui::use_signal(cx, std::string());
  const auto show_form = webui::use_signal(cx, false);
  const auto new_kind = webui::use_signal(cx, AnnotationType::Text);
  // After every step, page turn and load (what `load_page_annotations`
  // reads, and the history's step count).
  webui::use_effect(cx, [app, annotations] {
    (void)app.history.read()->steps;
    // If the load finds no editor or cannot take the lock, the previous list stays as it was
    // rather than being cleared.
    if (auto fetched = load_page_annotations(app)) annotations.set(std::move(*fetched));
  });
  const auto on_select = webui::use_callback<std::string, bool>(
      cx, [app](std::string id, bool additive) { select_annotation_card(app, id, additive); });
  const auto on_delete = webui::use_callback<std::string>(cx, [app](std::string id) { delete_annotation_card(app, id); });

  // A hidden panel returns just the hidden container, so none of the cards or the form are built.
  const bool shown = webui::use_memo(cx, [app] { return app.panels.read()->show_annotation_panel; }).get();
  if (!shown) return webui::el("div").attr("class", "annotation-panel-container hidden");
  const std::vector<std::string> selected_ids = app.selection.read()->annotation_ids;
  const std::size_t page = app.current_page.get();
  const std::vector<tessaly::Annotation> listed = annotations.get();

  auto header =
      webui::el("div")
          .attr("class", "panel-header")
          .attr("style", "padding: 16px; border-bottom: 1px solid #e5e7eb; display: flex; justify-content: "
                         "space-between; align-items: center; background: #f9fafb;")
          .child(webui::el("h3")
                     .attr("style", "margin: 0; font-size: 14px; font-weight: 600;")
                     .child(webui::text(t("annotations"))))
          .child(webui::el("span")
                     .attr("style", "font-size: 12px; color: #6b7280;")
                     .child(webui::text(t.count(listed.size(), "annotation", "annotations"))))
          .child(webui::el("button")
                     .attr("style", button_style("#3b82f6"))
                     .on("click", [show_form](const webui::Event&) { show_form.set(!show_form.get()); })
                     .child(webui::text("+ " + t("add"))));

  auto list = webui::el("div").attr("class", "annotations-list");
  // An empty page shows the placeholder instead of cards.
  if (listed.empty()) {
    list.child(webui::el("div")
                   .attr("style", "text-align: center; color: #9ca3af; padding: 40px;")
                   .child(webui::el("div").attr("style", "font-size: 48px; margin-bottom: 12px;").child(
                       webui::text("\U0001F4ED")))
                   .child(webui::el("div").child(webui::text(t("no_annotations")))));
  } else {
    for (const tessaly::Annotation& annotation : listed) {
      list.child(webui::component(AnnotationCard, AnnotationCardProps{.annotation = annotation,
                                                                      .selected_annotation_ids = selected_ids,
                                                                      .on_select = on_select,
                                                                      .on_delete = on_delete}));
    }
  }

  auto panel = webui::el("div").attr("class", "annotation-panel-container ").child(std::move(header));
  // The form is built only while `show_form` is true and sits between the header and the list.
  if (show_form.get()) {
    panel.child(add_form(app, t, new_kind.get(), new_text.get(), page, new_text, show_form, new_kind, cx.spawner()));
  }
  return std::move(panel).child(std::move(list));
}

}  // namespace marlinde::annot_panel
