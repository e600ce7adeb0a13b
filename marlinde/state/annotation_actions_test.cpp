// Adding annotations: the property map, the numbered annotations of the
// panel and the panel's add task.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "marlinde/state/annotations.h"
#include "marlinde/state/test_support.h"

namespace marlinde::state {
namespace {

using tessaly::AnnotationType;
using testing::capture;
using testing::make_package;
using testing::PackageSpec;
using testing::PageSpec;
using testing::TestApp;
using Ids = std::vector<std::string>;

class AddAnnotation : public ::testing::Test {
 protected:
  // Three pages; the first has annotations, the others none yet.
  void SetUp() override {
    ASSERT_TRUE(t.load(make_package({.pages = {PageSpec{.annotations = Ids{"x1"}}, PageSpec{}, PageSpec{}}})));
  }

  // Adds one annotation on the current page and returns it as the document
  // holds it.
  tessaly::Annotation add(const AnnotationProps& props, AnnotationType kind) {
    const std::size_t page = t.app().document.get().current_page;
    const std::size_t before = t.editor()->editor.get_page_annotations(page).annotations.size();
    ActionResult added;
    capture([&] { added = t.app().add_annotation(props, kind); });
    EXPECT_TRUE(added) << added.error();
    const auto annotations = t.editor()->editor.get_page_annotations(page).annotations;
    EXPECT_EQ(annotations.size(), before + 1);
    return annotations.empty() ? tessaly::Annotation{} : annotations.back();
  }

  TestApp t;
};

// The appearance's last object when it is a `T`.
template <typename T>
const T* last_object(const tessaly::Annotation& annotation) {
  if (!annotation.appearance || annotation.appearance->objects.empty()) return nullptr;
  return std::get_if<T>(&annotation.appearance->objects.back().value);
}

const tessaly::TextObject* text_of(const tessaly::Annotation& annotation) {
  return last_object<tessaly::TextObject>(annotation);
}

const tessaly::PathObject* path_of(const tessaly::Annotation& annotation) {
  if (!annotation.appearance || annotation.appearance->objects.size() != 1) return nullptr;
  return last_object<tessaly::PathObject>(annotation);
}

TEST_F(AddAnnotation, AHighlightWithOnlyAColourOnTheCurrentPage) {
  t.app().go_to_page(2);
  const tessaly::Annotation added = add({{"color", "#FFFF00"}}, AnnotationType::Highlight);
  EXPECT_EQ(added.id.size(), 36u);  // a UUID
  EXPECT_EQ(added.annot_type, "Highlight");
  EXPECT_EQ(added.subtype, "Highlight");
  EXPECT_EQ(added.creator, std::nullopt);
  EXPECT_EQ(added.remark, std::nullopt);
  EXPECT_EQ(added.read_only, false);
  EXPECT_EQ(added.no_rotate, false);
  EXPECT_TRUE(added.parameters.parameters.empty());
  ASSERT_TRUE(added.last_mod_date);
  EXPECT_TRUE(added.last_mod_date->ends_with("+00:00")) << *added.last_mod_date;
  ASSERT_TRUE(added.appearance);
  EXPECT_EQ(added.appearance->boundary, "0 0 100 50");
  // A translucent rectangle over the box, then the (empty) text.
  ASSERT_EQ(added.appearance->objects.size(), 2u);
  const auto* fill = std::get_if<tessaly::PathObject>(&added.appearance->objects[0].value);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->boundary, "0 0 100 50");
  EXPECT_EQ(fill->abbreviated_data, "M 0 0 L 100 0 L 100 50 L 0 50 C");
  EXPECT_EQ(fill->fill, true);
  EXPECT_EQ(fill->stroke, false);
  EXPECT_EQ(fill->fill_color, (tessaly::ColorValue{.value = "#FFFF00", .alpha = 110}));
  const tessaly::TextObject* text = text_of(added);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->boundary, "0 0 100 50");
  ASSERT_TRUE(text->fill_color);
  EXPECT_EQ(text->fill_color->value, "#FFFF00");
  EXPECT_TRUE(text->text_codes.empty());
  EXPECT_TRUE(t.app().document.get().is_modified);
  EXPECT_EQ(t.editor()->editor.get_page_annotations(0).annotations.size(), 1u);  // page 0 untouched

  // One step of the history.
  ASSERT_TRUE(t.app().undo());
  EXPECT_TRUE(t.editor()->editor.get_page_annotations(2).annotations.empty());
}

