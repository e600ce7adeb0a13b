// Where a part that does not read failed: the element path and the byte
// offset in the part that the error carries beside its unchanged text.
// Read through the test root (testdata/object_root.h), whose layer fails
// on an object that does not read: a page's own layer sets such an object
// aside instead (page_binding_test.cpp).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "tessaly/xml/internal/document_impl.h"
#include "tessaly/xml/testdata/object_root.h"

namespace tessaly::xml {
namespace {

using testing::TestPage;

constexpr std::string_view kNs = R"( xmlns:ofd="http://www.ofdspec.org/2016")";

// A page whose second layer holds `objects`, after a first layer with one
// good object.
std::string page_with(std::string_view objects, std::string_view prefix = "ofd:") {
  const std::string p(prefix);
  return "<" + p + "Page" + std::string(kNs) + "><" + p + "Area><" + p +
         "PhysicalBox>0 0 210 297</" + p + "PhysicalBox></" + p + "Area><" + p + "Content><" + p +
         R"(Layer ID="1"><)" + p + R"(PathObject ID="2" Boundary="0 0 1 1"><)" + p +
         "AbbreviatedData>M 0 0</" + p + "AbbreviatedData></" + p + "PathObject></" + p +
         "Layer><" + p + R"(Layer ID="3">)" + std::string(objects) + "</" + p + "Layer></" + p +
         "Content></" + p + "Page>";
}

struct Case {
  std::string name;
  std::string text;
  std::string display;  // the error's text, as before sites were kept
  std::string element;
  // Where the offset points: the first occurrence of this in the text
  // (empty: no offset).
  std::string offset_at;
};

const std::string kFail = "Conversion:from_str XML解析错误: ";
const std::string kTwoObjects =
    R"(<ofd:TextObject ID="4" Boundary="0 0 5 5" Font="1" Size="3">)"
    R"(<ofd:TextCode X="0" Y="3">a</ofd:TextCode></ofd:TextObject>)";

Case cases[] = {
    {"MissingAttributeNamesTheElement",
     page_with(kTwoObjects + R"(<ofd:TextObject ID="5" Font="1" Size="3">)"
                             R"(<ofd:TextCode X="0" Y="3">b</ofd:TextCode></ofd:TextObject>)"),
     kFail + "missing field `@Boundary`", "/ofd:Page/ofd:Content/ofd:Layer[2]/ofd:TextObject[2]",
     R"(<ofd:TextObject ID="5")"},
    {"BadAttributeValueNamesTheAttribute",
     page_with(R"(<ofd:PathObject ID="6" Boundary="0 0 1 1" LineWidth="0.x">)"
               R"(<ofd:AbbreviatedData>M 0 0</ofd:AbbreviatedData></ofd:PathObject>)"),
     kFail + "invalid float literal", "/ofd:Page/ofd:Content/ofd:Layer[2]/ofd:PathObject/@LineWidth",
     R"(LineWidth="0.x")"},
    {"UnknownObjectNamesItself", page_with("<ofd:Bogus/>"),
     kFail + "unknown variant `Bogus`, expected one of `TextObject`, `PathObject`, "
             "`ImageObject`, `CompositeObject`, `PageBlock`",
     "/ofd:Page/ofd:Content/ofd:Layer[2]/ofd:Bogus", "<ofd:Bogus"},
    {"BadTextOfAChildElementNamesTheChild",
     page_with(R"(<ofd:PathObject ID="6" Boundary="0 0 1 1"><ofd:AbbreviatedData>M 0 0)"
               R"(</ofd:AbbreviatedData><ofd:AbbreviatedData>L 1 1</ofd:AbbreviatedData>)"
               R"(</ofd:PathObject>)"),
     kFail + "duplicate field `AbbreviatedData`",
     "/ofd:Page/ofd:Content/ofd:Layer[2]/ofd:PathObject/ofd:AbbreviatedData[2]",
     "<ofd:AbbreviatedData>L 1 1"},
    {"NamesAsWrittenWithoutPrefixAndAfterAByteOrderMark",
     "\xEF\xBB\xBF" + page_with(R"(<Bogus/>)", ""), kFail + "unknown variant `Bogus`, expected one of "
                    "`TextObject`, `PathObject`, `ImageObject`, `CompositeObject`, `PageBlock`",
     "/Page/Content/Layer[2]/Bogus", "<Bogus"},
    {"MixedPrefixesCountAsOneName",
     page_with(kTwoObjects + R"(<TextObject ID="5" Font="1" Size="3">)"
                             R"(<TextCode X="0" Y="3">b</TextCode></TextObject>)"),
     kFail + "missing field `@Boundary`", "/ofd:Page/ofd:Content/ofd:Layer[2]/TextObject[2]",
     R"(<TextObject ID="5")"},
    {"MalformedXmlHasAnOffsetOnly",
     "<ofd:Page" + std::string(kNs) + "><ofd:Area></ofd:Page>",
     // The text keeps the offset the XML reader gives, in the part without
     // its prefixes; the site's offset is in the part as it is.
     kFail + "Start-end tags mismatch at offset 54", "", "Page>"},
};

class ErrorSiteTest : public ::testing::TestWithParam<Case> {};

TEST_P(ErrorSiteTest, PointsAtWhatFailed) {
  const Case& c = GetParam();
  auto page = from_xml<TestPage>(c.text);
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error().display(), c.display);
  EXPECT_EQ(page.error().site().element, c.element);
  EXPECT_EQ(page.error().site().part, "");
  std::optional<std::size_t> offset;
  if (!c.offset_at.empty()) offset = c.text.find(c.offset_at);
  EXPECT_EQ(page.error().site().offset, offset);
}

INSTANTIATE_TEST_SUITE_P(Parts, ErrorSiteTest, ::testing::ValuesIn(cases),
                         [](const auto& row) { return row.param.name; });

}  // namespace
}  // namespace tessaly::xml
