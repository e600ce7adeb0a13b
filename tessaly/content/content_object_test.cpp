// The operations every kind of content object shares, and the new path
// object and image description.
#include "tessaly/content/content_object.h"

#include <string>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

PathObject path_at(std::string id, std::string boundary) {
  PathObject path;
  path.id = std::move(id);
  path.boundary = std::move(boundary);
  return path;
}

// A page holds its objects by value, so a field few objects carry goes
// out of line rather than making every object larger. These are the sizes
// with 64-bit libstdc++ (a content object: the largest kind, which kind it
// is, and its key out of line); a record that grows past its size should
// hold its new field out of line instead.
TEST(ContentObjectTest, RecordsStayAsSmallAsTheyAre) {
  if (sizeof(void*) != 8 || sizeof(std::string) != 32) GTEST_SKIP() << "sizes of another library";
  EXPECT_LE(sizeof(TextObject), 272u);
  EXPECT_LE(sizeof(PathObject), 216u);
  EXPECT_LE(sizeof(ImageObject), 192u);
  EXPECT_LE(sizeof(CompositeObject), 232u);
  EXPECT_LE(sizeof(PageBlock), 64u);
  EXPECT_LE(sizeof(ContentObject), 288u);
}

TEST(ContentObjectTest, IdBoundaryAndTransformOfEveryKind) {
  ImageObject image;
  image.id = "i";
  CompositeObject composite;
  composite.id = "c";
  TextObject text;
  text.id = "t";
  ContentObject objects[] = {{text}, {path_at("p", "")}, {image}, {composite}};
  const Matrix scale = Matrix::make(2, 0, 0, 2, 0, 0);
  for (auto& object : objects) {
    object.set_boundary(Boundary{0, 0, 100, 50.5});
    EXPECT_EQ(object.boundary(), (Boundary{0, 0, 100, 50.5})) << object.id();
    object.set_ctm(scale);
  }
  EXPECT_EQ(objects[0].id(), "t");
  EXPECT_EQ(objects[1].id(), "p");
  EXPECT_EQ(std::get<PathObject>(objects[1].value).boundary, "0 0 100 50.5");
  EXPECT_EQ(std::get<TextObject>(objects[0].value).ctm, scale);
  EXPECT_EQ(std::get<PathObject>(objects[1].value).ctm, scale);
  EXPECT_EQ(std::get<ImageObject>(objects[2].value).ctm, scale);
  EXPECT_EQ(std::get<CompositeObject>(objects[3].value).ctm, scale);
}

TEST(ContentObjectTest, BoundaryFailsWithTheGrammarsMessage) {
  const ContentObject object{path_at("p", "1 2 3")};
  EXPECT_EQ(object.boundary().error(), "边界需要4个数字，但得到: 1 2 3");
  const ContentObject word{path_at("p", "1 2 x 4")};
  EXPECT_EQ(word.boundary().error(), "解析浮点数失败: invalid float literal");
}

TEST(ContentObjectTest, ClearingTheTransformLeavesItsSeparateTextAlone) {
  ImageObject image;
  image.ctm = Matrix::make(1, 0, 0, 1, 5, 5);
  image.ctm_str = "1 0 0 1 5 5";
  ContentObject object{image};
  object.set_ctm(std::nullopt);
  const auto& changed = std::get<ImageObject>(object.value);
  EXPECT_FALSE(changed.ctm);
  EXPECT_EQ(changed.ctm_str, "1 0 0 1 5 5");
}

