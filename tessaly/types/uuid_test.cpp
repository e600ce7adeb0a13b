/*
 * Checks both UUID generators through their text form. A hundred random identifiers must each be
 * 36 lower-case hex digits with hyphens at 8, 13, 18 and 23, carry version 4 and the standard
 * variant, and all differ. A name-based identifier must carry version 5, repeat for one name, and
 * differ for names that differ only in the last byte or by one NUL.
 */
#include "tessaly/types/uuid.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(UuidTest, GivesDistinctVersionFourIdentifiers) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string id = new_uuid_v4();
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t k = 0; k < id.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        EXPECT_EQ(id[k], '-') << id;
      } else {
        EXPECT_TRUE((id[k] >= '0' && id[k] <= '9') || (id[k] >= 'a' && id[k] <= 'f')) << id;
      }
    }
    EXPECT_EQ(id[14], '4') << id;                                   // version
    // Index 19 is the first digit of the fourth group; the two variant bits 10 allow only 8, 9, a
    // or b there.
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;  // variant
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(UuidTest, NamesGiveTheirOwnVersionFiveIdentifiers) {
  const std::string long_name(200'000, '7');
  std::string other = long_name;
  other.back() = '8';
  const std::string id = name_uuid_v5(long_name);
  ASSERT_EQ(id.size(), 36u);
  EXPECT_EQ(id[14], '5') << id;                                      // version
  EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;  // variant
  EXPECT_EQ(name_uuid_v5(long_name), id);  // the same name, the same UUID
  EXPECT_NE(name_uuid_v5(other), id);
  EXPECT_NE(name_uuid_v5(""), name_uuid_v5(std::string_view("\0", 1)));
}

}  // namespace
}  // namespace tessaly
