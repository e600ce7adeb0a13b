// Transforms and number lists as attribute values and element text.
#include "tessaly/xml/value_codecs.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tessaly/xml/internal/document_impl.h"

namespace tessaly::xml {
namespace {

struct Placed {
  std::optional<Matrix> ctm;
  std::optional<DeltaArray> delta_x;
  std::optional<Matrix> transform;
  friend bool operator==(const Placed&, const Placed&) = default;
};

}  // namespace

template <>
struct Binding<Placed> {
  static constexpr std::string_view name = "Placed";
  static constexpr std::string_view root = "Placed";
  static constexpr auto fields = std::tuple{
      field<&Placed::ctm>("@CTM", kOptional),
      field<&Placed::delta_x>("@DeltaX", kOptional),
      field<&Placed::transform>("CTM", kOptional),
  };
};

namespace {

constexpr std::string_view kReadFailure = "Conversion:from_str XML解析错误: ";

TEST(ValueCodecsTest, WritesATransformBackAsItWasRead) {
  auto placed = from_xml<Placed>(
      R"(<Placed CTM=" 1.0 0 0&#9;+1 0 0 " DeltaX="g 3 0.5 x 1.0"><CTM> 2 0 0 2 10 20 </CTM></Placed>)");
  ASSERT_TRUE(placed) << placed.error().display();
  ASSERT_TRUE(placed->ctm);
  EXPECT_TRUE(placed->ctm->is_identity());
  EXPECT_EQ(placed->delta_x, (DeltaArray{{0.5, 0.5, 0.5, 1}}));
  ASSERT_TRUE(placed->transform);
  EXPECT_EQ(placed->transform->f, 20);

  auto xml = to_xml(*placed);
  ASSERT_TRUE(xml);
  // The attribute keeps its white space and number forms; element text is
  // trimmed on reading; the number list is written expanded.
  EXPECT_EQ(*xml, R"(<?xml version="1.0" encoding="UTF-8"?>)"
                  R"(<ofd:Placed xmlns:ofd="http://www.ofdspec.org/2016" CTM=" 1.0 0 0&#9;+1 0 0 " DeltaX="0.5 0.5 0.5 1"><ofd:CTM>2 0 0 2 10 20</ofd:CTM></ofd:Placed>)");
  EXPECT_EQ(from_xml<Placed>(*xml).value(), *placed);

  Placed made;
  made.ctm = Matrix::make(1, 0, 0, 1, 0.5, -0.0);
  made.delta_x = DeltaArray{};
  EXPECT_NE(to_xml(made)->find(R"(CTM="1 0 0 1 0.5 -0" DeltaX="")"), std::string::npos);
}

TEST(ValueCodecsTest, ABadTransformFailsThePartAndABadListNever) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {R"(<P CTM="1 0 0 1 0"/>)", "矩阵需要6个数值"},
      {R"(<P CTM=""/>)", "矩阵需要6个数值"},
      {R"(<P CTM="1 0 0 1 0 x"/>)", "解析矩阵元素失败: invalid float literal"},
      {R"(<P><CTM>1 0 0 1 0 1,5</CTM></P>)", "解析矩阵元素失败: invalid float literal"},
  };
  for (const auto& c : cases) {
    auto placed = from_xml<Placed>(c.text);
    ASSERT_FALSE(placed) << c.text;
    EXPECT_EQ(placed.error().display(), std::string(kReadFailure) + std::string(c.message));
  }
  auto lenient = from_xml<Placed>(R"(<P DeltaX="G , g"/>)");
  ASSERT_TRUE(lenient) << lenient.error().display();
  EXPECT_EQ(lenient->delta_x, DeltaArray{});
}

}  // namespace
}  // namespace tessaly::xml
