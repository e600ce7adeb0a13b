#include "tessaly/document/mod_date.h"

#include <gtest/gtest.h>

namespace tessaly::document {
namespace {

// The day in UTC, whatever the time of day, as xs:date has it.
TEST(ModDateTest, WritesTheUtcDay) {
  using namespace std::chrono;
  struct Case {
    system_clock::time_point time;
    std::string_view text;
  };
  const Case cases[] = {
      {sys_days{2026y / 12 / 13} + 19h + 27min + 11s + nanoseconds(1), "2026-12-13"},
      {sys_days{2026y / 12 / 13}, "2026-12-13"},
      {sys_days{2026y / 12 / 13} - nanoseconds(1), "2026-12-12"},
      {sys_days{2024y / 2 / 29} + 23h + 59min + 59s, "2024-02-29"},
      {sys_days{1969y / 12 / 31} + 23h, "1969-12-31"},
  };
  for (const auto& c : cases) EXPECT_EQ(utc_date(c.time), c.text);

  DocInfo info;
  touch_mod_date(info, sys_days{2026y / 1 / 5} + 8h);
  EXPECT_EQ(info.mod_date, "2026-01-05");
}

}  // namespace
}  // namespace tessaly::document
