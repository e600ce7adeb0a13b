// File: extras.h
//
// What a record's field table does not name, kept so that saving loses
// nothing: the element's other attributes (name as written, value unescaped)
// and its other child elements as XML text. Reading ignores them otherwise;
// writing puts them back after the known attributes and children.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tessaly::xml {

struct Extras {
  std::vector<std::pair<std::string, std::string>> attributes;
  // Each a whole element, written in canonical form by the reader (escaped
  // text, no comments, no CDATA, no prefix on names starting with an ASCII
  // capital letter: the writer adds it back).
  std::vector<std::string> elements;

  bool empty() const { return attributes.empty() && elements.empty(); }
  friend bool operator==(const Extras&, const Extras&) = default;
};

}  // namespace tessaly::xml
