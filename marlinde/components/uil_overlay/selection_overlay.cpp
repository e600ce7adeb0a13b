#include "marlinde/components/uil_overlay/selection_overlay.h"

#include <cstdio>
#include <utility>

#include "marlinde/components/page_viewer/gesture.h"
#include "marlinde/components/page_viewer/pointer.h"
#include "webui/hooks.h"

namespace marlinde::uil_overlay {

namespace {

using state::HandleKind;

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRotateHandleAbove = 15;  // pixels from the frame's top edge to the handle's centre

// Nothing here moves by itself: an endless animation over the page makes
// the engine draw the page beneath it again at every frame, which under
// software drawing takes the whole machine while the selection stands.
constexpr const char* kStylesheet =
    ".resize-handle:hover, .rotate-handle:hover {\n"
    "  background: #3b82f6;\n"
    "  transform: translate(-50%, -50%) scale(1.2);\n"
    "}\n"
    ".resize-handle:active, .rotate-handle:active {\n"
    "  cursor: grabbing;\n"
    "}\n";

// A number as the overlay's styles write it: two digits after the point.
std::string px(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// A handle's press starts its drag and goes no further: the page box under
// it must not select. A release over it goes on to the window, which ends
// the drag.
const webui::ListenOptions kHandlePress{.prevent_default = webui::EventRule::always(),
                                        .stop_propagation = webui::EventRule::always()};

void ignore_event(const webui::Event&) {}

webui::Node handle_node(const char* cls, std::string style, std::uint8_t code, const state::AppState& app) {
  return webui::el("div")
      .attr("class", cls)
      .attr("style", std::move(style))
      .on("mousedown",
          [app, code](const webui::Event& event) { page_viewer::handle_resize_start(app, event, code); },
          kHandlePress)
      .on("mouseup", ignore_event);
}

}  // namespace

OverlayItem OverlayItem::from_selection_item(const state::SelectionItem& item, double scale, double offset_x,
                                             double offset_y) {
  const state::Boundary frame = page_viewer::normalized(item.boundary);
  OverlayItem out{.id = item.id,
                  .type_ = item.type_,
                  .boundary = item.boundary,
                  .rotation = item.rotation,
                  .page_index = item.page_index,
                  .transform = item.transform};
  out.left = frame.x * kPixelsPerMillimetre * scale + offset_x;
  out.top = frame.y * kPixelsPerMillimetre * scale + offset_y;
  out.width = scale * (frame.width * kPixelsPerMillimetre);
  out.height = scale * (frame.height * kPixelsPerMillimetre);
  out.center_x = out.width * 0.5 + out.left;
  out.center_y = out.height * 0.5 + out.top;
  out.base_x = item.boundary.x * kPixelsPerMillimetre;
  out.base_y = item.boundary.y * kPixelsPerMillimetre;
  out.base_width = item.boundary.width * kPixelsPerMillimetre;
  out.base_height = item.boundary.height * kPixelsPerMillimetre;
  return out;
}

std::vector<OverlayItem> build_overlay_items(const std::vector<state::SelectionItem>& items) {
  std::vector<OverlayItem> out;
  out.reserve(items.size());
  for (const state::SelectionItem& item : items) out.push_back(OverlayItem::from_selection_item(item, 1.0, 0, 0));
  return out;
}

std::vector<ResizeHandle> resize_handles(double x, double y, double width, double height, double scale,
                                         double offset_x, double offset_y) {
  const double left = offset_x + x * scale;
  const double top = y * scale + offset_y;
  const double w = width * scale;
  const double h = height * scale;
  return {
      {HandleKind::TopLeft, left, top, {}},
      {HandleKind::TopCenter, left + w * 0.5, top, {}},
      {HandleKind::TopRight, left + w, top, {}},
      {HandleKind::MiddleLeft, left, top + h * 0.5, {}},
      {HandleKind::MiddleRight, left + w, top + h * 0.5, {}},
      {HandleKind::BottomLeft, left, top + h, {}},
      {HandleKind::BottomCenter, left + w * 0.5, top + h, {}},
      {HandleKind::BottomRight, left + w, top + h, {}},
  };
}

void attach_handle_cursors(std::vector<ResizeHandle>& handles) {
  for (ResizeHandle& handle : handles) {
    switch (handle.kind) {
      case HandleKind::TopLeft:
      case HandleKind::BottomRight: handle.cursor = "nw-resize"; break;
      case HandleKind::TopRight:
      case HandleKind::BottomLeft: handle.cursor = "ne-resize"; break;
      case HandleKind::TopCenter:
      case HandleKind::BottomCenter: handle.cursor = "ns-resize"; break;
      case HandleKind::MiddleLeft:
      case HandleKind::MiddleRight: handle.cursor = "ew-resize"; break;
      default: handle.cursor = "nwse-resize"; break;
    }
  }
}

std::vector<webui::Node> render_selection_item(const OverlayItem& item, const state::AppState& app) {
  std::vector<webui::Node> nodes;
  // The frame lets the pointer through (the overlay's pointer-events), so
  // its press listener, a body drag, never runs: a press on a frame selects
  // in the page box below.
  nodes.push_back(
      webui::el("div")
          .attr("class", "selection-rect-container")
          .attr("style", "position: absolute;\nleft: " + px(item.left) + "px;\ntop: " + px(item.top) +
                             "px;\nwidth: " + px(item.width) + "px;\nheight: " + px(item.height) +
                             "px;\ntransform-origin: " + px(item.center_x) + "px " + px(item.center_y) +
                             "px;\ntransform: rotate(" + px(item.rotation * kDegreesPerRadian) + "deg);")
          .on("mousedown",
              [app](const webui::Event& event) { page_viewer::handle_resize_start(app, event, HandleKind::Drag); },
              kHandlePress)
          .on("mouseup", ignore_event)
          .child(webui::el("div")
                     .attr("class", "selection-rect")
                     .attr("style",
                           "position: absolute;\ntop: 0;\nleft: 0;\nwidth: 100%;\nheight: 100%;\n"
                           "background: rgba(59, 130, 246, 0.15);\nborder: 2px dashed #3b82f6;\n"
                           "border-radius: 2px;"))
          .child(webui::el("div")
                     .attr("class", "selection-pulse")
                     .attr("style",
                           "position: absolute;\ntop: -2px;\nleft: -2px;\nright: -2px;\nbottom: -2px;\n"
                           "border: 2px solid #3b82f6;\nborder-radius: 2px;\nopacity: 0.6;\n"
                           "pointer-events: none;")));
  if (item.type_ == state::SelectionItemType::Annotation) return nodes;

  const double handle_top = item.top - kRotateHandleAbove;
  nodes.push_back(handle_node("rotate-handle",
                              "position: absolute;\nleft: " + px(item.center_x) + "px;\ntop: " + px(handle_top) +
                                  "px;\nwidth: 12px;\nheight: 12px;\nbackground: white;\n"
                                  "border: 2px solid #3b82f6;\nborder-radius: 50%;\n"
                                  "transform: translate(-50%, -50%);\ncursor: grab;\npointer-events: auto;\n"
                                  "z-index: 101;",
                              HandleKind::Rotate, app));
  nodes.push_back(webui::el("div")
                      .attr("class", "rotate-guide")
                      .attr("style", "position: absolute;\nleft: " + px(item.center_x) + "px;\ntop: " +
                                         px(item.center_y) + "px;\nwidth: 1px;\nheight: " +
                                         px(item.center_y - handle_top) +
                                         "px;\nbackground: #3b82f6;\ntransform: translateX(-50%);\nopacity: 0.5;"));

  std::vector<ResizeHandle> handles =
      resize_handles(item.base_x, item.base_y, item.base_width, item.base_height, 1.0, 0, 0);
  attach_handle_cursors(handles);
  for (const ResizeHandle& handle : handles) {
    nodes.push_back(handle_node("resize-handle",
                                "position: absolute;\nleft: " + px(handle.x) + "px;\ntop: " + px(handle.y) +
                                    "px;\nwidth: 8px;\nheight: 8px;\nbackground: white;\n"
                                    "border: 2px solid #3b82f6;\nborder-radius: 2px;\n"
                                    "transform: translate(-50%, -50%);\ncursor: " +
                                    handle.cursor + ";\npointer-events: auto;\nz-index: 101;",
                                handle.kind, app));
  }
  return nodes;
}

webui::Node SelectionOverlay(webui::Scope& cx, const SelectionOverlayProps& props) {
  const auto app = webui::use_context<state::AppState>(cx);
  // The screen forms follow the props directly: the overlay draws again only
  // when its props change (the viewer passes equal props otherwise).
  const std::vector<OverlayItem> items = build_overlay_items(props.items);

  // The overlay covers the page box (its positioning parent) exactly, so
  // that its pixels are the page image's.
  webui::Node root =
      webui::el("div")
          .attr("class", "selection-overlay")
          .attr("style", "position: absolute;\ninset: 0;\npointer-events: none;\nz-index: 100;")
          .child(webui::el("div")
                     .attr("style", "pointer-events: auto;")
                     .on("mouseup", ignore_event)
                     .on("contextmenu", [on_context_menu = props.on_context_menu](
                                            const webui::Event& event) { on_context_menu(event); },
                         // The viewer opens the menu once: the page box
                         // below must not open it again.
                         {.prevent_default = webui::EventRule::always(),
                          .stop_propagation = webui::EventRule::always()}));
  for (const OverlayItem& item : items) root.children(render_selection_item(item, app));
  return webui::fragment({std::move(root), webui::el("style").child(webui::text(kStylesheet))});
}

}  // namespace marlinde::uil_overlay
