// The pointer on the page, headless: selection by clicks, handle drags that
// move the frames live and commit once at a release anywhere, the context
// menu opened on a selected item, and bad pointer data.
#include "marlinde/components/page_viewer/pointer.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/components/component_test_support.h"
#include "marlinde/components/page_viewer/page_viewer.h"
#include "tessaly/types/number.h"
#include "webui/component.h"

namespace marlinde::page_viewer {
namespace {

using marlinde::testing::ComponentHarness;
using state::Boundary;
using state::testing::make_package;
using state::testing::path_object;
using webui::testing::DomNode;
using Ids = std::vector<std::string>;

// The viewer's own conversion at 100 %.
const double kPxPerMm = ViewParams{}.pixels_per_millimetre();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

webui::Node viewer() { return webui::component(PageViewer, PageViewerProps{}); }

// The page: objects "a" (10 0 10 10), "b" (10 20 10 10), "wide" (10 40 30 10)
// and "c" (40 12 5 5), and the annotation "n1" (10 10 40 8), which "c" lies on.
std::string page_content() {
  return R"(<ofd:Layer ID="1">)" + path_object("a", "10 0 10 10") + path_object("b", "10 20 10 10") +
         path_object("wide", "10 40 30 10") + path_object("c", "40 12 5 5") + "</ofd:Layer>";
}

class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(t.load(make_package({.pages = {{.content = page_content(), .annotations = Ids{"n1"}},
                                               {.content = page_content()}}})));
  }

  double zoom() { return t.app().ui.get().zoom; }
  const DomNode& page_box() { return *t.h().get({.cls = "page-content"}).children.at(0); }

  // Millimetres on the page as element pixels at the current zoom.
  double px(double mm) { return mm * ViewParams{.zoom = zoom()}.pixels_per_millimetre(); }
  // A press on the page at a point in millimetres.
  void press(double x_mm, double y_mm, webui::Event data = {.buttons = 1}) {
    data.element_x = px(x_mm);
    data.element_y = px(y_mm);
    press_on(page_box(), data);
  }
  // A press on `node` as the page posts it: the pointer's, then the mouse's.
  void press_on(const DomNode& node, const webui::Event& data = {.buttons = 1}) {
    fire(node, "pointerdown", data);
    fire(node, "mousedown", data);
  }
  void click(double x_mm, double y_mm, bool ctrl = false) {
    press(x_mm, y_mm, {.buttons = 1, .ctrl_key = ctrl});
    release();
  }
  // A press on a handle of the first frame: 0 to 7 resize, 8 rotate.
  void press_handle(int code, double client_x, double client_y) {
    const auto handles = t.h().find_all({.cls = "resize-handle"});
    const DomNode& handle = code == 8 ? t.h().get({.cls = "rotate-handle"}) : *handles.at(code);
    press_on(handle, {.client_x = client_x, .client_y = client_y, .buttons = 1});
  }
  void move(double client_x, double client_y, int buttons = 1) {
    fire(page_box(), "mousemove", {.client_x = client_x, .client_y = client_y, .buttons = buttons});
  }
  // A release outside every element of the page (past the window).
  void release() { fire_window("mouseup"); }
  void fire_window(const char* type) { state::testing::capture([&] { t.h().fire_at_window(type); }); }
  void fire(const DomNode& node, const char* type, const webui::Event& data) {
    state::testing::capture([&] { t.h().fire(node, type, data); });
  }
  // Straight to the listener of `node` (its window listener with `window`),
  // past the page's JSON, which has no form for a number that is not finite.
  void post(const DomNode& node, const char* type, webui::Event data, bool window = false) {
    data.type = type;
    const auto& listeners = window ? node.window_listeners : node.listeners;
    ASSERT_TRUE(listeners.contains(type)) << type;
    state::testing::capture([&] {
      t.h().app().post_event(webui::EventMessage{listeners.at(type).id, std::move(data)});
      t.settle();
    });
  }

  tessaly::editor::DocumentEditor& editor() { return t.app().document.get().editor->editor; }
  Ids objects() { return t.app().ui.get().selected_object_ids; }
  Ids annotations() { return t.app().ui.get().selected_annotation_ids; }
  tessaly::Boundary box(const std::string& id) {
    return *editor().document().page_at(0)->find_object(id)->boundary();
  }
  // The drawn frames, millimetres, read back from their styles.
  std::vector<Boundary> frames() {
    std::vector<Boundary> out;
    for (const DomNode* frame : t.h().find_all({.cls = "selection-rect-container"})) {
      Boundary b;
      const std::string style = *frame->attribute("style");
      std::sscanf(style.c_str(), "position: absolute;\nleft: %lfpx;\ntop: %lfpx;\nwidth: %lfpx;\nheight: %lfpx;",
                  &b.x, &b.y, &b.width, &b.height);
      out.push_back({b.x / kPxPerMm, b.y / kPxPerMm, b.width / kPxPerMm, b.height / kPxPerMm});
    }
    return out;
  }
  int undo_steps() {
    int steps = 0;
    auto& history = editor();
    while (history.can_undo()) {
      state::testing::capture([&] { (void)history.undo(); });
      ++steps;
    }
    for (int i = 0; i < steps; ++i) state::testing::capture([&] { (void)history.redo(); });
    return steps;
  }
  // How many times a batch set some element's inner HTML.
  int html_edits() {
    int count = 0;
    for (const std::string& batch : t.h().batches()) {
      for (auto at = batch.find("\"op\":\"inner_html\""); at != std::string::npos;
           at = batch.find("\"op\":\"inner_html\"", at + 1)) {
        ++count;
      }
    }
    return count;
  }

