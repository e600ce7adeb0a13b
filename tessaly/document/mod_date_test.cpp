#include "tessaly/document/mod_date.h"

#include <gtest/gtest.h>

namespace tessaly::document {
namespace {

TEST(ModDateTest, WritesUtcWithTheShortestFraction) {
  using namespace std::chrono;
  const sys_seconds second = sys_days{2026y / 12 / 13} + 19h + 27min + 11s;
  struct Case {
    system_clock::duration fraction;
    std::string_view text;
  };
  const Case cases[] = {
      {nanoseconds(0), "2026-12-13T19:27:11+00:00"},
      {milliseconds(250), "2026-12-13T19:27:11.250+00:00"},
      {microseconds(250'001), "2026-12-13T19:27:11.250001+00:00"},
      {nanoseconds(1), "2026-12-13T19:27:11.000000001+00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(rfc3339_utc(second + c.fraction), c.text);
  EXPECT_EQ(rfc3339_utc(system_clock::time_point(sys_days{1969y / 12 / 31} + 23h)),
            "1969-12-31T23:00:00+00:00");

  DocInfo info;
  touch_mod_date(info, second);
  EXPECT_EQ(info.mod_date, "2026-12-13T19:27:11+00:00");
}

}  // namespace
}  // namespace tessaly::document