TEST_F(AddAnnotation, TheTextRunSitsAtTheFontPosition) {
  struct Row {
    std::optional<std::string> font_size;
    double y;
  };
  const Row rows[] = {
      {std::nullopt, 4.250973768681}, {"10", 10 * 0.857651}, {"2.5e1", 25 * 0.857651},
      {"big", 4.250973768681},        {" 10", 4.250973768681}, {"inf", 4.250973768681},
  };
  for (const Row& row : rows) {
    AnnotationProps props{{"remark", "note"}, {"boundary", "1 2 30 4"}};
    if (row.font_size) props["font_size"] = *row.font_size;
    const tessaly::Annotation added = add(props, AnnotationType::Text);
    EXPECT_EQ(added.remark, "note");
    EXPECT_EQ(added.subtype, "Highlight");
    const tessaly::TextObject* text = text_of(added);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->boundary, "0 0 30 4") << "placed in the appearance's box";
    EXPECT_EQ(text->fill_color, tessaly::TextObject::make().fill_color);  // its own default
    ASSERT_EQ(text->text_codes.size(), 1u);
    const tessaly::TextCode& run = text->text_codes[0];
    EXPECT_EQ(run.text, "note");
    EXPECT_EQ(run.x, 0.0);
    EXPECT_EQ(run.y, row.y) << row.font_size.value_or("(none)");
    EXPECT_FALSE(run.delta_x || run.delta_y || run.char_code || run.new_line);
  }
}

TEST_F(AddAnnotation, UnderlinesAndStrikeoutsAreStrokedLines) {
  struct Row {
    AnnotationType kind;
    std::string boundary;
    const char* data;  // in the appearance's box; the 1 mm stroke stays inside it
    const char* box;
  };
  const Row rows[] = {
      {AnnotationType::Underline, "10 20 55.5 5", "M 0 4.5 L 55.5 4.5", "0 0 55.5 5"},
      {AnnotationType::Strikeout, "10 20 55.5 5", "M 0 2.5 L 55.5 2.5", "0 0 55.5 5"},
      {AnnotationType::Underline, "10 20 8 0.6", "M 0 0.3 L 8 0.3", "0 0 8 0.6"},
      {AnnotationType::Strikeout, "10 20", "M 0 25 L 100 25", "0 0 100 50"},
      {AnnotationType::Underline, "10 x 20 30", "M 0 49.5 L 30 49.5", "0 0 30 50"},
  };
  for (const Row& row : rows) {
    const tessaly::Annotation added = add({{"boundary", row.boundary}, {"color", "#FF0000"}}, row.kind);
    EXPECT_EQ(added.subtype, tessaly::annotation_type_name(row.kind));
    const tessaly::PathObject* path = path_of(added);
    ASSERT_NE(path, nullptr) << row.boundary;
    EXPECT_EQ(path->abbreviated_data, row.data);
    EXPECT_EQ(path->boundary, row.box);
    EXPECT_EQ(added.appearance->boundary, row.boundary);
    // Only a stroke shows a line.
    EXPECT_EQ(path->stroke, true);
    EXPECT_EQ(path->fill, false);
    ASSERT_TRUE(path->stroke_color);
    EXPECT_EQ(path->stroke_color->value, "#FF0000");
  }
}

