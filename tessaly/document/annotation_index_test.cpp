#include "tessaly/document/annotation_index.h"

#include <gtest/gtest.h>

namespace tessaly::document {
namespace {

PageAnnotation list_with(std::string id) {
  PageAnnotation list;
  Annotation annotation;
  annotation.id = std::move(id);
  list.push_annotation(annotation);
  return list;
}

PageAnnotRefs record(std::size_t entries) {
  PageAnnotRefs index;
  for (std::size_t k = 0; k < entries; ++k) {
    index.pages.push_back({"Page_" + std::to_string(k) + "/Annotation.xml", std::to_string(k), {}});
  }
  return index;
}

// Each entry keeps its list state through every change; only a read list
// is handed out (save would write any other as empty).
TEST(AnnotationIndex, KeepsEachEntryWithItsListState) {
  const UnreadPart bad{"Doc_0/Annots/Page_1/Annotation.xml", "no"};
  AnnotationIndex index =
      AnnotationIndex::read(record(4), {CopyOnWrite<PageAnnotation>(list_with("a")), bad, NotLoaded{}});
  ASSERT_TRUE(index.exists());
  ASSERT_EQ(index.entries().size(), 4u);
  ASSERT_NE(index.list(0), nullptr);
  EXPECT_EQ(index.list(0)->annotations[0].id, "a");
  EXPECT_EQ(index.list(1), nullptr) << "its file did not read";
  EXPECT_EQ(*index.entries()[1].unread(), bad);
  EXPECT_EQ(index.list(2), nullptr) << "its file is not there";
  EXPECT_EQ(index.entries()[2].unread(), nullptr);
  EXPECT_EQ(index.list(3), nullptr) << "no state given: not loaded";
  EXPECT_EQ(index.list(4), nullptr) << "no such entry";

  // Taking the unread entry and putting it back restores everything.
  const AnnotationIndex before = index;
  auto taken = index.take(1);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->ref.id, "1");
  EXPECT_EQ(*taken->unread(), bad);
  EXPECT_EQ(index.entries()[1].ref.id, "2") << "the later entries moved up";
  index.put(1, std::move(*taken));
  EXPECT_EQ(index, before);
  EXPECT_FALSE(index.take(4));

  // Past the end: appended.
  index.put(99, {PageAnnotRef{"x.xml", "9", {}}, CopyOnWrite<PageAnnotation>(list_with("x"))});
  EXPECT_EQ(index.entries().back().ref.id, "9");
  EXPECT_EQ(index.list(4)->annotations[0].id, "x");
  EXPECT_EQ(index.record().pages.size(), 5u);
  EXPECT_EQ(index.record().pages[4].base_loc, "x.xml");
}

// Entries that share a list keep sharing it until one changes it; that one
// gets its own copy and the others keep the list as it was.
TEST(AnnotationIndex, SharedListsAreCopiedOnlyByTheEntryThatChangesThem) {
  const CopyOnWrite<PageAnnotation> shared(list_with("s"));
  AnnotationIndex index = AnnotationIndex::read(record(3), {shared, shared, shared});
  const AnnotationIndex& reading = index;
  EXPECT_EQ(reading.list(0), reading.list(2)) << "one list, read through a const index";
  index.list(1)->push_annotation(list_with("n").annotations[0]);
  EXPECT_EQ(index.list(1)->annotations.size(), 2u);
  EXPECT_NE(reading.list(1), reading.list(0));
  EXPECT_EQ(reading.list(0), reading.list(2));
  EXPECT_EQ(reading.list(0)->annotations.size(), 1u);
}

// Without an index there is nothing to hand out or change; one that could
// not be read cannot be replaced by a new one.
TEST(AnnotationIndex, NoIndexOrOneThatCouldNotBeRead) {
  AnnotationIndex none;
  EXPECT_FALSE(none.exists());
  EXPECT_EQ(none.unread_part(), nullptr);
  none.put(0, {});
  EXPECT_TRUE(none.entries().empty());
  none.create();
  EXPECT_TRUE(none.exists());
  EXPECT_TRUE(none.entries().empty());
  EXPECT_EQ(none.record(), PageAnnotRefs{});
  none.drop();
  EXPECT_EQ(none, AnnotationIndex{});

  const UnreadPart bad{"Doc_0/Annots/Annotations.xml", "no"};
  AnnotationIndex unread = AnnotationIndex::unread(bad);
  EXPECT_FALSE(unread.exists());
  EXPECT_EQ(*unread.unread_part(), bad);
  unread.create();
  unread.drop();
  EXPECT_EQ(*unread.unread_part(), bad);
  EXPECT_TRUE(unread.entries().empty());
}

}  // namespace
}  // namespace tessaly::document
