// File: mod_date.h
//
// The modification date a save stamps on a document: the time in UTC as
// RFC 3339 text.
//
//   rfc3339_utc(now);  // "2026-12-13T19:27:11.250+00:00"
//   touch_mod_date(ofd.doc_body.doc_info);
#pragma once

#include <chrono>
#include <string>

#include "tessaly/content/ofd_document.h"

namespace tessaly::document {

// rfc3339_utc()
//
// Date, "T", time to the second, a fraction of 3, 6 or 9 digits only when
// the sub-second part is not zero (the fewest that hold it), and "+00:00".
std::string rfc3339_utc(std::chrono::system_clock::time_point time);

// touch_mod_date()
//
// Sets the ModDate of `info` to `now` in that form.
void touch_mod_date(DocInfo& info,
                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace tessaly::document
