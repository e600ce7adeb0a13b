// Editing the page with the mouse, end to end: the sample in the real window,
// driven by real pointer and key input through the X server (xdotool) at
// positions taken from the laid-out page, with snapshots of the window.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "marlinde/app_window_fixture.h"
#include "webui/host/testing/toplevels.h"
#include "marlinde/state/test_support.h"
#include "webui/host/testing/x_input.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"

namespace marlinde {
namespace {

using Json = nlohmann::json;
namespace host = webui::host;
using testing::AppWindowTest;
using testing::kSample;
using testing::output_path;

constexpr double kPxPerMm = 96.0 / 25.4;

// The sample's first page: the title (a text object), the frame around the
// picture (a path), and a point where nothing is.
constexpr double kTitleX = 30;  // inside the title's box 14 16.55 134 12.6
constexpr double kTitleY = 22;
constexpr double kFrameX = 12.2;  // on the frame's left side (its box 12 70 124 70), left of the picture
constexpr double kInsideFrameX = 14;  // inside the empty frame, between its side and the picture
constexpr double kFrameY = 100;
constexpr double kEmptyX = 6;
constexpr double kEmptyY = 35;

// Whether the page shows the title (the footer also names the sample).
const std::string kTitleShown =
    "[...document.querySelectorAll('.page-content svg text')].some((t) => t.textContent === 'Marlinde sample')";

struct Point {
  double x = 0;
  double y = 0;
};

// A page as many producers write it: a picture over the whole page drawn
// first, a text over it, a text in a page block inside another one, and,
// drawn last, a short line down at x 190 (40 to 120 mm) given nearly the
// whole page as its box (5 5 200 287). The texts: "Over the picture"
// (20 30 120 10), "In a block" (20 60 80 8).
std::string picture_page(const std::string& name) {
  // A 1×1 pale blue PNG, stretched over the page.
  static const unsigned char kPale[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
      0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x38, 0xf1, 0xf0, 0x3f, 0x00, 0x05, 0x1d, 0x02, 0xa9, 0x08,
      0x41, 0x8d, 0x85, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
  };
  const auto text = [](const std::string& id, const std::string& box, const std::string& words) {
    return R"(<ofd:TextObject ID=")" + id + R"(" Boundary=")" + box + R"(" Font="3" Size="8">)"
           R"(<ofd:FillColor Value="0 0 0"/><ofd:TextCode X="0" Y="7">)" + words + "</ofd:TextCode></ofd:TextObject>";
  };
  const std::string content =
      R"(<ofd:Layer ID="1"><ofd:ImageObject ID="4" Boundary="0 0 210 297" CTM="210 0 0 297 0 0" ResourceID="2"/>)" +
      text("5", "20 30 120 10", "Over the picture") + R"(<ofd:PageBlock ID="6"><ofd:PageBlock ID="7">)" +
      text("8", "20 60 80 8", "In a block") + "</ofd:PageBlock></ofd:PageBlock>" +
      R"(<ofd:PageBlock ID="9"><ofd:PathObject ID="10" Boundary="5 5 200 287" LineWidth="0.5">)"
      R"(<ofd:AbbreviatedData>M 185 35 L 185 115</ofd:AbbreviatedData></ofd:PathObject></ofd:PageBlock></ofd:Layer>)";
  const std::vector<std::uint8_t> bytes = state::testing::make_package(
      {.pages = {{.content = content}},
       .public_res = R"(<ofd:Fonts><ofd:Font ID="3" FontName="DejaVu Sans" FamilyName="DejaVu Sans"/></ofd:Fonts>)"
                     R"(<ofd:MultiMedias><ofd:MultiMedia ID="2" Type="Image" Format="PNG">)"
                     R"(<ofd:MediaFile>pale.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>)",
       .files = {{"Doc_0/Res/pale.png", std::string(reinterpret_cast<const char*>(kPale), sizeof kPale)}}});
  const std::string path = output_path(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

class EditingWindowTest : public AppWindowTest {
 protected:
  void TearDown() override {
    input_.reset();
    AppWindowTest::TearDown();
  }

  // ---- real input through the X server ---------------------------------

  host::testing::XInput& input() {
    if (!input_) input_ = std::make_unique<host::testing::XInput>(*window_, *page_);
    return *input_;
  }
  void click(Point at, int button = 1) { input().click_at(at.x, at.y, button); }
  void ctrl_click(Point at) { input().click_at(at.x, at.y, 1, "ctrl"); }
  // A drag in steps, as a hand moves.
  void drag(Point from, Point to, int steps = 4) {
    input().press_at(from.x, from.y);
    for (int i = 1; i <= steps; ++i) {
      input().move_to(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    }
    input().release();
  }
  void key(const std::string& keys) { input().key(keys); }
  // A drag as a hand makes it: pressed, moved `steps` times by (dx, dy)
  // 16 ms apart and released in one go, without waiting for the page
  // between (the moves may reach it before it has heard of the press).
  void stroke(Point from, double dx, double dy, int steps) {
    const Point at = screen(from);
    std::vector<std::string> args{"mousemove", "--sync", std::to_string(int(at.x)), std::to_string(int(at.y)),
                                  "mousedown", "1"};
    for (int i = 1; i <= steps; ++i) {
      args.insert(args.end(), {"sleep", "0.016", "mousemove", std::to_string(int(std::lround(at.x + dx * i))),
                               std::to_string(int(std::lround(at.y + dy * i)))});
    }
    args.insert(args.end(), {"sleep", "0.016", "mouseup", "1"});
    ASSERT_TRUE(host::testing::XInput::run_xdotool(args));
  }
  // Keys to whatever window has the keyboard focus, as a user types them
  // (`key` first gives the focus to the window).
  void key_to_focus(const std::string& keys) {
    ASSERT_TRUE(host::testing::XInput::run_xdotool({"key", "--clearmodifiers", keys}));
  }
  // A point of the web view on the screen.
  Point screen(Point view) {
    const auto [x, y] = input().screen_point(view.x, view.y);
    return {double(x), double(y)};
  }

  // ---- the laid-out page -------------------------------------------------

  double zoom() { return eval("return parseFloat(getComputedStyle(document.querySelector('.page-content > div')).zoom);").get<double>(); }
  // Where the page image starts in the web view: inside the page box's
  // border. The engine reports the zoomed box's bounds divided by its zoom.
  Point page_origin() {
    const Json origin = eval(R"(
      const box = document.querySelector('.page-content > div');
      const rect = box.getBoundingClientRect();
      const style = getComputedStyle(box);
      const zoom = parseFloat(style.zoom);
      return [(rect.left + parseFloat(style.borderLeftWidth)) * zoom, (rect.top + parseFloat(style.borderTopWidth)) * zoom];)");
    return {origin[0].get<double>(), origin[1].get<double>()};
  }
  // A point of the page, in millimetres, in the web view.
  Point on_page(double x_mm, double y_mm) {
    const Point origin = page_origin();
    const double scale = kPxPerMm * zoom();
    return {origin.x + x_mm * scale, origin.y + y_mm * scale};
  }
  // The centre of the `index`-th element matching `selector` inside the
  // zoomed page box, in the web view.
  Point centre_of(const std::string& selector, int index = 0) {
    const Json centre = eval("const el = document.querySelectorAll(" + Json(selector).dump() + ")[" +
                             std::to_string(index) +
                             "]; if (!el) return null; const r = el.getBoundingClientRect();"
                             "const z = parseFloat(getComputedStyle(document.querySelector('.page-content > div')).zoom);"
                             "return [(r.left + r.width / 2) * z, (r.top + r.height / 2) * z];");
    EXPECT_TRUE(centre.is_array()) << selector;
    return centre.is_array() ? Point{centre[0].get<double>(), centre[1].get<double>()} : Point{};
  }
  // The first frame, in page millimetres, from where it is drawn.
  std::vector<double> frame_mm(int index = 0) {
    const Point origin = page_origin();
    const Json rect = eval("const el = document.querySelectorAll('.selection-rect-container')[" +
                           std::to_string(index) +
                           "]; if (!el) return null; const r = el.getBoundingClientRect();"
                           "const z = parseFloat(getComputedStyle(document.querySelector('.page-content > div')).zoom);"
                           "return [r.left * z, r.top * z, r.width * z, r.height * z];");
    if (!rect.is_array()) return {};
    const double scale = kPxPerMm * zoom();
    return {(rect[0].get<double>() - origin.x) / scale, (rect[1].get<double>() - origin.y) / scale,
            rect[2].get<double>() / scale, rect[3].get<double>() / scale};
  }
  int count(const std::string& selector) {
    return eval("return document.querySelectorAll(" + Json(selector).dump() + ").length;").get<int>();
  }
  bool frames_are(int frames, int handles) {
    return wait_until("document.querySelectorAll('.selection-rect-container').length === " + std::to_string(frames) +
                      " && document.querySelectorAll('.resize-handle, .rotate-handle').length === " +
                      std::to_string(handles));
  }
  // Sets the zoom with the toolbar's buttons.
  void zoom_to(int percent) {
    while (std::lround(zoom() * 100) != percent) {
      const bool in = zoom() * 100 < percent;
      const int next = static_cast<int>(std::lround(zoom() * 100)) + (in ? 25 : -25);
      page_->click(in ? ".page-controls > div + .zoom-button + div + .zoom-button" : "div[style=\"flex: 1;\"] + .zoom-button");
      ASSERT_TRUE(wait_until("Math.round(parseFloat(getComputedStyle(document.querySelector('.page-content > "
                             "div')).zoom) * 100) === " +
                             std::to_string(next)));
    }
  }
  // How many changes `gesture` committed, from the viewer's "set delta: "
  // lines. The viewer hears of the release after the page has: the first
  // commit is awaited, then a moment in which a second would show.
  int commits(const std::function<void()>& gesture) {
    host::CapturedOutput out(host::CapturedOutput::Stream::Out);
    gesture();
    if (!out.wait_for("set delta: ")) return 0;
    host::testing::run_for(std::chrono::milliseconds(100));
    const std::string& text = out.text();
    int found = 0;
    for (auto at = text.find("set delta: "); at != std::string::npos; at = text.find("set delta: ", at + 1)) ++found;
    return found;
  }
  std::unique_ptr<host::testing::XInput> input_;

  // The page box's SVG text, to see a re-render.
  std::string svg() { return eval("return document.querySelector('.page-content > div > svg').outerHTML;"); }
};

TEST_F(EditingWindowTest, AClickSelectsAtEveryZoomControlClickAddsAndTheEmptyPageClears) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  for (const int percent : {100, 125, 75}) {
    SCOPED_TRACE(percent);
    zoom_to(percent);
    click(on_page(kTitleX, kTitleY));
    ASSERT_TRUE(frames_are(1, 9)) << "the title: one frame, nine handles";
    const std::vector<double> frame = frame_mm();
    ASSERT_EQ(frame.size(), 4u);
    // The frame lies over the title's box (14 16.55 134 12.6) to a pixel.
    const double pixel = 1 / (kPxPerMm * percent / 100.0);
    EXPECT_NEAR(frame[0], 14, 1.5 * pixel);
    EXPECT_NEAR(frame[1], 16.55, 1.5 * pixel);
    EXPECT_NEAR(frame[2], 134, 1.5 * pixel);
    EXPECT_NEAR(frame[3], 12.6, 1.5 * pixel);
    snapshot("editing_select_" + std::to_string(percent) + ".png");
    click(on_page(kEmptyX, kEmptyY));
    ASSERT_TRUE(frames_are(0, 0)) << "a click on empty page clears";
    click(on_page(kFrameX, kFrameY));
    ASSERT_TRUE(frames_are(1, 9)) << "the frame's side";
    click(on_page(kInsideFrameX, kFrameY));
    ASSERT_TRUE(frames_are(0, 0)) << "inside the empty frame nothing is drawn";
  }
  zoom_to(100);
  click(on_page(kTitleX, kTitleY));
  ASSERT_TRUE(frames_are(1, 9));
  ctrl_click(on_page(kFrameX, kFrameY));
  ASSERT_TRUE(frames_are(2, 18)) << "Ctrl+click adds the path";
  snapshot("editing_select_two.png");
  click(on_page(kEmptyX, kEmptyY));
  EXPECT_TRUE(frames_are(0, 0));
  EXPECT_TRUE(recorder_.batch_errors.empty());
}

// Text over a picture that fills the page: a click takes the text, which
// is drawn over the picture, and Ctrl+click toggles the text, never the
// picture; beside the text the picture is taken. The line drawn last takes
// only the presses on it, not those inside its large box. A text inside
// nested page blocks is selected, moved, deleted and brought back like any
// other.
TEST_F(EditingWindowTest, AClickTakesTextOverAPictureAndTheMembersOfPageBlocks) {
  start({picture_page("editing_picture_page.ofd")});
  ASSERT_TRUE(page_shown());
  const auto shown = [&](const std::string& words) {
    return "[...document.querySelectorAll('.page-content svg text')].some((t) => t.textContent === " +
           Json(words).dump() + ")";
  };
  ASSERT_TRUE(wait_until(shown("Over the picture")));
  // Waits until the one frame lies over `expected` (millimetres).
  const auto frame_is = [&](std::vector<double> expected) {
    const auto near = [&] {
      const std::vector<double> frame = frame_mm();
      if (frame.size() != 4) return false;
      for (int i = 0; i < 4; ++i) {
        if (std::abs(frame[i] - expected[i]) > 0.5) return false;
      }
      return true;
    };
    EXPECT_TRUE(host::testing::run_until(near)) << "the frame over " << Json(expected).dump();
  };

  click(on_page(40, 35));
  ASSERT_TRUE(frames_are(1, 9)) << "the text: one frame, nine handles";
  frame_is({20, 30, 120, 10});
  snapshot("editing_text_over_picture.png");
  ctrl_click(on_page(40, 35));
  ASSERT_TRUE(frames_are(0, 0)) << "Ctrl+click toggles the text off";
  ctrl_click(on_page(40, 35));
  ASSERT_TRUE(frames_are(1, 9)) << "and on again, alone";
  frame_is({20, 30, 120, 10});
  click(on_page(150, 150));
  frame_is({0, 0, 210, 297});
  ASSERT_TRUE(frames_are(1, 9));
  click(on_page(190, 80));
  frame_is({5, 5, 200, 287});
  ASSERT_TRUE(frames_are(1, 9)) << "the line";
  snapshot("editing_line_in_large_box.png");

  click(on_page(30, 64));
  ASSERT_TRUE(frames_are(1, 9)) << "the text in the page block";
  frame_is({20, 60, 80, 8});
  std::string page = svg();
  const Point handle = centre_of(".rotate-handle");
  EXPECT_EQ(commits([&] { drag(handle, {handle.x + 38, handle.y}); }), 1);
  ASSERT_TRUE(wait_for("return document.querySelector('.page-content > div > svg').outerHTML !== " + Json(page).dump() + ";"))
      << "the page is drawn again with the moved text";
  ASSERT_TRUE(frames_are(1, 9));
  frame_is({20 + 38 / kPxPerMm, 60, 80, 8});
  snapshot("editing_page_block_moved.png");

  click(on_page(30 + 38 / kPxPerMm, 64));  // focuses the viewer
  ASSERT_TRUE(frames_are(1, 9));
  key("Delete");
  ASSERT_TRUE(frames_are(0, 0));
  ASSERT_TRUE(wait_until("!" + shown("In a block")));
  key("ctrl+z");
  ASSERT_TRUE(wait_until(shown("In a block")));
  click(on_page(30 + 38 / kPxPerMm, 64));
  ASSERT_TRUE(frames_are(1, 9)) << "back in its block, where it was";
  frame_is({20 + 38 / kPxPerMm, 60, 80, 8});
  snapshot("editing_page_block_restored.png");
  EXPECT_TRUE(recorder_.batch_errors.empty());
}

// Move, resize, a drag released outside the window, the context menu's
// highlight, the note field's Backspace, Delete, undo and redo; the saved
// file holds every change.
TEST_F(EditingWindowTest, MoveResizeAnnotateDeleteUndoAndSave) {
  const std::filesystem::path target = output_path("editing_saved.ofd");
  std::filesystem::remove(target);
  dialogs_->answer_save(target.string());
  start({kSample});
  ASSERT_TRUE(page_shown());

  click(on_page(kTitleX, kTitleY));
  ASSERT_TRUE(frames_are(1, 9));

  // The rotate handle, 38 px to the right at 100 %: about 10 mm.
  std::string page = svg();
  Point handle = centre_of(".rotate-handle");
  EXPECT_EQ(commits([&] { drag(handle, {handle.x + 38, handle.y}); }), 1);
  ASSERT_TRUE(wait_for("return document.querySelector('.page-content > div > svg').outerHTML !== " + Json(page).dump() + ";"))
      << "the page is drawn again with the moved title";
  ASSERT_TRUE(frames_are(1, 9));
  std::vector<double> frame = frame_mm();
  EXPECT_NEAR(frame[0], 14 + 38 / kPxPerMm, 0.3);
  EXPECT_NEAR(frame[1], 16.55, 0.3);
  snapshot("editing_moved.png");

  // Bottom Right, 19 px right and 19 px down: the box grows by 5 mm each way.
  page = svg();
  handle = centre_of(".resize-handle", 7);
  EXPECT_EQ(commits([&] { drag(handle, {handle.x + 19, handle.y + 19}); }), 1);
  ASSERT_TRUE(wait_for("return document.querySelector('.page-content > div > svg').outerHTML !== " + Json(page).dump() + ";"));
  ASSERT_TRUE(frames_are(1, 9));
  frame = frame_mm();
  EXPECT_NEAR(frame[2], 134 + 19 / kPxPerMm, 0.3);
  EXPECT_NEAR(frame[3], 12.6 + 19 / kPxPerMm, 0.3);
  snapshot("editing_resized.png");

  // A drag whose button is released outside the window commits its whole
  // change once; Ctrl+Z takes it back.
  gint width = 0;
  gint height = 0;
  gtk_window_get_size(window_->gtk_window(), &width, &height);
  GdkWindow* root = gdk_get_default_root_window();
  const double below = screen(Point{0, static_cast<double>(height)}).y + 20;  // on the screen, past the window
  ASSERT_LT(below, gdk_window_get_height(root)) << "room below the window";
  const std::vector<double> before = frame_mm();
  page = svg();
  handle = centre_of(".rotate-handle");
  EXPECT_EQ(commits([&] {
              input().press_at(handle.x, handle.y);
              input().move_to(handle.x, handle.y + 19);
              input().move_to(handle.x, handle.y + 38);
              input().move_to(handle.x, handle.y + (below - screen(handle).y));
              input().release();
            }),
            1);
  ASSERT_TRUE(wait_for("return document.querySelector('.page-content > div > svg').outerHTML !== " + Json(page).dump() + ";"));
  frame = frame_mm();
  const double dropped = before[1] + (below - screen(handle).y) / kPxPerMm;
  EXPECT_NEAR(frame[1], dropped, 0.3) << "the frames and the document show the whole drag";
  snapshot("editing_released_outside.png");
  click(on_page(kEmptyX, kEmptyY));  // focuses the viewer
  key("ctrl+z");
  ASSERT_TRUE(wait_for("return document.querySelector('.page-content > div > svg').outerHTML === " + Json(page).dump() + ";"))
      << "undone";
  click(on_page(before[0] + 5, before[1] + 5));
  ASSERT_TRUE(frames_are(1, 9));
  frame = frame_mm();
  EXPECT_NEAR(frame[1], before[1], 0.3);

  // Right click on the selected title at 125 %: the menu opens at the
  // pointer (not at the zoom times its place).
  zoom_to(125);
  ASSERT_TRUE(frames_are(1, 9));
  const Point pointer = on_page(frame[0] + 20, frame[1] + 5);
  click(pointer, 3);
  ASSERT_TRUE(wait_until("document.querySelector('.context-menu') !== null"));
  const Json menu = eval("const r = document.querySelector('.context-menu').getBoundingClientRect(); return [r.left, r.top];");
  EXPECT_NEAR(menu[0].get<double>(), pointer.x, 1.5);
  EXPECT_NEAR(menu[1].get<double>(), pointer.y, 1.5);
  snapshot("editing_menu.png");
  const auto menu_point = [&](const std::string& selector) {
    const Json c = eval("const r = document.querySelector(" + Json(selector).dump() +
                        ").getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];");
    return Point{c[0].get<double>(), c[1].get<double>()};
  };
  click(menu_point(".context-menu div[title='蓝色']"));
  ASSERT_TRUE(wait_until("document.querySelector(\".context-menu div[title='蓝色']\").style.borderColor === 'rgb(51, 51, 51)'"));
  ASSERT_TRUE(frames_are(1, 9)) << "a press in the menu leaves the selection";
  page = svg();
  click(menu_point(".context-menu li:nth-child(2)"));  // 🟡 高亮
  ASSERT_TRUE(wait_until("document.querySelector('.context-menu') === null"));
  ASSERT_TRUE(wait_for("return document.querySelector('.page-content > div > svg').outerHTML !== " + Json(page).dump() + ";"))
      << "the page is drawn again with the highlight";
  snapshot("editing_annotated.png");

  // The note field keeps its Backspace; the selection stays.
  click(on_page(frame[0] + 20, frame[1] + 5), 3);
  ASSERT_TRUE(wait_until("document.querySelector('.context-menu') !== null"));
  click(menu_point(".context-menu li:nth-child(1)"));  // 📝 文本批注
  ASSERT_TRUE(wait_until("document.activeElement && document.activeElement.tagName === 'INPUT'"));
  input().type("note");
  key("BackSpace");
  EXPECT_TRUE(wait_until("document.querySelector('.context-menu input').value === 'not'"));
  EXPECT_TRUE(frames_are(1, 9)) << "Backspace in the note deleted nothing";
  click(menu_point(".context-menu button"));  // 取消: the form goes, the menu stays
  ASSERT_TRUE(wait_until("document.querySelector('.context-menu input') === null"));

  // Delete removes the title; Ctrl+Z and Ctrl+Y step back and forth.
  click(on_page(frame[0] + 5, frame[1] + 5));  // focuses the viewer
  ASSERT_TRUE(frames_are(1, 9));
  key("Delete");
  ASSERT_TRUE(frames_are(0, 0));
  ASSERT_TRUE(wait_until("!" + kTitleShown));
  key("ctrl+z");
  ASSERT_TRUE(wait_until(kTitleShown));
  key("ctrl+y");
  ASSERT_TRUE(wait_until("!" + kTitleShown));
  key("ctrl+z");
  ASSERT_TRUE(wait_until(kTitleShown));
  snapshot("editing_undone.png");

  key("ctrl+s");
  ASSERT_TRUE(host::testing::run_until([&] { return std::filesystem::exists(target); }));
  host::testing::run_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(recorder_.batch_errors.empty());

  // The saved file, opened with the library, holds every change.
  ::testing::internal::CaptureStdout();
  auto reopened = tessaly::document::LoadedDocument::load(tessaly::document::testing::read_file(target.string()));
  ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(reopened.has_value()) << reopened.error().display();
  const tessaly::Page* first = reopened->page_at(0);
  ASSERT_NE(first, nullptr);
  const tessaly::ContentObject* title = first->find_object("100");
  ASSERT_NE(title, nullptr);
  const auto box = title->boundary();
  ASSERT_TRUE(box.has_value());
  EXPECT_NEAR(box->x, 14 + 38 / kPxPerMm, 0.3);
  EXPECT_NEAR(box->y, 16.55, 1e-9) << "the drag released outside was undone";
  EXPECT_NEAR(box->width, 134 + 19 / kPxPerMm, 0.3);
  EXPECT_NEAR(box->height, 12.6 + 19 / kPxPerMm, 0.3);
  const tessaly::PageAnnotation* notes = reopened->page_annotation_at(0);
  ASSERT_NE(notes, nullptr);
  ASSERT_EQ(notes->annotations.size(), 2u);
  const tessaly::Annotation& added = notes->annotations.back();
  EXPECT_EQ(added.annot_type, "Highlight");
  EXPECT_EQ(added.creator, "当前用户");
  ASSERT_TRUE(added.appearance);
  const auto added_box = tessaly::Boundary::from_str(added.appearance->boundary);
  ASSERT_TRUE(added_box.has_value());
  EXPECT_EQ(*added_box, *box) << "the highlight covers the title";
}

// With an object selected the window keeps up: the zoom, the right click
// and a handle drag at hand speed all work (nothing runs while the
// selection stands, and the drag's moves are not lost behind its release).
TEST_F(EditingWindowTest, WithAnObjectSelectedZoomMenuAndAHandDragWork) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  click(on_page(kTitleX, kTitleY));
  ASSERT_TRUE(frames_are(1, 9));
  EXPECT_EQ(eval("return [...document.querySelectorAll('.selection-overlay *')]"
                 ".filter((e) => getComputedStyle(e).animationName !== 'none').length;"),
            0)
      << "nothing of the selection moves by itself";

  ASSERT_TRUE(input().click(".page-controls > div + .zoom-button + div + .zoom-button"));  // +
  ASSERT_TRUE(wait_until("Math.round(parseFloat(getComputedStyle(document.querySelector('.page-content > div')).zoom) "
                         "* 100) === 125"));
  ASSERT_TRUE(frames_are(1, 9)) << "the selection stays over the zoomed page";

  click(on_page(kTitleX, kTitleY), 3);
  ASSERT_TRUE(wait_until("document.querySelector('.context-menu') !== null"));
  snapshot("editing_selected_menu.png");
  key("Escape");
  ASSERT_TRUE(wait_until("document.querySelector('.context-menu') === null")) << "Escape closes the menu";

  // Bottom Right, 8 moves of 3 px: the box grows by 24 px at 125 %.
  const std::vector<double> before = frame_mm();
  const int committed = commits([&] {
    stroke(centre_of(".resize-handle", 7), 3, 0, 8);
    ASSERT_TRUE(wait_until("Math.abs(document.querySelector('.selection-rect-container').getBoundingClientRect().width"
                           " * 1.25 - " + std::to_string(before[2] * kPxPerMm * 1.25 + 24) + ") < 1.5"))
        << "every move of the drag counted";
  });
  EXPECT_EQ(committed, 1);
  EXPECT_NEAR(frame_mm()[2], before[2] + 24 / (kPxPerMm * 1.25), 0.3);
  snapshot("editing_selected_dragged.png");
}

// Clicks made while the page is busy (its script held for a second and a
// half, as a long paint holds it) wait and then all act, in order: a click
// on the title and a Ctrl+click 0.3 s later on the picture select both; a
// click on the title and one on 下一页 0.3 s later turn the page.
TEST_F(EditingWindowTest, ClicksWhileThePageIsBusyAllAct) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  const Point title = on_page(kTitleX, kTitleY);
  const Point picture = on_page(74, 105);  // the middle of the picture in its frame
  const Json next = eval("const r = document.querySelector('.page-indicator + .nav-button').getBoundingClientRect();"
                         "return [r.left + r.width / 2, r.top + r.height / 2];");
  ASSERT_TRUE(next.is_array());
  // Sent through the X server without waiting for the page to see them.
  const auto click_now = [&](Point at, const std::string& modifiers = "") {
    const Point on_screen = screen(at);
    std::vector<std::string> args{"mousemove", "--sync", std::to_string(int(on_screen.x)),
                                  std::to_string(int(on_screen.y))};
    if (!modifiers.empty()) args.insert(args.end(), {"keydown", modifiers});
    args.insert(args.end(), {"click", "1"});
    if (!modifiers.empty()) args.insert(args.end(), {"keyup", modifiers});
    ASSERT_TRUE(host::testing::XInput::run_xdotool(args));
  };
  const auto hold_the_page = [&] {
    eval("setTimeout(() => { const end = performance.now() + 1500; while (performance.now() < end) {} }, 0);"
         "return true;");
    host::testing::run_for(std::chrono::milliseconds(50));
  };

  hold_the_page();
  click_now(title);
  host::testing::run_for(std::chrono::milliseconds(300));
  click_now(picture, "ctrl");
  EXPECT_TRUE(frames_are(2, 18)) << "the click and the Ctrl+click both selected";

  click(on_page(kEmptyX, kEmptyY));
  ASSERT_TRUE(frames_are(0, 0));
  hold_the_page();
  click_now(title);
  host::testing::run_for(std::chrono::milliseconds(300));
  click_now({next[0].get<double>(), next[1].get<double>()});
  EXPECT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '2 / 2'"))
      << "the click on 下一页 after the selecting one";
  EXPECT_TRUE(recorder_.batch_errors.empty());
}

// The menu lies wholly inside the window near its right and bottom edges,
// and closes when what it was opened on may be gone.
TEST_F(EditingWindowTest, TheMenuOpensInsideTheWindowAndClosesWithItsItem) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  // The page reaches the window's right edge once the annotation panel is
  // hidden.
  ASSERT_TRUE(input().click(".toolbar-tab-button:nth-child(4)"));  // 审核
  click_text("span", "批注");
  ASSERT_TRUE(wait_until("document.querySelector('.annotation-panel-container.hidden') !== null"));
  zoom_to(200);
  // The picture's frame (12 70 124 70 mm): its lower right part scrolled to
  // the scroll area's lower right corner, then selected by its lower left.
  Point corner = on_page(130, 138);
  const Json area = eval("const r = document.querySelector('.page-content').getBoundingClientRect();"
                         "return [r.right, r.bottom];");
  eval("document.querySelector('.page-content').scrollBy(" + std::to_string(corner.x - (area[0].get<double>() - 30)) +
       ", " + std::to_string(corner.y - (area[1].get<double>() - 30)) + "); return true;");
  ASSERT_TRUE(page_->wait_for_frame());
  corner = on_page(130, 138);
  click(on_page(kFrameX, 138));
  ASSERT_TRUE(frames_are(1, 9));
  click(corner, 3);
  ASSERT_TRUE(wait_until("document.querySelector('.context-menu') !== null"));
  ASSERT_TRUE(page_->wait_for_frame());
  const Json menu = eval("const r = document.querySelector('.context-menu').getBoundingClientRect();"
                         "return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight];");
  EXPECT_GE(menu[0].get<double>(), 0);
  EXPECT_GE(menu[1].get<double>(), 0);
  EXPECT_LE(menu[2].get<double>(), menu[4].get<double>()) << "inside the right edge";
  EXPECT_LE(menu[3].get<double>(), menu[5].get<double>()) << "inside the bottom edge";
  EXPECT_LT(menu[0].get<double>(), corner.x - 1) << "moved back from the pointer";
  EXPECT_LT(menu[1].get<double>(), corner.y - 1);
  snapshot("editing_menu_in_corner.png");

