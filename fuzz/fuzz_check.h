// File: fuzz_check.h
//
// What the fuzz targets count as a finding besides a sanitizer report: a
// property of the library that does not hold. `fuzz_check` prints the
// property and aborts, so libFuzzer keeps the input as a crash.
//
//   fuzz_check(reread.has_value(), "a written part reads back", written);
#pragma once

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace tessaly::fuzz {

// fuzz_check()
//
// Aborts with `property` and `detail` on standard error unless `holds`.
inline void fuzz_check(bool holds, std::string_view property, std::string_view detail = {}) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %.*s\n%.*s\n", static_cast<int>(property.size()),
               property.data(), static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// The number texts that must never reach a written file or a page document.
inline bool is_non_finite_token(std::string_view token) {
  std::string lower;
  for (char c : token) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!lower.empty() && (lower.front() == '-' || lower.front() == '+')) lower.erase(0, 1);
  return lower == "nan" || lower == "inf" || lower == "infinity";
}

// svg_problem()
//
// Empty when `svg` is well-formed XML and no attribute other than a data
// reference or a name holds a NaN or infinity; else what is wrong.
inline std::string svg_problem(std::string_view svg) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_buffer(svg.data(), svg.size());
  if (!parsed) return std::string("not well-formed XML: ") + parsed.description();
  std::string problem;
  const auto walk = [&](auto&& self, const pugi::xml_node& node) -> void {
    for (const pugi::xml_attribute& attribute : node.attributes()) {
      const std::string_view name = attribute.name();
      if (name == "href" || name == "xlink:href" || name == "id" || name == "font-family") {
        continue;
      }
      std::string_view value = attribute.value();
      while (!value.empty() && problem.empty()) {
        const std::size_t end = value.find_first_of(" ,();:");
        if (is_non_finite_token(value.substr(0, end))) {
          problem = std::string("non-finite number in ") + node.name() + "@" + attribute.name() +
                    ": " + attribute.value();
        }
        if (end == std::string_view::npos) break;
        value.remove_prefix(end + 1);
      }
    }
    for (const pugi::xml_node& child : node.children()) {
      if (problem.empty()) self(self, child);
    }
  };
  walk(walk, document);
  return problem;
}

}  // namespace tessaly::fuzz
