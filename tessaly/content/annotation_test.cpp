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

// What Marlinde adds is written with one of the standard's five types and
// its own kind beside it; what it wrote before (its kind as the type) and
// what other producers write show as their type.
TEST(AnnotationKindTest, TheSubtypeNamesAKindTheStandardLacks) {
  struct Case {
    std::string_view type;
    std::string_view subtype;
    std::string_view kind;
  };
  const Case cases[] = {
      {"Highlight", "Underline", "Underline"},
      {"Highlight", "Strikeout", "Strikeout"},
      {"Highlight", "Text", "Text"},
      {"Highlight", "Highlight", "Highlight"},
      {"Watermark", "Watermark", "Watermark"},
      {"Path", "Rectangle", "Rectangle"},
      {"Stamp", "Signature", "Signature"},
      // Written before: the kind as the type, the subtype as it was.
      {"Underline", "Underline", "Underline"},
      {"Text", "Highlight", "Text"},
      {"Watermark", "Highlight", "Watermark"},
      {"Squiggly", "", "Squiggly"},
      // Other producers: a subtype that names no kind, or one the type
      // does not stand for, leaves the type.
      {"Link", "None", "Link"},
      {"Stamp", "SignatureInFile", "Stamp"},
      {"Link", "Underline", "Link"},
      {"Highlight", "underline", "Highlight"},
      {"Highlight", "Watermark", "Highlight"},
  };
  for (const Case& c : cases) {
    Annotation annotation;
    annotation.annot_type = std::string(c.type);
    annotation.subtype = std::string(c.subtype);
    EXPECT_EQ(annotation_kind(annotation), c.kind) << c.type << " / " << c.subtype;
  }
  for (std::uint32_t code = 0; code < 24; ++code) {
    const AnnotationType kind = *annotation_type_from_code(code);
    EXPECT_TRUE(is_standard_annotation_type(standard_annotation_type(kind))) << code;
    Annotation written;
    written.annot_type = std::string(standard_annotation_type(kind));
    written.subtype = std::string(annotation_type_name(kind));
    EXPECT_EQ(annotation_kind(written), annotation_type_name(kind)) << code;
  }
  EXPECT_FALSE(is_standard_annotation_type("highlight"));
  EXPECT_FALSE(is_standard_annotation_type("Underline"));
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