  // A step closes it: an undo (of nothing) here.
  key("ctrl+z");
  ASSERT_TRUE(wait_until("document.querySelector('.context-menu') === null"));
  // So does a page turn.
  click(corner, 3);
  ASSERT_TRUE(wait_until("document.querySelector('.context-menu') !== null"));
  ASSERT_TRUE(input().click(".page-indicator + .nav-button"));
  ASSERT_TRUE(wait_until("document.querySelector('.context-menu') === null"));
  EXPECT_TRUE(recorder_.batch_errors.empty());
}

// A press outside the menu closes it: on the page (which here clears the
// selection it was opened for) and on the grey beside the page; a press
// inside it does not.
TEST_F(EditingWindowTest, AnyPressOutsideTheMenuClosesIt) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  const std::string open = "document.querySelector('.context-menu') !== null";
  const std::string closed = "document.querySelector('.context-menu') === null";
  const auto open_menu = [&] {
    click(on_page(kFrameX, kFrameY));
    ASSERT_TRUE(frames_are(1, 9));
    click(on_page(kFrameX, kFrameY), 3);
    ASSERT_TRUE(wait_until(open));
  };
  open_menu();
  ASSERT_TRUE(input().click(".context-menu [title]:nth-child(4)"));  // a swatch
  ASSERT_TRUE(wait_until("document.querySelector('.context-menu [title]:nth-child(4)').style.border"
                         ".includes('rgb(51, 51, 51)')"));
  EXPECT_TRUE(wait_until(open)) << "a press inside it";
  click(on_page(kInsideFrameX, 80));  // above the menu
  ASSERT_TRUE(wait_until(closed)) << "a press on the page";
  EXPECT_TRUE(frames_are(0, 0));

