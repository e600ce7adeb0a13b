// The page changes the editor makes, and their exact undoing.
#include <gtest/gtest.h>

#include "tessaly/document/loaded_document.h"
#include "tessaly/document/test_package.h"
#include "tessaly/document/testdata/capture.h"
#include "tessaly/document/testdata/parts.h"

namespace tessaly::document {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Pages with reference IDs 1, 9 and 8; `index` gives the annotation index
// entries (PageID, FileLoc), none for no index.
LoadedDocument load(const std::vector<std::pair<std::string, std::string>>& index = {},
                    int max_unit_id = 20) {
  parts::DocumentParts d;
  d.max_unit_id = max_unit_id;
  d.pages = {{"1", "Pages/Page_0/Content.xml"},
             {"9", "Pages/Page_1/Content.xml"},
             {"8", "Pages/Page_2/Content.xml"}};
  Entries entries = {
      {"OFD.xml", parts::ofd("Doc_0/Document.xml")},
      {"Doc_0/Pages/Page_0/Content.xml", parts::page("zero")},
      {"Doc_0/Pages/Page_1/Content.xml", parts::page("one")},
      {"Doc_0/Pages/Page_2/Content.xml", parts::page("two")},
      {"Doc_0/Annots/a.xml", parts::page_annotations({"a"})},
      {"Doc_0/Annots/c.xml", parts::page_annotations({"c"})},
      {"Doc_0/Annots/Page_9/Annotation.xml", "taken by an unknown file"},
  };
  if (!index.empty()) {
    d.annotations = "Annots/Annotations.xml";
    entries.emplace_back("Doc_0/Annots/Annotations.xml", parts::annotations(index));
  }
  entries.emplace_back("Doc_0/Document.xml", parts::document(d));
  testing::Capture quiet;
  auto doc = LoadedDocument::load(testing::make_zip(entries));
  EXPECT_TRUE(doc) << doc.error().display();
  return std::move(*doc);
}

// What the page changes touch: Document.xml and the annotation index.
struct Snapshot {
  DocumentRoot root;
  AnnotationIndex index;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot snapshot(const LoadedDocument& doc) { return {doc.document_root(), doc.annotation_index()}; }

std::vector<std::string> page_ids(const LoadedDocument& doc) {
  std::vector<std::string> ids;
  for (const Page& page : doc.pages()) ids.push_back(page.id);
  return ids;
}

std::string annotation_of(const LoadedDocument& doc, std::size_t position) {
  const PageAnnotation* list = doc.page_annotation_at(position);
  return list ? list->annotations.at(0).id : "-";
}

TEST(PageChangesTest, RemovingAPageTakesItsReferenceAndAnnotationsAlong) {
  LoadedDocument doc = load({{"8", "a.xml"}, {"1", "c.xml"}});
  const Snapshot before = snapshot(doc);
  auto removed = doc.remove_page(0);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->position, 0u);
  EXPECT_EQ(removed->page_ref.id, "1");
  ASSERT_TRUE(removed->annotations);
  EXPECT_EQ(removed->annotations->entry_position, 1u);
  EXPECT_EQ(page_ids(doc), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(doc.page_at(0)->state.page_index, 0u);
  EXPECT_EQ(doc.document_root().page_refs.pages.size(), 2u);
  // The other pages keep their own lists.
  EXPECT_EQ(annotation_of(doc, 0), "-");
  EXPECT_EQ(annotation_of(doc, 1), "a");

  ASSERT_TRUE(doc.insert_page(std::move(*removed)));
  EXPECT_EQ(snapshot(doc), before);
  EXPECT_EQ(annotation_of(doc, 0), "c");
  EXPECT_FALSE(doc.remove_page(3));
  EXPECT_EQ(snapshot(doc), before);
}

TEST(PageChangesTest, RemovingAPagePairedByPositionKeepsTheOthersPaired) {
  LoadedDocument doc = load({{"", "a.xml"}, {"", "c.xml"}});
  EXPECT_EQ(annotation_of(doc, 1), "c");
  const Snapshot before = snapshot(doc);
  auto removed = doc.remove_page(0);
  ASSERT_TRUE(removed);
  EXPECT_EQ(annotation_of(doc, 0), "c");
  EXPECT_EQ(annotation_of(doc, 1), "-");
  ASSERT_TRUE(doc.insert_page(std::move(*removed)));
  EXPECT_EQ(snapshot(doc), before);
}

TEST(PageChangesTest, InsertRefusesWhatCannotGoBack) {
  LoadedDocument doc = load({{"1", "c.xml"}});
  auto removed = doc.remove_page(0);
  ASSERT_TRUE(removed);
  RemovedPage too_far = *removed;
  too_far.position = 5;
  EXPECT_FALSE(doc.insert_page(too_far));
  EXPECT_EQ(doc.page_count(), 2u);
}

TEST(PageChangesTest, AddedPagesGetNewIdsAndUnusedPaths) {
  LoadedDocument doc = load();
  const Snapshot before = snapshot(doc);
  ASSERT_TRUE(doc.add_page(Page::make("p-new", 210, 297)));
  const PageRef& ref = doc.document_root().page_refs.pages.back();
  EXPECT_EQ(ref.id, "21");
  EXPECT_EQ(ref.page_id, std::nullopt);  // no PageID: the standard gives a Page none
  EXPECT_EQ(ref.base_loc, "Pages/Page_3/Content.xml");
  // Its empty body layer is numbered next: a page holds a layer at least.
  ASSERT_TRUE(doc.page_at(3)->content);
  ASSERT_EQ(doc.page_at(3)->content->layers.size(), 1u);
  EXPECT_EQ(doc.page_at(3)->content->layers[0].id, "22");
  EXPECT_EQ(doc.page_at(3)->content->layers[0].layer_type, LayerType::Body);
  EXPECT_EQ(doc.document_root().common_data.max_unit_id, 22u);
  EXPECT_EQ(doc.page_count(), 4u);
  EXPECT_EQ(doc.page_at(3)->id, "p-new");
  EXPECT_EQ(doc.page_at(3)->state.page_index, 3u);
  EXPECT_EQ(doc.page_at(3)->path, "Doc_0/Pages/Page_3/Content.xml");
  EXPECT_EQ(doc.page_annotation_at(3), nullptr);

  // Undoing the add leaves the document as it was, and gives its ID and
  // path back for the redo.
  ASSERT_TRUE(doc.remove_added_page());
  EXPECT_EQ(snapshot(doc), before);
  ASSERT_TRUE(doc.add_page(Page::make("p-new", 210, 297)));
  EXPECT_EQ(doc.document_root().page_refs.pages.back().base_loc, "Pages/Page_3/Content.xml");
  EXPECT_EQ(doc.document_root().page_refs.pages.back().id, "21");

  // Deleting it spends both: the page may come back, and no other page
  // may take its ID or its part meanwhile.
  ASSERT_TRUE(doc.remove_page(3));
  EXPECT_EQ(doc.document_root().common_data.max_unit_id, 22u);
  ASSERT_TRUE(doc.add_page(Page::make("p-next", 210, 297)));
  EXPECT_EQ(doc.document_root().page_refs.pages.back().base_loc, "Pages/Page_4/Content.xml");
  EXPECT_EQ(doc.document_root().page_refs.pages.back().id, "23");
}

// Undone in reverse order, adds leave MaxUnitID as it was; done again,
// they take the same IDs.
TEST(PageChangesTest, UndoingAddsInReverseOrderRestoresMaxUnitId) {
  LoadedDocument doc = load();
  const Snapshot before = snapshot(doc);
  ASSERT_TRUE(doc.add_page(Page::make("a", 210, 297)));  // 21, its layer 22
  ASSERT_TRUE(doc.add_page(Page::make("b", 210, 297)));  // 23, its layer 24
  ASSERT_TRUE(doc.remove_added_page());
  ASSERT_TRUE(doc.remove_added_page());
  EXPECT_EQ(snapshot(doc), before);
  ASSERT_TRUE(doc.add_page(Page::make("a", 210, 297)));  // redo
  ASSERT_TRUE(doc.add_page(Page::make("b", 210, 297)));
  EXPECT_EQ(doc.document_root().page_refs.pages[3].id, "21");
  EXPECT_EQ(doc.document_root().page_refs.pages[4].id, "23");
  EXPECT_EQ(doc.document_root().common_data.max_unit_id, 24u);
  ASSERT_TRUE(doc.add_page(Page::make("c", 210, 297)));
  EXPECT_EQ(doc.document_root().page_refs.pages.back().id, "25");
}

// A producer's MaxUnitID below its own page IDs: the new page passes over them.
TEST(PageChangesTest, AddedPagesPassOverIdsInUse) {
  LoadedDocument doc = load({}, 8);  // the pages are 1, 9 and 8
  ASSERT_TRUE(doc.add_page(Page::make("a", 210, 297)));
  EXPECT_EQ(doc.document_root().page_refs.pages.back().id, "10");
  EXPECT_EQ(doc.document_root().common_data.max_unit_id, 11u);
}

TEST(PageChangesTest, EnsuringAnnotationsCreatesTheIndexAndListThenTakesThemBack) {
  LoadedDocument doc = load();
  const Snapshot before = snapshot(doc);
  auto created = doc.ensure_page_annotations(1);
  ASSERT_TRUE(created) << created.error().display();
  EXPECT_TRUE(created->index);
  EXPECT_TRUE(created->entry);
  EXPECT_TRUE(created->list);
  EXPECT_EQ(doc.document_root().annotations_path, "Annots/Annotations.xml");
  const auto entries = doc.annotation_index().entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].ref.id, "9");
  // Annots/Page_9/Annotation.xml is taken by another entry of the package.
  EXPECT_EQ(entries[0].ref.base_loc, "Page_9_1/Annotation.xml");
  EXPECT_EQ(created->index_path, "Doc_0/Annots/Annotations.xml");
  EXPECT_EQ(created->list_path, "Doc_0/Annots/Page_9_1/Annotation.xml");
  ASSERT_NE(doc.page_annotation_at(1), nullptr);
  EXPECT_TRUE(doc.page_annotation_at(1)->annotations.empty());
  EXPECT_EQ(doc.page_annotation_at(0), nullptr);

