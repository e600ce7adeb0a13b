// The bounds of what one part may cost: its elements (counted before the
// part is parsed), its content objects and the numbers its number lists
// and path data expand to. Each cap is read at its value and fails one
// past it, with the reader's Conversion error.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tessaly/limits.h"
#include "tessaly/xml/page_binding.h"

namespace tessaly::xml {
namespace {

constexpr std::string_view kPrefix = "Conversion:from_str XML解析错误: ";

// A page of `count` elements: the page and `count - 1` elements the page
// binding does not know (kept as they are). A comment and the declaration
// are no elements.
std::string page_of_elements(std::size_t count) {
  std::string text = "<?xml version=\"1.0\"?><!-- a --><Page>";
  for (std::size_t i = 1; i < count; ++i) text += "<X/>";
  return text + "</Page>";
}

// A page of `count` objects: page blocks of up to 1,000 images each (the
// blocks count too: objects count at any depth).
std::string page_of_objects(std::size_t count) {
  std::string text = "<Page><Content><Layer>";
  for (std::size_t left = count; left > 0;) {
    const std::size_t images = std::min<std::size_t>(left - 1, 1000);
    text += "<PageBlock>";
    for (std::size_t i = 0; i < images; ++i) text += "<ImageObject Boundary=\"0 0 1 1\"/>";
    text += "</PageBlock>";
    left -= images + 1;
  }
  return text + "</Layer></Content></Page>";
}

// A page whose text runs expand to `count` numbers through "g" groups.
std::string page_of_deltas(std::size_t count) {
  std::string text =
      "<Page><Content><Layer><TextObject Boundary=\"0 0 1 1\" Font=\"1\" Size=\"1\">";
  for (std::size_t left = count; left > 0;) {
    const std::size_t run = std::min(left, limits::kMaxNumberListLength);
    text += "<TextCode X=\"0\" Y=\"0\" DeltaX=\"g " + std::to_string(run) + " 0.1\">a</TextCode>";
    left -= run;
  }
  return text + "</TextObject></Layer></Content></Page>";
}

// A page of one path whose data has `count - 2` tokens, with a dash
// pattern of two numbers: both count.
std::string page_of_path_tokens(std::size_t count) {
  std::string data = "M";
  for (std::size_t i = 1; i < count - 2; ++i) data += " 0";
  return "<Page><Content><Layer><PathObject Boundary=\"0 0 1 1\" DashPattern=\"1 2\">"
         "<AbbreviatedData>" +
         data + "</AbbreviatedData></PathObject></Layer></Content></Page>";
}

struct Cap {
  std::string_view name;
  std::size_t value;
  std::string (*make)(std::size_t);
  std::string message;
};

class PartLimitsTest : public ::testing::TestWithParam<Cap> {};

TEST_P(PartLimitsTest, ReadsAtTheCapAndFailsOnePastIt) {
  const Cap& cap = GetParam();
  auto at = from_xml<Page>(cap.make(cap.value));
  ASSERT_TRUE(at) << at.error().display();
  auto past = from_xml<Page>(cap.make(cap.value + 1));
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().display(), std::string(kPrefix) + cap.message);
}

INSTANTIATE_TEST_SUITE_P(
    Caps, PartLimitsTest,
    ::testing::Values(
        Cap{"Elements", limits::kMaxXmlElements, page_of_elements,
            "more than " + std::to_string(limits::kMaxXmlElements) + " elements in one part"},
        Cap{"Objects", limits::kMaxPartObjects, page_of_objects,
            "more than " + std::to_string(limits::kMaxPartObjects) +
                " content objects in one part"},
        Cap{"NumberLists", limits::kMaxPartNumbers, page_of_deltas,
            "more than " + std::to_string(limits::kMaxPartNumbers) + " numbers in one part"},
        Cap{"PathData", limits::kMaxPartNumbers, page_of_path_tokens,
            "more than " + std::to_string(limits::kMaxPartNumbers) + " numbers in one part"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tessaly::xml
