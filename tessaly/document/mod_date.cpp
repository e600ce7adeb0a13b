#include "tessaly/document/mod_date.h"

#include <cstdio>

namespace tessaly::document {

std::string rfc3339_utc(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto since_epoch = duration_cast<nanoseconds>(time.time_since_epoch());
  const sys_days day = floor<days>(sys_time<nanoseconds>(since_epoch));
  const year_month_day date(day);
  const nanoseconds in_day = since_epoch - duration_cast<nanoseconds>(day.time_since_epoch());
  const hh_mm_ss<nanoseconds> clock(in_day);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  std::string out = text;
  const long long fraction = clock.subseconds().count();
  if (fraction != 0) {
    if (fraction % 1'000'000 == 0) {
      std::snprintf(text, sizeof text, ".%03lld", fraction / 1'000'000);
    } else if (fraction % 1'000 == 0) {
      std::snprintf(text, sizeof text, ".%06lld", fraction / 1'000);
    } else {
      std::snprintf(text, sizeof text, ".%09lld", fraction);
    }
    out += text;
  }
  out += "+00:00";
  return out;
}

void touch_mod_date(DocInfo& info, std::chrono::system_clock::time_point now) {
  info.mod_date = rfc3339_utc(now);
}

}  // namespace tessaly::document
