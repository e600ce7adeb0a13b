// File: mod_date.h
//
// The dates an edit stamps: the day in UTC in the form of the standard's
// dates (XML Schema `xs:date`), which OFD.xml's ModDate and an
// annotation's LastModDate are.
//
//   utc_date(now);  // "2026-12-13"
//   touch_mod_date(ofd.doc_body.doc_info);
#pragma once

#include <chrono>
#include <string>

#include "tessaly/content/ofd_document.h"

namespace tessaly::document {

// utc_date()
//
// The UTC day of `time` as yyyy-MM-dd (a year before 1 or after 9999
// written with the digits it has).
std::string utc_date(std::chrono::system_clock::time_point time);

// touch_mod_date()
//
// Sets the ModDate of `info` to the day of `now` in that form.
void touch_mod_date(DocInfo& info,
                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

}  // namespace tessaly::document
