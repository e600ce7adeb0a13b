// Tests of the JSON form of annotation parameters and appearances.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "tessaly/content/annotation.h"
#include "tessaly/xml/annotation_binding.h"

namespace tessaly {
namespace {

template <class T>
std::string error_of(std::string_view text) {
  auto value = T::deserialize_json(text);
  return value ? std::string("(read)") : value.error();
}

std::vector<Parameter> parameters_of(std::string_view text) {
  auto read = Parameters::deserialize_json(text);
  EXPECT_TRUE(read) << text << ": " << read.error();
  return read ? read->parameters : std::vector<Parameter>{};
}

Appearance appearance_of(std::string_view text) {
  auto read = Appearance::deserialize_json(text);
  EXPECT_TRUE(read) << text << ": " << read.error();
  return read.value_or(Appearance{});
}

// The keys every text object needs, but its runs.
constexpr std::string_view kTextKeys =
    R"("@ID": "t", "@Boundary": "0 0 5 5", "@Font": "1", "@Size": "3")";

// An appearance holding one text object made of `keys`.
std::string appearance_with_text(std::string_view keys) {
  return R"({"@Boundary": "0 0 10 10", "TextObject": {)" + std::string(keys) + "}}";
}

// An appearance holding one text object without runs and with `more` keys.
std::string with_text(std::string_view more) {
  return appearance_with_text(std::string(kTextKeys) + R"(, "TextCode": [])" + std::string(more));
}

const TextObject& text_of(const Appearance& appearance) {
  static const TextObject kNone;
  if (appearance.objects.empty()) return kNone;
  const auto* text = std::get_if<TextObject>(&appearance.objects[0].value);
  return text ? *text : kNone;
}

TEST(ParametersJsonTest, ReadsTheObjectAndArrayForms) {
  const std::vector<Parameter> two = {{"w", "2", {}}, {"h", std::nullopt, {}}};
  EXPECT_EQ(parameters_of(R"({"Parameter": [{"@Name": "w", "$value": "2"}, {"@Name": "h"}]})"), two);
  EXPECT_EQ(parameters_of(R"([[{"$value": "2", "@Name": "w"}, ["h", null]]])"), two);
  // Keys match after unescaping; an unknown key is passed over, whatever it holds.
  EXPECT_EQ(parameters_of(R"({"Param\u0065ter": [{"@Name": "w", "$value": "2", "x": [1, {}]},)"
                          R"( {"@Name": "h", "$value": null}], "ofd:Parameter": 1})"),
            two);
  EXPECT_TRUE(parameters_of(R"({"Parameter": []})").empty());
  EXPECT_TRUE(parameters_of(R"({"parameters": [{"@Name": "w"}]})").empty());
  EXPECT_TRUE(parameters_of("[]").empty());
  EXPECT_TRUE(parameters_of(" \r\n\t{}\n\n ").empty());
  // A JSON string is the value exactly: blank and empty values are values.
  EXPECT_EQ(parameters_of(R"({"Parameter": [{"@Name": "a", "$value": "  "}, {"@Name": "b", "$value": ""}]})"),
            (std::vector<Parameter>{{"a", "  ", {}}, {"b", "", {}}}));
}

TEST(AppearanceJsonTest, ReadsTheSlotsIntoTheObjectList) {
  Appearance bare = appearance_of(R"({"@Boundary": "0 0 10 10"})");
  EXPECT_EQ(bare, (Appearance{"0 0 10 10", {}, {}}));
  EXPECT_EQ(appearance_of(R"(["0 0 10 10", null, null, null])"), bare);
  EXPECT_EQ(appearance_of(R"({"@Bound\u0061ry": "0 0 10 10", "TextObject": null, "ofd:PathObject": {}})"),
            bare);

  // Whatever the key order, the objects are listed text, path, image.
  Appearance all = appearance_of(
      R"({"ImageObject": {"@ID": "i", "@Boundary": "0 0 1 1", "@ResourceID": "7", "@CTM": "1 0 0 1 0 0"},)"
      R"( "PathObject": {"@ID": "p", "@Boundary": "0 0 2 2", "AbbreviatedData": "M 0 0 L 2 2",)"
      R"( "@Stroke": true, "StrokeColor": {"@Value": "255 0 0"}, "@LineWidth": 0.5},)"
      R"( "@Boundary": "10 20 30 40",)"
      R"( "TextObject": {"@ID": "t", "@Boundary": "0 0 5 5", "@Font": "1", "@Size": "3",)"
      R"( "TextCode": [{"$value": " hi ", "@X": 1, "@Y": 2.5, "@DeltaX": "g 2 1.5"}, [" ", null, null, null, null]],)"
      R"( "@Stroke": true, "@Italic": "yes"}})");
  EXPECT_EQ(all.boundary, "10 20 30 40");
  ASSERT_EQ(all.objects.size(), 3u);
  const TextObject& text = std::get<TextObject>(all.objects[0].value);
  EXPECT_EQ(text.id, "t");
  EXPECT_EQ(text.font.font_id, "1");
  EXPECT_EQ(text.font.size, "3");
  EXPECT_FALSE(text.font.style);  // no defaults of a new text object
  EXPECT_FALSE(text.look);        // what XML keeps among the extras, JSON passes over
  EXPECT_EQ(text.alpha, std::nullopt);
  ASSERT_EQ(text.text_codes.size(), 2u);
  EXPECT_EQ(text.text_codes[0].text, " hi ");
  EXPECT_EQ(text.text_codes[0].x, 1.0);
  EXPECT_EQ(text.text_codes[0].delta_x, (DeltaArray{{1.5, 1.5}}));
  EXPECT_EQ(text.text_codes[1].text, " ");
  const PathObject& path = std::get<PathObject>(all.objects[1].value);
  EXPECT_EQ(path.abbreviated_data, "M 0 0 L 2 2");
  EXPECT_EQ(path.stroke, true);
  EXPECT_EQ(path.stroke_color->value, "255 0 0");
  EXPECT_EQ(path.line_width, 0.5);
  const ImageObject& image = std::get<ImageObject>(all.objects[2].value);
  EXPECT_EQ(image.resource_id, "7");
  EXPECT_EQ(image.ctm->ctm_str, "1 0 0 1 0 0");
  EXPECT_EQ(image.image_data, ImageData::make_default());
  EXPECT_EQ(all.parse_boundary(), (Boundary{10, 20, 30, 40}));
}

TEST(AppearanceJsonTest, ObjectFieldsReadAsTheirKeysSay) {
  const TextObject plain = text_of(appearance_of(with_text("")));
  EXPECT_EQ(plain.id, "t");
  EXPECT_TRUE(plain.text_codes.empty());
  EXPECT_FALSE(plain.ctm);
  EXPECT_FALSE(plain.fill);

  const TextObject full = text_of(appearance_of(with_text(
      R"(, "@HScale": "0.5", "@CTM": " 1 0 0 1 0 0", "FillColor": ["0 0 255", 128], "@Alpha": 51,)"
      R"( "@Fill": true, "CGTransform": [[0, 1, 1, "12"]])")));
  EXPECT_EQ(full.look->hscale, "0.5");
  EXPECT_EQ(full.ctm->ctm_str, " 1 0 0 1 0 0");  // the matrix keeps the text it was read from
  EXPECT_EQ(full.fill_color->value, "0 0 255");
  EXPECT_EQ(full.fill_color->alpha, 128);
  EXPECT_EQ(full.alpha, 51);
  EXPECT_EQ(full.fill, true);
  ASSERT_EQ(full.cg_transforms.size(), 1u);
  EXPECT_EQ(full.cg_transforms[0].glyphs, "12");
  EXPECT_EQ(full.cg_transforms[0].glyph_count, 1u);

  const TextObject nulls = text_of(appearance_of(with_text(
      R"(, "@HScale": null, "@CTM": null, "FillColor": null, "@Alpha": null, "@Fill": null)")));
  EXPECT_EQ(nulls, plain);

  // A number list reads what it can and never fails.
  const TextObject deltas = text_of(appearance_of(appearance_with_text(
      std::string(kTextKeys) + R"(, "TextCode": [{"$value": "ab", "@DeltaX": "x y", "@DeltaY": null}])")));
  ASSERT_EQ(deltas.text_codes.size(), 1u);
  EXPECT_EQ(deltas.text_codes[0].delta_x, DeltaArray{});
  EXPECT_FALSE(deltas.text_codes[0].delta_y);
}

TEST(AnnotationJsonTest, FailsWithTheReadersMessages) {
  struct Case {
    std::string text;
    std::string_view message;
  };
  const Case parameters[] = {
      {"", "EOF while parsing a value"},
      {"  \n", "EOF while parsing a value"},
      {R"({"Parameter": []} {})", "trailing characters"},
      {R"([{"@Name": "a"}])", "invalid type: a map, expected a sequence"},
      {R"([[], []])", "trailing characters"},
      {R"({"Parameter": {"@Name": "a"}})", "invalid type: a map, expected a sequence"},
      {R"({"Parameter": null})", "invalid type: null, expected a sequence"},
      {R"({"Parameter": [{"$value": "1"}]})", "missing field `@Name`"},
      {R"({"Parameter": [{"@Name": "a", "@Name": "b"}]})", "duplicate field `@Name`"},
      {R"({"Parameter": [], "Parameter": []})", "duplicate field `Parameter`"},
      {R"({"Parameter": [{"@Name": 1}]})", "invalid type: integer `1`, expected a string"},
      {R"({"Parameter": [["a"]]})", "invalid length 1, expected struct Parameter with 2 elements"},
      {R"("w")", "invalid type: string \"w\", expected struct Parameters"},
  };
  for (const auto& c : parameters) EXPECT_EQ(error_of<Parameters>(c.text), c.message) << c.text;

  const Case appearances[] = {
      {"", "EOF while parsing a value"},
      {R"({"@Boundary": "b"} {"@Boundary": "b"})", "trailing characters"},
      {R"({"@Boundary": "b"}})", "trailing characters"},
      {R"("0 0 1 1")", "invalid type: string \"0 0 1 1\", expected struct Appearance"},
      {"12", "invalid type: integer `12`, expected struct Appearance"},
      {"null", "invalid type: null, expected struct Appearance"},
      {R"({"TextObject": null})", "missing field `@Boundary`"},
      {R"({"@Boundary": null})", "invalid type: null, expected a string"},
      {R"({"@Boundary": [0, 0, 1, 1]})", "invalid type: a sequence, expected a string"},
      {R"({"@Boundary": "b", "TextObject": null, "TextObject": null})", "duplicate field `TextObject`"},
      {R"({"@Boundary": "b", "@Boundary": "b"})", "duplicate field `@Boundary`"},
      {R"(["b", null, null])", "invalid length 3, expected struct Appearance with 4 elements"},
      {R"([])", "invalid length 0, expected struct Appearance with 4 elements"},
      {R"(["b", null, null, null, null])", "trailing characters"},
      {R"({"@Boundary": "b", "TextObject": ["t"]})",
       "invalid type: a sequence, expected struct TextObject"},
      {R"({"@Boundary": "b", "PathObject": "p"})",
       "invalid type: string \"p\", expected struct PathObject"},
      {R"({"@Boundary": "b", "PathObject": {"@ID": "p", "@Boundary": "b"}})",
       "missing field `AbbreviatedData`"},
      {R"({"@Boundary": "b", "ImageObject": {"@ID": "i", "@Boundary": "b", "@CTM": "1 0 0 1 0"}})",
       "矩阵需要6个数值"},
      {R"({"@Boundary": "b", "TextObject": {"@ID": "t", "@Boundary": "b", "@Size": "3", "TextCode": []}})",
       "missing field `@Font`"},
      {R"({"@Boundary": "b", "TextObject": {"@ID": "t", "@Boundary": "b", "@Font": "1", "TextCode": []}})",
       "missing field `@Size`"},
      {R"({"@Boundary": "b", "TextObject": {"@ID": "t", "@Font": "1", "@Size": "3", "TextCode": []}})",
       "missing field `@Boundary`"},
      {with_text(R"(, "@Font": "2")"), "duplicate field `@Font`"},
      {appearance_with_text(R"("@ID": "t", "@Boundary": "b", "@Font": "1", "@Size": 3, "TextCode": [])"),
       "invalid type: integer `3`, expected a string"},
      {appearance_with_text(R"("@ID": "t", "@Boundary": "b", "@Font": null, "@Size": "3", "TextCode": [])"),
       "invalid type: null, expected a string"},
      {with_text(R"(, "@CTM": "1 0 0 1 0")"), "矩阵需要6个数值"},
      {with_text(R"(, "@CTM": "1 0 0 1 0 x")"), "解析矩阵元素失败: invalid float literal"},
      {with_text(R"(, "@Fill": "true")"), "invalid type: string \"true\", expected a boolean"},
      {with_text(R"(, "@Alpha": "51")"), "invalid type: string \"51\", expected f64"},
      {with_text(R"(, "@HScale": 1)"), "invalid type: integer `1`, expected a string"},
      {with_text(R"(, "FillColor": {})"), "missing field `@Value`"},
      {with_text(R"(, "TextCode": [])"), "duplicate field `TextCode`"},
      {appearance_with_text(std::string(kTextKeys) + R"(, "TextCode": [{"$value": "a", "@X": "10"}])"),
       "invalid type: string \"10\", expected f64"},
      {appearance_with_text(std::string(kTextKeys) + R"(, "TextCode": {"$value": "a"})"),
       "invalid type: a map, expected a sequence"},
      {with_text(R"(, "CGTransform": [{"@CodePosition": 0, "@GlyphCount": 2.0, "Glyphs": "1"}])"),
       "invalid type: floating point `2`, expected u32"},
      {with_text(R"(, "CGTransform": [{"@CodePosition": 0, "@GlyphCount": -1, "Glyphs": "1"}])"),
       "invalid value: integer `-1`, expected u32"},
      {with_text(R"(, "CGTransform": [{"@CodePosition": 4294967296, "Glyphs": "1"}])"),
       "invalid value: integer `4294967296`, expected u32"},
      {with_text(R"(, "CGTransform": [[0, 1, 1]])"),
       "invalid length 3, expected struct CGTransform with 4 elements"},
  };
  for (const auto& c : appearances) EXPECT_EQ(error_of<Appearance>(c.text), c.message) << c.text;

}

TEST(AnnotationJsonTest, BoundsTheNestingItReads) {
  // A deep value under a key no table names is passed over.
  std::string skipped = R"({"@Boundary": "b", "deep": )";
  for (int i = 0; i < 500; ++i) skipped += "[";
  for (int i = 0; i < 500; ++i) skipped += "]";
  EXPECT_EQ(error_of<Appearance>(skipped + "}"), "(read)");
  // Hostile nesting never exhausts the stack.
  EXPECT_EQ(error_of<Appearance>(std::string(200000, '[')), "recursion limit exceeded");
  std::string keys;
  for (int i = 0; i < 100000; ++i) keys += R"({"k": )";
  EXPECT_EQ(error_of<Parameters>(keys), "recursion limit exceeded");
}

}  // namespace
}  // namespace tessaly