  open_menu();
  const Json beside = eval("const r = document.querySelector('.page-content > div').getBoundingClientRect();"
                           "return [r.left - 20, r.top + 100];");
  click(Point{beside[0].get<double>(), beside[1].get<double>()});
  ASSERT_TRUE(wait_until(closed)) << "a press on the grey beside the page";
  snapshot("editing_menu_closed_by_a_press.png");
  EXPECT_TRUE(recorder_.batch_errors.empty());
}

// The shortcuts act wherever the focus is: after a card's delete took the
// focus with it, Ctrl+Z gives the annotation back and Ctrl+Shift+Z takes it
// again, typed as a user types them.
TEST_F(EditingWindowTest, CtrlZAfterACardsDeleteGivesTheAnnotationBack) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  const std::string cards = "document.querySelectorAll('.annotation-item').length === ";
  ASSERT_TRUE(wait_until(cards + "1"));
  ASSERT_TRUE(input().click(".annotation-item button"));
  ASSERT_TRUE(wait_until(cards + "0"));
  EXPECT_TRUE(wait_until("document.activeElement === document.body"));
  key_to_focus("ctrl+z");
  ASSERT_TRUE(wait_until(cards + "1")) << "Ctrl+Z after the card's delete";
  snapshot("editing_card_undone.png");
  key_to_focus("ctrl+shift+z");
  ASSERT_TRUE(wait_until(cards + "0")) << "Ctrl+Shift+Z";
  key_to_focus("ctrl+y");
  EXPECT_TRUE(wait_until(cards + "0")) << "nothing left to redo";
  key_to_focus("ctrl+z");
  EXPECT_TRUE(wait_until(cards + "1"));
}