TEST_F(AddAnnotation, AnUnderlineShowsOnThePage) {
  add({{"boundary", "10 20 50 5"}, {"color", "#FF0000"}}, AnnotationType::Underline);
  capture([&] { t.settle(); });  // the page queue renders the page again
  ASSERT_TRUE(t.app().document.get().pages[0].svg);
  const std::string svg = *t.app().document.get().pages[0].svg;
  EXPECT_NE(svg.find(R"(stroke="#FF0000")"), std::string::npos) << svg;
}

TEST_F(AddAnnotation, OtherKindsGetNoAppearance) {
  tessaly::Annotation added = add({{"boundary", "1 1 5 5"}}, AnnotationType::Stamp);
  EXPECT_EQ(added.annot_type, "Stamp");
  EXPECT_EQ(added.subtype, "Highlight");
  EXPECT_FALSE(added.appearance);

  added = add({{"subtype", "Seal"}, {"creator", "me"}}, AnnotationType::Watermark);
  EXPECT_EQ(added.subtype, "Seal");
  EXPECT_EQ(added.creator, "me");
  EXPECT_NE(text_of(added), nullptr);
}

TEST_F(AddAnnotation, JsonPropertiesAndFlags) {
  // An appearance given whole wins over the box; one that does not read
  // gives none, the box notwithstanding.
  tessaly::Annotation added = add({{"appearance", R"({"@Boundary": "5 6 7 8"})"}, {"boundary", "1 1 1 1"}},
                                  AnnotationType::Highlight);
  ASSERT_TRUE(added.appearance);
  EXPECT_EQ(added.appearance->boundary, "5 6 7 8");
  EXPECT_TRUE(added.appearance->objects.empty());
  added = add({{"appearance", "{not json"}, {"boundary", "1 1 1 1"}}, AnnotationType::Highlight);
  EXPECT_FALSE(added.appearance);

  added = add({{"parameters", R"({"Parameter": [{"@Name": "w", "$value": "2"}]})"}}, AnnotationType::Highlight);
  ASSERT_EQ(added.parameters.parameters.size(), 1u);
  EXPECT_EQ(added.parameters.parameters[0].name, "w");
  added = add({{"parameters", "[[["}}, AnnotationType::Highlight);
  EXPECT_TRUE(added.parameters.parameters.empty());

  struct Row {
    const char* value;
    bool flag;
  };
  for (const Row& row : {Row{"true", true}, Row{"TRUE", false}, Row{"1", false}, Row{"", false}}) {
    added = add({{"read_only", row.value}, {"no_rotate", row.value}, {"unknown", "x"}}, AnnotationType::Highlight);
    EXPECT_EQ(added.read_only, row.flag) << row.value;
    EXPECT_EQ(added.no_rotate, row.flag) << row.value;
  }
}

TEST(AddAnnotationErrors, NoDocumentOrARefusal) {
  TestApp t;
  EXPECT_EQ(t.app().add_annotation({}, AnnotationType::Highlight).error(), "No editor available");
  // A document without pages has no page 0 to annotate.
  ASSERT_TRUE(t.load(make_package({.pages = {}})));
  EXPECT_EQ(t.app().add_annotation({}, AnnotationType::Highlight).error(), "添加批注失败: Page not found");
  EXPECT_FALSE(t.app().document.get().is_modified);
}

// ---- numbered annotations -----------------------------------------------------

TEST(NewHighlightAnnotation, NumbersInTurn) {
  TestApp t;
  const std::uint64_t next = next_annotation_id().load();
  const tessaly::Annotation first = new_highlight_annotation(t.app(), AnnotationType::Text, "", "当前用户");
  const tessaly::Annotation second = new_highlight_annotation(t.app(), AnnotationType::Stamp, "b", std::nullopt);
  EXPECT_EQ(first.id, "annot_" + std::to_string(next));
  EXPECT_EQ(second.id, "annot_" + std::to_string(next + 1));
  EXPECT_EQ(first.annot_type, "Text");
  EXPECT_EQ(first.subtype, "Highlight");
  EXPECT_EQ(first.creator, "当前用户");
  EXPECT_EQ(first.remark, "");
  EXPECT_EQ(first.read_only, false);
  EXPECT_EQ(first.no_rotate, std::nullopt);
  EXPECT_EQ(first.last_mod_date, std::nullopt);
  EXPECT_TRUE(first.parameters.parameters.empty());
  EXPECT_FALSE(first.appearance);
  EXPECT_EQ(second.annot_type, "Stamp");
  EXPECT_EQ(second.subtype, "Highlight");
}

TEST(NewHighlightAnnotation, SkipsNumbersTheDocumentUses) {
  TestApp t;
  const std::uint64_t next = next_annotation_id().load();
  const std::string n0 = std::to_string(next);
  const std::string n1 = std::to_string(next + 1);
  const std::string n3 = std::to_string(next + 3);
  // "annot_0<n>" is another id than "annot_<n>"; both pages count.
  ASSERT_TRUE(t.load(make_package({.pages = {PageSpec{.annotations = Ids{"annot_" + n0, "annot_0" + n1}},
                                             PageSpec{.annotations = Ids{"annot_" + n1, "annot_" + n3}}}})));
  EXPECT_EQ(new_highlight_annotation(t.app(), AnnotationType::Highlight, "", std::nullopt).id,
            "annot_" + std::to_string(next + 2));
  EXPECT_EQ(new_highlight_annotation(t.app(), AnnotationType::Highlight, "", std::nullopt).id,
            "annot_" + std::to_string(next + 4));
}

TEST(CollectBoundaryNumbers, SkipsWordsThatAreNotFiniteNumbers) {
  struct Row {
    const char* text;
    std::vector<double> numbers;
  };
  const Row rows[] = {
      {"10 x 20 30", {10, 20, 30}},
      {" 1\u00A02\t3\u3000", {1, 2, 3}},  // no-break and ideographic spaces are white space
      {"1e2 -3.5 .5 nan inf", {100, -3.5, 0.5}},
      {"", {}},
      {"10,20", {}},
  };
  for (const Row& row : rows) EXPECT_EQ(actions::collect_boundary_numbers(row.text), row.numbers) << row.text;
}

// ---- the panel's task -----------------------------------------------------------

TEST(AddAnnotationTask, AddsThenResetsTheForm) {
  TestApp t;
  ASSERT_TRUE(t.load(make_package({.pages = {PageSpec{}, PageSpec{}}})));
  tessaly::Annotation note = new_highlight_annotation(t.app(), AnnotationType::Text, "hi", "当前用户");
  const std::string id = note.id;
  t.spawner().spawn(annot_panel::add_annotation_task(t.app(), note, 1, t.new_annotation_text(), t.show_add_form()));
  const auto output = capture([&] { t.settle(); });
  EXPECT_EQ(output.err, "");
  const auto annotations = t.editor()->editor.get_page_annotations(1).annotations;
  ASSERT_EQ(annotations.size(), 1u);
  EXPECT_EQ(annotations[0].id, id);
  EXPECT_EQ(t.new_annotation_text().get(), "");
  EXPECT_FALSE(t.show_add_form().get());
  EXPECT_TRUE(t.app().document.get().is_modified);
}

TEST(AddAnnotationTask, AFailureIsPrintedAndTheFormResetAllTheSame) {
  for (const bool loaded : {false, true}) {
    TestApp t;
    if (loaded) {
      ASSERT_TRUE(t.load(make_package({})));
    }
    const tessaly::Annotation note = new_highlight_annotation(t.app(), AnnotationType::Text, "hi", std::nullopt);
    t.spawner().spawn(
        annot_panel::add_annotation_task(t.app(), note, 4, t.new_annotation_text(), t.show_add_form()));
    const auto output = capture([&] { t.settle(); });
    EXPECT_EQ(output.err, loaded ? "Page not found\n" : "");
    EXPECT_EQ(t.new_annotation_text().get(), "");
    EXPECT_FALSE(t.show_add_form().get());
    EXPECT_TRUE(t.app().document.get().is_modified);
  }
}

// ---- a part that could not be read ------------------------------------------------

// An annotation file, or the index, that could not be read is never written
// over: the context menu's add, the panel's add and a delete on a page it
// holds are refused, the document stays as it was, and the notice names the
// part and why it could not be read.
TEST(AnnotationRefusal, ReachesTheNoticeWithThePartsName) {
  struct Case {
    const char* name;
    PackageSpec spec;
    std::size_t page;
    std::string part;
  };
  const std::string malformed = "<ofd:PageAnnot><ofd:Annot";
  const Case cases[] = {
      {"page file",
       {.pages = {PageSpec{.annotations = Ids{"x1"}, .annotation_file = malformed}, PageSpec{.annotations = Ids{"y1"}}}},
       0,
       "Doc_0/Annots/Page_0/Annotation.xml"},
      {"index",
       {.pages = {PageSpec{.annotations = Ids{"x1"}}, PageSpec{}}, .annotation_index = "<ofd:Annotations><ofd:Page>"},
       1,
       "Doc_0/Annots/Annotations.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp t;
    ASSERT_TRUE(t.load(make_package(c.spec)));
    t.app().go_to_page(c.page);
    t.settle();
    const auto expect_refusal_notice = [&] {
      const std::optional<Notice> notice = t.app().notice.get();
      ASSERT_TRUE(notice);
      EXPECT_EQ(notice->kind, NoticeKind::Error);
      EXPECT_EQ(notice->key, "annotations_unread");
      EXPECT_TRUE(notice->detail.starts_with(c.part + ": ")) << notice->detail;
      EXPECT_NE(notice->detail.find("XML"), std::string::npos) << notice->detail;
      EXPECT_EQ(t.editor()->editor.get_page_annotations(c.page).annotations.size(), 0u);
      EXPECT_FALSE(t.editor()->editor.can_undo());
      EXPECT_FALSE(t.editor()->editor.is_changed_since_saved());
      t.app().dismiss_notice();
    };

    ActionResult added;
    capture([&] { added = t.app().add_annotation({{"color", "#FFFF00"}}, AnnotationType::Highlight); });
    EXPECT_EQ(added, std::unexpected(std::string("添加批注失败: Part could not be read")));
    EXPECT_FALSE(t.app().document.get().is_modified);
    expect_refusal_notice();

    const tessaly::Annotation note = new_highlight_annotation(t.app(), AnnotationType::Text, "hi", std::nullopt);
    t.spawner().spawn(
        annot_panel::add_annotation_task(t.app(), note, c.page, t.new_annotation_text(), t.show_add_form()));
    EXPECT_EQ(capture([&] { t.settle(); }).err, "Part could not be read\n");
    expect_refusal_notice();

    t.app().select_annotation("x1", false);
    capture([&] { t.app().delete_selected(); });
    expect_refusal_notice();
  }
}

}  // namespace
}  // namespace marlinde::state
