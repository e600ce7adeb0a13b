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

// The lists stay paired with their entries through every change, and an
// unread list is never handed out (save would write it as empty).
TEST(AnnotationIndex, KeepsEntriesListsAndReadFlagsInStep) {
  std::optional<PageAnnotRefs> slot;
  AnnotationIndex index;
  index.assign(slot, record(3), {list_with("a"), std::nullopt, list_with("c")});
  ASSERT_TRUE(slot);
  ASSERT_EQ(slot->pages_mgr.items.size(), 3u);
  ASSERT_NE(index.list(slot, 0), nullptr);
  EXPECT_EQ(index.list(slot, 0)->annotations[0].id, "a");
  EXPECT_EQ(index.list(slot, 1), nullptr) << "its file did not read";
  EXPECT_EQ(index.list(slot, 3), nullptr) << "no such entry";

  // Taking the unread entry and putting it back restores everything.
  const PageAnnotRefs before = *slot;
  auto taken = index.take(slot, 1);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->ref.id, "1");
  EXPECT_FALSE(taken->list);
  EXPECT_EQ(slot->pages.size(), 2u);
  EXPECT_EQ(slot->pages_mgr.items.size(), 2u);
  EXPECT_EQ(index.list(slot, 1)->annotations[0].id, "c") << "the later list moved up with its entry";
  index.put(slot, 1, std::move(*taken));
  EXPECT_EQ(*slot, before);
  EXPECT_EQ(index.list(slot, 1), nullptr) << "still unread after going back";
  EXPECT_FALSE(index.take(slot, 3));

  // A list given to an unread entry is handed out; taken away, it is not.
  index.set_list(slot, 1, PageAnnotation{});
  ASSERT_NE(index.list(slot, 1), nullptr);
  index.set_list(slot, 1, std::nullopt);
  EXPECT_EQ(index.list(slot, 1), nullptr);

  // Past the end: appended.
  index.put(slot, 99, {PageAnnotRef{"x.xml", "9", {}}, list_with("x")});
  EXPECT_EQ(slot->pages.back().id, "9");
  EXPECT_EQ(index.list(slot, 3)->annotations[0].id, "x");

  index.drop(slot);
  EXPECT_FALSE(slot);
  EXPECT_EQ(index.list(slot, 0), nullptr);
  index.create(slot);
  EXPECT_EQ(*slot, PageAnnotRefs{});
  EXPECT_EQ(index.list(slot, 0), nullptr);
}

// Lists the record brought along are replaced; an entry without a list
// counts as unread.
TEST(AnnotationIndex, AssignPairsOneListWithEachEntry) {
  PageAnnotRefs with_lists = record(2);
  with_lists.push_page_annotation(list_with("stale"));
  std::optional<PageAnnotRefs> slot;
  AnnotationIndex index;
  index.assign(slot, std::move(with_lists), {list_with("a")});
  ASSERT_EQ(slot->pages_mgr.items.size(), 2u);
  EXPECT_EQ(index.list(slot, 0)->annotations[0].id, "a");
  EXPECT_EQ(index.list(slot, 1), nullptr);
}

}  // namespace
}  // namespace tessaly::document
