// File: object_root.h
//
// Small root records for testing the content-object bindings on their own:
// a page-like root whose content holds layers of content objects, and a
// resource-like root holding drawing parameters and composite graphic
// units, bound the way the page and resource bindings bind them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "tessaly/content/content_object.h"
#include "tessaly/xml/binding.h"
#include "tessaly/xml/object_binding.h"

namespace tessaly::xml::testing {

struct TestLayer {
  std::optional<std::string> id;
  std::vector<ContentObject> objects;
  Extras extras;
  friend bool operator==(const TestLayer&, const TestLayer&) = default;
};

struct TestContent {
  std::vector<TestLayer> layers;
  friend bool operator==(const TestContent&, const TestContent&) = default;
};

struct TestPage {
  std::optional<TestContent> content;
  friend bool operator==(const TestPage&, const TestPage&) = default;
};

struct TestDrawParams {
  std::vector<DrawParam> items;
  friend bool operator==(const TestDrawParams&, const TestDrawParams&) = default;
};

struct TestUnits {
  std::vector<CompositeGraphicUnit> items;
  friend bool operator==(const TestUnits&, const TestUnits&) = default;
};

struct TestRes {
  std::optional<TestDrawParams> draw_params;
  std::optional<TestUnits> units;
  friend bool operator==(const TestRes&, const TestRes&) = default;
};

}  // namespace tessaly::xml::testing

namespace tessaly::xml {

template <>
struct Binding<testing::TestLayer> {
  static constexpr std::string_view name = "Layer";
  static constexpr auto fields = std::tuple{
      field<&testing::TestLayer::id>("@ID", kOptional),
      field<&testing::TestLayer::objects>("$value", kDefaulted),
  };
  static constexpr auto extras = &testing::TestLayer::extras;
};

template <>
struct Binding<testing::TestContent> {
  static constexpr std::string_view name = "Content";
  static constexpr auto fields = std::tuple{
      field<&testing::TestContent::layers>("Layer", kDefaulted),
  };
};

template <>
struct Binding<testing::TestPage> {
  static constexpr std::string_view name = "Page";
  static constexpr std::string_view root = "Page";
  static constexpr auto fields = std::tuple{
      field<&testing::TestPage::content>("Content", kOptional),
  };
};

template <>
struct Binding<testing::TestDrawParams> {
  static constexpr std::string_view name = "DrawParams";
  static constexpr auto fields = std::tuple{
      field<&testing::TestDrawParams::items>("DrawParam", kDefaulted),
  };
};

template <>
struct Binding<testing::TestUnits> {
  static constexpr std::string_view name = "CompositeGraphicUnits";
  static constexpr auto fields = std::tuple{
      field<&testing::TestUnits::items>("CompositeGraphicUnit", kDefaulted),
  };
};

template <>
struct Binding<testing::TestRes> {
  static constexpr std::string_view name = "Res";
  static constexpr std::string_view root = "Res";
  static constexpr auto fields = std::tuple{
      field<&testing::TestRes::draw_params>("DrawParams", {.presence = Presence::Optional, .merge = true}),
      field<&testing::TestRes::units>("CompositeGraphicUnits", {.presence = Presence::Optional, .merge = true}),
  };
};

namespace testing {

inline void merge_into(TestDrawParams& into, TestDrawParams&& from) {
  for (auto& item : from.items) into.items.push_back(std::move(item));
}
inline void merge_into(TestUnits& into, TestUnits&& from) {
  for (auto& item : from.items) into.items.push_back(std::move(item));
}

}  // namespace testing
}  // namespace tessaly::xml
