// Tests of the JSON reader over field tables, on small records made for them.
#include "tessaly/xml/json_reader.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tessaly::xml::json_testing {

struct Param {
  std::string name;
  std::optional<std::string> value;
  friend bool operator==(const Param&, const Param&) = default;
};

struct Params {
  std::vector<Param> items;
  friend bool operator==(const Params&, const Params&) = default;
};

struct Face {
  std::string font;
  std::string size;
  friend bool operator==(const Face&, const Face&) = default;
};

struct TextRun {
  std::string id;
  std::optional<double> x;
  std::optional<std::uint32_t> count;
  std::optional<bool> fill;
  Face face;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct Node {
  std::vector<Node> kids;
  friend bool operator==(const Node&, const Node&) = default;
};

}  // namespace tessaly::xml::json_testing

namespace tessaly::xml {
using namespace json_testing;

template <>
struct Binding<Param> {
  static constexpr std::string_view name = "Parameter";
  static constexpr auto fields = std::tuple{
      field<&Param::name>("@Name"),
      field<&Param::value>("$value", kOptional),
  };
};

template <>
struct Binding<Params> {
  static constexpr std::string_view name = "Parameters";
  static constexpr auto fields = std::tuple{field<&Params::items>("Parameter", kDefaulted)};
};

template <>
struct Binding<Node> {
  static constexpr std::string_view name = "Node";
  static constexpr auto fields = std::tuple{field<&Node::kids>("Kid", kDefaulted)};
};

template <>
struct Binding<Face> {
  static constexpr std::string_view name = "Font";
  static constexpr auto fields = std::tuple{
      field<&Face::font>("@Font"),
      field<&Face::size>("@Size"),
  };
};

template <>
struct Binding<TextRun> {
  static constexpr std::string_view name = "TextObject";
  static constexpr auto fields = std::tuple{
      field<&TextRun::id>("@ID"),
      field<&TextRun::x>("@X", kOptional),
      flatten<&TextRun::face>(),
      field<&TextRun::count>("@Count", kOptional),
      field<&TextRun::fill>("@Fill", kOptional),
  };
};

namespace json_testing {
namespace {

template <class T>
std::string error_of(std::string_view text) {
  auto value = json::from_json<T>(text);
  return value ? "(read)" : value.error();
}

TEST(JsonReaderTest, ReadsObjectAndArrayForms) {
  auto params = json::from_json<Params>(
      R"( {"Parameter": [{"@Name": "w", "$value": ""}, ["h", null], {"$value": "3", "@Name": "d", "x": [1, {"y": 2}]}]} )");
  ASSERT_TRUE(params) << params.error();
  ASSERT_EQ(params->items.size(), 3u);
  EXPECT_EQ(params->items[0].value, "");  // a JSON string is kept untrimmed, empty included
  EXPECT_EQ(params->items[1], (Param{"h", std::nullopt}));
  EXPECT_EQ(params->items[2], (Param{"d", "3"}));

  EXPECT_TRUE(json::from_json<Params>("[]")->items.empty());
  EXPECT_EQ(json::from_json<Params>(R"([[["a", "1"]]])")->items.size(), 1u);
  EXPECT_TRUE(json::from_json<Params>(R"({"parameters": 1})")->items.empty());

  auto run = json::from_json<TextRun>(R"({"@ID": "t", "@Size": "3", "@X": 10, "@Font": "f1", "@Stroke": true, "@Count": 7})");
  ASSERT_TRUE(run) << run.error();
  EXPECT_EQ(run->x, 10.0);
  EXPECT_EQ(run->count, 7u);
  EXPECT_EQ(run->face, (Face{"f1", "3"}));
}

TEST(JsonReaderTest, FailsWithTheReadersMessages) {
  struct Case {
    std::string_view text;
    std::string_view message;
  };
  const Case cases[] = {
      {"", "EOF while parsing a value"},
      {" \n ", "EOF while parsing a value"},
      {R"({"Parameter": []} {})", "trailing characters"},
      {R"([{"@Name": "a"}])", "invalid type: a map, expected a sequence"},
      {R"([[], []])", "trailing characters"},
      {R"({"Parameter": [["a"]]})", "invalid length 1, expected struct Parameter with 2 elements"},
      {R"({"Parameter": [{"$value": "x"}]})", "missing field `@Name`"},
      {R"({"Parameter": [{"@Name": "a", "@Name": "b"}]})", "duplicate field `@Name`"},
      {R"({"Parameter": [{"@Name": null}]})", "invalid type: null, expected a string"},
      {R"({"Parameter": {"@Name": "a"}})", "invalid type: a map, expected a sequence"},
      {R"("text")", "invalid type: string \"text\", expected struct Parameters"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of<Params>(c.text), c.message) << c.text;

  const Case runs[] = {
      {R"({"@ID": "t", "@Size": "3"})", "missing field `@Font`"},
      {R"({"@ID": "t", "@Font": "f"})", "missing field `@Size`"},
      {R"({"@Font": "f", "@Size": "3"})", "missing field `@ID`"},
      {R"({"@ID": "t", "@Font": "f", "@Size": 3})", "invalid type: integer `3`, expected a string"},
      {R"({"@ID": "t", "@Font": "f", "@Font": "g", "@Size": "3"})", "duplicate field `@Font`"},
      {R"({"@ID": "t", "@X": "10", "@Font": "f", "@Size": "3"})",
       "invalid type: string \"10\", expected f64"},
      {R"({"@ID": "t", "@Fill": "true", "@Font": "f", "@Size": "3"})",
       "invalid type: string \"true\", expected a boolean"},
      {R"({"@ID": "t", "@Count": 2.0, "@Font": "f", "@Size": "3"})",
       "invalid type: floating point `2`, expected u32"},
      {R"({"@ID": "t", "@Count": -1, "@Font": "f", "@Size": "3"})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"@ID": "t", "@Count": 4294967296, "@Font": "f", "@Size": "3"})",
       "invalid value: integer `4294967296`, expected u32"},
      {R"(["t"])", "invalid type: a sequence, expected struct TextObject"},
  };
  for (const auto& c : runs) EXPECT_EQ(error_of<TextRun>(c.text), c.message) << c.text;
}

TEST(JsonReaderTest, BoundsTheNestingItReads) {
  // Every object and array read counts one level; values passed over do not.
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"Kid": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
  };
  EXPECT_EQ(error_of<Node>(nested(63)), "(read)");  // 126 levels
  EXPECT_EQ(error_of<Node>(nested(64)), "recursion limit exceeded");

  std::string skipped = R"({"unknown": )";
  for (int i = 0; i < 1000; ++i) skipped += "[";
  for (int i = 0; i < 1000; ++i) skipped += "]";
  skipped += "}";
  EXPECT_EQ(error_of<Params>(skipped), "(read)");

  std::string hostile(100000, '[');
  EXPECT_EQ(error_of<Params>(hostile), "recursion limit exceeded");
}

}  // namespace
}  // namespace json_testing
}  // namespace tessaly::xml
