/*
 * Checks that page_items lists a page's drawn objects in drawing order and then its annotations,
 * with their types and boxes. It also checks that page_items gives nothing for an empty page, a
 * page past the end or no editor. A second case expects an annotation without appearance to get
 * the all-zero box and keep its page index. A third checks the view's pixels per millimetre at the
 * default zoom and a conversion at zoom 200.
 */
#include "marlinde/components/page_viewer/page_items.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "marlinde/components/page_viewer/view_params.h"
#include "marlinde/state/test_support.h"
#include "tessaly/xml/document.h"
#include "tessaly/xml/page_binding.h"

namespace marlinde::page_viewer {
namespace {

using state::SelectionItem;
using state::SelectionItemType;
using state::testing::make_package;

// Compares IDs in list order, so a wrong order shows as one readable difference.
std::vector<std::string> ids_of(const std::vector<SelectionItem>& items) {
  std::vector<std::string> ids;
  for (const auto& item : items) ids.push_back(item.id);
  return ids;
}

// Items in drawing order: the members of page blocks where their block
// stands, a composite whole; what the page does not draw is no item.
TEST(PageItems, ObjectsInDrawingOrderThenAnnotationsOfTheCurrentPage) {
  state::testing::TestApp t;
  // Layer 1 holds text, an image, a path nested two page blocks deep and an empty block. A hidden
  // layer and a template layer each hold a full-page path. Layer 2 holds p1, a hidden path, a path
  // whose boundary does not parse and a composite.
  const std::string content =
      R"(<ofd:Layer ID="1"><ofd:TextObject ID="t1" Boundary="1 2 30 5" Font="9" Size="3"><ofd:TextCode X="0" Y="3">a</ofd:TextCode></ofd:TextObject>)"
      R"(<ofd:PageBlock ID="blk"><ofd:ImageObject ID="i1" Boundary="5 50 20 10" ResourceID="4"/>)"
      R"(<ofd:PageBlock ID="inner">)" + state::testing::path_object("deep", "50 50 5 5") +
      R"(</ofd:PageBlock></ofd:PageBlock><ofd:PageBlock ID="empty"/></ofd:Layer>)"
      R"(<ofd:Layer ID="hidden" Visible="false">)" + state::testing::path_object("not-drawn", "0 0 210 297") +
      R"(</ofd:Layer><ofd:Layer ID="template" Type="Template">)" + state::testing::path_object("tpl", "0 0 210 297") +
      R"(</ofd:Layer><ofd:Layer ID="2">)" + state::testing::path_object("p1", "10 20 30 40") +
      R"(<ofd:PathObject ID="ghost" Visible="false" Boundary="0 0 210 297"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>)"
      R"(<ofd:PathObject ID="bad" Boundary="oops"><ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>)"
      R"(<ofd:CompositeObject ID="c1" Boundary="0 0 5 5" ResourceID="8"/></ofd:Layer>)";
  // Page 0 is left without content; page 1 carries the content and one annotation, a1.
  ASSERT_TRUE(t.load(make_package({.pages = {{}, {.content = content, .annotations = std::vector<std::string>{"a1"}}}})));
  const auto editor = t.app().document.get().editor;

  const auto items = page_items(editor, 1);
  // The object whose box does not read cannot be hit, so it is left out.
  EXPECT_EQ(ids_of(items), (std::vector<std::string>{"t1", "i1", "deep", "p1", "c1", "a1"}));
  // Asserted so the indexed checks below never read past the end.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].type_, SelectionItemType::Text);
  EXPECT_EQ(items[1].type_, SelectionItemType::Image);
  EXPECT_EQ(items[2].type_, SelectionItemType::Path);
  // c1 is the composite, which gets Unknown.
  EXPECT_EQ(items[4].type_, SelectionItemType::Unknown);
  EXPECT_EQ(items[5].type_, SelectionItemType::Annotation);
  EXPECT_EQ(items[3], (SelectionItem{.id = "p1",
                                     .type_ = SelectionItemType::Path,
                                     .boundary = {10, 20, 30, 40},
                                     .rotation = 0,
                                     .page_index = 1,
                                     .transform = std::nullopt}));
  EXPECT_EQ(items[5].boundary, (state::Boundary{10, 10, 40, 8}));

  // Page 0 has no content, index 7 is past both pages, and a null editor has no document, so each
  // gives an empty list.
  EXPECT_TRUE(page_items(editor, 0).empty());
  EXPECT_TRUE(page_items(editor, 7).empty());
  EXPECT_TRUE(page_items(nullptr, 0).empty());
}

TEST(PageItems, AnAnnotationWithoutAppearanceHasTheZeroBox) {
  tessaly::Annotation note;
  note.id = "n";
  const auto item = annotation_to_selection_item(note, 3);
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->boundary, (state::Boundary{0, 0, 0, 0}));
  EXPECT_EQ(item->page_index, 3u);
}

TEST(ViewParams, PixelsPerMillimetreAndTheConversion) {
  EXPECT_DOUBLE_EQ(ViewParams{}.pixels_per_millimetre(), 3.7795275590551185);
  const ViewParams zoomed{.zoom = 200};
  // 75.59... is ten times twice the default rate of 3.7795..., so at zoom 200 it reads back as 10
  // mm.
  const auto [x, y] = zoomed.to_millimetres(75.59055118110237, 0);
  EXPECT_DOUBLE_EQ(x, 10);
  EXPECT_DOUBLE_EQ(y, 0);
}

}  // namespace
}  // namespace marlinde::page_viewer
