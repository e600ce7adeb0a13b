// What the edits save other OFD readers read: for every kind of edit, on
// the sample and on a real package, each part the save rewrote is in the
// standard's forms; and undoing an edit saves what was saved before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "marlinde/state/annotations.h"
#include "marlinde/state/test_support.h"
#include "tessaly/document/package_archive.h"
#include "tessaly/document/saved_forms.h"
#include "tessaly/document/test_package.h"

namespace marlinde::state {
namespace {

using tessaly::AnnotationType;
using testing::capture;
using testing::TempDir;
using testing::TestApp;
using Bytes = std::vector<std::uint8_t>;

// The ids of the objects and of the annotations of page 0.
std::vector<std::string> object_ids(TestApp& t) {
  std::vector<std::string> ids;
  for (const tessaly::ContentObject* object : t.editor()->editor.document().page_at(0)->objects()) {
    ids.push_back(object->id());
  }
  return ids;
}

std::vector<std::string> annotation_ids(TestApp& t) {
  std::vector<std::string> ids;
  for (const tessaly::Annotation& annotation : t.editor()->editor.get_page_annotations(0).annotations) {
    ids.push_back(annotation.id);
  }
  return ids;
}

// What the context menu gives for the right-clicked first object.
AnnotationProps menu_props(TestApp& t, AnnotationType kind) {
  const tessaly::ContentObject* item = t.editor()->editor.document().page_at(0)->objects().at(0);
  AnnotationProps props{{std::string(props::kColor), "#0000FF"},
                        {std::string(props::kCreator), "当前用户"},
                        {std::string(props::kBoundary), item->boundary().value().to_string()}};
  if (kind == AnnotationType::Text) props.emplace(props::kRemark, "Check the total");
  return props;
}

struct Edit {
  std::string name;
  std::function<void(TestApp&)> run;
};

Edit menu_annotation(AnnotationType kind) {
  return {"Menu" + std::string(tessaly::annotation_type_name(kind)),
          [kind](TestApp& t) { ASSERT_TRUE(t.app().add_annotation(menu_props(t, kind), kind)); }};
}

const std::vector<Edit>& edits() {
  static const std::vector<Edit> all = {
      {"AddPage", [](TestApp& t) { t.app().add_page(); }},
      {"DeletePage", [](TestApp& t) { t.app().delete_page(0); }},
      {"Move",
       [](TestApp& t) {
         t.app().select_object(object_ids(t).at(0), false);
         ASSERT_TRUE(t.app().transform_selected(5, 3, 0, 0));
       }},
      {"Resize",
       [](TestApp& t) {
         t.app().select_object(object_ids(t).at(0), false);
         ASSERT_TRUE(t.app().transform_selected(0, 0, 10, 5));
       }},
      {"DeleteObjects",
       [](TestApp& t) {
         const auto ids = object_ids(t);
         t.app().select_object(ids.at(0), false);
         t.app().select_object(ids.at(ids.size() - 1), true);
         t.app().delete_selected();
       }},
      menu_annotation(AnnotationType::Text),
      menu_annotation(AnnotationType::Highlight),
      menu_annotation(AnnotationType::Underline),
      menu_annotation(AnnotationType::Strikeout),
      menu_annotation(AnnotationType::Watermark),
      {"PanelAnnotation",
       [](TestApp& t) {
         t.spawner().spawn(annot_panel::add_annotation_task(
             t.app(), new_highlight_annotation(AnnotationType::Underline, "Check the total", "当前用户"), 0,
             t.new_annotation_text(), t.show_add_form()));
         t.settle();
       }},
      {"DeleteAnnotation",
       [](TestApp& t) {
         t.app().select_annotation(annotation_ids(t).at(0), false);
         t.app().delete_selected();
       }},
  };
  return all;
}

// The sample, and a real package with annotations on its first page.
std::map<std::string, std::filesystem::path> packages() {
  std::map<std::string, std::filesystem::path> all{{"sample", "marlinde/testdata/sample.ofd"}};
  const std::filesystem::path corpus = "../shared/corpus/ofdrw-layout__AddWatermarkAnnot.ofd";
  if (std::filesystem::exists(corpus)) all.emplace("corpus", corpus);
  return all;
}

Bytes saved(TestApp& t, const TempDir& dir) {
  const auto path = dir / "saved.ofd";
  capture([&] { EXPECT_TRUE(t.app().save_to(path)); });
  return testing::read_bytes(path);
}

// The entries of a package by name.
std::map<std::string, Bytes> entries_of(const Bytes& package) {
  std::map<std::string, Bytes> entries;
  auto archive = tessaly::document::PackageArchive::open(package);
  if (!archive) return entries;
  for (const auto& [name, entry] : archive->entries()) {
    if (auto bytes = archive->get_bytes(name); bytes && *bytes) entries.emplace(name, **bytes);
  }
  return entries;
}

// Calls `check` for each package and kind of edit with the package opened
// afresh (the lines of its first render captured too) and its bytes.
void for_each_edit(const std::function<void(TestApp&, const Edit&, const Bytes&)>& check) {
  for (const auto& [package, path] : packages()) {
    const Bytes source = tessaly::document::testing::read_file(path.string());
    for (const Edit& edit : edits()) {
      SCOPED_TRACE(package + " " + edit.name);
      TestApp t;
      capture([&] {
        ASSERT_TRUE(t.app().load_document(source));
        t.settle();
      });
      check(t, edit, source);
    }
  }
}

TEST(SavedForms, EveryEditSavesItsPartsInTheStandardsForms) {
  for_each_edit([](TestApp& t, const Edit& edit, const Bytes& source) {
    capture([&] { edit.run(t); });
    TempDir dir;
    const Bytes edited = saved(t, dir);
    const auto rewritten = tessaly::document::rewritten_parts(source, edited);
    EXPECT_NE(rewritten, std::vector<std::string>{"OFD.xml"}) << "the edit changed nothing";
    EXPECT_EQ(tessaly::document::saved_form_faults(source, edited), std::vector<std::string>{});
  });
}

// Undone, an edit gives back what it took (unit IDs and MaxUnitID
// included): the save after the undo holds every entry byte for byte as the
// save before the edit.
TEST(SavedForms, UndoThenSaveIsTheSaveBeforeTheEdit) {
  for_each_edit([](TestApp& t, const Edit& edit, const Bytes&) {
    TempDir dir;
    const auto before = entries_of(saved(t, dir));
    ASSERT_FALSE(before.empty());
    capture([&] {
      edit.run(t);
      while (t.app().can_undo()) ASSERT_TRUE(t.app().undo());
    });
    EXPECT_TRUE(entries_of(saved(t, dir)) == before);
  });
}

}  // namespace
}  // namespace marlinde::state
