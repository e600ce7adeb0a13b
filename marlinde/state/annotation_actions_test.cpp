// Adding annotations: the property map, the numbered annotations of the
// panel and the panel's add task.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "marlinde/state/annotations.h"
#include "marlinde/state/test_support.h"
#include "tessaly/document/mod_date.h"
#include "tessaly/document/package_archive.h"
#include "tessaly/document/test_package.h"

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
  // The document numbers it above its MaxUnitID 900, and its objects after
  // it.
  EXPECT_EQ(added.id, "901");
  EXPECT_EQ(added.annot_type, "Highlight");
  EXPECT_EQ(added.subtype, "Highlight");
  EXPECT_EQ(added.creator, "") << "the standard requires one";
  EXPECT_EQ(added.remark, std::nullopt);
  EXPECT_EQ(added.read_only, false);
  EXPECT_EQ(added.no_rotate, false);
  EXPECT_TRUE(added.parameters.parameters.empty());
  ASSERT_TRUE(added.last_mod_date);
  EXPECT_EQ(*added.last_mod_date, tessaly::document::utc_date(std::chrono::system_clock::now()));
  ASSERT_TRUE(added.appearance);
  EXPECT_EQ(added.appearance->boundary, "0 0 100 50");
  // A translucent rectangle over the box, and no text object without a
  // remark to show.
  ASSERT_EQ(added.appearance->objects.size(), 1u);
  const auto* fill = std::get_if<tessaly::PathObject>(&added.appearance->objects[0].value);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->boundary, "0 0 100 50");
  EXPECT_EQ(fill->abbreviated_data, "M 0 0 L 100 0 L 100 50 L 0 50 C");
  EXPECT_EQ(fill->fill, true);
  EXPECT_EQ(fill->stroke, false);
  EXPECT_EQ(fill->fill_color, (tessaly::ColorValue{.value = "255 255 0", .alpha = 110}));
  EXPECT_EQ(fill->id, "902");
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
    // A note is no type of the standard's: it is written as a highlight
    // whose subtype names it.
    EXPECT_EQ(added.annot_type, "Highlight");
    EXPECT_EQ(added.subtype, "Text");
    EXPECT_EQ(tessaly::annotation_kind(added), "Text");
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
    EXPECT_EQ(added.annot_type, "Highlight");
    EXPECT_EQ(added.subtype, tessaly::annotation_type_name(row.kind));
    EXPECT_EQ(tessaly::annotation_kind(added), tessaly::annotation_type_name(row.kind));
    const tessaly::PathObject* path = path_of(added);
    ASSERT_NE(path, nullptr) << row.boundary;
    EXPECT_EQ(path->abbreviated_data, row.data);
    EXPECT_EQ(path->boundary, row.box);
    EXPECT_EQ(added.appearance->boundary, row.boundary);
    // Only a stroke shows a line.
    EXPECT_EQ(path->stroke, true);
    EXPECT_EQ(path->fill, false);
    ASSERT_TRUE(path->stroke_color);
    EXPECT_EQ(path->stroke_color->value, "255 0 0");
  }
}

