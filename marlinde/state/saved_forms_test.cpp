// What the edits save other OFD readers read: for every kind of edit, on
// the sample and on real packages, each part the save rewrote is in the
// standard's forms and adds no error the schemas find to what the part had;
// an added annotation is found again on its page, and only there; and
// undoing an edit saves what was saved before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "marlinde/state/annotations.h"
#include "marlinde/state/test_support.h"
#include "tessaly/document/loaded_document.h"
#include "tessaly/document/package_archive.h"
#include "tessaly/document/paths.h"
#include "tessaly/document/saved_forms.h"
#include "tessaly/document/schema_check.h"
#include "tessaly/document/test_package.h"
#include "tessaly/document/testdata/parts.h"
#include "tessaly/document/testdata/replaced.h"
#include "tessaly/xml/annotation_binding.h"
#include "tessaly/xml/document.h"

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

// One kind of edit, run on page 0 of the package it is given, or on the
// package `prepare` makes of it; packages whose page 0 has no annotations
// are left out of an edit that `needs_annotations`. An edit that `adds` an
// annotation must find it again on page 0, and only there, after the saved
// package is opened again.
struct Edit {
  std::string name;
  std::function<void(TestApp&)> run;
  bool adds = false;
  bool needs_annotations = false;
  std::function<std::optional<Bytes>(const Bytes&)> prepare{};
};

Edit menu_annotation(AnnotationType kind) {
  return {.name = "Menu" + std::string(tessaly::annotation_type_name(kind)),
          .run = [kind](TestApp& t) { ASSERT_TRUE(t.app().add_annotation(menu_props(t, kind), kind)); },
          .adds = true};
}

void add_from_panel(TestApp& t, AnnotationType kind) {
  t.spawner().spawn(annot_panel::add_annotation_task(
      t.app(), new_highlight_annotation(kind, "Check the total", "当前用户"), 0, t.new_annotation_text(),
      t.show_add_form()));
  t.settle();
}

Edit panel_annotation(AnnotationType kind) {
  return {.name = "Panel" + std::string(tessaly::annotation_type_name(kind)),
          .run = [kind](TestApp& t) { add_from_panel(t, kind); },
          .adds = true};
}

// `package` with page 1's annotation index entry naming the file of page
// 0's: two pages share one annotation file. Nothing for a package without
// an index or a second page.
std::optional<Bytes> with_shared_annotation_file(const Bytes& package) {
  std::ostringstream quiet;
  auto doc = tessaly::document::LoadedDocument::load(package, tessaly::DiagnosticSink(quiet, quiet));
  if (!doc || doc->page_count() < 2 || !doc->document_root().annotations_path) return std::nullopt;
  const auto& refs = doc->document_root().page_refs.pages;
  tessaly::PageAnnotRefs index = doc->annotation_index().record();
  const auto first = std::find_if(index.pages.begin(), index.pages.end(),
                                  [&](const tessaly::PageAnnotRef& entry) { return entry.id == refs[0].id; });
  if (first == index.pages.end()) return std::nullopt;
  tessaly::PageAnnotRef shared = *first;
  shared.id = refs[1].id;
  std::erase_if(index.pages, [&](const tessaly::PageAnnotRef& entry) { return entry.id == refs[1].id; });
  index.pages.push_back(std::move(shared));
  const std::string index_key = doc->archive().find(tessaly::document::resolve_path(
      tessaly::document::folder_of(doc->ofd_document().doc_body.doc_root.path), *doc->document_root().annotations_path));
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& [name, entry] : doc->archive().entries()) {
    auto bytes = std::as_const(doc->archive()).get_bytes(name);
    if (!bytes) return std::nullopt;
    entries.emplace_back(name, std::string((*bytes)->begin(), (*bytes)->end()));
    if (name == index_key) entries.back().second = tessaly::xml::to_xml(index).value();
  }
  return tessaly::document::testing::make_zip(entries);
}

