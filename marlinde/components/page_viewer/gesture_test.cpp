#include "marlinde/components/page_viewer/gesture.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/state/test_support.h"

namespace marlinde::page_viewer {
namespace {

using state::Boundary;
using state::SelectionItem;
using state::SelectionItemType;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

SelectionItem item(std::string id, Boundary box, SelectionItemType type = SelectionItemType::Path) {
  return SelectionItem{.id = std::move(id), .type_ = type, .boundary = box, .transform = std::nullopt};
}

TEST(HitTest, TopmostItemHoldingThePointEdgesIncluded) {
  // The page items in drawing order, objects before annotations: the last
  // object holding the point wins; annotations only where no object does.
  const std::vector<SelectionItem> items = {
      item("back", {0, 0, 50, 50}),
      item("front", {10, 10, 20, 20}),
      item("dot", {60, 60, 0, 0}),
      item("note", {10, 10, 20, 20}, SelectionItemType::Annotation),
      item("low note", {70, 70, 20, 20}, SelectionItemType::Annotation),
      item("high note", {80, 80, 20, 20}, SelectionItemType::Annotation),
  };
  struct Case {
    double x;
    double y;
    std::optional<std::string> hit;
  };
  const Case cases[] = {
      {15, 15, "front"},  {10, 10, "front"},    {30, 30, "front"},     // inside, top-left and bottom-right edges
      {30.000001, 30, "back"}, {50, 50, "back"}, {50.1, 50, std::nullopt},
      {60, 60, "dot"},    {60.01, 60, std::nullopt},                      // a zero-sized box holds its own point
      {75, 75, "low note"}, {85, 85, "high note"},                          // the upper of two annotations
      {-0.1, 5, std::nullopt}, {kNaN, 15, std::nullopt}, {15, kNaN, std::nullopt},
      {kInf, kInf, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    const auto printed = state::testing::capture([&] {
      const auto hit = hit_test(items, c.x, c.y);
      EXPECT_EQ(hit ? std::optional(hit->id) : std::nullopt, c.hit);
    });
    EXPECT_EQ(printed.out.rfind("hit_test: ", 0), 0u) << printed.out;
  }
  // An item the reach declines lets the press through to what lies below.
  state::testing::capture([&] {
    const auto below = hit_test(items, 15, 15, [](const SelectionItem& i) { return i.id != "front"; });
    EXPECT_EQ(below ? below->id : "", "back");
    EXPECT_EQ(hit_test(items, 15, 15, [](const SelectionItem& i) { return i.type_ == SelectionItemType::Annotation; })
                  .value_or(SelectionItem{}).id,
              "note");
  });
  EXPECT_EQ(state::testing::capture([&] { hit_test(items, 12.5, 3); }).out, "hit_test: 12.5, 3\n");
  EXPECT_FALSE(hit_test({}, 1, 1));
}

TEST(HandleChange, EachHandleMovesItsOwnEdges) {
  constexpr double dx = 3;
  constexpr double dy = -5;
  struct Case {
    std::uint8_t mode;
    std::optional<BoxChange> change;
  };
  const Case cases[] = {
      {0, BoxChange{dx, dy, -dx, -dy}},  // Top Left
      {1, BoxChange{0, dy, 0, -dy}},     // Top Center
      {2, BoxChange{0, dy, dx, -dy}},    // Top Right
      {3, BoxChange{dx, 0, -dx, 0}},     // Middle Left
      {4, BoxChange{0, 0, dx, 0}},       // Middle Right
      {5, BoxChange{dx, 0, -dx, dy}},    // Bottom Left
      {6, BoxChange{0, 0, 0, dy}},       // Bottom Center
      {7, BoxChange{0, 0, dx, dy}},      // Bottom Right
      {8, BoxChange{dx, dy, 0, 0}},      // Rotate moves like a body drag
      {9, BoxChange{dx, dy, 0, 0}},      // Drag
      {10, std::nullopt},                // None
      {11, std::nullopt},                // no gesture
      {19, std::nullopt},                // pan
      {24, std::nullopt},                // secondary press
      {255, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(handle_change(c.mode, dx, dy), c.change) << int(c.mode);

  // "Top Right" up 5 and right 3: the top edge rises, the box widens.
  Boundary box{10, 20, 30, 40};
  apply_change(box, *handle_change(2, 3, -5));
  EXPECT_EQ(box, (Boundary{10, 15, 33, 45}));
}

TEST(Normalized, AnEdgeDraggedPastTheOppositeOneSwapsWithIt) {
  EXPECT_EQ(normalized({10, 20, 30, 40}), (Boundary{10, 20, 30, 40}));
  EXPECT_EQ(normalized({10, 20, -4, 40}), (Boundary{6, 20, 4, 40}));
  EXPECT_EQ(normalized({10, 20, 30, -5}), (Boundary{10, 15, 30, 5}));
  EXPECT_EQ(normalized({10, 20, 0, -0.5}), (Boundary{10, 19.5, 0, 0.5}));
}

TEST(PlanCommit, TotalsUnlessAFrameIsInsideOutNothingForAClickOrWhatIsNotFinite) {
  using Kind = GestureCommit::Kind;
  const BoxChange move{4, 2, 0, 0};
  // Frames as drawn at the release: the gesture's change is in them.
  const std::vector<SelectionItem> moved = {item("a", {14, 12, 10, 10}), item("b", {4, 52, 20, 5})};
  EXPECT_EQ(plan_commit(moved, move), (GestureCommit{.kind = Kind::Totals, .totals = move}));
  EXPECT_EQ(plan_commit(moved, {}).kind, Kind::Nothing) << "a click commits nothing";
  for (const double bad : {kNaN, kInf, -kInf}) {
    EXPECT_EQ(plan_commit(moved, {bad, 0, 0, 0}).kind, Kind::Nothing);
    EXPECT_EQ(plan_commit(moved, {0, 0, 0, bad}).kind, Kind::Nothing);
  }
  EXPECT_EQ(plan_commit({}, move).kind, Kind::Totals) << "nothing selected: the editor decides";

  // "Middle Right" dragged 15 mm left over two frames of widths 10 and 20:
  // the first is inside out, so each object gets its own normalising change.
  const BoxChange shrink{0, 0, -15, 0};
  const std::vector<SelectionItem> shrunk = {
      item("a", {10, 10, -5, 10}), item("b", {0, 50, 5, 5}),
      item("n", {0, 0, -15, 1}, SelectionItemType::Annotation)};  // annotations are not moved
  EXPECT_EQ(plan_commit(shrunk, shrink),
            (GestureCommit{.kind = Kind::PerObject,
                           .totals = shrink,
                           .objects = {{"a", {-5, 0, -5, 0}},  // from x 10 w 10 to x 5 w 5
                                       {"b", {0, 0, -15, 0}}}}));
  // "Top Center" dragged below the bottom edge: the box between the edges.
  EXPECT_EQ(plan_commit({item("c", {0, 30, 8, -6})}, {0, 16, 0, -16}),
            (GestureCommit{.kind = Kind::PerObject, .totals = {0, 16, 0, -16}, .objects = {{"c", {0, 10, 0, -4}}}}));
}

}  // namespace
}  // namespace marlinde::page_viewer