TEST_F(AddAnnotation, AnUnderlineShowsOnThePage) {
  add({{"boundary", "10 20 50 5"}, {"color", "#FF0000"}}, AnnotationType::Underline);
  capture([&] { t.settle(); });  // the page queue renders the page again
  ASSERT_TRUE(t.app().document.get().pages[0].svg);
  const std::string svg = *t.app().document.get().pages[0].svg;
  EXPECT_NE(svg.find(R"(stroke="#FF0000")"), std::string::npos) << svg;
}

// An appearance the standard requires of every annotation: one that draws
// nothing has the box of an annotation without appearance, 0 0 0 0. A text
// object holds a run: without a remark there is none.
TEST_F(AddAnnotation, OtherKindsGetAnAppearanceThatDrawsNothing) {
  tessaly::Annotation added = add({{"boundary", "1 1 5 5"}}, AnnotationType::Stamp);
  EXPECT_EQ(added.annot_type, "Stamp");
  EXPECT_EQ(added.subtype, "Highlight");
  ASSERT_TRUE(added.appearance);
  EXPECT_EQ(added.appearance->boundary, "0 0 0 0");
  EXPECT_TRUE(added.appearance->objects.empty());
  EXPECT_EQ(added.boundary(), (tessaly::Boundary{0, 0, 0, 0}));

  added = add({{"subtype", "Seal"}, {"creator", "me"}}, AnnotationType::Watermark);
  EXPECT_EQ(added.annot_type, "Watermark");
  EXPECT_EQ(added.subtype, "Seal");
  EXPECT_EQ(added.creator, "me");
  EXPECT_EQ(text_of(added), nullptr);
  EXPECT_TRUE(added.appearance->objects.empty());
  added = add({{"remark", "draft"}}, AnnotationType::Watermark);
  ASSERT_NE(text_of(added), nullptr);
  EXPECT_EQ(text_of(added)->text_codes.at(0).text, "draft");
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
  ASSERT_TRUE(added.appearance);
  EXPECT_EQ(added.appearance->boundary, "0 0 0 0");
  EXPECT_TRUE(added.appearance->objects.empty());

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

// ---- the panel's annotations -----------------------------------------------------

// What the standard requires of an annotation, with the panel's kind kept
// where the panel reads it back; the appearance draws nothing and stands
// where an annotation without one stood (0 0 0 0), so that the page shows
// and is hit as before.
TEST(NewHighlightAnnotation, BuildsAnAnnotationForTheDocumentToNumber) {
  const tessaly::Annotation first = new_highlight_annotation(AnnotationType::Text, "", "当前用户");
  const tessaly::Annotation second = new_highlight_annotation(AnnotationType::Stamp, "b", std::nullopt);
  EXPECT_EQ(first.id, "");
  EXPECT_EQ(first.annot_type, "Highlight");
  EXPECT_EQ(first.subtype, "Text");
  EXPECT_EQ(tessaly::annotation_kind(first), "Text");
  EXPECT_EQ(first.creator, "当前用户");
  EXPECT_EQ(first.remark, "");
  EXPECT_EQ(first.read_only, false);
  EXPECT_EQ(first.no_rotate, std::nullopt);
  EXPECT_EQ(first.last_mod_date, tessaly::document::utc_date(std::chrono::system_clock::now()));
  EXPECT_TRUE(first.parameters.parameters.empty());
  ASSERT_TRUE(first.appearance);
  EXPECT_EQ(first.appearance->boundary, "0 0 0 0");
  EXPECT_TRUE(first.appearance->objects.empty());
  EXPECT_EQ(first.boundary(), (tessaly::Boundary{0, 0, 0, 0}));
  EXPECT_EQ(second.annot_type, "Stamp");
  EXPECT_EQ(second.subtype, "Highlight");
  EXPECT_EQ(second.creator, "");
  for (AnnotationType kind : {AnnotationType::Highlight, AnnotationType::Watermark}) {
    const tessaly::Annotation note = new_highlight_annotation(kind, "x", "当前用户");
    EXPECT_EQ(note.annot_type, tessaly::annotation_type_name(kind));
    EXPECT_EQ(tessaly::annotation_kind(note), tessaly::annotation_type_name(kind));
  }
  for (AnnotationType kind : {AnnotationType::Underline, AnnotationType::Strikeout}) {
    const tessaly::Annotation note = new_highlight_annotation(kind, "x", "当前用户");
    EXPECT_EQ(note.annot_type, "Highlight");
    EXPECT_EQ(note.subtype, tessaly::annotation_type_name(kind));
  }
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
  // Numbered by the document, each above the IDs it holds (MaxUnitID 900).
  for (const char* id : {"901", "902"}) {
    tessaly::Annotation note = new_highlight_annotation(AnnotationType::Text, "hi", "当前用户");
    t.spawner().spawn(annot_panel::add_annotation_task(t.app(), note, 1, t.new_annotation_text(), t.show_add_form()));
    const auto output = capture([&] { t.settle(); });
    EXPECT_EQ(output.err, "");
    const auto annotations = t.editor()->editor.get_page_annotations(1).annotations;
    ASSERT_FALSE(annotations.empty());
    EXPECT_EQ(annotations.back().id, id);
  }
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
    const tessaly::Annotation note = new_highlight_annotation(AnnotationType::Text, "hi", std::nullopt);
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

    const tessaly::Annotation note = new_highlight_annotation(AnnotationType::Text, "hi", std::nullopt);
    t.spawner().spawn(
        annot_panel::add_annotation_task(t.app(), note, c.page, t.new_annotation_text(), t.show_add_form()));
    EXPECT_EQ(capture([&] { t.settle(); }).err, "Part could not be read\n");
    expect_refusal_notice();

    t.app().select_annotation("x1", false);
    capture([&] { t.app().delete_selected(); });
    expect_refusal_notice();

    // The index would still name a page deleted.
    if (c.part == "Doc_0/Annots/Annotations.xml") {
      capture([&] { t.app().delete_page(0); });
      const std::optional<Notice> notice = t.app().notice.get();
      ASSERT_TRUE(notice);
      EXPECT_EQ(notice->key, "page_not_deleted_index_unread");
      EXPECT_TRUE(notice->detail.starts_with(c.part + ": ")) << notice->detail;
      EXPECT_EQ(t.app().document.get().page_count, 2u);
      EXPECT_FALSE(t.editor()->editor.can_undo());
      EXPECT_FALSE(t.editor()->editor.is_changed_since_saved());
    }
  }
}

// Two pages of one ID (a producer's fault): what is added to one would be
// the other's too once the package is opened again, so it is refused with a
// notice naming the ID, from the menu and from the panel alike.
TEST(AnnotationRefusal, APageWhoseIdAnotherPageCarries) {
  const std::vector<std::uint8_t> package = make_package({.pages = {PageSpec{}, PageSpec{}}});
  auto archive = tessaly::document::PackageArchive::open(package);
  ASSERT_TRUE(archive);
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [name, entry] : archive->entries()) {
    auto bytes = std::as_const(*archive).get_bytes(name);
    ASSERT_TRUE(bytes);
    std::string text((*bytes)->begin(), (*bytes)->end());
    if (name == "Doc_0/Document.xml") text.replace(text.find(R"(ID="101")"), 8, R"(ID="100")");
    entries.emplace_back(name, std::move(text));
  }
  TestApp t;
  const ActionResult loaded = t.load(tessaly::document::testing::make_zip(entries));
  ASSERT_TRUE(loaded) << loaded.error();
  const auto expect_notice = [&] {
    const std::optional<Notice> notice = t.app().notice.get();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->kind, NoticeKind::Error);
    EXPECT_EQ(notice->key, "annotation_page_id_shared");
    EXPECT_EQ(notice->detail, R"(Doc_0/Document.xml: Page ID="100")");
    EXPECT_FALSE(t.editor()->editor.can_undo());
    EXPECT_FALSE(t.editor()->editor.is_changed_since_saved());
    t.app().dismiss_notice();
  };
  ActionResult added;
  capture([&] { added = t.app().add_annotation({{"remark", "hi"}}, AnnotationType::Text); });
  EXPECT_EQ(added, std::unexpected(std::string("添加批注失败: Page ID shared with another page")));
  expect_notice();
  t.spawner().spawn(annot_panel::add_annotation_task(t.app(), new_highlight_annotation(AnnotationType::Text, "hi", "me"),
                                                     1, t.new_annotation_text(), t.show_add_form()));
  capture([&] { t.settle(); });
  expect_notice();
}

}  // namespace
}  // namespace marlinde::state
