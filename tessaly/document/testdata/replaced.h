// File: replaced.h
//
// Test support: a package's entries with one text of one part replaced,
// for the variants of a fixture that differ from it in a few bytes.
//
//   Entries broken = replaced(entries, "Doc_0/Document.xml", ">20<", ">21<");
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessaly::document::testing {

// `entries` with the first `from` in part `name` replaced by `to`; a
// failure of the calling test when the part does not hold `from`.
inline std::vector<std::pair<std::string, std::string>> replaced(std::vector<std::pair<std::string, std::string>> entries,
                                                                 std::string_view name, std::string_view from,
                                                                 std::string_view to) {
  for (auto& [entry, text] : entries) {
    if (entry != name) continue;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return entries;
}

}  // namespace tessaly::document::testing
