// File: extras.h
//
// What a record's field table does not name, kept so that saving loses
// nothing: the element's other attributes (name as written, value unescaped)
// and its other child elements as XML text. Reading ignores them otherwise;
// writing puts them back after the known attributes and children. Beside
// them, `KeptText`: an attribute the table names but keeps as one of these
// (`FieldOptions::among_extras`), its text as read and its place among them.
//
// Most records have none, so a record without extras pays one pointer:
// the lists are made on the first change through a non-const holder.
//
//   if (auto v = find(record.extras.attributes(), "Visible")) ...;   // reads
//   record.extras.attributes().emplace_back("Type", "Custom");       // makes them
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tessaly::xml {

// KeptText
//
// The value of an attribute that is written among its record's extra
// attributes: its text exactly as read ("1" stays "1", ".35" stays ".35";
// a text that reads as nothing of its kind still reads), and its place, the
// number of attributes before it that went to the extras or to such rows.
// A value set in memory has no place and is written after the extras.
struct KeptText {
  static constexpr std::uint32_t kNoPlace = ~std::uint32_t{0};

  std::string text;
  std::uint32_t place = kNoPlace;

  friend bool operator==(const KeptText&, const KeptText&) = default;
};

class Extras {
 public:
  using Attributes = std::vector<std::pair<std::string, std::string>>;
  // Each a whole element, written in canonical form by the reader (escaped
  // text, no comments, no CDATA, no prefix on names starting with an ASCII
  // capital letter: the writer adds it back).
  using Elements = std::vector<std::string>;

  Extras() = default;
  Extras(const Extras& other)
      : lists_(other.lists_ ? std::make_unique<Lists>(*other.lists_) : nullptr) {}
  Extras(Extras&&) noexcept = default;
  Extras& operator=(const Extras& other) {
    if (this != &other) lists_ = other.lists_ ? std::make_unique<Lists>(*other.lists_) : nullptr;
    return *this;
  }
  Extras& operator=(Extras&&) noexcept = default;

  // The kept attributes and elements; empty lists when there are none.
  const Attributes& attributes() const { return lists_ ? lists_->attributes : kNoAttributes; }
  const Elements& elements() const { return lists_ ? lists_->elements : kNoElements; }
  // The lists to change, made when there are none yet.
  Attributes& attributes() { return lists().attributes; }
  Elements& elements() { return lists().elements; }

  bool empty() const { return !lists_ || (lists_->attributes.empty() && lists_->elements.empty()); }

  friend bool operator==(const Extras& a, const Extras& b) {
    return a.attributes() == b.attributes() && a.elements() == b.elements();
  }

 private:
  struct Lists {
    Attributes attributes;
    Elements elements;
  };

  Lists& lists() {
    if (!lists_) lists_ = std::make_unique<Lists>();
    return *lists_;
  }

  static inline const Attributes kNoAttributes{};
  static inline const Elements kNoElements{};

  std::unique_ptr<Lists> lists_;
};

}  // namespace tessaly::xml
