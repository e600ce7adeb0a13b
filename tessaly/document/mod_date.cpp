/*
 * Turns a time point into its UTC day as yyyy-MM-dd and stamps that day into a DocInfo's mod_date.
 */
#include "tessaly/document/mod_date.h"

#include <cstdio>

namespace tessaly::document {

std::string utc_date(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // floor rounds toward the past, so times before 1970 keep their own day.
  const year_month_day date(floor<days>(time));
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

void touch_mod_date(DocInfo& info, std::chrono::system_clock::time_point now) {
  info.mod_date = utc_date(now);
}

}  // namespace tessaly::document