  ComponentHarness t{viewer};
};

#define EXPECT_BOX_NEAR(actual, expected)                         \
  do {                                                            \
    const auto a_ = (actual);                                     \
    const auto e_ = (expected);                                   \
    EXPECT_NEAR(a_.x, e_.x, 0.01);                                \
    EXPECT_NEAR(a_.y, e_.y, 0.01);                                \
    EXPECT_NEAR(a_.width, e_.width, 0.01);                        \
    EXPECT_NEAR(a_.height, e_.height, 0.01);                      \
  } while (false)

TEST_F(PointerTest, ClicksSelectControlClicksToggleAndTheEmptyPageClears) {
  click(15, 5);
  EXPECT_EQ(objects(), Ids{"a"});
  ASSERT_EQ(frames().size(), 1u);
  EXPECT_BOX_NEAR(frames()[0], (Boundary{10, 0, 10, 10}));
  EXPECT_EQ(t.h().find_all({.cls = "resize-handle"}).size(), 8u);
  EXPECT_EQ(t.h().find_all({.cls = "rotate-handle"}).size(), 1u);
  EXPECT_EQ(undo_steps(), 0) << "a click commits nothing";

  click(15, 25, /*ctrl=*/true);
  EXPECT_EQ(objects(), (Ids{"a", "b"}));
  EXPECT_EQ(frames().size(), 2u);
  click(15, 25, true);
  EXPECT_EQ(objects(), Ids{"a"});

  // Where "c" lies on the annotation, the object wins; beside it, the annotation.
  click(42, 14);
  EXPECT_EQ(objects(), Ids{"c"});
  click(30, 14);
  EXPECT_EQ(objects(), Ids{});
  EXPECT_EQ(annotations(), Ids{"n1"});
  EXPECT_EQ(t.h().find_all({.cls = "resize-handle"}).size(), 0u) << "an annotation's frame has no handles";
  click(15, 5, true);
  EXPECT_EQ(objects(), Ids{"a"});
  EXPECT_EQ(annotations(), Ids{"n1"});
  click(30, 14, true);
  EXPECT_EQ(annotations(), Ids{});

  click(150, 200);
  EXPECT_EQ(objects(), Ids{});
  EXPECT_TRUE(frames().empty());

  // The same millimetres at another zoom.
  for (const double z : {25.0, 75.0, 125.0, 400.0}) {
    t.app().view.write()->zoom = z;
    t.settle();
    click(15, 25);
    EXPECT_EQ(objects(), Ids{"b"}) << z;
  }
}

// One page of `content` with the resources the pages below draw with: the
// font "1", the picture "4" (a 1×1 PNG) and the unit "60", which draws one
// line of text.
std::vector<std::uint8_t> one_page(std::string content, std::optional<Ids> annotations = std::nullopt) {
  return make_package(
      {.pages = {{.content = std::move(content), .annotations = std::move(annotations)}},
       .public_res =
           R"(<ofd:Fonts><ofd:Font ID="1" FontName="宋体"/></ofd:Fonts>)"
           R"(<ofd:MultiMedias><ofd:MultiMedia ID="4" Type="Image" Format="PNG"><ofd:MediaFile>dot.png)"
           R"(</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>)"
           R"(<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="60" Width="210" Height="297"><ofd:Content>)"
           R"(<ofd:TextObject ID="61" Boundary="20 100 150 8" Font="1" Size="6">)"
           R"(<ofd:TextCode X="0" Y="6">一行字</ofd:TextCode></ofd:TextObject>)"
           R"(</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>)",
       .files = {{"Doc_0/Res/dot.png", state::testing::one_pixel_png()}}});
}

// A page as producers stack it: a page-sized picture, text over it, a
// filled rectangle with text over it, two layers that overlap, objects in a
// page block and in a block inside it, a short line given the whole page as
// its box, and a hidden layer over everything.
std::string stacked_content() {
  const auto text = [](const std::string& id, const std::string& box) {
    return R"(<ofd:TextObject ID=")" + id + R"(" Boundary=")" + box +
           R"(" Font="9" Size="3"><ofd:TextCode X="0" Y="3">t</ofd:TextCode></ofd:TextObject>)";
  };
  // A path that fills its whole box.
  const auto rectangle = [](const std::string& id, int x, int y, int w, int h) {
    const std::string size = std::to_string(w) + " " + std::to_string(h);
    return R"(<ofd:PathObject ID=")" + id + R"(" Boundary=")" + std::to_string(x) + " " + std::to_string(y) + " " +
           size + R"(" Fill="true"><ofd:FillColor Value="0 0 0"/><ofd:AbbreviatedData>M 0 0 L )" +
           std::to_string(w) + " 0 L " + size + " L 0 " + std::to_string(h) + " C</ofd:AbbreviatedData></ofd:PathObject>";
  };
  return R"(<ofd:Layer ID="1"><ofd:ImageObject ID="picture" Boundary="0 0 210 297" ResourceID="4"/>)" +
         text("on-picture", "10 10 50 8") + rectangle("rectangle", 20, 100, 100, 50) +
         text("on-rectangle", "30 110 40 8") + rectangle("lower", 150, 10, 40, 40) + R"(<ofd:PageBlock ID="block">)" +
         rectangle("in-block", 20, 200, 60, 40) + R"(<ofd:PageBlock ID="inner">)" +
         rectangle("in-nested", 30, 210, 20, 10) + R"(</ofd:PageBlock></ofd:PageBlock></ofd:Layer>)"
         R"(<ofd:Layer ID="2">)" + rectangle("upper", 170, 30, 30, 30) +
         R"(<ofd:PageBlock ID="9"><ofd:PathObject ID="line" Boundary="0 0 210 297">)"
         R"(<ofd:AbbreviatedData>M 190 100 L 190 250</ofd:AbbreviatedData></ofd:PathObject></ofd:PageBlock>)"
         R"(</ofd:Layer><ofd:Layer ID="3" Visible="false">)" + rectangle("hidden", 0, 0, 210, 297) + "</ofd:Layer>";
}