const std::vector<Edit>& edits() {
  static const std::vector<Edit> all = {
      {.name = "AddPage", .run = [](TestApp& t) { t.app().add_page(); }},
      {.name = "DeletePage", .run = [](TestApp& t) { t.app().delete_page(0); }},
      {.name = "Move",
       .run =
           [](TestApp& t) {
             t.app().select_object(object_ids(t).at(0), false);
             ASSERT_TRUE(t.app().transform_selected(5, 3, 0, 0));
           }},
      {.name = "Resize",
       .run =
           [](TestApp& t) {
             t.app().select_object(object_ids(t).at(0), false);
             ASSERT_TRUE(t.app().transform_selected(0, 0, 10, 5));
           }},
      {.name = "DeleteObjects",
       .run =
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
      panel_annotation(AnnotationType::Text),
      panel_annotation(AnnotationType::Highlight),
      panel_annotation(AnnotationType::Underline),
      panel_annotation(AnnotationType::Strikeout),
      panel_annotation(AnnotationType::Watermark),
      {.name = "DeleteAnnotation",
       .run =
           [](TestApp& t) {
             t.app().select_annotation(annotation_ids(t).at(0), false);
             t.app().delete_selected();
           },
       .needs_annotations = true},
      // Every annotation of page 0, so that its annotation file goes.
      {.name = "DeleteLastAnnotation",
       .run =
           [](TestApp& t) {
             for (const std::string& id : annotation_ids(t)) t.app().select_annotation(id, true);
             t.app().delete_selected();
             ASSERT_EQ(annotation_ids(t), std::vector<std::string>{});
           },
       .needs_annotations = true},
      {.name = "SplitSharedFileByAdding",
       .run = [](TestApp& t) { ASSERT_TRUE(t.app().add_annotation(menu_props(t, AnnotationType::Text), AnnotationType::Text)); },
       .adds = true,
       .prepare = with_shared_annotation_file},
      {.name = "SplitSharedFileByPanel",
       .run = [](TestApp& t) { add_from_panel(t, AnnotationType::Underline); },
       .adds = true,
       .prepare = with_shared_annotation_file},
  };
  return all;
}

// A package the edits run on, and the edits left out on it.
struct Package {
  std::filesystem::path path;
  std::vector<std::string> left_out{};
};

// The sample, a real package with annotations on its first page, and one
// written in the older namespace http://www.ofdspec.org.
std::map<std::string, Package> packages() {
  std::map<std::string, Package> all{{"sample", {"marlinde/testdata/sample.ofd"}}};
  const std::filesystem::path corpus = "../shared/corpus";
  if (std::filesystem::exists(corpus / "ofdrw-layout__AddWatermarkAnnot.ofd")) {
    all.emplace("corpus", Package{corpus / "ofdrw-layout__AddWatermarkAnnot.ofd"});
  }
  // Its outline's destinations name page 0, which outlive the page when it
  // is deleted: outlines are not edited.
  if (std::filesystem::exists(corpus / "ofdrw-converter__z.ofd")) {
    all.emplace("corpus-older-namespace", Package{corpus / "ofdrw-converter__z.ofd", {"DeletePage"}});
  }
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
  for (const auto& [package, spec] : packages()) {
    const Bytes read = tessaly::document::testing::read_file(spec.path.string());
    for (const Edit& edit : edits()) {
      if (std::find(spec.left_out.begin(), spec.left_out.end(), edit.name) != spec.left_out.end()) continue;
      SCOPED_TRACE(package + " " + edit.name);
      std::optional<Bytes> source = edit.prepare ? edit.prepare(read) : std::optional<Bytes>(read);
      if (!source) continue;
      TestApp t;
      capture([&] {
        ASSERT_TRUE(t.app().load_document(*source));
        t.settle();
      });
      if (edit.needs_annotations && annotation_ids(t).empty()) continue;
      check(t, edit, *source);
    }
  }
}

// Where each annotation of the package `bytes` stands: the pages, by
// position, whose list holds an annotation of that ID.
std::map<std::string, std::vector<std::size_t>> annotation_pages(const Bytes& bytes) {
  std::ostringstream quiet;
  auto doc = tessaly::document::LoadedDocument::load(bytes, tessaly::DiagnosticSink(quiet, quiet));
  EXPECT_TRUE(doc) << doc.error().display();
  std::map<std::string, std::vector<std::size_t>> pages;
  if (!doc) return pages;
  for (std::size_t page = 0; page < doc->page_count(); ++page) {
    if (const tessaly::PageAnnotation* list = doc->page_annotation_at(page)) {
      for (const tessaly::Annotation& annotation : list->annotations) pages[annotation.id].push_back(page);
    }
  }
  return pages;
}

TEST(SavedForms, EveryEditSavesItsPartsInTheStandardsForms) {
  const auto schemas = tessaly::document::SchemaSet::open("../shared/schema");
  if (!schemas) std::cout << "../shared/schema is absent: the saved parts are not validated against it\n";
  for_each_edit([&](TestApp& t, const Edit& edit, const Bytes& source) {
    const std::vector<std::string> before = annotation_ids(t);
    capture([&] { edit.run(t); });
    // What is added comes last on its page.
    const std::vector<std::string> after = annotation_ids(t);
    TempDir dir;
    const Bytes edited = saved(t, dir);
    const auto rewritten = tessaly::document::rewritten_parts(source, edited);
    EXPECT_NE(rewritten, std::vector<std::string>{"OFD.xml"}) << "the edit changed nothing";
    EXPECT_EQ(tessaly::document::saved_form_faults(source, edited), std::vector<std::string>{});
    if (schemas) {
      EXPECT_EQ(tessaly::document::new_schema_errors(*schemas, source, edited), std::vector<std::string>{});
    }
    if (edit.adds) {
      ASSERT_EQ(after.size(), before.size() + 1);
      ASSERT_EQ(std::find(before.begin(), before.end(), after.back()), before.end());
      const auto where = annotation_pages(edited);
      const auto found = where.find(after.back());
      ASSERT_NE(found, where.end()) << "the added annotation is not found again";
      EXPECT_EQ(found->second, std::vector<std::size_t>{0});
    }
  });
}

// ---- one part, one role --------------------------------------------------

using Entries = std::vector<std::pair<std::string, std::string>>;
namespace parts = tessaly::document::parts;

constexpr const char* kDocumentXml = "Doc_0/Document.xml";
constexpr const char* kIndexXml = "Doc_0/Annots/Annotations.xml";

// Two pages of one text object each in font 3 of PublicRes.xml, and one
// annotation on page 0.
Entries two_pages() {
  parts::DocumentParts document;
  document.pages = {{"1", "Pages/Page_0/Content.xml"}, {"2", "Pages/Page_1/Content.xml"}};
  document.annotations = "Annots/Annotations.xml";
  const auto page = [](int layer, int text) {
    return parts::xml("Page", "<ofd:Content><ofd:Layer ID=\"" + std::to_string(layer) + "\"><ofd:TextObject ID=\"" +
                                  std::to_string(text) +
                                  "\" Boundary=\"10 10 50 5\" Font=\"3\" Size=\"3\"><ofd:TextCode X=\"0\" Y=\"3\">"
                                  "a</ofd:TextCode></ofd:TextObject></ofd:Layer></ofd:Content>");
  };
  return {
      {"OFD.xml", parts::ofd(kDocumentXml)},
      {kDocumentXml, parts::document(document)},
      {"Doc_0/PublicRes.xml", parts::res({{"3", ""}})},
      {"Doc_0/Pages/Page_0/Content.xml", page(4, 5)},
      {"Doc_0/Pages/Page_1/Content.xml", page(6, 7)},
      {kIndexXml, parts::annotations({{"1", "Page_0/Annotation.xml"}})},
      {"Doc_0/Annots/Page_0/Annotation.xml",
       parts::xml("PageAnnot", R"(<ofd:Annot ID="9" Type="Highlight" Creator="me" LastModDate="2026-01-01">)"
                               R"(<ofd:Appearance Boundary="10 10 50 5"/></ofd:Annot>)")},
  };
}

// What a document shows of itself: its pages with their objects (ID and
// box) and annotations, and the fonts its text names that it lacks.
struct Shown {
  std::vector<std::vector<std::pair<std::string, std::string>>> objects;
  std::vector<std::vector<std::string>> annotations;
  std::set<std::string> missing_fonts;
  friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shown(const tessaly::document::LoadedDocument& doc) {
  Shown result;
  const auto see_text = [&](const tessaly::ContentObject& object) {
    const auto* text = std::get_if<tessaly::TextObject>(&object.value);
    if (text && !doc.find_font(text->font.font_id)) result.missing_fonts.insert(text->font.font_id);
  };
  for (std::size_t i = 0; i < doc.page_count(); ++i) {
    auto& objects = result.objects.emplace_back();
    for (const tessaly::ContentObject* object : doc.page_at(i)->objects()) {
      objects.emplace_back(object->id(), object->boundary() ? object->boundary()->to_string() : "");
      see_text(*object);
    }
    auto& annotations = result.annotations.emplace_back();
    if (const tessaly::PageAnnotation* list = doc.page_annotation_at(i)) {
      for (const tessaly::Annotation& annotation : list->annotations) {
        annotations.push_back(annotation.id);
        if (annotation.appearance) {
          for (const tessaly::ContentObject& object : annotation.appearance->objects) see_text(object);
        }
      }
    }
  }
  return result;
}

// The root element's name of each XML part of a package, by name.
std::map<std::string, std::string> roots_of(const Bytes& package) {
  std::map<std::string, std::string> roots;
  for (const auto& [name, bytes] : entries_of(package)) {
    if (!tessaly::document::is_xml_part(name)) continue;
    roots[name] = tessaly::xml::root_name(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
                      .value_or("");
  }
  return roots;
}

// A part named in a role its root element does not give it is not written
// in that role: each edit on a package whose resource list, annotation
// index or index entry names another role's part saves every part in the
// standard's forms, with the root it had, and the saved package, opened
// again, shows what the edited document showed.
TEST(SavedForms, APartNamedInAnotherRoleKeepsItsOwn) {
  struct Case {
    std::string name;
    Entries package;
    std::vector<std::string> edits;
  };
  const Entries base = two_pages();
  const std::string public_res = "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>";
  const std::string index = "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>";
  const std::string entry = "<ofd:FileLoc>Page_0/Annotation.xml</ofd:FileLoc>";
  std::vector<Case> cases = {
      {"PublicRes names Document.xml",
       tessaly::document::testing::replaced(base, kDocumentXml, public_res, "<ofd:PublicRes>Document.xml</ofd:PublicRes>"),
       {"AddPage", "MenuText", "PanelHighlight"}},
      {"DocumentRes names Document.xml",
       tessaly::document::testing::replaced(base, kDocumentXml, public_res, public_res + "<ofd:DocumentRes>Document.xml</ofd:DocumentRes>"),
       {"AddPage", "MenuText"}},
      {"PublicRes names a page's content",
       tessaly::document::testing::replaced(base, kDocumentXml, public_res, "<ofd:PublicRes>Pages/Page_0/Content.xml</ofd:PublicRes>"),
       {"Move", "MenuText"}},
      {"PublicRes names the annotation index",
       tessaly::document::testing::replaced(base, kDocumentXml, public_res, "<ofd:PublicRes>Annots/Annotations.xml</ofd:PublicRes>"),
       {"MenuText", "PanelText"}},
      {"PublicRes and DocumentRes name one file",
       tessaly::document::testing::replaced(base, kDocumentXml, public_res, public_res + "<ofd:DocumentRes>PublicRes.xml</ofd:DocumentRes>"),
       {"MenuText"}},
  };
  for (const char* part : {"Document.xml", "PublicRes.xml", "Pages/Page_0/Content.xml", "../OFD.xml"}) {
    const std::string named = "<ofd:Annotations>" + std::string(part) + "</ofd:Annotations>";
    cases.push_back({std::string("the annotation index is ") + part, tessaly::document::testing::replaced(base, kDocumentXml, index, named),
                     {"MenuHighlight", "DeletePage"}});
  }
  for (const char* part : {"../Document.xml", "../PublicRes.xml", "../Pages/Page_0/Content.xml", "../../OFD.xml",
                           "Annotations.xml"}) {
    cases.push_back({std::string("an index entry names ") + part,
                     tessaly::document::testing::replaced(base, kIndexXml, entry, "<ofd:FileLoc>" + std::string(part) + "</ofd:FileLoc>"),
                     {"MenuHighlight", "PanelHighlight", "DeletePage"}});
  }
  const auto schemas = tessaly::document::SchemaSet::open("../shared/schema");
  for (const Case& c : cases) {
    const Bytes source = tessaly::document::testing::make_zip(c.package);
    const auto roots = roots_of(source);
    for (const std::string& name : c.edits) {
      SCOPED_TRACE(c.name + ", " + name);
      const auto edit = std::find_if(edits().begin(), edits().end(), [&](const Edit& e) { return e.name == name; });
      ASSERT_NE(edit, edits().end());
      TestApp t;
      capture([&] {
        ASSERT_TRUE(t.app().load_document(source));
        t.settle();
      });
      const Shown before = shown(t.editor()->editor.document());
      capture([&] { edit->run(t); });
      const Shown edited = shown(t.editor()->editor.document());
      ASSERT_NE(edited, before) << "the edit changed nothing";
      TempDir dir;
      const Bytes saved_bytes = saved(t, dir);
      EXPECT_EQ(tessaly::document::saved_form_faults(source, saved_bytes), std::vector<std::string>{});
      if (schemas) {
        EXPECT_EQ(tessaly::document::new_schema_errors(*schemas, source, saved_bytes), std::vector<std::string>{});
      }
      const auto saved_roots = roots_of(saved_bytes);
      for (const std::string& part : tessaly::document::rewritten_parts(source, saved_bytes)) {
        if (const auto was = roots.find(part); was != roots.end()) {
          EXPECT_EQ(saved_roots.at(part), was->second) << part << " was written in another role";
        }
      }
      std::ostringstream quiet;
      auto reopened = tessaly::document::LoadedDocument::load(saved_bytes, tessaly::DiagnosticSink(quiet, quiet));
      ASSERT_TRUE(reopened) << reopened.error().display();
      EXPECT_EQ(shown(*reopened), edited) << "opened again, the saved package shows something else";
    }
  }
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