  auto again = doc.ensure_page_annotations(1);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, (CreatedAnnotations{.page = 1, .entry_position = 0, .index_path = {}, .list_path = {}}));

  doc.remove_created_annotations(*created);
  EXPECT_EQ(snapshot(doc), before);
  EXPECT_FALSE(doc.ensure_page_annotations(3));
}

TEST(PageChangesTest, EnsuringAnnotationsInAnIndexPairedByPositionNamesThePages) {
  LoadedDocument doc = load({{"", "a.xml"}});
  const Snapshot before = snapshot(doc);
  auto created = doc.ensure_page_annotations(2);
  ASSERT_TRUE(created);
  EXPECT_FALSE(created->index);
  EXPECT_TRUE(created->assigned_page_ids);
  EXPECT_EQ(annotation_of(doc, 0), "a");  // still its page's list
  EXPECT_NE(doc.page_annotation_at(2), nullptr);
  EXPECT_EQ(doc.page_annotation_at(1), nullptr);
  doc.remove_created_annotations(*created);
  EXPECT_EQ(snapshot(doc), before);
}

TEST(PageChangesTest, EnsuringAnnotationsOfAnEntryWhoseFileDidNotReadCreatesOnlyTheList) {
  LoadedDocument doc = load({{"1", "a.xml"}, {"9", "missing.xml"}});
  EXPECT_EQ(doc.page_annotation_at(1), nullptr);
  const Snapshot before = snapshot(doc);
  auto created = doc.ensure_page_annotations(1);
  ASSERT_TRUE(created);
  EXPECT_EQ(*created, (CreatedAnnotations{
                          .page = 1, .list = true, .entry_position = 1, .index_path = {}, .list_path = {}}));
  EXPECT_NE(doc.page_annotation_at(1), nullptr);
  doc.remove_created_annotations(*created);
  EXPECT_EQ(snapshot(doc), before);
  EXPECT_EQ(doc.page_annotation_at(1), nullptr);
}

}  // namespace
}  // namespace tessaly::document
