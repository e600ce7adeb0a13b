// File: xml_part.h
//
// The body of every XML part target: any text read as one kind of part;
// what reads is written, and the written part must read back and write the
// same text again.
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//     return tessaly::fuzz::fuzz_xml_part<tessaly::Page>(data, size);
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "tessaly/xml/document.h"

namespace tessaly::fuzz {

// check_round_trip()
//
// `record` must write, its written part must read back, and what reads back
// must write the same text again.
template <class T>
void check_round_trip(const T& record) {
  auto written = xml::to_xml(record);
  fuzz_check(written.has_value(), "a record is written",
             written ? std::string() : written.error().display());
  auto reread = xml::from_xml<T>(*written);
  fuzz_check(reread.has_value(), "a written part reads back",
             reread ? *written : reread.error().display() + "\n" + *written);
  auto rewritten = xml::to_xml(*reread);
  fuzz_check(rewritten.has_value() && *rewritten == *written,
             "a written part read back writes the same text",
             *written + "\n---\n" + (rewritten ? *rewritten : std::string()));
}

template <class T>
int fuzz_xml_part(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto record = xml::from_xml<T>(text)) check_round_trip(*record);
  return 0;
}

}  // namespace tessaly::fuzz