struct HitCase {
  const char* name;
  double x, y;      // millimetres
  const char* hit;  // the object selected
};

// A click takes what is drawn last under the pointer, across layers and
// page blocks; what is not drawn takes nothing.
TEST_F(PointerTest, AClickTakesTheTopmostObjectUnderThePointer) {
  ASSERT_TRUE(t.load(one_page(stacked_content(), Ids{"n1"})));
  const HitCase cases[] = {
      {"text over a page-sized picture", 15, 12, "on-picture"},
      {"the picture beside it", 100, 50, "picture"},
      {"text over a filled rectangle", 35, 112, "on-rectangle"},
      {"the rectangle beside it", 100, 140, "rectangle"},
      {"the upper layer where two overlap", 180, 40, "upper"},
      {"the lower layer beside it", 155, 15, "lower"},
      {"an object in a page block", 70, 230, "in-block"},
      {"an object in a nested block over it", 35, 215, "in-nested"},
      // The line's box is the whole page: only the line itself takes it.
      {"the short line on its page-sized box", 190.5, 150, "line"},
      {"the picture beside the line", 195, 150, "picture"},
      // The annotation "n1" (10 10 40 8) marks the text: the text is taken.
      {"text under an annotation", 12, 12, "on-picture"},
  };
  for (const HitCase& c : cases) {
    click(c.x, c.y);
    EXPECT_EQ(objects(), Ids{c.hit}) << c.name;
    EXPECT_EQ(annotations(), Ids{}) << c.name;
  }

  // Control toggles the topmost object, never the picture beneath it.
  click(15, 12);
  click(15, 12, /*ctrl=*/true);
  EXPECT_EQ(objects(), Ids{});
  click(35, 112, true);
  click(15, 12, true);
  EXPECT_EQ(objects(), (Ids{"on-rectangle", "on-picture"}));
  EXPECT_EQ(frames().size(), 2u);
  click(35, 112, true);
  EXPECT_EQ(objects(), Ids{"on-picture"});
}

// A page where boxes are far larger than what they draw: a picture placed
// in a corner of its page-sized box, and over it a composite with the
// page's box that draws one line of text; an unfilled curve whose box
// covers the filled bar beside it; an empty frame.
std::string drawn_content() {
  return R"(<ofd:Layer ID="1"><ofd:ImageObject ID="photo" Boundary="0 0 210 297" CTM="80 0 0 60 20 20" )"
         R"(ResourceID="4"/>)"
         R"(<ofd:PathObject ID="bar" Boundary="120 20 20 60" Fill="true" Stroke="false"><ofd:FillColor Value="0 0 0"/>)"
         R"(<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 60 L 0 60 C</ofd:AbbreviatedData></ofd:PathObject>)"
         R"(<ofd:PathObject ID="curve" Boundary="100 20 40 60">)"
         R"(<ofd:AbbreviatedData>M 5 0 B 15 20 -5 40 5 60</ofd:AbbreviatedData></ofd:PathObject>)"
         R"(<ofd:PathObject ID="frame" Boundary="20 120 80 60">)"
         R"(<ofd:AbbreviatedData>M 0 0 L 80 0 L 80 60 L 0 60 C</ofd:AbbreviatedData></ofd:PathObject>)"
         R"(<ofd:CompositeObject ID="block" Boundary="0 0 210 297" ResourceID="60"/></ofd:Layer>)";
}

// A click takes what is drawn under it, not whatever box holds the point;
// on paper where nothing draws it takes nothing.
TEST_F(PointerTest, AClickTakesWhatIsDrawnUnderIt) {
  ASSERT_TRUE(t.load(one_page(drawn_content())));
  const HitCase cases[] = {
      {"the picture under the composite's box", 50, 50, "photo"},
      {"the composite's line of text", 25, 104, "block"},
      {"the bar under the curve's box", 130, 50, "bar"},
      {"the curve", 105, 50, "curve"},
      {"within a few pixels of the curve", 105.5, 50, "curve"},
      {"the frame's side", 20, 150, "frame"},
      {"inside the empty frame", 60, 150, nullptr},
      {"past the line, inside its text's box", 60, 104, nullptr},
      {"blank paper", 180, 250, nullptr},
  };
  for (const HitCase& c : cases) {
    click(c.x, c.y);
    EXPECT_EQ(objects(), c.hit ? Ids{c.hit} : Ids{}) << c.name;
  }
  // What a click takes, a Control-click adds.
  click(50, 50);
  click(25, 104, /*ctrl=*/true);
  EXPECT_EQ(objects(), (Ids{"photo", "block"}));
}

