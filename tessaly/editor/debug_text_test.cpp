#include "tessaly/editor/debug_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaly::editor {
namespace {

TEST(DebugText, BoxNumbersAreShortestWithAPointWhenIntegral) {
  EXPECT_EQ(boundary_text(Boundary{1, -0.0, 3.5, -0.25}),
            "Boundary { x: 1.0, y: -0.0, width: 3.5, height: -0.25 }");
  EXPECT_EQ(boundary_text(Boundary{0.1 + 0.2, 1e21, 123456.75, 0}),
            "Boundary { x: 0.30000000000000004, y: 1000000000000000000000.0, "
            "width: 123456.75, height: 0.0 }");
}

TEST(DebugText, IdListQuotesEachId) {
  EXPECT_EQ(id_list_text(std::vector<std::string>{}), "[]");
  EXPECT_EQ(id_list_text(std::vector<std::string>{"a", "", "对象 1"}), "[\"a\", \"\", \"对象 1\"]");
}

}  // namespace
}  // namespace tessaly::editor
