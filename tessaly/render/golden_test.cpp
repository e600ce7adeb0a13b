// One small page rendered and compared byte for byte with the page document
// checked in beside this test. After a deliberate change, regenerate it with
//
//   TESSALY_UPDATE_GOLDEN=1 ./build/tessaly/render/tessaly_render_test --gtest_filter='Golden*'
//
// (from the repository root) and review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tessaly/document/resource_files.h"
#include "tessaly/render/testdata/fixture.h"

namespace tessaly::render {
namespace {

constexpr const char* kGoldenPath = "tessaly/render/testdata/golden_page.svg";

testing::Fixture golden_fixture() {
  testing::Fixture f;
  f.page_area = "0 0 100 60";
  f.public_res = "<ofd:Fonts><ofd:Font ID=\"1\" FontName=\"宋体\"/></ofd:Fonts>";
  f.document_res =
      "<ofd:DrawParams><ofd:DrawParam ID=\"5\" LineWidth=\"0.5\"><ofd:StrokeColor Value=\"200 0 0\"/>"
      "</ofd:DrawParam></ofd:DrawParams>"
      "<ofd:MultiMedias><ofd:MultiMedia ID=\"6\" Type=\"Image\"><ofd:MediaFile>dot.png"
      "</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>";
  const SharedBytes dot = document::placeholder_png();  // a real picture of one pixel
  f.files = {{"dot.png", std::string(dot->begin(), dot->end())}};
  f.pages = {
      "<ofd:Layer ID=\"2\" DrawParam=\"5\">"
      "<ofd:PathObject ID=\"3\" Boundary=\"5 5 90 50\"><ofd:AbbreviatedData>M 0 0 L 90 0 L 90 50 "
      "L 0 50 C</ofd:AbbreviatedData></ofd:PathObject>"
      "<ofd:TextObject ID=\"4\" Boundary=\"10 10 80 10\" Font=\"1\" Size=\"6\">"
      "<ofd:FillColor Value=\"0 0 128\"/><ofd:TextCode X=\"0\" Y=\"6\" DeltaX=\"6 6\">发票&lt;"
      "</ofd:TextCode></ofd:TextObject>"
      "<ofd:ImageObject ID=\"7\" Boundary=\"70 30 20 20\" CTM=\"20 0 0 20 0 0\" ResourceID=\"6\"/>"
      "<ofd:PathObject ID=\"8\" Boundary=\"10 30 20 20\" Fill=\"true\" Stroke=\"false\" Alpha=\"128\">"
      "<ofd:FillColor Value=\"0 128 0\"/><ofd:AbbreviatedData>A 0 0 0 0 0 0 0 M 0 10 "
      "A 10 10 0 0 1 20 10 Z</ofd:AbbreviatedData></ofd:PathObject>"
      "</ofd:Layer>"};
  return f;
}

TEST(Golden, SmallPageMatchesTheCheckedInDocument) {
  auto r = testing::render(golden_fixture());
  ASSERT_TRUE(r.page) << r.page.error().display();
  if (std::getenv("TESSALY_UPDATE_GOLDEN")) {
    std::ofstream(kGoldenPath, std::ios::binary) << r.svg();
    GTEST_SKIP() << "wrote " << kGoldenPath;
  }
  std::ifstream in(kGoldenPath, std::ios::binary);
  ASSERT_TRUE(in) << kGoldenPath << " is missing";
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(r.svg(), golden.str());
}

}  // namespace
}  // namespace tessaly::render