// Right after the save dialog closes the keys act: the toolkit's own
// dialog, opened by Ctrl+S and closed by Escape as a user does it, then
// Delete (typed where the pointer and the focus are, no click between).
TEST_F(EditingWindowTest, KeysActRightAfterTheSaveDialogCloses) {
  start({kSample}, true);
  ASSERT_TRUE(page_shown());
  click(on_page(kTitleX, kTitleY));
  ASSERT_TRUE(frames_are(1, 9));
  key_to_focus("ctrl+s");
  GtkWindow* dialog = nullptr;
  ASSERT_TRUE(host::testing::run_until(
      [&] { return (dialog = host::testing::shown_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }));
  ASSERT_TRUE(host::testing::run_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(dialog)); }));
  host::testing::run_for(std::chrono::milliseconds(300));
  gint left = 0;
  gint top = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(dialog)), &left, &top);
  host::testing::XInput::move_pointer(left + 40, top + 40);
  key_to_focus("Escape");
  ASSERT_TRUE(host::testing::run_until([&] { return host::testing::shown_toplevel(GTK_TYPE_FILE_CHOOSER_DIALOG) == nullptr; }));
  key_to_focus("Delete");
  EXPECT_TRUE(wait_until("!" + kTitleShown)) << "the first key after the dialog deleted the title";
  EXPECT_TRUE(frames_are(0, 0));
}

