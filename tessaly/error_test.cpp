#include "tessaly/error.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(OfdErrorTest, DisplayTextsStartWithTheirKind) {
  struct Case {
    OfdError error;
    std::string_view text;
  };
  const Case cases[] = {
      {OfdError::io("disk gone"), "I/O error: disk gone"},
      {OfdError::zip("bad header"), "ZIP archive error: bad header"},
      {OfdError::unsupported_version("3.0"), "Unsupported OFD version: 3.0"},
      {OfdError::invalid_structure("Object 'x' not found"),
       "Invalid OFD structure: Object 'x' not found"},
      {OfdError::unsupported_backend("pdf", "not built"), "Unsupported backend: pdf - not built"},
      {OfdError::render("bad path"), "RenderError:bad path"},
      {OfdError::feature_not_enabled("skia", "off"), "FeatureNotEnabled backend: skia - off"},
      {OfdError::conversion("from_str XML解析错误: missing field `@ID`"),
       "Conversion:from_str XML解析错误: missing field `@ID`"},
      {OfdError::resource_not_found("Doc_0/Res/font.ttf"),
       "Resource not found: Doc_0/Res/font.ttf"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.display(), c.text);
}

TEST(EditErrorTest, DisplayTextsAreFixed) {
  EXPECT_EQ(display(EditError::PageNotFound), "Page not found");
  EXPECT_EQ(display(EditError::NoState), "No state");
  EXPECT_EQ(display(EditError::InvalidOperation), "Invalid operation");
  EXPECT_EQ(display(EditError::PartUnreadable), "Part could not be read");
  EXPECT_EQ(display(EditError::PageIdShared), "Page ID shared with another page");
  EXPECT_EQ(display(EditError::NoUnitIdLeft), "No unit ID left");
  EXPECT_EQ(display(EditError::PageListedTwice), "Page listed twice in the annotation index");
}

}  // namespace
}  // namespace tessaly
