// Tests of the annotation model: kinds, boxes and the list operations.
#include "tessaly/content/annotation.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/content/parse_boundary.h"

namespace tessaly {
namespace {

Annotation with_id(std::string id, std::string remark = {}) {
  Annotation annotation;
  annotation.id = std::move(id);
  annotation.annot_type = "Highlight";
  annotation.remark = std::move(remark);
  return annotation;
}

std::vector<std::string> ids_of(const PageAnnotation& page) {
  std::vector<std::string> ids;
  for (const Annotation& annotation : page.annotations) ids.push_back(annotation.id);
  return ids;
}

TEST(AnnotationTypeTest, NamesAndCodesGoBothWays) {
  for (std::uint32_t code = 0; code < 24; ++code) {
    auto type = annotation_type_from_code(code);
    ASSERT_TRUE(type) << code;
    EXPECT_EQ(static_cast<std::uint32_t>(*type), code);
    EXPECT_EQ(annotation_type_from_name(annotation_type_name(*type)), type);
  }
  EXPECT_EQ(annotation_type_name(AnnotationType::Watermark), "Watermark");
  EXPECT_EQ(annotation_type_name(AnnotationType::FileAttachment), "FileAttachment");
  EXPECT_EQ(annotation_type_name(AnnotationType::Custom), "Custom");
  EXPECT_EQ(annotation_type_from_code(12), AnnotationType::Text);
  EXPECT_FALSE(annotation_type_from_code(24));
  // Names are exact: no case folding, no trimming.
  EXPECT_FALSE(annotation_type_from_name("highlight"));
  EXPECT_FALSE(annotation_type_from_name("Highlight "));
  EXPECT_FALSE(annotation_type_from_name(""));
}

TEST(AnnotationTest, BoxComesFromTheAppearance) {
  Annotation annotation = with_id("a");
  EXPECT_EQ(annotation.boundary(), (Boundary{0, 0, 0, 0}));

  annotation.appearance = Appearance{"10 20 30 40", {}, {}};
  EXPECT_EQ(annotation.boundary(), (Boundary{10, 20, 30, 40}));
  EXPECT_EQ(annotation.appearance->parse_boundary(), (Boundary{10, 20, 30, 40}));

  annotation.appearance->boundary = "1 2 3";
  EXPECT_EQ(annotation.boundary().error(), "边界需要4个数字，但得到: 1 2 3");
  annotation.appearance->boundary = "";
  EXPECT_EQ(annotation.boundary().error(), "边界需要4个数字，但得到: ");
  EXPECT_EQ(annotation.appearance->boundary, "");  // the text is left as it was
  EXPECT_EQ(content::parse_boundary("1,2,3,4").error(), "解析浮点数失败: invalid float literal");
}

TEST(PageAnnotationTest, RemovesTheFirstExactMatchAndKeepsTheOrder) {
  PageAnnotation page;
  EXPECT_FALSE(page.remove_annotation_by_id("a"));  // empty list

  for (std::string id : {"a", "b", "dup", "c", "dup"}) page.push_annotation(with_id(id, id));
  page.annotations[4].remark = "second";

  auto removed = page.remove_annotation_by_id("b");
  ASSERT_TRUE(removed);
  EXPECT_EQ(*removed, with_id("b", "b"));
  EXPECT_EQ(ids_of(page), (std::vector<std::string>{"a", "dup", "c", "dup"}));

  removed = page.remove_annotation_by_id("dup");
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->remark, "dup");
  EXPECT_EQ(ids_of(page), (std::vector<std::string>{"a", "c", "dup"}));
  EXPECT_EQ(page.annotations[2].remark, "second");

  const PageAnnotation before = page;
  for (std::string_view id : {"A", "c ", " c", ""}) {
    EXPECT_FALSE(page.remove_annotation_by_id(id)) << '"' << id << '"';
  }
  EXPECT_EQ(page, before);
}

}  // namespace
}  // namespace tessaly