// Four pages, page n drawing a square at x = 20 + 30n mm clipped to its
// left half, then a small grey bar at (20, 110) that can be deleted.
std::string clipped_pages(const std::string& name) {
  std::vector<state::testing::PageSpec> pages;
  for (int n = 0; n < 4; ++n) {
    const std::string x = std::to_string(20 + 30 * n);
    pages.push_back({.content = R"(<ofd:Layer ID="1"><ofd:PathObject ID="2" Boundary=")" + x +
                                R"( 40 60 60" Fill="true" Stroke="false"><ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary="0 0 30 60">)"
                                R"(<ofd:AbbreviatedData>M 0 0 L 30 0 L 30 60 L 0 60 C</ofd:AbbreviatedData></ofd:Path>)"
                                R"(</ofd:Area></ofd:Clip></ofd:Clips><ofd:FillColor Value="30 90 200"/>)"
                                R"(<ofd:AbbreviatedData>M 0 0 L 60 0 L 60 60 L 0 60 C</ofd:AbbreviatedData></ofd:PathObject>)"
                                R"(<ofd:PathObject ID="3" Boundary="20 110 20 10" Fill="true" Stroke="false">)"
                                R"(<ofd:FillColor Value="128 128 128"/><ofd:AbbreviatedData>M 0 0 L 20 0 L 20 10 L 0 10 C)"
                                R"(</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer>)"});
  }
  const std::vector<std::uint8_t> bytes = state::testing::make_package({.pages = pages});
  const std::string path = output_path(name);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

