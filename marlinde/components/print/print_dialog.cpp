/*
 * Builds the print dialog as a tree of webui nodes and parses the text of its fields. Three
 * signals, held together in DialogState, carry the state: the settings being edited and the two
 * page-range fields. Rendering reads the signals once for display, while each handler captures the
 * signal handles and reads or writes them when the event fires. Field handlers parse the event's
 * text with parse_page_number, parse_copies or parse_measure, and leave the signal untouched when
 * parsing fails, so a half-typed field keeps the last good value. The print button hands a copy of
 * the settings to on_print; the cancel button and the overlay call on_close.
 */
#include "marlinde/components/print/print_dialog.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "marlinde/components/print/print_document.h"
#include "marlinde/state/translation.h"
#include "tessaly/types/number.h"
#include "webui/hooks.h"

namespace marlinde::print {

namespace {

using Kind = PrintRange::Kind;

// Shared by section() and the scale block. The scale block builds its own caption because that
// caption is the live percentage, not a translated title.
constexpr std::string_view kSectionStyle = "margin-bottom: 20px;";
constexpr std::string_view kCaptionStyle = "display: block; margin-bottom: 8px; font-weight: 500;";

// Served in a style element beside the overlay and keyed to the class names the overlay and the
// dialog box carry, so renaming either class stops its animation.
constexpr std::string_view kAnimations =
    ".print-dialog-overlay { animation: fadeIn 0.2s ease; }\n"
    ".print-dialog { animation: slideIn 0.2s ease; }\n"
    "@keyframes fadeIn { from { opacity: 0; } to { opacity: 1; } }\n"
    "@keyframes slideIn { from { transform: translateY(-20px); opacity: 0; } "
    "to { transform: translateY(0); opacity: 1; } }\n";

// The handles a handler needs: the dialog's three signals.
struct DialogState {
  // The settings being edited; the radios and the page fields write its range field.
  webui::Signal<PrintSettings> settings;
  // The page fields' own numbers, 1-based as typed. They are kept apart from settings so they
  // survive switching the range choice away from a page range and back.
  webui::Signal<std::uint64_t> from_page;
  webui::Signal<std::uint64_t> to_page;
};

// A titled block: the caption label above the content, spaced by kSectionStyle.
webui::Node section(std::string caption, webui::Node content) {
  return webui::el("div")
      .attr("style", std::string(kSectionStyle))
      .child(webui::el("label").attr("style", std::string(kCaptionStyle)).child(webui::text(std::move(caption))))
      .child(std::move(content));
}

// Radios that share a name form one group in the browser, so checking one unchecks the others.
// checked is set as a property so it follows the settings on every render.
webui::Node radio(std::string_view name, bool checked, webui::Handler on_change) {
  return webui::el("input")
      .attr("type", "radio")
      .attr("name", std::string(name))
      .prop("checked", checked)
      .on("change", std::move(on_change));
}

// A radio followed by its text, in one label.
webui::Node radio_choice(std::string_view name, bool checked, webui::Handler on_change, std::string label) {
  return webui::el("label").child(radio(name, checked, std::move(on_change))).child(webui::text(std::move(label)));
}

// A number field for one end of the page range, disabled unless the page-range radio is chosen.
// min and max only bound the browser's spinner; the handler still takes any number
// parse_page_number reads.
webui::Node page_field(std::string label, std::uint64_t value, std::uint64_t total, bool enabled,
                       webui::Handler on_input) {
  return webui::el("div")
      .child(webui::el("label").child(webui::text(std::move(label))))
      .child(webui::el("input")
                 .attr("type", "number")
                 .attr("min", "1")
                 .attr("max", std::to_string(total))
                 .prop("value", std::to_string(value))
                 .flag("disabled", !enabled)
                 .attr("style", "width: 80px; margin-left: 8px;")
                 .on("input", std::move(on_input)));
}

// The value goes through css_number, so a non-finite margin shows as 0.
webui::Node margin_field(std::string label, double value, webui::Handler on_input) {
  return webui::el("div")
      .child(webui::el("label").child(webui::text(std::move(label))))
      .child(webui::el("input")
                 .attr("type", "number")
                 .attr("step", "1")
                 .prop("value", css_number(value))
                 .attr("style", "width: 100%; margin-top: 4px;")
                 .on("input", std::move(on_input)));
}

// The handler of one page field (print::on_from_page_input,
// print::on_to_page_input): a number read is stored, and enters the range
// at once while the page-range choice is taken.
webui::Handler page_input(const DialogState& state, bool is_from) {
  // Captures the signal handles by value; is_from picks which of the two field signals is written.
  return [state, is_from](const webui::Event& event) {
    const std::optional<std::uint64_t> number = parse_page_number(event.value);
    // Text that is not a whole non-negative number, such as an empty field while typing, leaves
    // both the field signal and the range as they were.
    if (!number) return;
    (is_from ? state.from_page : state.to_page).set(*number);
    // Under the other range choices only the field value is kept; it enters the range when the
    // page-range radio is chosen or print is clicked.
    if (state.settings.get().range.kind == Kind::PageRange) {
      const PrintRange range = page_range(state.from_page.get(), state.to_page.get());
      state.settings.write()->range = range;
    }
  };
}

// print::on_margin_top_input and its three twins.
webui::Handler margin_input(const DialogState& state, double PrintSettings::*margin) {
  // margin is a pointer to member, so one handler serves all four fields: with
  // &PrintSettings::margin_top it writes settings.margin_top.
  return [state, margin](const webui::Event& event) {
    if (const std::optional<double> value = parse_measure(event.value)) (*state.settings.write()).*margin = *value;
  };
}

}  // namespace

std::optional<std::uint64_t> parse_page_number(std::string_view text) {
  auto number = tessaly::text::parse_unsigned<std::uint64_t>(text);
  return number ? std::optional<std::uint64_t>(*number) : std::nullopt;
}

std::optional<std::uint32_t> parse_copies(std::string_view text) {
  auto number = tessaly::text::parse_unsigned<std::uint32_t>(text);
  return number ? std::optional<std::uint32_t>(*number) : std::nullopt;
}

std::optional<double> parse_measure(std::string_view text) {
  auto number = tessaly::text::parse_number(text);
  // The finiteness check on top of parsing keeps infinite or NaN results out of the scale and the
  // margins.
  if (!number || !std::isfinite(*number)) return std::nullopt;
  return *number;
}

std::string scale_percent_text(double scale) {
  // Truncation, not rounding: 1.15 × 100 is slightly below 115 in binary floating point, so it
  // becomes 114.
  const double percent = std::trunc(scale * 100);
  std::uint32_t shown = 0;
  // Clamps before casting, because converting a double outside the uint32 range is undefined. NaN
  // fails both comparisons and, like zero and negatives, shows "0%".
  if (percent >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    shown = std::numeric_limits<std::uint32_t>::max();
  } else if (percent > 0) {
    shown = static_cast<std::uint32_t>(percent);
  }
  return std::to_string(shown) + "%";
}

webui::Node PrintDialog(webui::Scope& cx, const PrintDialogProps& props) {
  const lang::TextFunction t = lang::use_translation(cx);
  // use_signal runs the initialiser only when the scope first creates the signal, so later renders
  // keep the edited values.
  const DialogState state{.settings = webui::use_signal(cx, init_print_settings),
                          .from_page = webui::use_signal(cx, init_page_number(props.current_page)),
                          .to_page = webui::use_signal(cx, init_page_number(props.current_page))};
  // A snapshot for drawing this render. Handlers must read the signals themselves, since these
  // copies go stale after the first edit.
  const PrintSettings settings = state.settings.get();
  const std::uint64_t from_page = state.from_page.get();
  const std::uint64_t to_page = state.to_page.get();
  const Kind kind = settings.range.kind;

  // Copied out so the click handlers capture the callbacks themselves rather than a reference to
  // props.
  const webui::Callback<> on_close = props.on_close;
  const webui::Callback<PrintSettings> on_print = props.on_print;

  // Range; English counts take the form of their number.
  const lang::Key all_pages = props.total_pages == 1 ? lang::Key("print_all_pages_one") : lang::Key("print_all_pages");
  auto range_choices =
      webui::el("div")
          .attr("style", "display: flex; flex-direction: column; gap: 8px;")
          .child(radio_choice("print-range", kind == Kind::CurrentPage,
                              // print::on_range_current_change
                              [state](const webui::Event&) {
                                // Replacing the whole range drops any from and to it held; the
                                // page fields keep their numbers in their own signals.
                                state.settings.write()->range = PrintRange{.kind = Kind::CurrentPage};
                              },
                              t("print_current_page", {{"page", std::to_string(props.current_page + 1)}})))
          .child(radio_choice("print-range", kind == Kind::AllPages,
                              // print::on_range_all_change
                              [state](const webui::Event&) {
                                state.settings.write()->range = PrintRange{.kind = Kind::AllPages};
                              },
                              t(all_pages, {{"count", std::to_string(props.total_pages)}})))
          .child(radio_choice("print-range", kind == Kind::PageRange,
                              // print::on_range_pages_change
                              [state](const webui::Event&) {
                                // Choosing a page range builds it from the field values as they
                                // stand at that moment.
                                const PrintRange range = page_range(state.from_page.get(), state.to_page.get());
                                state.settings.write()->range = range;
                              },
                              t("print_page_range")))
          .child(webui::el("div")
                     .attr("style", "display: flex; gap: 12px; margin-left: 24px;")
                     .child(page_field(t("print_from"), from_page, props.total_pages, kind == Kind::PageRange,
                                       page_input(state, true)))
                     .child(page_field(t("print_to"), to_page, props.total_pages, kind == Kind::PageRange,
                                       page_input(state, false))));

  // Paper.
  std::vector<webui::Node> papers;
  for (const auto& [value, label] : {std::pair{"A4", "A4 (210 × 297 mm)"}, std::pair{"A3", "A3 (297 × 420 mm)"},
                                     std::pair{"A5", "A5 (148 × 210 mm)"}, std::pair{"Letter", "Letter (216 × 279 mm)"},
                                     std::pair{"Legal", "Legal (216 × 356 mm)"}}) {
    // Each option's value is the paper name that paper_from_text reads back on change; the label
    // adds the size for display only.
    papers.push_back(webui::el("option").attr("value", value).child(webui::text(label)));
  }
  // The select's value comes from paper_text(settings.paper). It selects an option only when that
  // text equals one of the option values above.
  auto paper_select = webui::el("select")
                          .attr("style", "width: 100%; padding: 8px; border: 1px solid #ddd; border-radius: 4px;")
                          .on("change",  // print::on_paper_change
                              [state](const webui::Event& event) {
                                state.settings.write()->paper = paper_from_text(event.value);
                              })
                          .children(std::move(papers))
                          .prop("value", std::string(paper_text(settings.paper)));

  // Orientation.
  auto orientation = webui::el("div")
                         .attr("style", "display: flex; gap: 16px;")
                         // print::on_portrait_change, print::on_landscape_change
                         .child(radio_choice("orientation", !settings.landscape,
                                             [state](const webui::Event&) { state.settings.write()->landscape = false; },
                                             t("portrait")))
                         .child(radio_choice("orientation", settings.landscape,
                                             [state](const webui::Event&) { state.settings.write()->landscape = true; },
                                             t("landscape")));

  // Scale: its caption is the percentage.
  auto scale = webui::el("div")
                   .attr("style", std::string(kSectionStyle))
                   .child(webui::el("label")
                              .attr("style", std::string(kCaptionStyle))
                              .child(webui::text(scale_percent_text(settings.scale))))
                   .child(webui::el("input")
                              .attr("type", "range")
                              .attr("min", "0.5")
                              .attr("max", "2")
                              .attr("step", "0.05")
                              .prop("value", css_number(settings.scale))
                              .attr("style", "width: 100%;")
                              .on("input", [state](const webui::Event& event) {  // print::on_scale_input
                                // A value that fails parse_measure leaves the scale unchanged.
                                if (const std::optional<double> value = parse_measure(event.value)) {
                                  state.settings.write()->scale = *value;
                                }
                              }));

  // Two columns: top and bottom fill the first row, left and right the second.
  auto margins = webui::el("div")
                     .attr("style", "display: grid; grid-template-columns: 1fr 1fr; gap: 12px;")
                     .child(margin_field(t("margin_top"), settings.margin_top,
                                         margin_input(state, &PrintSettings::margin_top)))
                     .child(margin_field(t("margin_bottom"), settings.margin_bottom,
                                         margin_input(state, &PrintSettings::margin_bottom)))
                     .child(margin_field(t("margin_left"), settings.margin_left,
                                         margin_input(state, &PrintSettings::margin_left)))
                     .child(margin_field(t("margin_right"), settings.margin_right,
                                         margin_input(state, &PrintSettings::margin_right)));

  // min and max only shape the browser's control. The handler stores any count parse_copies reads,
  // and other text keeps the previous count.
  auto copies = webui::el("input")
                    .attr("type", "number")
                    .attr("min", "1")
                    .attr("max", "99")
                    .prop("value", std::to_string(settings.copies))
                    .attr("style", "width: 100px;")
                    .on("input", [state](const webui::Event& event) {  // print::on_copies_input
                      if (const std::optional<std::uint32_t> value = parse_copies(event.value)) {
                        state.settings.write()->copies = *value;
                      }
                    });

  auto buttons =
      webui::el("div")
          .attr("style", "display: flex; gap: 12px; justify-content: flex-end; margin-top: 24px;")
          .child(webui::el("button")
                     .attr("style", "padding: 8px 20px; border: 1px solid #ddd; border-radius: 4px; "
                                    "background: white; cursor: pointer;")
                     .on("click", [on_close](const webui::Event&) { on_close(); })  // print::on_cancel_click
                     .child(webui::text(t("cancel"))))
          .child(webui::el("button")
                     .attr("style", "padding: 8px 20px; border: none; border-radius: 4px; background: #3b82f6; "
                                    "color: white; cursor: pointer;")
                     .on("click",  // print::on_print_click
                         [state, on_print](const webui::Event&) {
                           // Read from the signal at click time, not from the render snapshot, so
                           // edits made since the last render are included.
                           PrintSettings chosen = state.settings.get();
                           if (chosen.range.kind == Kind::PageRange) {
                             // Rebuilt from the page fields, so the printed range matches what the
                             // fields show, whichever handler last wrote the range.
                             chosen.range = page_range(state.from_page.get(), state.to_page.get());
                           }
                           // The copy is moved into the callback, and the dialog's own signal
                           // keeps its settings.
                           on_print(std::move(chosen));
                         })
                     .child(webui::text(t("print"))));

  auto dialog =
      webui::el("div")
          .attr("class", "print-dialog")
          .attr("style", "background: white; border-radius: 12px; width: 500px; max-width: 90%; max-height: 80vh; "
                         "overflow-y: auto; padding: 24px; box-shadow: 0 4px 20px rgba(0,0,0,0.15);")
          // print::on_dialog_click: clicks inside the box never reach the overlay.
          .on("click", [](const webui::Event&) {}, {.stop_propagation = webui::EventRule::always()})
          .child(webui::el("h3").attr("style", "margin: 0 0 20px 0;").child(webui::text(t("print_settings"))))
          .child(section(t("print_range"), std::move(range_choices)))
          .child(section(t("paper_size"), std::move(paper_select)))
          .child(section(t("orientation"), std::move(orientation)))
          .child(std::move(scale))
          .child(section(t("margins_mm"), std::move(margins)))
          .child(section(t("copies"), std::move(copies)))
          .child(std::move(buttons));

  // Fixed over the whole viewport above other content. A click on the darkened area outside the
  // box reaches this handler and calls on_close.
  auto overlay = webui::el("div")
                     .attr("class", "print-dialog-overlay")
                     .attr("style", "position: fixed; top: 0; left: 0; right: 0; bottom: 0; "
                                    "background: rgba(0,0,0,0.5); display: flex; justify-content: center; "
                                    "align-items: center; z-index: 2000;")
                     .on("click", [on_close](const webui::Event&) { on_close(); })  // print::on_overlay_click
                     .child(std::move(dialog));

  // Two roots, so the style element sits beside the overlay rather than inside the dialog box.
  return webui::fragment(
      {std::move(overlay), webui::el("style").child(webui::text(std::string(kAnimations)))});
}

}  // namespace marlinde::print