// The member of a nested page block is moved, resized and deleted like any
// other object, each one step that undo takes back exactly.
TEST_F(PointerTest, AnObjectInsideNestedPageBlocksIsEditedLikeAnyOther) {
  ASSERT_TRUE(t.load(one_page(stacked_content())));
  const tessaly::PageContent original = *editor().document().page_at(0)->content;
  click(35, 215);
  ASSERT_EQ(objects(), Ids{"in-nested"});
  ASSERT_EQ(frames().size(), 1u);
  EXPECT_BOX_NEAR(frames()[0], (Boundary{30, 210, 20, 10}));

  press_handle(8, 100, 100);  // rotate: moves like a body drag
  move(100 + 10 * kPxPerMm, 100 - 5 * kPxPerMm);
  release();
  EXPECT_BOX_NEAR(box("in-nested"), (tessaly::Boundary{40, 205, 20, 10}));
  press_handle(7, 100, 100);  // Bottom Right
  move(100 + 4 * kPxPerMm, 100 + 2 * kPxPerMm);
  release();
  EXPECT_BOX_NEAR(box("in-nested"), (tessaly::Boundary{40, 205, 24, 12}));
  EXPECT_BOX_NEAR(frames()[0], (Boundary{40, 205, 24, 12}));

  state::testing::capture([&] { t.app().delete_selected(); });
  t.settle();
  EXPECT_EQ(editor().document().page_at(0)->find_object("in-nested"), nullptr);
  EXPECT_EQ(undo_steps(), 3);
  for (int i = 0; i < 3; ++i) state::testing::capture([&] { ASSERT_TRUE(t.app().undo()); });
  EXPECT_EQ(*editor().document().page_at(0)->content, original);
}

// Filled squares as producers write them now and then: two without an ID,
// two that share one, and one of its own.
std::string unnamed_content() {
  const auto square = [](const char* id, int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return std::string("<ofd:PathObject") + (id ? std::string(" ID=\"") + id + "\"" : "") + " Boundary=\"" + at +
           " 10 10\" Fill=\"true\"><ofd:FillColor Value=\"0 0 0\"/>"
           "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject>";
  };
  return R"(<ofd:Layer ID="1">)" + square(nullptr, 10, 10) + square(nullptr, 40, 10) + square("7", 10, 40) +
         square("7", 40, 40) + square("9", 70, 40) + "</ofd:Layer>";
}

// Each square's ID as saved ("" for none) and box, in drawing order.
struct Square {
  std::string id;
  tessaly::Boundary box;
};