// All pages stand in one HTML document, the page shown and the
// thumbnails: after the first page is deleted and the page now second is
// edited, every clip a page names is its own: the element the document
// finds for it is the one that page defines.
TEST_F(EditingWindowTest, AfterAPageIsDeletedEachPageIsDrawnWithItsOwnClips) {
  start({clipped_pages("editing_clipped_pages.ofd")});
  ASSERT_TRUE(page_shown());
  click_text(".toolbar-button", "删除页面");
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '1 / 3'"));
  page_->click(".page-indicator + .nav-button");  // the page now second
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '2 / 3'"));
  ASSERT_TRUE(page_shown());
  const std::string before = svg();
  click(on_page(30, 115));
  ASSERT_TRUE(frames_are(1, 9));
  key("Delete");
  ASSERT_TRUE(wait_for("return document.querySelector('.page-content > div > svg').outerHTML !== " +
                       Json(before).dump() + ";"));
  ASSERT_TRUE(wait_until("document.querySelectorAll('.thumbnail-preview > svg').length === 3"));
  // Each reference that names an element of a page: the one it finds, and
  // the one of that id in the referring page itself.
  const Json strangers = eval(R"(
    const found = [];
    for (const ref of document.querySelectorAll('[clip-path], [fill^="url("], [stroke^="url("], use')) {
      const text = ref.getAttribute('clip-path') || ref.getAttribute('fill') || ref.getAttribute('stroke') ||
                   ref.getAttribute('xlink:href') || '';
      const id = (text.match(/^url\(#(.*)\)$/) || text.match(/^#(.*)$/) || [])[1];
      if (!id) continue;
      let root = ref.closest('svg');
      while (root.parentElement && root.parentElement.closest('svg')) root = root.parentElement.closest('svg');
      const own = root.querySelector('[id="' + id + '"]');
      if (!own) continue;  // a shared definition
      const named = document.getElementById(id);
      if (named.outerHTML !== own.outerHTML) found.push(id);
    }
    return found;)");
  EXPECT_EQ(strangers, Json::array()) << "references that find another page's definition";
  snapshot("editing_own_clips_after_delete.png");
  EXPECT_TRUE(recorder_.batch_errors.empty());
}

// A move undone while another page is shown: back on the first page, the
// page, its thumbnail and the selection frame show the document.
TEST_F(EditingWindowTest, AStepUndoneOnAnotherPageShowsWhenItComesBack) {
  start({kSample});
  ASSERT_TRUE(page_shown());
  const std::string kPageSvg = "document.querySelector('.page-content > div > svg').outerHTML";
  const std::string kThumbnailSvg = "document.querySelector('.thumbnail-preview > svg').outerHTML";
  ASSERT_TRUE(wait_until(kThumbnailSvg + " === " + kPageSvg));
  const std::string original = svg();

  click(on_page(kTitleX, kTitleY));
  ASSERT_TRUE(frames_are(1, 9));
  const Point handle = centre_of(".rotate-handle");
  EXPECT_EQ(commits([&] { drag(handle, {handle.x + 38, handle.y}); }), 1);
  ASSERT_TRUE(wait_for("return " + kPageSvg + " !== " + Json(original).dump() + ";"));
  const std::string moved = svg();
  ASSERT_TRUE(wait_until(kThumbnailSvg + " === " + Json(moved).dump())) << "the thumbnail shows the move";

  page_->click(".page-indicator + .nav-button");  // the next page
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '2 / 2'"));
  ASSERT_TRUE(page_shown());
  click(on_page(kEmptyX, kEmptyY));  // focuses the viewer
  key("ctrl+z");
  ASSERT_TRUE(wait_until(kThumbnailSvg + " === " + Json(original).dump()))
      << "the first page's thumbnail shows the undo while the second page is shown";
  snapshot("editing_undone_elsewhere.png");

  page_->click(".page-controls > .nav-button");  // the previous page
  ASSERT_TRUE(wait_until("document.querySelector('.page-indicator').textContent === '1 / 2'"));
  ASSERT_TRUE(wait_for("return " + kPageSvg + " === " + Json(original).dump() + ";"))
      << "the page shows the title back where it was";
  EXPECT_TRUE(wait_until(kThumbnailSvg + " === " + kPageSvg));
  // The title is hit where it is drawn, and framed there.
  click(on_page(kTitleX, kTitleY));
  ASSERT_TRUE(frames_are(1, 9));
  const std::vector<double> frame = frame_mm();
  ASSERT_EQ(frame.size(), 4u);
  EXPECT_NEAR(frame[0], 14, 0.3);
  EXPECT_NEAR(frame[1], 16.55, 0.3);
  snapshot("editing_back_after_undo.png");
  EXPECT_TRUE(recorder_.batch_errors.empty());
}

}  // namespace
}  // namespace marlinde