TEST(ContentObjectTest, PageBlockSpansItsMembersAndHasNoBoxToSet) {
  PageBlock block;
  block.id = "b";
  ContentObject empty{block};
  EXPECT_EQ(empty.boundary().error(), kEmptyPageBlock);

  PageBlock inner;
  inner.id = "inner";
  inner.objects.push_back({path_at("p2", "50 -5 10 10")});
  block.objects.push_back({path_at("p1", "10 20 30 40")});
  block.objects.push_back({inner});
  ContentObject object{block};
  EXPECT_EQ(object.id(), "b");
  EXPECT_EQ(object.boundary(), (Boundary{10, -5, 50, 65}));

  const ContentObject before = object;
  object.set_boundary(Boundary{0, 0, 1, 1});
  object.set_ctm(Matrix::make(2, 0, 0, 2, 0, 0));
  EXPECT_EQ(object, before);

  block.objects.push_back({path_at("bad", "1 2")});
  EXPECT_EQ(ContentObject{block}.boundary().error(), "边界需要4个数字，但得到: 1 2");
}

TEST(ContentObjectTest, CopiesShareNothingWithTheirSource) {
  CompositeObject inner;
  inner.id = "inner";
  inner.objects.push_back({path_at("p", "0 0 1 1")});
  CompositeObject outer;
  outer.id = "outer";
  outer.objects.push_back({inner});
  const ContentObject source{outer};

  ContentObject copy = source;
  auto& copied_inner = std::get<CompositeObject>(std::get<CompositeObject>(copy.value).objects[0].value);
  copied_inner.objects[0].set_boundary(Boundary{5, 5, 5, 5});
  EXPECT_NE(copy, source);
  const auto& source_inner =
      std::get<CompositeObject>(std::get<CompositeObject>(source.value).objects[0].value);
  EXPECT_EQ(std::get<PathObject>(source_inner.objects[0].value).boundary, "0 0 1 1");
}

TEST(PathObjectTest, MakeGivesAFreshObjectWithTheDefaults) {
  const PathObject first = PathObject::make();
  const PathObject second = PathObject::make();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.id, "");  // the document numbers it
  EXPECT_EQ(first.parse_boundary(), (Boundary{0, 0, 100, 100}));
  EXPECT_EQ(first.abbreviated_data, "");
  EXPECT_EQ(first.fill, true);
  EXPECT_EQ(first.stroke, false);
  ASSERT_TRUE(first.fill_color);
  EXPECT_EQ(first.fill_color->value, "0 0 0");
  EXPECT_FALSE(first.stroke_color);
  EXPECT_EQ(first.line_width, 1);
  EXPECT_EQ(first.line_cap, LineCap::Butt);
  EXPECT_EQ(first.line_join, LineJoin::Miter);
  EXPECT_EQ(first.miter_limit, 4);
  EXPECT_EQ(first.dash_offset, 0);
  EXPECT_FALSE(first.dash_pattern);
  EXPECT_FALSE(first.fill_rule);
  EXPECT_FALSE(first.ctm);
  EXPECT_EQ(first.clip, false);
}

TEST(PathObjectTest, CurrentTransformIsTheIdentityUntilOneIsSet) {
  ContentObject object{PathObject::make()};
  const Matrix identity = std::get<PathObject>(object.value).current_ctm();
  EXPECT_TRUE(identity.is_identity());
  EXPECT_FALSE(identity.ctm_str);
  object.set_ctm(Matrix::make(2, 0, 0, 2, 0, 0));
  const Matrix scale = std::get<PathObject>(object.value).current_ctm();
  EXPECT_EQ(scale.a, 2);
  EXPECT_EQ(scale.to_ctm_string(), "2 0 0 2 0 0");
}

TEST(ImageDataTest, Defaults) {
  const ImageData data = ImageData::make_default();
  EXPECT_EQ(data.resource_id, "");
  EXPECT_EQ(data.substitution, false);
  EXPECT_EQ(data.image_mask, false);
  EXPECT_EQ(data.bits_per_component, 8u);
  EXPECT_EQ(data.color_space, "RGB");
  EXPECT_EQ(data.x_resolution, 72);
  EXPECT_EQ(data.y_resolution, 72);
  EXPECT_FALSE(data.width);
  EXPECT_FALSE(data.height);
  EXPECT_FALSE(data.compression);
  EXPECT_FALSE(data.format);
  EXPECT_FALSE(data.profile);
}

}  // namespace
}  // namespace tessaly