// The same squares: IDs alike, boxes within a hundredth of a millimetre
// (a drag's pixels give back its millimetres only so closely).
::testing::AssertionResult same_squares(const std::vector<Square>& actual, const std::vector<Square>& expected) {
  const auto text = [](const std::vector<Square>& squares) {
    std::string out;
    for (const Square& q : squares) {
      out += "[" + q.id + ": " + std::to_string(q.box.x) + " " + std::to_string(q.box.y) + " " +
             std::to_string(q.box.width) + " " + std::to_string(q.box.height) + "] ";
    }
    return out;
  };
  bool same = actual.size() == expected.size();
  for (std::size_t i = 0; same && i < actual.size(); ++i) {
    const tessaly::Boundary& a = actual[i].box;
    const tessaly::Boundary& e = expected[i].box;
    same = actual[i].id == expected[i].id && std::abs(a.x - e.x) < 0.01 && std::abs(a.y - e.y) < 0.01 &&
           std::abs(a.width - e.width) < 0.01 && std::abs(a.height - e.height) < 0.01;
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << text(actual) << "\nwanted " << text(expected);
}

std::vector<Square> squares_of(const tessaly::document::LoadedDocument& document) {
  std::vector<Square> squares;
  for (const tessaly::ContentObject* object : document.page_at(0)->objects()) {
    squares.push_back({object->id(), *object->boundary()});
  }
  return squares;
}

// The object clicked is the object moved, resized, deleted, undone and
// saved, whether its ID is missing, repeated or its own; the others stay
// as they were, and what had no ID is saved without one.
TEST_F(PointerTest, TheObjectClickedIsTheObjectEditedWhateverItsId) {
  const struct {
    const char* name;
    double x, y;        // where the click lands, millimetres
    std::size_t index;  // the square it takes, in drawing order
  } cases[] = {
      {"the first without an ID", 15, 15, 0},
      {"the second without an ID", 45, 15, 1},
      {"the first of a repeated ID", 15, 45, 2},
      {"the second of a repeated ID", 45, 45, 3},
      {"one with an ID of its own", 75, 45, 4},
  };
  const auto saved_again = [&] {
    std::ostringstream out;
    EXPECT_TRUE(editor().save(out));
    const std::string bytes = out.str();
    std::ostringstream quiet;
    auto again = tessaly::document::LoadedDocument::load(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                                        tessaly::DiagnosticSink(quiet, quiet));
    EXPECT_TRUE(again);
    return again ? squares_of(*again) : std::vector<Square>{};
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(t.load(one_page(unnamed_content())));
    const std::vector<Square> opened = squares_of(editor().document());
    click(c.x, c.y);
    ASSERT_EQ(objects().size(), 1u);
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_BOX_NEAR(frames()[0], (Boundary{opened[c.index].box.x, opened[c.index].box.y, 10, 10}));

    press_handle(8, 100, 100);  // a body drag: 10 mm right, 5 mm up
    move(100 + 10 * kPxPerMm, 100 - 5 * kPxPerMm);
    release();
    press_handle(7, 100, 100);  // Bottom Right: 4 mm wider, 2 mm taller
    move(100 + 4 * kPxPerMm, 100 + 2 * kPxPerMm);
    release();
    std::vector<Square> edited = opened;
    edited[c.index].box = {opened[c.index].box.x + 10, opened[c.index].box.y - 5, 14, 12};
    EXPECT_TRUE(same_squares(squares_of(editor().document()), edited));
    EXPECT_BOX_NEAR(frames()[0], (Boundary{edited[c.index].box.x, edited[c.index].box.y, 14, 12}));
    EXPECT_TRUE(same_squares(saved_again(), edited));

    state::testing::capture([&] { t.app().delete_selected(); });
    t.settle();
    std::vector<Square> deleted = opened;
    deleted.erase(deleted.begin() + static_cast<std::ptrdiff_t>(c.index));
    EXPECT_TRUE(same_squares(squares_of(editor().document()), deleted));
    EXPECT_TRUE(same_squares(saved_again(), deleted));

    for (int i = 0; i < 3; ++i) state::testing::capture([&] { ASSERT_TRUE(t.app().undo()); });
    EXPECT_TRUE(same_squares(squares_of(editor().document()), opened));
    EXPECT_TRUE(same_squares(saved_again(), opened));
    for (int i = 0; i < 3; ++i) state::testing::capture([&] { ASSERT_TRUE(t.app().redo()); });
    EXPECT_TRUE(same_squares(squares_of(editor().document()), deleted));
  }
}

TEST_F(PointerTest, AHandleDragMovesTheFramesLiveAndCommitsOnceAtTheRelease) {
  click(15, 5);
  const webui::NodeId box_id = page_box().id;
  const int inserted = html_edits();

  // The rotate handle moves like a body drag: 38 px right, 19 px down.
  press_handle(8, 500, 300);
  EXPECT_EQ(t.app().drag.get().mode, state::HandleKind::Rotate);
  move(519, 300);
  // Past the page box (and the window): the pointer is still followed.
  state::testing::capture([&] { t.h().fire_at_window("mousemove", {.client_x = 538, .client_y = 319, .buttons = 1}); });
  ASSERT_EQ(frames().size(), 1u);
  EXPECT_BOX_NEAR(frames()[0], (Boundary{10 + 38 / kPxPerMm, 19 / kPxPerMm, 10, 10}));
  EXPECT_EQ(box("a"), (tessaly::Boundary{10, 0, 10, 10})) << "nothing committed while the button is held";
  // The selection cannot move the frames back during the gesture.
  t.app().select_object("a", false);
  t.settle();
  EXPECT_NEAR(frames()[0].x, 10 + 38 / kPxPerMm, 0.01);
  EXPECT_EQ(page_box().id, box_id);
  EXPECT_EQ(html_edits(), inserted) << "the page is not inserted again during a drag";

  release();
  const tessaly::Boundary moved = box("a");
  EXPECT_NEAR(moved.x, 10 + 38 / kPxPerMm, 1e-9);
  EXPECT_NEAR(moved.y, 19 / kPxPerMm, 1e-9);
  EXPECT_EQ(undo_steps(), 1);
  EXPECT_BOX_NEAR(frames()[0], (Boundary{moved.x, moved.y, 10, 10}));
  const state::DragState ended = t.app().drag.get();
  EXPECT_FALSE(ended.pressed);
  EXPECT_EQ(ended.mode, state::kDragNone);
  EXPECT_EQ(ended.dx + ended.dy + ended.dw + ended.dh, 0);

  // A second release, and moves without a press, change nothing; moves
  // with no button held are not even posted.
  release();
  EXPECT_EQ(t.h().fire_at_window("mousemove", {.client_x = 600, .client_y = 400}).posted, 0);
  state::testing::capture([&] { t.h().fire_at_window("mousemove", {.client_x = 1, .client_y = 1, .buttons = 1}); });
  EXPECT_EQ(undo_steps(), 1);

  // At 200 % the same pixels are half the millimetres; "Bottom Right" resizes.
  t.app().view.write()->zoom = 200;
  t.settle();
  press_handle(7, 100, 100);
  move(138, 119);
  release();
  EXPECT_NEAR(box("a").width, 10 + 19 / kPxPerMm, 1e-9);
  EXPECT_NEAR(box("a").height, 10 + 9.5 / kPxPerMm, 1e-9);
  EXPECT_EQ(undo_steps(), 2);
}

TEST_F(PointerTest, AResizePastTheOppositeEdgeCommitsTheBoxBetweenTheEdges) {
  click(15, 5);
  click(20, 45, true);  // "a" is 10 wide, "wide" 30
  ASSERT_EQ(objects(), (Ids{"a", "wide"}));
  // "Middle Right" of the first frame, 15 mm to the left.
  press_handle(4, 400, 200);
  move(400 - 15 * kPxPerMm, 200);
  // Drawn the right way round while held.
  EXPECT_BOX_NEAR(frames()[0], (Boundary{5, 0, 5, 10}));
  release();
  EXPECT_BOX_NEAR(box("a"), (tessaly::Boundary{5, 0, 5, 10}));
  EXPECT_NEAR(box("wide").width, 15, 1e-9);
  EXPECT_EQ(undo_steps(), 1) << "one step for both";
  state::testing::capture([&] { ASSERT_TRUE(t.app().undo()); });
  EXPECT_EQ(box("a"), (tessaly::Boundary{10, 0, 10, 10}));
  EXPECT_EQ(box("wide"), (tessaly::Boundary{10, 40, 30, 10}));
}

// While a gesture runs the frames keep its live change; afterwards (and for
// a plain press) they follow the selected ids and the document.
TEST_F(PointerTest, TheFramesFollowTheSelectionExceptDuringAGesture) {
  press(15, 5);  // held, no gesture: frames follow at once
  EXPECT_EQ(frames().size(), 1u);
  t.app().select_object("b", true);
  t.settle();
  EXPECT_EQ(frames().size(), 2u);
  release();

  press_handle(8, 0, 0);
  t.app().clear_selection();
  t.settle();
  EXPECT_EQ(frames().size(), 2u) << "kept while the handle is held";
  release();
  EXPECT_TRUE(frames().empty());

  // A secondary press is a gesture too, and leaves the selection alone.
  click(15, 5);
  press(15, 25, {.buttons = 2});
  EXPECT_EQ(t.app().drag.get().mode, state::kDragSecondaryPress);
  EXPECT_EQ(objects(), Ids{"a"});
  release();
  // Middle button, or primary with Shift: a pan, shown only by the cursor.
  press(15, 25, {.buttons = 4});
  EXPECT_EQ(t.app().drag.get().mode, state::kDragPan);
  EXPECT_EQ(*t.h().get({.cls = "page-content"}).attribute("style"),
            "flex:1; overflow:auto; cursor:grabbing; position:relative; justify-content: flex-start;");
  move(300, 300, 5);
  EXPECT_EQ(objects(), Ids{"a"});
  release();
  EXPECT_EQ(undo_steps(), 0);
}

TEST_F(PointerTest, TheRightClickMenuOpensAtThePointerOnASelectedItemOnly) {
  click(15, 5);
  // On an item that is not selected: no menu.
  const auto right_click = [&](double x_mm, double y_mm, double client_x, double client_y) {
    press(x_mm, y_mm, {.buttons = 2});
    fire(page_box(), "contextmenu",
         {.element_x = px(x_mm), .element_y = px(y_mm),
          .client_x = client_x, .client_y = client_y, .button = 2});
    release();
  };
  right_click(15, 25, 300, 200);
  EXPECT_EQ(t.h().find({.cls = "context-menu"}), nullptr);
  EXPECT_EQ(objects(), Ids{"a"}) << "a right click leaves the selection";

  t.app().view.write()->zoom = 125;
  t.settle();
  right_click(15, 5, 612.5, 233);
  const DomNode* menu = t.h().find({.cls = "context-menu"});
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->attribute("style")->find("position: fixed; left: 612.5px; top: 233px; "), 0u);
  // Drawn outside the zoomed page box.
  for (const DomNode* up = menu; up != nullptr; up = up->parent) EXPECT_NE(up, &page_box());
  EXPECT_EQ(menu->parent, &t.h().get({.cls = "page-viewer"}));

  // A press inside the menu reaches no handler of the page box: the
  // selection and the menu (with its chosen colour) stay.
  t.click({.attribute = std::pair{std::string("title"), std::string("蓝色")}});
  press_on(*t.h().find_all({.tag = "li"}).at(2));
  release();
  EXPECT_EQ(objects(), Ids{"a"});
  ASSERT_NE(t.h().find({.cls = "context-menu"}), nullptr);
  EXPECT_EQ(t.h().find({.cls = "context-menu"}), menu) << "the same menu";

  // A right click on empty page closes it, and opens none.
  right_click(150, 200, 10, 10);
  EXPECT_EQ(t.h().find({.cls = "context-menu"}), nullptr);
  right_click(15, 5, 612.5, 233);
  ASSERT_NE(t.h().find({.cls = "context-menu"}), nullptr);
  t.app().go_to_page(1);
  t.settle();
  EXPECT_EQ(t.h().find({.cls = "context-menu"}), nullptr);
  t.app().go_to_page(0);
  t.settle();
  EXPECT_EQ(t.h().find({.cls = "context-menu"}), nullptr);
  EXPECT_EQ(objects(), Ids{}) << "turning the page cleared the selection";
}

