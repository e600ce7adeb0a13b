// File: extras.h
//
// What a record's field table does not name, kept so that saving loses
// nothing: the element's other attributes (name as written, value unescaped)
// and its other child elements as XML text. Reading ignores them otherwise;
// writing puts them back after the known attributes and children. Beside
// them, `KeptText`: an attribute the table names but keeps as one of these
// (`FieldOptions::among_extras`), its text as read and its place among them;
// and `SetAside`: an item of a list that did not read, kept with its place
// among the list's items (`FieldOptions::set_aside_unreadable`).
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

// SetAside
//
// An item of a record's list that did not read, as its element's XML text
// in the form of `Extras::Elements`, and its place: the number of the
// list's items read before it. Writing puts it back before the item that
// stood after it, so it keeps its place in the list's order (which, for
// the objects of a layer, is the drawing order); past the list's end, after
// the last item.
struct SetAside {
  std::string element;
  std::uint32_t place = 0;

  friend bool operator==(const SetAside&, const SetAside&) = default;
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

  // The kept attributes, elements and set-aside items (in the order they
  // stood, so by place); empty lists when there are none.
  const Attributes& attributes() const { return lists_ ? lists_->attributes : kNoAttributes; }
  const Elements& elements() const { return lists_ ? lists_->elements : kNoElements; }
  const std::vector<SetAside>& set_aside() const {
    return lists_ ? lists_->set_aside : kNoSetAside;
  }
  // The lists to change, made when there are none yet.
  Attributes& attributes() { return lists().attributes; }
  Elements& elements() { return lists().elements; }
  std::vector<SetAside>& set_aside() { return lists().set_aside; }

  bool empty() const {
    return !lists_ ||
           (lists_->attributes.empty() && lists_->elements.empty() && lists_->set_aside.empty());
  }

  friend bool operator==(const Extras& a, const Extras& b) {
    return a.attributes() == b.attributes() && a.elements() == b.elements() &&
           a.set_aside() == b.set_aside();
  }

 private:
  struct Lists {
    Attributes attributes;
    Elements elements;
    std::vector<SetAside> set_aside;
  };

  Lists& lists() {
    if (!lists_) lists_ = std::make_unique<Lists>();
    return *lists_;
  }

  static inline const Attributes kNoAttributes{};
  static inline const Elements kNoElements{};
  static inline const std::vector<SetAside> kNoSetAside{};

  std::unique_ptr<Lists> lists_;
};

}  // namespace tessaly::xml
