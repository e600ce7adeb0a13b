// Histories that undo and redo to the letter: pages added and deleted in
// turn, and edits that give a page a part of its own where pages shared one.
// Through each of them undoing everything saves the package as it was
// opened, redoing everything saves what the edits made, and no save holds
// an ID twice or above MaxUnitID.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tessaly/document/saved_forms.h"
#include "tessaly/document/test_package.h"
#include "tessaly/document/testdata/parts.h"
#include "tessaly/document/unit_ids.h"
#include "tessaly/editor/document_editor.h"
#include "tessaly/editor/test_document.h"

namespace tessaly::editor {
namespace {

using Step = std::function<EditResult(DocumentEditor&)>;

// One page of a document whose IDs stop at 4, as a small producer writes it.
std::vector<std::uint8_t> one_page_package() {
  namespace parts = document::parts;
  parts::DocumentParts d;
  d.pages = {{"1", "Pages/Page_0/Content.xml"}};
  d.public_res = {};
  d.max_unit_id = 4;
  return document::testing::make_zip({
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Document.xml", parts::document(d)},
      {"Doc_0/Pages/Page_0/Content.xml",
       parts::xml("Page", R"(<ofd:Content><ofd:Layer ID="2"><ofd:PathObject ID="3" Boundary="0 0 10 10">)"
                          R"(<ofd:AbbreviatedData>M 0 0 L 10 10</ofd:AbbreviatedData></ofd:PathObject>)"
                          R"(</ofd:Layer></ofd:Content>)")},
  });
}

struct History {
  const char* name;
  std::vector<std::uint8_t> package;
  std::vector<Step> steps;
};

// Runs the steps, then undoes and redoes them all, checking each state.
void replay(const History& history) {
  SCOPED_TRACE(history.name);
  std::ostream quiet(nullptr);
  auto document = document::LoadedDocument::load(history.package, DiagnosticSink(quiet, quiet));
  ASSERT_TRUE(document) << document.error();
  DocumentEditor editor = DocumentEditor::make(std::move(*document));
  const std::map<std::string, std::string> opened = testing::saved_parts(editor.document());
  // Every state: IDs held once, none above MaxUnitID, in the model as in
  // the save.
  const auto check = [&](const std::string& when) {
    EXPECT_LE(document::UnitIds::of(editor.document()).highest(),
              editor.document().document_root().common_data.max_unit_id)
        << when;
    const std::vector<std::uint8_t> saved = testing::saved_package(editor.document());
    EXPECT_EQ(document::saved_form_faults(history.package, saved), std::vector<std::string>{}) << when;
    EXPECT_EQ(testing::new_schema_errors_but_ids_left_out(history.package, saved), std::vector<std::string>{}) << when;
  };
  for (std::size_t i = 0; i < history.steps.size(); ++i) {
    const EditResult done = history.steps[i](editor);
    ASSERT_TRUE(done) << "step " << i + 1 << ": " << done.error();
    check("after step " + std::to_string(i + 1));
  }
  const std::map<std::string, std::string> edited = testing::saved_parts(editor.document());
  for (std::size_t i = history.steps.size(); i > 0; --i) {
    const EditResult undone = editor.undo();
    ASSERT_TRUE(undone) << "undo of step " << i << ": " << undone.error();
    check("after the undo of step " + std::to_string(i));
  }
  EXPECT_FALSE(editor.can_undo());
  EXPECT_EQ(testing::differing_parts(testing::saved_parts(editor.document()), opened), std::vector<std::string>{});
  for (std::size_t i = 0; i < history.steps.size(); ++i) {
    const EditResult redone = editor.redo();
    ASSERT_TRUE(redone) << "redo of step " << i + 1 << ": " << redone.error();
    check("after the redo of step " + std::to_string(i + 1));
  }
  EXPECT_EQ(testing::differing_parts(testing::saved_parts(editor.document()), edited), std::vector<std::string>{});
}

Step add_page() {
  return [](DocumentEditor& editor) { return editor.add_page(Page::make("new", 210, 297)); };
}
Step delete_page(std::size_t page) {
  return [page](DocumentEditor& editor) { return editor.delete_page(page); };
}
Step annotate(std::size_t page, const std::string& kind) {
  return [page, kind](DocumentEditor& editor) { return editor.add_annotation(page, testing::line_annotation(kind)); };
}
Step move(std::size_t page, std::vector<std::string> names) {
  return [page, names](DocumentEditor& editor) {
    editor.set_current_page(page);
    editor.set_select_objects(names);
    return editor.adjust_selection(5, 5, 0, 0);
  };
}
Step delete_objects(std::size_t page, std::vector<std::string> names) {
  return [page, names](DocumentEditor& editor) {
    editor.set_current_page(page);
    editor.set_select_objects(names);
    return editor.delete_selection();
  };
}

TEST(History, EveryStepUndoesAndRedoes) {
  const History histories[] = {
      // A deleted page's ID stays spent: the second page added takes the
      // next one, and undoing the add gives back only that.
      {"add a page, delete it, add a page", one_page_package(), {add_page(), delete_page(1), add_page()}},
      {"add two pages, delete the first", one_page_package(), {add_page(), add_page(), delete_page(1)}},
      // Three pages whose index entries name one file: each page annotated
      // gets a file of its own, numbered anew, at every redo the same.
      {"annotate pages that share one annotation file",
       testing::shared_parts_package(),
       {annotate(0, "Watermark"), annotate(2, "Watermark"), annotate(1, "Underline")}},
      {"annotate, then delete the page of the shared file",
       testing::shared_parts_package(),
       {annotate(1, "Underline"), delete_page(0), annotate(1, "Highlight")}},
      // Pages 0 and 1 name one content part: the page edited gets a part of
      // its own with its layer and objects numbered anew.
      {"move an object of a page that shares its content",
       testing::shared_parts_package(),
       {move(1, {"#1"}), move(1, {"#1", "#3"}), move(0, {"#4"})}},
      {"delete objects of both pages that share their content",
       testing::shared_parts_package(),
       {delete_objects(0, {"#2"}), delete_objects(1, {"#3"}), annotate(1, "Highlight")}},
      // Page 1 names the part of the template page 0 draws: an edit gives
      // it a part of its own, and the template stays as it came.
      {"move and delete objects of a page that names a template's part",
       testing::template_part_package(),
       {move(1, {"7"}), delete_objects(1, {"8"}), move(0, {"4"}), annotate(1, "Highlight")}},
  };
  for (const History& history : histories) replay(history);
}

// The copy a page gets of content it shared keeps every object's name,
// so that what was selected stays selected; its IDs are new, and what had
// no ID has none.
TEST(History, APageGivenItsOwnContentKeepsItsNamesAndTakesNewIds) {
  std::ostream quiet(nullptr);
  auto document = document::LoadedDocument::load(testing::shared_parts_package(), DiagnosticSink(quiet, quiet));
  ASSERT_TRUE(document) << document.error();
  DocumentEditor editor = DocumentEditor::make(std::move(*document));
  editor.set_current_page(1);
  editor.set_select_objects({"#2"});
  ASSERT_TRUE(editor.adjust_selection(0, 5, 0, 0));
  const auto names_and_ids = [&](std::size_t page) {
    std::vector<std::string> out;
    for (const ContentObject* object : editor.document().page_at(page)->objects()) {
      out.push_back(object->name() + "=" + object->id());
    }
    return out;
  };
  EXPECT_EQ(names_and_ids(0), (std::vector<std::string>{"#1=", "#2=11", "#3=11", "#4="}));
  EXPECT_EQ(names_and_ids(1), (std::vector<std::string>{"#1=", "#2=43", "#3=44", "#4="}));
  EXPECT_EQ(editor.document().page_at(1)->content->layers[0].id, "42");
  EXPECT_EQ(editor.document().document_root().page_refs.pages[1].base_loc, "Pages/Page_3/Content.xml");
  EXPECT_EQ(editor.document().document_root().common_data.max_unit_id, 44u);
  EXPECT_EQ(editor.document().page_at(1)->find_object("#2")->boundary()->y, 15);
  // A second edit of the page keeps its part and its numbers.
  ASSERT_TRUE(editor.adjust_selection(0, 5, 0, 0));
  EXPECT_EQ(names_and_ids(1), (std::vector<std::string>{"#1=", "#2=43", "#3=44", "#4="}));
  EXPECT_EQ(editor.document().document_root().common_data.max_unit_id, 44u);
}

// A page that names the part of a template as its content gets a part of
// its own when it is edited: the template, and every page that draws it,
// open again as they were.
TEST(History, AnEditNeverWritesOverATemplate) {
  const std::vector<std::uint8_t> package = testing::template_part_package();
  std::ostream quiet(nullptr);
  auto document = document::LoadedDocument::load(package, DiagnosticSink(quiet, quiet));
  ASSERT_TRUE(document) << document.error();
  DocumentEditor editor = DocumentEditor::make(std::move(*document));
  editor.set_current_page(1);
  editor.set_select_objects({"7"});
  ASSERT_TRUE(editor.adjust_selection(0, 20, 0, 0));
  // What the page shows moved; what page 0 draws of the template did not.
  EXPECT_EQ(editor.document().page_at(1)->find_object("7")->boundary()->y, 30);
  EXPECT_EQ(editor.document().page_at(0)->templates.at(0).content->layers[0].objects[0].boundary()->y, 10);

  const std::vector<std::uint8_t> saved = testing::saved_package(editor.document());
  EXPECT_EQ(document::saved_form_faults(package, saved), std::vector<std::string>{});
  EXPECT_EQ(testing::new_schema_errors_but_ids_left_out(package, saved), std::vector<std::string>{});
  const std::map<std::string, std::string> opened = testing::saved_parts(editor.document());
  auto source = document::PackageArchive::open(package);
  ASSERT_TRUE(source) << source.error();
  const auto form = std::as_const(*source).get_bytes("Doc_0/Tpls/Tpl_0/Content.xml");
  ASSERT_TRUE(form) << form.error();
  EXPECT_EQ(opened.at("Doc_0/Tpls/Tpl_0/Content.xml"), std::string((*form)->begin(), (*form)->end()));

  auto again = document::LoadedDocument::load(saved, DiagnosticSink(quiet, quiet));
  ASSERT_TRUE(again) << again.error();
  const auto boxes = [](const PageContent& content) {
    std::vector<std::string> out;
    for (const Layer& layer : content.layers) {
      for (const ContentObject& object : layer.objects) out.push_back(object.id() + " " + object.boundary()->to_string());
    }
    return out;
  };
  EXPECT_EQ(boxes(*again->page_at(0)->templates.at(0).content),
            (std::vector<std::string>{"7 10 10 10 10", "8 30 10 10 10"}));
  EXPECT_EQ(boxes(*again->page_at(0)->content), std::vector<std::string>{"4 10 50 10 10"});
  // The edited page: a part of its own, its objects numbered anew.
  EXPECT_EQ(again->document_root().page_refs.pages[1].base_loc, "Pages/Page_2/Content.xml");
  EXPECT_EQ(boxes(*again->page_at(1)->content), (std::vector<std::string>{"22 10 30 10 10", "23 30 10 10 10"}));
}

}  // namespace
}  // namespace tessaly::editor
