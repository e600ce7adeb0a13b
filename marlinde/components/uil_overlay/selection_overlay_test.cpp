/*
 * Mounts the selection overlay in a component harness and checks the rendered DOM: frame and
 * handle styles, which item types get handles, that nothing animates, how an inside-out box is
 * drawn, and what a handle press does. The free-standing geometry test calls the layout helpers
 * directly, with no harness. Each fixture test must call `show` before any query, since `t` stays
 * null until then.
 */
#include "marlinde/components/uil_overlay/selection_overlay.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/components/component_test_support.h"
#include "webui/component.h"

namespace marlinde::uil_overlay {
namespace {

using marlinde::testing::ComponentHarness;
using state::Boundary;
using state::SelectionItem;
using state::SelectionItemType;
using webui::testing::DomNode;

// Builds a selection item that defaults to a path, so it gets handles; rotation stays 0, so every
// frame in these tests is drawn unrotated.
SelectionItem item(std::string id, Boundary box, SelectionItemType type = SelectionItemType::Path) {
  return SelectionItem{.id = std::move(id), .type_ = type, .boundary = box, .transform = std::nullopt};
}

// The overlay mounted alone, below the state, with the items a test sets.
class OverlayTest : public ::testing::Test {
 protected:
  void show(std::vector<SelectionItem> items) {
    items_ = std::move(items);
    // Builds a fresh harness on each call; the component reads `items_` through `this`, so the
    // fixture must outlive the harness.
    t = std::make_unique<ComponentHarness>(
        [this] { return webui::component(SelectionOverlay, SelectionOverlayProps{.items = items_}); });
  }
  std::string style(const DomNode& node) { return node.attribute("style").value_or(""); }
  std::vector<const DomNode*> all(const char* cls) { return t->h().find_all({.cls = cls}); }