TEST_F(PointerTest, TheMenuAddsAnAnnotationOverTheRightClickedItem) {
  click(20, 45);
  press(20, 45, {.buttons = 2});
  fire(page_box(), "contextmenu", {.element_x = px(20), .element_y = px(45), .client_x = 50, .client_y = 60});
  release();
  t.click({.attribute = std::pair{std::string("title"), std::string("蓝色")}});
  state::testing::capture([&] {
    t.h().fire(t.h().get({.tag = "span", .text = "高亮"}), "click");
  });
  EXPECT_EQ(t.h().find({.cls = "context-menu"}), nullptr) << "closed";
  const tessaly::PageAnnotation* notes = editor().document().page_annotation_at(0);
  ASSERT_NE(notes, nullptr);
  ASSERT_EQ(notes->annotations.size(), 2u);
  const tessaly::Annotation& added = notes->annotations.back();
  EXPECT_EQ(added.annot_type, "Highlight");
  EXPECT_EQ(added.creator, "当前用户");
  ASSERT_TRUE(added.appearance);
  EXPECT_EQ(added.appearance->boundary, "10 40 30 10");
  ASSERT_EQ(added.appearance->objects.size(), 1u);
  const auto& fill = std::get<tessaly::PathObject>(added.appearance->objects[0].value);
  EXPECT_EQ(fill.fill_color, (tessaly::ColorValue{.value = "0 0 255", .alpha = 110}));
  EXPECT_EQ(fill.boundary, "0 0 30 10") << "in the appearance's box";
  EXPECT_EQ(objects(), Ids{"wide"});
}