  std::vector<SelectionItem> items_;
  std::unique_ptr<ComponentHarness> t;
};

// With no items, the overlay renders only its root, the empty event area and the stylesheet.
TEST_F(OverlayTest, WithoutItemsOnlyTheRootItsEventAreaAndTheStylesheet) {
  show({});
  // The root covers the page box, its positioning parent, exactly.
  const std::string html = t->h().html();
  // Position 0 proves that the HTML opens with the root, that its event area is empty, and that
  // the stylesheet comes straight after the root.
  EXPECT_EQ(html.find("<div class=\"selection-overlay\" style=\"position: absolute;\ninset: 0;\npointer-events: none;\n"
                      "z-index: 100;\"><div style=\"pointer-events: auto;\"></div></div><style>.resize-handle:hover"),
            0u)
      << html;
  EXPECT_NE(html.find(".resize-handle:active, .rotate-handle:active {\n  cursor: grabbing;\n}"),
            std::string::npos);
}

TEST_F(OverlayTest, AFrameWithItsRotateHandleGuideAndEightResizeHandles) {
  show({item("t", {10, 20, 30, 40})});
  const auto frames = all("selection-rect-container");
  ASSERT_EQ(frames.size(), 1u);
  // At 96 DPI, 10 mm is 37.80 px, 20 mm is 75.59, 30 mm is 113.39 and 40 mm is 151.18; the centre
  // is 37.80 + 56.69 = 94.49 across and 75.59 + 75.59 = 151.18 down.
  EXPECT_EQ(style(*frames[0]),
            "position: absolute;\nleft: 37.80px;\ntop: 75.59px;\nwidth: 113.39px;\nheight: 151.18px;\n"
            "transform-origin: 94.49px 151.18px;\ntransform: rotate(0.00deg);");
  // Only the first 50 characters are compared, which covers the position; the top is the frame top
  // 75.59 minus 15 px, which gives 60.59.
  EXPECT_EQ(style(*all("rotate-handle").at(0)).substr(0, 50), "position: absolute;\nleft: 94.49px;\ntop: 60.59px;\nw");
  // The guide runs from the centre up to the handle: 151.18 − 60.59 = 90.59.
  EXPECT_EQ(style(*all("rotate-guide").at(0)),
            "position: absolute;\nleft: 94.49px;\ntop: 151.18px;\nwidth: 1px;\nheight: 90.59px;\n"
            "background: #3b82f6;\ntransform: translateX(-50%);\nopacity: 0.5;");
  const auto handles = all("resize-handle");
  ASSERT_EQ(handles.size(), 8u);
  // The handles sit on the base box in code order, with columns at 37.80, 94.49 and 151.18 and
  // rows at 75.59, 151.18 and 226.77.
  const char* expected[] = {
      "left: 37.80px;\ntop: 75.59px;",    "left: 94.49px;\ntop: 75.59px;",   "left: 151.18px;\ntop: 75.59px;",
      "left: 37.80px;\ntop: 151.18px;",   "left: 151.18px;\ntop: 151.18px;", "left: 37.80px;\ntop: 226.77px;",
      "left: 94.49px;\ntop: 226.77px;",   "left: 151.18px;\ntop: 226.77px;",
  };
  const char* cursors[] = {"nw-resize", "ns-resize", "ne-resize", "ew-resize",
                           "ew-resize", "ne-resize", "ns-resize", "nw-resize"};
  for (std::size_t i = 0; i < handles.size(); ++i) {
    EXPECT_NE(style(*handles[i]).find(expected[i]), std::string::npos) << i << ": " << style(*handles[i]);
    EXPECT_NE(style(*handles[i]).find(std::string("cursor: ") + cursors[i] + ";"), std::string::npos) << i;
  }
  // Only the handles take the pointer.
  EXPECT_EQ(style(*all("selection-rect").at(0)).find("pointer-events"), std::string::npos);
  EXPECT_NE(style(*handles[0]).find("pointer-events: auto;"), std::string::npos);
}

TEST_F(OverlayTest, AnAnnotationGetsAFrameWithoutHandles) {
  // The annotation comes first, so the only rotate handle belongs to the path.
  show({item("n", {0, 0, 10, 10}, SelectionItemType::Annotation), item("p", {0, 2, 5, 5})});
  EXPECT_EQ(all("selection-rect-container").size(), 2u);
  EXPECT_EQ(all("selection-pulse").size(), 2u);
  EXPECT_EQ(all("rotate-handle").size(), 1u);
  EXPECT_EQ(all("rotate-guide").size(), 1u);
  EXPECT_EQ(all("resize-handle").size(), 8u);
  // A frame near the top puts its rotate handle above the overlay.
  EXPECT_NE(style(*all("rotate-handle").at(0)).find("top: -7.44px;"), std::string::npos);
}

// A standing selection costs the engine nothing: an endless animation over
// the page has it draw the page again at every frame.
TEST_F(OverlayTest, AStandingSelectionSetsNothingInMotion) {
  show({item("n", {0, 0, 10, 10}, SelectionItemType::Annotation), item("p", {0, 2, 5, 5})});
  const std::string html = t->h().html();
  // Any of these words in the HTML would mean something keeps moving over the page.
  for (const char* moving : {"animation", "@keyframes", "transition", "infinite"}) {
    EXPECT_EQ(html.find(moving), std::string::npos) << moving << " in " << html;
  }
}

// A box a resize turned inside out is drawn between its edges; the handles
// stay where the resize put them.
TEST_F(OverlayTest, AnInsideOutBoxIsDrawnTheRightWayRound) {
  // A width of −2 puts the right edge at x = 8 mm, so the frame starts at 30.24 px and is 7.56 px
  // wide, with a height of 5 mm = 18.90 px.
  show({item("p", {10, 20, -2, 5})});
  EXPECT_EQ(style(*all("selection-rect-container").at(0))
                .find("position: absolute;\nleft: 30.24px;\ntop: 75.59px;\nwidth: 7.56px;\nheight: 18.90px;\n"),
            0u);
  // The base box keeps the negative width, so Top Left stays at 37.80 px and Top Right falls at
  // 37.80 − 7.56 = 30.24 px.
  EXPECT_NE(style(*all("resize-handle").at(0)).find("left: 37.80px;"), std::string::npos) << "Top Left";
  EXPECT_NE(style(*all("resize-handle").at(2)).find("left: 30.24px;"), std::string::npos) << "Top Right";
}

TEST_F(OverlayTest, PressingAHandleStartsItsDragAndGoesNoFurther) {
  show({item("p", {10, 20, 30, 40})});
  const auto handles = all("resize-handle");
  webui::testing::FireResult pressed;
  state::testing::capture([&] {
    // Index 5 in code order is Bottom Left; the client coordinates should reappear in the drag
    // state.
    pressed = t->h().fire(*handles.at(5), "mousedown", {.client_x = 40, .client_y = 50, .buttons = 1});
  });
  EXPECT_TRUE(pressed.propagation_stopped);
  EXPECT_TRUE(pressed.default_prevented);
  const state::DragState drag = t->app().drag.get();
  EXPECT_EQ(drag.mode, state::HandleKind::BottomLeft);
  EXPECT_TRUE(drag.pressed);
  EXPECT_EQ(drag.previous_x, 40);
  EXPECT_EQ(drag.current_y, 50);

  // The rotate handle starts a drag of its own kind, and that drag replaces the earlier one.
  state::testing::capture([&] { t->h().fire(*all("rotate-handle").at(0), "mousedown", {.buttons = 1}); });
  EXPECT_EQ(t->app().drag.get().mode, state::HandleKind::Rotate);
  // A release over a handle goes on up to the window.
  EXPECT_FALSE(t->h().fire(*handles.at(0), "mouseup").propagation_stopped);
}

TEST(OverlayGeometry, HandlesAndCursorsInCodeOrder) {
  // With scale 2, left = 1 + 10·2 = 21 and top = 20·2 + 3 = 43; since w = 60 and h = 80, the
  // columns fall at 21, 51 and 81 and the rows at 43, 83 and 123.
  std::vector<ResizeHandle> handles = resize_handles(10, 20, 30, 40, 2, 1, 3);
  attach_handle_cursors(handles);
  const std::vector<ResizeHandle> expected = {
      {0, 21, 43, "nw-resize"}, {1, 51, 43, "ns-resize"}, {2, 81, 43, "ne-resize"},  {3, 21, 83, "ew-resize"},
      {4, 81, 83, "ew-resize"}, {5, 21, 123, "ne-resize"}, {6, 51, 123, "ns-resize"}, {7, 81, 123, "nw-resize"},
  };
  EXPECT_EQ(handles, expected);
  // Code 9 is not a handle kind, so it takes the default cursor.
  std::vector<ResizeHandle> other = {{9, 0, 0, {}}};
  attach_handle_cursors(other);
  EXPECT_EQ(other[0].cursor, "nwse-resize");

  const OverlayItem scaled = OverlayItem::from_selection_item(item("p", {10, 20, 30, 40}), 2, 5, 6);
  EXPECT_NEAR(scaled.left, 10 * kPixelsPerMillimetre * 2 + 5, 1e-9);
  // The centre is half the scaled height, 40·k, added to the scaled, offset top.
  EXPECT_NEAR(scaled.center_y, 40 * kPixelsPerMillimetre + 20 * kPixelsPerMillimetre * 2 + 6, 1e-9);
  // The base box ignores both scale and offsets.
  EXPECT_NEAR(scaled.base_width, 30 * kPixelsPerMillimetre, 1e-9);
}

}  // namespace
}  // namespace marlinde::uil_overlay