// Whatever may take the menu's item away closes the menu at once: left
// open, it would add its annotation at the old box on whatever page took
// its place. So does any press outside it: on the page, on the grey around
// it, on a handle or anywhere else in the window.
TEST_F(PointerTest, TheMenuClosesWhenItsItemMayBeGone) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"the page deleted", [&] { state::testing::capture([&] { t.app().delete_page(0); }); }},
      {"the object deleted", [&] { state::testing::capture([&] { t.app().delete_selected(); }); }},
      {"an undo", [&] { state::testing::capture([&] { (void)t.app().undo(); }); }},
      {"a redo", [&] { state::testing::capture([&] { (void)t.app().redo(); }); }},
      {"another document opened", [&] { ASSERT_TRUE(t.load(make_package({.pages = {{}}}))); }},
      {"another page shown", [&] { state::testing::capture([&] { t.app().go_to_page(1); }); }},
      {"Escape", [&] { fire(page_box(), "keydown", {.key = "Escape"}); }},
      {"Escape in the note field",
       [&] {
         t.click({.tag = "span", .text = "文本批注"});
         fire(t.h().get({.tag = "input"}), "keydown", {.key = "Escape"});
       }},
      {"a click on blank page", [&] { click(150, 200); }},
      {"a click on the item itself", [&] { click(15, 5); }},
      {"a press on the grey around the page", [&] { press_on(t.h().get({.cls = "page-content"})); }},
      {"a right press on blank page",
       [&] {
         press(150, 200, {.buttons = 2});
         release();
       }},
      {"a press on a handle of the selection",
       [&] {
         press_handle(7, 100, 100);
         release();
       }},
      {"a press elsewhere in the window", [&] { fire_window("pointerdown"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    click(15, 5);
    fire(page_box(), "contextmenu", {.element_x = px(15), .element_y = px(5), .client_x = 50, .client_y = 60});
    ASSERT_NE(t.h().find({.cls = "context-menu"}), nullptr);
    c.act();
    t.settle();
    EXPECT_FALSE(t.app().context_menu.get().has_value());
    EXPECT_EQ(t.h().find({.cls = "context-menu"}), nullptr);
  }
}

// The page posts a press, the moves after it and the release as they
// happen, and the native side may take them all in before it renders
// anything (a busy moment): the moves must not wait for a render that
// starts listening to them. The release commits every move before it; a
// move queued behind it changes nothing.
TEST_F(PointerTest, MovesTakenInBeforeThePressIsRenderedAllCount) {
  click(15, 5);
  const DomNode& root = t.h().get({.cls = "page-viewer"});
  ASSERT_TRUE(root.window_listeners.contains("mousemove")) << "listened to before any press";
  const webui::ListenerId press = t.h().find_all({.cls = "resize-handle"}).at(7)->listeners.at("mousedown").id;
  const webui::ListenerId moves = root.window_listeners.at("mousemove").id;
  const webui::ListenerId release = root.window_listeners.at("mouseup").id;
  const auto post_now = [&](webui::ListenerId id, const char* type, webui::Event data) {
    data.type = type;
    t.h().app().post_event(webui::EventMessage{id, std::move(data)});
  };
  state::testing::capture([&] {
    post_now(press, "mousedown", {.client_x = 100, .client_y = 100, .buttons = 1});
    for (const double x : {110.0, 119.0, 138.0}) post_now(moves, "mousemove", {.client_x = x, .client_y = 100, .buttons = 1});
    post_now(release, "mouseup", {});
    post_now(moves, "mousemove", {.client_x = 300, .client_y = 300, .buttons = 1});
    t.settle();
  });
  EXPECT_NEAR(box("a").width, 10 + 38 / kPxPerMm, 1e-9);
  EXPECT_EQ(box("a").height, 10);
  EXPECT_EQ(undo_steps(), 1);
  EXPECT_BOX_NEAR(frames()[0], (Boundary{10, 0, 10 + 38 / kPxPerMm, 10}));
}

// Keys typed into the menu's note field are the field's: Backspace there
// deletes a character, not the selection.
TEST_F(PointerTest, KeysTypedInTheMenusNoteStayThere) {
  click(15, 5);
  fire(page_box(), "contextmenu", {.element_x = px(15), .element_y = px(5)});
  t.click({.tag = "span", .text = "文本批注"});
  const DomNode& input = t.h().get({.tag = "input"});
  fire(input, "keydown", {.key = "Backspace"});
  fire(input, "keydown", {.ctrl_key = true, .key = "z"});
  EXPECT_EQ(box("a"), (tessaly::Boundary{10, 0, 10, 10}));
  EXPECT_EQ(objects(), Ids{"a"});
  EXPECT_EQ(undo_steps(), 0);
}

TEST_F(PointerTest, PointerDataThatIsNotFiniteChangesNothing) {
  click(15, 5);
  const state::DragState idle = t.app().drag.get();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  post(page_box(), "mousedown", {.element_x = kNaN, .element_y = 5, .buttons = 1});
  post(page_box(), "mousedown", {.element_x = kInf, .buttons = 1});
  EXPECT_EQ(objects(), Ids{"a"});
  EXPECT_EQ(t.app().drag.get(), idle);
  post(t.h().get({.cls = "rotate-handle"}), "mousedown", {.client_x = kNaN, .buttons = 1});
  EXPECT_EQ(t.app().drag.get(), idle);
  post(page_box(), "contextmenu", {.element_x = px(15), .element_y = px(5), .client_x = -kInf});
  post(page_box(), "contextmenu", {.element_x = kNaN, .element_y = 0});
  EXPECT_EQ(t.h().find({.cls = "context-menu"}), nullptr);

  press_handle(8, 100, 100);
  const DomNode& root = t.h().get({.cls = "page-viewer"});
  post(root, "mousemove", {.client_x = kNaN, .client_y = 120, .buttons = 1}, true);
  post(root, "mousemove", {.client_x = 110, .client_y = kInf, .buttons = 1}, true);
  EXPECT_BOX_NEAR(frames()[0], (Boundary{10, 0, 10, 10}));
  release();
  EXPECT_EQ(undo_steps(), 0);
  EXPECT_EQ(box("a"), (tessaly::Boundary{10, 0, 10, 10}));
}

TEST(PointerWithoutADocument, ReleasesAndThePlaceholderChangeNothing) {
  ComponentHarness t{viewer};
  state::testing::capture([&] {
    t.h().fire_at_window("mouseup");
    t.h().fire(t.h().get({.cls = "no-page-content"}), "mousedown", {.buttons = 1});
    t.h().fire(t.h().get({.cls = "no-page-content"}), "contextmenu", {.buttons = 2});
  });
  EXPECT_EQ(t.app().drag.get(), state::DragState{});
  EXPECT_EQ(t.h().find({.cls = "context-menu"}), nullptr);
}

// The lines the handlers print, for one click and one drag.
TEST_F(PointerTest, TheDiagnosticLines) {
  const auto out = state::testing::capture([&] {
    t.h().fire(page_box(), "mousedown", {.element_x = 15 * kPxPerMm, .element_y = 5 * kPxPerMm, .buttons = 1});
    t.h().fire_at_window("mouseup");
  }).out;
  using tessaly::text::format_number;
  EXPECT_NE(out.find("on_mouse_down x:" + format_number(15 * kPxPerMm) + ",y:" + format_number(5 * kPxPerMm) +
                     "\nhit_test: " + format_number(15 * kPxPerMm / kPxPerMm) + ", " +
                     format_number(5 * kPxPerMm / kPxPerMm) +
                     "\nHit test: SelectionItem { id: \"a\", type_: Path, boundary: Boundary { x: 10.0, y: 0.0, "
                     "width: 10.0, height: 10.0 }, rotation: 0.0, page_index: 0, transform: None }\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("uil mouse up\n"), std::string::npos);
  EXPECT_EQ(out.find("set delta: "), std::string::npos) << "a click sets no delta";

  const auto drag = state::testing::capture([&] {
    const auto handles = t.h().find_all({.cls = "resize-handle"});
    t.h().fire(*handles.at(7), "mousedown", {.client_x = 0, .client_y = 20, .buttons = 1});
    t.h().fire(page_box(), "mousemove", {.client_x = kPxPerMm, .client_y = 20, .buttons = 1});
    t.h().fire_at_window("mouseup");
  }).out;
  EXPECT_NE(drag.find("handle_resize_start x:0,y:20,Bottom Right\n"), std::string::npos) << drag;
  EXPECT_NE(drag.find("prev_xy: 0, 20\nResize operation moving 10\ndelta: 0,0,1,0\n"), std::string::npos) << drag;
  EXPECT_NE(drag.find("uil mouse up\nset delta: 0,0,1,0\n"), std::string::npos) << drag;

  const auto menu = state::testing::capture([&] {
    t.h().fire(page_box(), "contextmenu", {.element_x = 150, .element_y = 150, .client_x = 3, .client_y = 4});
    t.h().fire(page_box(), "contextmenu", {.element_x = px(15), .element_y = px(5), .client_x = 50, .client_y = 60.5});
  }).out;
  EXPECT_NE(menu.find("hit context_menuNone\n"), std::string::npos) << menu;
  EXPECT_NE(menu.find("hit context_menuSome(ContextMenuTarget { target_id: \"a\", x: 50.0, y: 60.5, page_index: 0, "
                      "boundary: Boundary { x: 10.0, y: 0.0, width: 11.0, height: 10.0 } })\n"),
            std::string::npos)
      << menu;
}

}  // namespace
}  // namespace marlinde::page_viewer
